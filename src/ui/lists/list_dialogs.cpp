/*
 * Asks the list manager's modal questions on one shared dialog base. A question builds its dialog
 * on the stack, opens it, which creates the frame first and the fields after it, and then runs a
 * nested loop until the dialog closes. Buttons, keys, text fields and close requests all lead to
 * confirm or cancel, and both end in close, which records the result, destroys the window and
 * hands the input back to the owner. The answer is read from the field objects after the loop,
 * when their window is already gone.
 */
#include "ui/lists/list_dialogs.h"

#include "core/i18n.h"
#include "library/list_tree.h"
#include "toolkit/draw_helpers.h"
#include "toolkit/text.h"

namespace {

constexpr int kMargin = 20;
constexpr int kFieldHeight = 22;
constexpr int kRadioHeight = 18;

// Drops the top byte of a packed colour, so 0xFF484848 becomes 0x484848, the plain form given to
// the edit fields.
std::uint32_t rgbOf(std::uint32_t argb) {
    return argb & 0x00FFFFFF;
}

}  // namespace

// Confirming can destroy this field's window from inside its own key handler. The field object
// belongs to the dialog and stays, but nothing here should touch the window afterwards.
void DialogEdit::OnEnter() {
    if (dialog != nullptr) {
        dialog->confirm();
    }
}

void DialogEdit::OnEscape() {
    if (dialog != nullptr) {
        dialog->cancel();
    }
}

// ---------------------------------------------------------------- ListDialog

ListDialog::ListDialog() = default;

ListDialog::~ListDialog() {
    DestroyPlatformWindow();
}

// The frame has to exist before the buttons, which are created as its children. A derived dialog
// calls this first and then adds its own fields.
bool ListDialog::open(CWindowBase* owner, int w, int h, const std::string& title) {
    ui::WindowSystem* system = ui::windowSystem();
    if (system == nullptr) {
        return false;
    }
    text = title;
    windowTitle = title;
    const ui::Rect screen = system->screenRect();
    // Centred by halving the space left over: 470 x 175 on a 1920 x 1080 screen at the origin
    // stands at 725, 452.
    SetRect(screen.x + (screen.w - w) / 2, screen.y + (screen.h - h) / 2, w, h);
    SetMinTrackSize(1, 1);
    if (!ShowShadowFrame(owner, 4)) {
        return false;
    }
    m_accepted = false;
    m_ok.text = tr("OK");
    // At a width of 470, OK starts at 242 and Cancel at 341; both end 11 pixels above the bottom
    // edge.
    m_ok.SetRect(w - 228, h - 32, kButtonWidth, kButtonHeight);
    m_ok.SetClickCallback([this](int, int) { confirm(); });
    m_cancel.text = tr("Cancel");
    m_cancel.SetRect(w - 129, h - 32, kButtonWidth, kButtonHeight);
    m_cancel.SetClickCallback([this](int, int) { cancel(); });
    if (!m_ok.CreateButton(this) || !m_cancel.CreateButton(this)) {
        DestroyPlatformWindow();
        return false;
    }
    // The owner is kept as a handle, not a pointer, so that close can look it up again and find
    // out whether it still exists. 0 stands for no owner.
    m_owner = owner != nullptr ? owner->handle : 0;
    // Disabled only after the last step here that can fail, so a false return from this method
    // leaves the owner usable.
    if (owner != nullptr) {
        owner->Enable(false);
    }
    SetTopmost(true);
    Activate();
    return true;
}

bool ListDialog::run() {
    // Labels and fields were added after the frame was shown; this paints them before the wait
    // begins.
    RepaintAll();
    if (Exists()) {
        RunModalLoop();
    }
    return m_accepted;
}

void ListDialog::confirm() {
    // When accept refuses, the dialog simply stays open with what was entered.
    if (Exists() && accept()) {
        close(true);
    }
}

void ListDialog::cancel() {
    if (Exists()) {
        close(false);
    }
}

void ListDialog::close(bool ok) {
    // The result is stored before the window goes, because its destruction is what lets run come
    // back and return it.
    m_accepted = ok;
    DestroyPlatformWindow();
    // The owner may have gone while the dialog was open.
    if (CWindowBase* owner = FindWindowObject(m_owner)) {
        owner->Enable(true);
        owner->Activate();
    }
    m_owner = 0;
}

void ListDialog::addLabel(const std::string& label, int top, int h) {
    // Only remembered here; PaintBackground draws the labels, so they have to be added before run
    // repaints the dialog.
    m_labels.push_back({label, top, h});
}

bool ListDialog::createField(DialogEdit& field, int fx, int fy, int fw, int fh, int limit, bool readOnly) {
    // Without this pointer Enter and Escape in the field would do nothing.
    field.dialog = this;
    field.SetRect(fx, fy, fw, fh);
    field.SetLimit(limit);
    field.SetReadOnly(readOnly);
    field.SetFont("Tahoma", 13, 400);
    const std::uint32_t w = theme->windowColor;
    // The offsets are added to the packed colour as one number: a window colour of 0x202020 gives
    // an editable field 0x484848 and a read-only one the darker 0x383838.
    field.SetColors(rgbOf(w + 0xC0C0C0), rgbOf(readOnly ? w + 0x181818 : w + 0x282828));
    return field.CreateEdit(this, 0);
}

MessageResult ListDialog::WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
    // These messages end here, since after cancel or confirm the window may no longer exist for
    // the frame's own handling.
    if (message == kMsgClose) {
        cancel();
        return 0;
    }
    if (message == kMsgKeyDown && wparam == static_cast<std::uintptr_t>(kVkEscape)) {
        cancel();
        return 0;
    }
    if (message == kMsgKeyDown && wparam == static_cast<std::uintptr_t>(kVkReturn)) {
        confirm();
        return 0;
    }
    return CFrameWindow::WindowProc(message, wparam, lparam);
}

bool ListDialog::CanClose() {
    cancel();
    // The window is already destroyed by cancel, so the caller is told not to close it itself.
    return false;
}

void ListDialog::PaintBackground() {
    if (canvas.empty()) {
        return;
    }
    const Theme& t = *theme;
    DrawDialogFace(canvas, t, text, true);
    if (t.mainFont != nullptr) {
        canvas.SetPen(t.windowColor + 0x808080);
        for (const Label& label : m_labels) {
            // A label gets 58 - 4 = 54 pixels from x = 20; a longer translation is shortened so
            // that it stays clear of the field at 78.
            DrawText(canvas, *t.mainFont, ElideText(*t.mainFont, label.text, kLabelWidth - 4), kMargin, label.top,
                     kLabelWidth - 4, label.height, kDtSingleLine | kDtVCenter | kDtNoPrefix);
        }
    }
}

// ---------------------------------------------------------------- CreateEntryDialog

CreateEntryDialog::CreateEntryDialog()
    : m_name(std::make_unique<DialogEdit>()), m_path(std::make_unique<DialogEdit>()) {}

CreateEntryDialog::~CreateEntryDialog() {
    // Done here and not left to the base destructor, which runs only after this class's fields and
    // buttons have been destroyed.
    DestroyPlatformWindow();
}

CEditBox& CreateEntryDialog::nameField() {
    return *m_name;
}

CEditBox& CreateEntryDialog::pathField() {
    return *m_path;
}

bool CreateEntryDialog::open(CWindowBase* owner) {
    if (!ListDialog::open(owner, kWidth, kHeight, tr("Create"))) {
        return false;
    }
    const char* const captions[3] = {trNoop("Create an empty playlist"), trNoop("Create an empty category"),
                                     trNoop("Create a playlist from a file")};
    std::vector<CRadioButton*> group;
    for (CRadioButton& radio : m_choices) {
        group.push_back(&radio);
    }
    // Each column is (470 - 40) / 2 = 215 wide: the first two choices stand at x 20 and 235 on y
    // 28, the third at x 20 on y 50.
    const int column = (kWidth - 2 * kMargin) / 2;
    for (int i = 0; i < 3; ++i) {
        CRadioButton& radio = m_choices[i];
        radio.text = tr(captions[i]);
        radio.SetRect(kMargin + (i % 2) * column, 28 + (i / 2) * 22, column - 8, kRadioHeight);
        // The group is copied into each callback, but its pointers lead into m_choices, so the
        // dialog must stay where it is in memory.
        radio.onChecked = [this, group, i] {
            CheckRadio(group, &m_choices[i]);
            choose(static_cast<NewEntryChoice::Kind>(i));
        };
        if (!radio.CreateRadio(this)) {
            DestroyPlatformWindow();
            return false;
        }
    }
    const int fieldX = kMargin + kLabelWidth;
    // The name field is 470 - 20 - 78 = 372 wide. The path field gives up 86 of that, 80 for the
    // button and a gap of 6.
    const int fieldW = kWidth - kMargin - fieldX;
    addLabel(tr("Name"), 80, kFieldHeight);
    addLabel(tr("File"), 108, kFieldHeight);
    m_browse.text = tr("Browse...");
    m_browse.SetRect(kWidth - kMargin - 80, 108, 80, kFieldHeight);
    m_browse.SetClickCallback([this](int, int) {
        if (browse) {
            const std::string chosen = browse();
            if (!chosen.empty()) {
                m_path->SetText(chosen);
            }
        }
    });
    if (!createField(*m_name, fieldX, 80, fieldW, kFieldHeight, kMaxEntryTextCharacters, false) ||
        !createField(*m_path, fieldX, 108, fieldW - 86, kFieldHeight, 0, true) || !m_browse.CreateButton(this)) {
        DestroyPlatformWindow();
        return false;
    }
    m_choices[0].SetChecked(true);
    // Runs after the fields and the browse button are created, because choose also sets whether
    // they can be used.
    choose(NewEntryChoice::kEmptyPlaylist);
    m_name->Focus();
    return true;
}

// Only the third choice reads a file.
void CreateEntryDialog::choose(NewEntryChoice::Kind kind) {
    m_kind = kind;
    for (int i = 0; i < 3; ++i) {
        m_choices[i].SetChecked(i == static_cast<int>(kind));
    }
    const bool fromFile = kind == NewEntryChoice::kFromFile;
    if (fromFile) {
        m_browse.EnableControl();
    } else {
        m_browse.Disable();
    }
    m_browse.Paint();
    m_path->Enable(fromFile);
}

NewEntryChoice CreateEntryDialog::choice() const {
    NewEntryChoice c;
    c.kind = m_kind;
    // The name passes through the same limit here as in accept, so what was tested is what the
    // caller receives.
    c.name = limitEntryText(m_name->GetText());
    // A path browsed earlier stays in its field when another choice is taken, but is not handed
    // out.
    if (m_kind == NewEntryChoice::kFromFile) {
        c.file = m_path->GetText();
    }
    return c;
}

bool CreateEntryDialog::accept() {
    const NewEntryChoice c = choice();
    return !c.name.empty() && (c.kind != NewEntryChoice::kFromFile || !c.file.empty());
}

// ---------------------------------------------------------------- RenameDialog

RenameDialog::RenameDialog() : m_name(std::make_unique<DialogEdit>()) {}

RenameDialog::~RenameDialog() {
    DestroyPlatformWindow();
}

CEditBox& RenameDialog::nameField() {
    return *m_name;
}

bool RenameDialog::open(CWindowBase* owner, const std::string& current) {
    if (!ListDialog::open(owner, kWidth, kHeight, tr("Rename"))) {
        return false;
    }
    addLabel(tr("Name"), 36, kFieldHeight);
    const int fieldX = kMargin + kLabelWidth;
    m_name->text = current;
    if (!createField(*m_name, fieldX, 36, kWidth - kMargin - fieldX, kFieldHeight, kMaxEntryTextCharacters, false)) {
        DestroyPlatformWindow();
        return false;
    }
    // With the old text selected, typing replaces it at once.
    m_name->SelectAll();
    m_name->Focus();
    return true;
}

std::string RenameDialog::name() const {
    return limitEntryText(m_name->GetText());
}

bool RenameDialog::accept() {
    return !name().empty();
}

// ---------------------------------------------------------------- the questions

std::optional<NewEntryChoice> askNewEntry(CWindowBase* owner, std::function<std::string()> browse) {
    CreateEntryDialog dialog;
    dialog.browse = std::move(browse);
    // Cancelling and failing to open give the same empty answer.
    if (!dialog.open(owner) || !dialog.run()) {
        return std::nullopt;
    }
    return dialog.choice();
}

std::optional<std::string> askNewName(CWindowBase* owner, const std::string& current) {
    RenameDialog dialog;
    if (!dialog.open(owner, current) || !dialog.run()) {
        return std::nullopt;
    }
    return dialog.name();
}

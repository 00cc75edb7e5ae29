/*
 * Shows a skinned box and blocks until it is answered. ShowMessageBox places and shows the window,
 * gives its buttons callbacks that store the answer and destroy the window, then disables the
 * other windows and runs the nested loop. Afterwards it undoes these steps and reads the answer
 * from the box object, which outlives its platform window. g_openBox names the innermost box, each
 * call putting back the one it found.
 */
#include "toolkit/message_box.h"

#include <algorithm>
#include <memory>

#include "core/i18n.h"
#include "toolkit/button.h"
#include "toolkit/draw_helpers.h"
#include "toolkit/frame_window.h"
#include "toolkit/modal.h"
#include "toolkit/text.h"

namespace {

constexpr int kBoxHeight = 120;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 21;

class MessageBoxWindow final : public CFrameWindow {
public:
    std::string message;
    const CImage32* icon = nullptr;
    // Starts as false, so a box closed without a button counts as cancelled.
    bool result = false;
    CButton ok;
    CButton cancel;
    bool withCancel = false;

    void PaintBackground() override {
        if (canvas.empty()) {
            return;
        }
        const Theme& t = *theme;
        const int w = canvas.width;
        DrawDialogFace(canvas, t, text, withCancel);
        if (t.mainFont != nullptr) {
            canvas.SetPen(t.windowColor + 0x808080);
            const TextSize size = MeasureText(*t.mainFont, message);
            DrawText(canvas, *t.mainFont, message, 20, 35, w - 20, std::max(size.height, 1),
                     kDtSingleLine | kDtNoPrefix);
        }
        if (icon != nullptr && !icon->empty()) {
            canvas.SetPen(t.windowColor);
            canvas.BlitTint(*icon, 5, 4, 128);
        }
    }
};

CWindowBase* g_openBox = nullptr;

}  // namespace

CWindowBase* OpenMessageBox() {
    return g_openBox;
}

int MessageBoxWidth(const std::string& message) {
    const CFont* font = theme().mainFont;
    const int textWidth = font != nullptr ? MeasureText(*font, message).width : 0;
    // A text 200 wide would give 240 and is raised to 320; one of 500 gives 540.
    return std::clamp(textWidth + 40, 320, 1024);
}

bool ShowMessageBox(CWindowBase* owner, const std::string& caption, const std::string& message, bool withCancel,
                    const CImage32* icon) {
    ui::WindowSystem* system = ui::windowSystem();
    if (system == nullptr) {
        return false;
    }
    auto box = std::make_unique<MessageBoxWindow>();
    box->text = caption;
    box->message = message;
    box->icon = icon;
    box->withCancel = withCancel;
    const int w = MessageBoxWidth(message);
    const ui::Rect screen = system->screenRect();
    box->SetRect(screen.x + (screen.w - w) / 2, screen.y + (screen.h - kBoxHeight) / 2, w, kBoxHeight);
    box->SetMinTrackSize(1, 1);
    // A failure here returns before any window has been disabled, so there is nothing to undo.
    if (!box->ShowShadowFrame(owner, 4)) {
        return false;
    }
    MessageBoxWindow* self = box.get();
    self->ok.text = tr("OK");
    // Alone, OK takes the place Cancel would have: in a box 320 wide it stands at 191, and at 92
    // when Cancel is beside it.
    self->ok.SetRect(withCancel ? w - 228 : w - 129, kBoxHeight - 32, kButtonWidth, kButtonHeight);
    self->ok.SetClickCallback([self](int, int) {
        self->result = true;
        self->DestroyPlatformWindow();
    });
    self->ok.CreateButton(self);
    if (withCancel) {
        self->cancel.text = tr("Cancel");
        self->cancel.SetRect(w - 129, kBoxHeight - 32, kButtonWidth, kButtonHeight);
        self->cancel.SetClickCallback([self](int, int) {
            self->result = false;
            self->DestroyPlatformWindow();
        });
        self->cancel.CreateButton(self);
    }
    // The handle is kept rather than the pointer, which could dangle after the loop.
    const WindowHandle ownerHandle = owner != nullptr ? owner->handle : 0;
    // The application's windows go quiet while the box is open; an owner
    // outside them (or without an installed group) is disabled by the box
    // itself. Only what this box disabled is enabled again.
    const bool began = BeginModalState();
    // Read after BeginModalState: an owner the group has just disabled is left for EndModalState
    // to enable.
    const bool disabledOwner = owner != nullptr && owner->IsEnabled();
    if (disabledOwner) {
        owner->Enable(false);
    }
    self->SetTopmost(true);
    self->Activate();
    self->RepaintAll();
    CWindowBase* const outer = g_openBox;
    g_openBox = self;
    {
        // A shutdown while the box is open answers it with "cancel".
        const ModalRegistration registration([self] {
            self->result = false;
            self->DestroyPlatformWindow();
        });
        self->RunModalLoop();
    }
    g_openBox = outer;
    // Windows are enabled again before the owner is activated, so the focus returns to one that
    // accepts input.
    if (began) {
        EndModalState();
    }
    // The owner may have gone while the box was open.
    if (CWindowBase* ownerWindow = FindWindowObject(ownerHandle)) {
        if (disabledOwner) {
            ownerWindow->Enable(true);
        }
        ownerWindow->Activate();
    }
    return self->result;
}

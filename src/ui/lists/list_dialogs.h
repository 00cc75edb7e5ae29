#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/button.h"
#include "toolkit/edit_box.h"
#include "toolkit/frame_window.h"
#include "toolkit/radio_button.h"

// What the create dialog asks for: an empty playlist, an empty category or
// a playlist filled from a playlist file, with its name.
struct NewEntryChoice {
    enum Kind { kEmptyPlaylist = 0, kEmptyCategory = 1, kFromFile = 2 };
    Kind kind = kEmptyPlaylist;
    std::string name;
    std::string file;  // kFromFile only
};

class DialogEdit;

// The list manager's modal dialogs: a skinned shadow frame with a close
// button, centred on the screen and topmost, its owner disabled while it is
// open, with OK and Cancel at the bottom right (as the message box has
// them). Enter in a text field confirms, Escape and closing cancel. OK
// closes the dialog only when `accept` takes what was entered. The wait
// runs a nested loop that keeps the application's tick going.
class ListDialog : public CFrameWindow {
public:
    static constexpr int kButtonWidth = 100;
    static constexpr int kButtonHeight = 21;
    static constexpr int kLabelWidth = 58;  // a field's label, left of it

    ListDialog();
    ~ListDialog() override;

    // Creates and shows the dialog (w x h, titled `title`) over `owner`.
    bool open(CWindowBase* owner, int w, int h, const std::string& title);
    // Runs the nested loop until the dialog closes; true for OK.
    bool run();
    void confirm();
    void cancel();
    bool accepted() const { return m_accepted; }

    CButton& okButton() { return m_ok; }
    CButton& cancelButton() { return m_cancel; }

    MessageResult WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;
    // The close button cancels.
    bool CanClose() override;
    void PaintBackground() override;

protected:
    // Whether OK may close the dialog with what it holds now.
    virtual bool accept() = 0;
    // A label drawn left of a field at this top (the field's height).
    void addLabel(const std::string& label, int top, int h);
    // A text field at (x, y, w, h) of the dialog.
    bool createField(DialogEdit& field, int fx, int fy, int fw, int fh, int limit, bool readOnly);

private:
    void close(bool ok);
    struct Label {
        std::string text;
        int top;
        int height;
    };
    CButton m_ok;
    CButton m_cancel;
    std::vector<Label> m_labels;
    WindowHandle m_owner = 0;
    bool m_accepted = false;
};

// A dialog's text field: Enter confirms the dialog, Escape cancels it.
class DialogEdit final : public CEditBox {
public:
    ListDialog* dialog = nullptr;
    void OnEnter() override;
    void OnEscape() override;
};

// The create dialog, 470 x 175: "Create an empty playlist", "Create an
// empty category" and "Create a playlist from a file", the name (at most 45
// characters) and, for the third choice, the chosen file in a read-only
// field with a browse button. OK needs a name, and a file for the third.
class CreateEntryDialog final : public ListDialog {
public:
    static constexpr int kWidth = 470;
    static constexpr int kHeight = 175;

    // The file dialog of the browse button: a playlist file, "" when cancelled.
    std::function<std::string()> browse;

    CreateEntryDialog();
    ~CreateEntryDialog() override;
    bool open(CWindowBase* owner);
    NewEntryChoice choice() const;
    void choose(NewEntryChoice::Kind kind);

    CRadioButton& choiceButton(int kind) { return m_choices[static_cast<std::size_t>(kind)]; }
    CEditBox& nameField();
    CEditBox& pathField();
    CButton& browseButton() { return m_browse; }

protected:
    bool accept() override;

private:
    CRadioButton m_choices[3];
    std::unique_ptr<DialogEdit> m_name;
    std::unique_ptr<DialogEdit> m_path;
    CButton m_browse;
    NewEntryChoice::Kind m_kind = NewEntryChoice::kEmptyPlaylist;
};

// The rename dialog: "Rename", the entry's text in a field of at most 45
// characters. OK needs a text that is not empty.
class RenameDialog final : public ListDialog {
public:
    static constexpr int kWidth = 360;
    static constexpr int kHeight = 110;

    RenameDialog();
    ~RenameDialog() override;
    bool open(CWindowBase* owner, const std::string& current);
    std::string name() const;
    CEditBox& nameField();

protected:
    bool accept() override;

private:
    std::unique_ptr<DialogEdit> m_name;
};

// The dialogs as the list manager asks them: the choice, or nothing when
// the user cancelled (or the dialog could not be shown).
std::optional<NewEntryChoice> askNewEntry(CWindowBase* owner, std::function<std::string()> browse);
std::optional<std::string> askNewName(CWindowBase* owner, const std::string& current);

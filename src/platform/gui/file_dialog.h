#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/file_dialog_filter.h"

namespace ui {
class NativeWindow;
}

// The desktop's file dialogs. Modal: the event loop (and with it the tick)
// keeps running while they are open. Call on the user-interface thread of a
// window application. `owner` may be null; the dialog is then centred on
// the screen. Titles and results are UTF-8.

// Lets the user pick one or more files (one without `multiple`), offering
// the filter list given (the first entry selected). The dialog opens in the
// folder of the previous choice of this process (the music folder at first).
// Returns the chosen paths in the order the dialog gives them; empty when
// the user cancels.
std::vector<std::string> chooseFiles(ui::NativeWindow* owner, const std::string& title,
                                     std::span<const FileDialogFilter> filters, bool multiple = true);

// Lets the user pick one existing file, offering the filter list given.
// Empty when the user cancels.
std::string chooseOneFile(ui::NativeWindow* owner, const std::string& title, std::span<const FileDialogFilter> filters);

// Lets the user name a file to write, offering the filter list given. The
// name is returned exactly as chosen: no extension is added. Replacing an
// existing file is confirmed in the dialog. Empty when the user cancels.
std::string chooseSaveFile(ui::NativeWindow* owner, const std::string& title,
                           std::span<const FileDialogFilter> filters);

// Lets the user pick one folder, starting where `chooseMediaFiles` would.
// Empty when the user cancels.
std::string chooseFolder(ui::NativeWindow* owner, const std::string& title);

namespace ui::testhooks {

// What a test sees of an open file dialog, and what it does with it.
struct FileDialogView {
    std::string title;
    std::vector<std::string> filters;  // the labels, as shown
    std::string selectedFilter;
    std::string folder;  // where it opened
    bool multipleSelection = false;
    bool foldersOnly = false;
    bool saving = false;               // a save dialog
    bool owned = false;                // transient for the owner window given
    std::vector<std::string> buttons;  // the push buttons' texts, in Qt's language
};

// While set, every file dialog calls `answer` once it is shown, then
// selects what it returns (names in the dialog's folder or full paths) and
// accepts, or cancels when it returns nothing. The dialog is then always
// the toolkit-drawn one, never the desktop's, so that it can be driven.
void answerFileDialogs(std::function<std::vector<std::string>(const FileDialogView&)> answer);

}  // namespace ui::testhooks

#pragma once

#include <string>
#include <vector>

namespace ui {
class NativeWindow;
}

// The desktop's file dialogs. Modal: the event loop (and with it the tick)
// keeps running while they are open. Call on the user-interface thread of a
// window application. `owner` may be null; the dialog is then centred on
// the screen. Titles and results are UTF-8.

// Lets the user pick one or more media files, offering the media filter
// list (the first entry, "所有音频视频文件", selected). The dialog opens in
// the folder of the previous choice of this process (the music folder at
// first). Returns the chosen paths in the order the dialog gives them;
// empty when the user cancels.
std::vector<std::string> chooseMediaFiles(ui::NativeWindow* owner, const std::string& title);

// Lets the user pick playlist files with the playlist filter list.
std::vector<std::string> choosePlaylistFiles(ui::NativeWindow* owner, const std::string& title);

// Lets the user pick one folder, starting where `chooseMediaFiles` would.
// Empty when the user cancels.
std::string chooseFolder(ui::NativeWindow* owner, const std::string& title);

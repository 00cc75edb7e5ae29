#pragma once

#include <memory>
#include <string>

namespace ui {
class WindowSystem;
}

// The window application of a process that shows toolkit windows: the Qt
// widget application with the window system installed for the toolkit.
// Create it on the user-interface thread before the MainLoop (which then
// runs on it) and before any window; it uninstalls the window system when
// it goes. One per process.
class WindowApplication {
public:
    // `argc`/`argv` must outlive the application.
    WindowApplication(int& argc, char** argv);
    ~WindowApplication();
    WindowApplication(const WindowApplication&) = delete;
    WindowApplication& operator=(const WindowApplication&) = delete;

    ui::WindowSystem& windowSystem();

    // The texts of Qt's own parts (the file dialogs, the text entry's menu)
    // in `language`, a catalogue name such as "zh_CN"; "en" is Qt's own.
    // False when Qt has no translation for it (its texts stay English).
    bool useLanguage(const std::string& language);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

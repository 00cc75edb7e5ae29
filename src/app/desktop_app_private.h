#pragma once

// The windowed program's assembly, shared by its source files (start-up and
// shutdown, the windows, the tick) and the tests that drive it. Nothing
// outside src/app includes it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_core.h"
#include "app/command_line.h"
#include "platform/mpris_service.h"
#include "toolkit/windows/owner_window.h"

class EqualizerWindow;
class FloatingHelp;
class ListManager;
class ListManagerWindow;
class MainLoop;
class MiniBar;
class PlayerWindow;
class PlaylistWindow;
class SettingsWindow;
class VideoWindow;
class VolumePopUp;
class WindowModes;
class CWindowBase;

using DesktopOptions = PlayerArguments;

// The program with its windows: the objects of the whole run, the start-up
// and shutdown sequences and the ordered work of every tick.
class DesktopApp {
public:
    DesktopApp(MainLoop& loop, bool snapping);
    ~DesktopApp();

    std::string runStartUp(const DesktopOptions& options);
    void runTickWork();
    void runShutdown();
    // Closing the main window, as the close button does.
    void requestClose();
    // A later instance started: the main window comes to the front.
    void bringToFront();
    // A later instance handed over its files: they are added and the first
    // plays, as when they are dropped on the window.
    void takeHandedOverFiles(const std::vector<std::string>& files);
    bool quiet();
    // The loop's share of the program: the tick (then `afterTick`, which
    // tests use to act between ticks), the quiet ticks and the quit signals.
    void connectLoop(std::function<void()> afterTick = {});

    // What tests look at.
    AppCore& core() { return m_core; }
    PlayerWindow& player() { return *m_player; }
    VideoWindow& video() { return *m_video; }
    PlaylistWindow& playlistWindow() { return *m_playlistWindow; }
    ListManager& lists() { return *m_lists; }
    ListManagerWindow& listWindow() { return *m_listWindow; }
    EqualizerWindow& equaliser() { return *m_equalizer; }
    MiniBar& miniBar() { return *m_miniBar; }
    WindowModes& modes() { return *m_modes; }
    OwnerWindow& owner() { return m_owner; }
    SettingsWindow* settingsWindow() { return m_settings.get(); }

private:
    void createWindows(const std::vector<std::string>& files);
    void createVideoWindow();
    void createPlaylistWindow();
    void createListManager();
    void toggleListWindow();
    void joinGroup();
    void leaveGroup();
    void createEqualizer();
    void openSettings();
    // The owner window and every window of the group above other windows,
    // or no longer (X11 keeps the flag per window).
    void setTopmost(bool topmost);
    // The main windows while a dialog of the program is open.
    void enableMainWindows(bool enabled);
    void switchListWindow(bool toManager);
    CWindowBase* listAreaOfMode();
    void listsChanged();
    void savePositions();
    std::string rotatingBarText();
    void startRemoteControl();
    void publishState();
    MprisMetadata metadataOf(int position);

    MainLoop& m_loop;
    AppCore m_core;
    OwnerWindow m_owner;
    std::unique_ptr<PlayerWindow> m_player;
    std::unique_ptr<VideoWindow> m_video;
    std::unique_ptr<PlaylistWindow> m_playlistWindow;
    std::unique_ptr<ListManager> m_lists;
    std::unique_ptr<ListManagerWindow> m_listWindow;
    std::unique_ptr<FloatingHelp> m_help;
    std::unique_ptr<VolumePopUp> m_volume;
    std::unique_ptr<MiniBar> m_miniBar;
    std::unique_ptr<WindowModes> m_modes;
    std::unique_ptr<EqualizerWindow> m_equalizer;
    std::unique_ptr<SettingsWindow> m_settings;
    MprisService m_mpris;
    // The command line's first item, started by the tick once the media
    // framework is ready; -1 when none waits.
    int m_pendingPlay = -1;
    std::uint32_t m_faceCover = 0;        // the cover set's generation the main window shows
    std::vector<std::string> m_barTexts;  // the current item's texts for the mini bar
    std::uint32_t m_barTextsSince = 0;
    bool m_shutDown = false;
    bool m_snapping = true;
    // A close asked while a box or dialog was open waits until they unwound.
    bool m_closePending = false;
};

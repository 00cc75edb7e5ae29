#include "app/desktop_app.h"
#include "app/desktop_app_private.h"

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <memory>

#include "core/i18n.h"
#include "app/app_core.h"
#include "app/command_line.h"
#include "app/display_choice.h"
#include "app/headless_player.h"
#include "app/window_modes.h"
#include "core/data_folders.h"
#include "ui/player/player_window.h"
#include "ui/lists/list_manager_window.h"
#include "ui/playlist/playlist_window.h"
#include "ui/video/video_window.h"
#include "player/cover_set.h"
#include "toolkit/busy_indicator.h"
#include "library/file_filters.h"
#include "library/list_manager.h"
#include "musicinfo/candidate_choice.h"
#include "musicinfo/lookup_queue.h"
#include "platform/desktop_services.h"
#include "platform/gui/file_dialog.h"
#include "platform/gui/window_application.h"
#include "platform/main_loop.h"
#include "platform/media/media_pipeline.h"
#include "platform/mpris_service.h"
#include "platform/single_instance.h"
#include "ui/popups/floating_help.h"
#include "toolkit/message_box.h"
#include "toolkit/theme_colours.h"
#include "ui/popups/volume_popup.h"
#include "toolkit/message_box.h"
#include "ui/selection/selection_dialog.h"
#include "toolkit/theme.h"
#include "toolkit/modal.h"
#include "toolkit/windows/owner_window.h"
#include "toolkit/windows/window_group.h"
#include "toolkit/windows/window_positions.h"
#include "ui/minibar/mini_bar.h"
#include "core/diag_log.h"
#include "ui/equaliser/equalizer_window.h"
#include "ui/modal_phase.h"
#include "ui/options/settings_window.h"

namespace {

std::string parseOptions(const std::vector<std::string>& args, DesktopOptions& o) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string error;
        if (!takePlayerArgument(args, i, o, error)) {
            return trArgs("unknown or incomplete option %1", {args[i]});
        }
        if (!error.empty()) {
            return error;
        }
    }
    return {};
}

}  // namespace

DesktopApp::DesktopApp(MainLoop& loop, bool snapping) : m_loop(loop), m_snapping(snapping) {}

DesktopApp::~DesktopApp() {
    leaveGroup();
}

std::string DesktopApp::runStartUp(const DesktopOptions& options) {
    // Folders, databases, built-in images, configuration.
    const std::string error = m_core.startUp(options.overrides);
    if (!error.empty()) {
        return error;
    }
    // The three stored colours, read or default, before anything is drawn
    // (the toolkit's theme they go into is made first).
    ToolkitStartup();
    const Settings& s = settings();
    applyWindowColour(s.windowColor);
    applyBacklightColour(s.backLightColor);
    applyClickColour(s.highLightColor);
    // GStreamer starts beside the windows (after the settings have set the
    // language's environment, which it reads).
    MediaPipeline::initializeInBackground();
    // Long additions keep the windows alive and show that they are busy.
    setAddProgress(BusyProgress);
    if (!m_snapping) {
        logMessage("no X server: the windows run on the platform Qt chose, without snapping or docking");
    }
    // The desktop's players show the current item's cover.
    m_core.nowPlaying().keepCoverFile(true);
    // The windows, ending in mini mode when it was on at the last exit.
    createWindows(options.files);
    if (!m_player->Exists()) {
        return tr("cannot show a window (is there a display?)");
    }
    // A choice that is not automatic is the user's, in the selection dialog.
    setCandidateChooser([](const std::vector<MusicCandidate>& candidates, const LookupQuery&, const std::string& path,
                           int timeBegin) { return selectMusicInfo(candidates, path, timeBegin); });
    m_owner.AddTrayIcon();
    // Remote control once there is something to control; the quit signals
    // and the later instances' requests are heard from here on too.
    startRemoteControl();
    publishState();
    return {};
}

void DesktopApp::requestClose() {
    // Open boxes and dialogs are answered "cancel" first; the close follows
    // on a tick once their loops have unwound, so what waited for them
    // finishes before anything is destroyed.
    if (OpenModalCount() > 0) {
        CancelOpenModals();
        m_closePending = true;
        m_loop.hurry();
        return;
    }
    if (m_player && m_player->Exists()) {
        SendWindowMessage(m_player->handle, kMsgClose, 0, 0);
    } else {
        m_loop.quit(0);
    }
}

void DesktopApp::bringToFront() {
    m_loop.hurry();
    if (m_modes) {
        m_modes->bringToFront();
    }
}

void DesktopApp::takeHandedOverFiles(const std::vector<std::string>& files) {
    m_loop.hurry();
    if (!files.empty() && m_player && m_player->Exists()) {
        m_player->dropFiles(files);
    }
    bringToFront();
}

void DesktopApp::connectLoop(std::function<void()> afterTick) {
    m_loop.setTick([this, afterTick = std::move(afterTick)] {
        runTickWork();
        if (afterTick) {
            afterTick();
        }
    });
    // An idle player (paused or stopped, nothing moving) wakes five times a
    // second instead of 25; any input brings the tick back at once.
    m_loop.setQuietTicks([this] { return quiet(); }, 200);
    // A desktop logout or Ctrl+C in a terminal closes the main window, so
    // the same shutdown runs and nothing is lost.
    m_loop.onQuitSignal([this] { requestClose(); });
}

void DesktopApp::runShutdown() {
    if (m_shutDown) {
        return;
    }
    m_shutDown = true;
    // Remote controls let go and the media closes before anything goes.
    m_mpris.stop();
    // Nothing may open a dialog over windows that are going.
    setCandidateChooser({});
    setSelectionDialogHooks({});
    m_core.controller().closeMedia();
    m_settings.reset();
    leaveGroup();
    // The equaliser's custom row goes to "lumisto.leq" (power and select
    // reach the configuration below); the list windows go, and the list
    // manager saves the index and the lists. Only platform windows go: the
    // current list lives on (its current item's rating is stored below).
    if (m_equalizer) {
        m_equalizer->destroyEqualizerWindow();
    }
    if (m_playlistWindow) {
        m_playlistWindow->DestroyPlatformWindow();
    }
    if (m_lists) {
        m_lists->shutDown();
    }
    if (m_listWindow) {
        m_listWindow->DestroyPlatformWindow();
    }
    // The mini bar still exists here, so quitting in mini mode records "on"
    // and the next start is in mini mode again.
    settings().minibarOn = m_miniBar && m_miniBar->Exists();
    // The configuration, the current item's user data, the lyric offset.
    m_core.shutDown();
    m_owner.RemoveTrayIcon();
    // The rest of the windows; the owner, which all of them stand on, last.
    installFloatingHelp(nullptr);
    installVolumePopUp(nullptr);
    m_volume.reset();
    m_help.reset();
    setModalPhaseWindows(nullptr);
    if (m_miniBar) {
        m_miniBar->destroy();
    }
    if (m_video) {
        m_video->DestroyPlatformWindow();
    }
    if (m_player) {
        m_player->extension().DestroyPlatformWindow();
        m_player->DestroyPlatformWindow();
    }
    m_core.nowPlaying().dropCoverFile();
    m_owner.DestroyPlatformWindow();
}

int runDesktop(int& argc, char** argv, const std::vector<std::string>& args) {
    DesktopOptions options;
    const std::string error = parseOptions(args, options);
    if (!error.empty()) {
        std::fprintf(stderr, "lumisto: %s\n", error.c_str());
        return 2;
    }
    // Without a display (a text console, ssh) the window system cannot start
    // at all; the terminal player still can.
    const auto unset = [](const char* name) {
        const char* value = std::getenv(name);
        return value == nullptr || value[0] == '\0';
    };
    if (unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "lumisto: %s\n", tr("no display; playing in the terminal (lumisto play)"));
        return runPlay(argc, argv, args);
    }
    // Docking needs global window positions: on Wayland, XWayland's.
    const DisplayChoice display =
        chooseDisplay(std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"), std::getenv("QT_QPA_PLATFORM"));
    if (display.forceXcb) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    WindowApplication application(argc, argv);
    MainLoop loop(argc, argv);
    SingleInstance instance;
    if (!instance.acquire(dataFoldersFromEnvironment().dataFolder, options.files)) {
        return 255;
    }
    DesktopApp app(loop, display.snapping);
    const std::string failure = app.runStartUp(options);
    application.useLanguage(currentLanguage());
    if (!failure.empty()) {
        app.runShutdown();
        std::fprintf(stderr, "lumisto: %s\n", failure.c_str());
        return 2;
    }
    instance.onRequest([&app](const std::vector<std::string>& files) { app.takeHandedOverFiles(files); });
    app.connectLoop();
    // A file given on the command line already plays: its fade-in starts
    // with the first tick.
    loop.startWithTick();
    const int code = loop.run();
    app.runShutdown();
    return code;
}

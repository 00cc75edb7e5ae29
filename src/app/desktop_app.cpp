#include "app/desktop_app.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/i18n.h"
#include "app/app_core.h"
#include "app/command_line.h"
#include "app/headless_player.h"
#include "ui/player/player_window.h"
#include "ui/playlist/playlist_window.h"
#include "ui/video/video_window.h"
#include "player/cover_set.h"
#include "toolkit/busy_indicator.h"
#include "library/file_filters.h"
#include "library/list_index.h"
#include "library/own_playlist_file.h"
#include "musicinfo/candidate_choice.h"
#include "musicinfo/lookup_queue.h"
#include "platform/desktop_services.h"
#include "platform/gui/file_dialog.h"
#include "platform/gui/window_application.h"
#include "platform/main_loop.h"
#include "platform/mpris_service.h"
#include "platform/single_instance.h"
#include "ui/popups/floating_help.h"
#include "toolkit/theme_colours.h"
#include "ui/popups/volume_popup.h"
#include "toolkit/theme.h"
#include "toolkit/windows/owner_window.h"

namespace {

using DesktopOptions = PlayerArguments;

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

// The program with its windows: the objects of the whole run, the start-up
// and shutdown sequences and the ordered work of every tick.
class DesktopApp {
public:
    DesktopApp(MainLoop& loop) : m_loop(loop) {}

    std::string runStartUp(const DesktopOptions& options);
    void runTickWork();
    void runShutdown();
    // Closing the main window, as the close button does.
    void requestClose();
    // A later instance started: the main window comes to the front.
    void bringToFront();
    bool quiet();

private:
    void createWindows();
    void createVideoWindow();
    void createPlaylistWindow();
    void toggleListWindow();
    void restoreCurrentList();
    void addCommandLine(const std::vector<std::string>& files);
    void saveCurrentList();
    void keepEdits();
    void startRemoteControl();
    void publishState();
    MprisMetadata metadataOf(int position);

    MainLoop& m_loop;
    AppCore m_core;
    OwnerWindow m_owner;
    std::unique_ptr<PlayerWindow> m_player;
    std::unique_ptr<VideoWindow> m_video;
    std::unique_ptr<PlaylistWindow> m_playlistWindow;
    std::unique_ptr<FloatingHelp> m_help;
    std::unique_ptr<VolumePopUp> m_volume;
    MprisService m_mpris;
    ListIndex m_lists;
    std::string m_listPath;
    std::uint32_t m_faceCover = 0;  // the cover set's generation the main window shows
    bool m_shutDown = false;
};

std::string DesktopApp::runStartUp(const DesktopOptions& options) {
    // Folders, databases, built-in images, configuration.
    const std::string error = m_core.startUp(options.overrides);
    if (!error.empty()) {
        return error;
    }
    ToolkitStartup();
    // Long additions keep the windows alive and show that they are busy.
    setAddProgress(BusyProgress);
    const Settings& s = settings();
    applyWindowColour(s.windowColor);
    applyBacklightColour(s.backLightColor);
    applyClickColour(s.highLightColor);
    // The selection dialog does not exist yet: lookups choose by themselves.
    setCandidateChooser([](const std::vector<MusicCandidate>& candidates, const LookupQuery& query,
                           const std::string& path,
                           int timeBegin) { return chooseCandidate(candidates, query, true, path, timeBegin); });
    createWindows();
    if (!m_player->Exists()) {
        return tr("cannot show a window (is there a display?)");
    }
    restoreCurrentList();
    if (!options.files.empty()) {
        addCommandLine(options.files);
    }
    startRemoteControl();
    publishState();
    return {};
}

void DesktopApp::createWindows() {
    const Settings& s = settings();
    m_owner.onCloseRequest = [this] { requestClose(); };
    m_owner.onActivated = [this] {
        if (m_player && m_player->Exists() && m_player->IsVisible()) {
            m_player->Activate();
        }
    };
    m_owner.Create();

    PlayerController& controller = m_core.controller();
    m_player = std::make_unique<PlayerWindow>(controller, m_core.playlist(), &m_core.nowPlaying());
    m_help = std::make_unique<FloatingHelp>(controller);
    m_help->setOwnerWindow(&m_owner);
    installFloatingHelp(m_help.get());

    PlayerWindowHooks hooks;
    hooks.showHelp = ::showHelp;
    hooks.refreshHelp = ::refreshHelp;
    hooks.openVolumePopUp = ::openVolumePopUp;
    hooks.volumePopUpOpen = [this] { return m_volume->Exists(); };
    hooks.chooseMediaFiles = [this](const std::string& title) {
        hideHelp();
        return chooseFiles(m_player->surface, title, mediaFileFilters());
    };
    hooks.openUrl = [](const std::string& url) { openUrl(url); };
    hooks.minimizeOwner = [this] { m_owner.Minimize(); };
    hooks.closed = [this] { m_loop.quit(0); };
    // Added files are kept at once, so a crash cannot lose them; a play
    // press changes no content and writes nothing (a long list takes a
    // noticeable moment to write). The marker and the lengths learned while
    // playing are kept at shutdown.
    hooks.listsChanged = [this] { keepEdits(); };
    hooks.moved = [this](int x, int y, int w, int h) {
        m_owner.Follow(x, y, w, h);
        if (m_video) {
            m_video->followMain({x, y, w, h});
        }
    };
    hooks.toggleVideoJoin = [this] {
        if (m_video) {
            m_video->toggleAttached();
        }
    };
    hooks.videoWindowAttached = [this] { return m_video && m_video->attached(); };
    hooks.repaintVideoWindow = [this] {
        if (m_video && m_video->Exists() && m_video->IsVisible()) {
            m_video->Repaint();
        }
    };
    hooks.toggleInformationWindow = [this] {
        if (m_video) {
            m_video->toggleShown();
        }
    };
    hooks.toggleListWindow = [this] { toggleListWindow(); };
    hooks.listWindowVisible = [this] { return m_playlistWindow && m_playlistWindow->IsVisible(); };
    hooks.listWindow = [this]() -> CWindowBase* {
        return m_playlistWindow && !settings().listman ? &m_playlistWindow->listArea() : nullptr;
    };
    m_player->setHooks(std::move(hooks));

    PlayerViews mine = m_player->views();
    mine.playingMoved = [this](int) { publishState(); };
    mine.repaintPlaylist = [this] {
        if (m_playlistWindow) {
            m_playlistWindow->invalidate();
        }
    };
    mine.refreshLists = mine.repaintPlaylist;
    mine.placeVideo = [this] {
        if (m_video) {
            m_video->placeVideo();
        }
    };
    // Remote controls follow a jump instead of extrapolating the old position.
    mine.seeked = [this](std::int64_t offset) { m_mpris.announceSeek(offset / 10); };
    m_core.addViews(std::move(mine));

    m_player->create(&m_owner);
    m_owner.Follow(m_player->x, m_player->y, m_player->width, m_player->height);
    m_help->setAreaWindow(kHelpAreaMain, m_player.get());
    m_help->setAreaWindow(kHelpAreaExtension, &m_player->extension());
    createVideoWindow();
    createPlaylistWindow();

    m_volume = std::make_unique<VolumePopUp>(
        controller, *m_player, [this] { m_player->invalidate(); }, [this] { m_player->startVolumeHighlight(); });
    installVolumePopUp(m_volume.get());

    if (s.topmostWindow) {
        m_owner.SetTopmost(true);
        m_player->SetTopmost(true);
    }
    m_player->Activate();
}

void DesktopApp::createVideoWindow() {
    m_video = std::make_unique<VideoWindow>(m_core.graph(), m_core.controller(), m_core.lyrics(), &m_core.nowPlaying());
    VideoWindowHooks hooks;
    hooks.showHelp = ::showHelp;
    hooks.minimizeApplication = [this] { m_owner.Minimize(); };
    hooks.closePlayer = [this] { requestClose(); };
    hooks.closing = [this] { m_player->invalidate(); };
    hooks.mainRect = [this] { return ui::Rect{m_player->x, m_player->y, m_player->width, m_player->height}; };
    hooks.mainVisible = [this] { return m_player->Exists() && m_player->IsVisible(); };
    hooks.placeMainWindow = [this](const ui::Rect& r) { m_player->SetRect(r.x, r.y, r.w, PlayerWindow::kHeight); };
    // Video-only mode: the owner window (the task-bar entry) stands where
    // the video window does.
    hooks.showMainWindow = [this](bool show) {
        ExtensionPanel& panel = m_player->extension();
        if (!show) {
            m_player->Hide(true);
            panel.Hide(false);
            return;
        }
        m_player->Show();
        if (panel.Exists() && panel.currentHeight() > 1) {
            panel.ShowWithoutActivation();
        }
        m_player->invalidate();
    };
    hooks.placeOwner = [this](const ui::Rect& r) { m_owner.Follow(r.x, r.y, r.w, r.h); };
    hooks.repaintMainWindow = [this] { m_player->invalidate(); };
    hooks.dropFiles = [this](const std::vector<std::string>& paths) { m_player->dropFiles(paths); };
    hooks.wheel = [this](int notches) {
        const auto delta = static_cast<std::uint16_t>(static_cast<std::int16_t>(notches * 120));
        SendWindowMessage(m_player->handle, kMsgMouseWheel, static_cast<std::uintptr_t>(delta) << 16, 0);
    };
    m_video->setHooks(std::move(hooks));
    // The window positions give the saved rectangle and the shown flag.
    const ui::Rect main{m_player->x, m_player->y, m_player->width, m_player->height};
    m_video->create(&m_owner, main);
    m_help->setAreaWindow(kHelpAreaVideo, m_video.get());
}

void DesktopApp::createPlaylistWindow() {
    m_playlistWindow = std::make_unique<PlaylistWindow>(m_core.playlist());
    PlaylistWindowHooks hooks;
    hooks.showHelp = ::showHelp;
    hooks.addMediaFiles = [this] { m_player->openMediaFiles(true); };
    hooks.chooseFolder = [this](const std::string& title) {
        hideHelp();
        return chooseFolder(m_playlistWindow->surface, title);
    };
    hooks.choosePlaylistFile = [this](const std::string& title) {
        hideHelp();
        const std::vector<std::string> chosen =
            chooseFiles(m_playlistWindow->surface, title, playlistFileFilters(), false);
        return chosen.empty() ? std::string() : chosen.front();
    };
    hooks.lookUp = [](const MediaItem& item) {
        requestLookupForPlaying(item.path, item.time_begin, item.album, item.artist, displayTitle(item));
    };
    hooks.lookupBusy = [] { return lookupBusy(); };
    // The switch button waits for the list manager.
    m_playlistWindow->setHooks(std::move(hooks));
    // The list's edits are kept at once, as the main window's are.
    m_core.playlist().hooks().edited = [this] { keepEdits(); };
    m_playlistWindow->create(&m_owner, m_player.get(), !settings().listman);
    m_help->setAreaWindow(kHelpAreaPlaylist, m_playlistWindow.get());
}

// Control 10: the list window of the current mode appears, or goes when it
// is shown. The list manager does not exist yet: in its mode nothing shows.
void DesktopApp::toggleListWindow() {
    if (!m_playlistWindow || !m_playlistWindow->Exists() || settings().listman) {
        return;
    }
    if (m_playlistWindow->IsVisible()) {
        m_playlistWindow->Hide(true);
    } else {
        m_playlistWindow->Show();
        m_playlistWindow->shown = true;
        m_playlistWindow->RepaintAll();
    }
}

// The list that was current at the last exit comes back with its current
// item marked, without playing.
void DesktopApp::restoreCurrentList() {
    m_lists.load();
    m_listPath = m_lists.ensurePlayingList(systemClock());
    PlaylistView& list = m_core.playlist();
    list.clear();
    if (m_listPath.empty() || loadKeptPlaylistFile(list, m_listPath) < 0) {
        return;
    }
    int position = list.playingPosition();
    if (!list.isValid(position)) {
        position = 0;
    }
    if (list.isValid(position)) {
        list.makeCurrent(position);
    }
    // As loaded, the list matches its file.
    list.modified = false;
    list.marker_changed = false;
    m_player->invalidate();
}

void DesktopApp::addCommandLine(const std::vector<std::string>& files) {
    Playlist& list = m_core.playlist();
    const int first = list.addDroppedFiles(files, true);
    if (list.isValid(first)) {
        list.clearPlaying();
        list.setPlaying(first);
        m_core.controller().playFrom(first);
    }
    saveCurrentList();
}

void DesktopApp::saveCurrentList() {
    Playlist& list = m_core.playlist();
    if (!m_listPath.empty() && savePlaylistFile(list, m_listPath)) {
        list.modified = false;
        list.marker_changed = false;
    }
}

// The current list is written when its content changed, so that a crash
// cannot lose what was added, removed or moved.
void DesktopApp::keepEdits() {
    if (m_core.playlist().modified) {
        saveCurrentList();
    }
}

void DesktopApp::startRemoteControl() {
    PlayerController& c = m_core.controller();
    MprisCallbacks callbacks;
    // Every request is work for the next tick, which must come at once even
    // when the player sat idle.
    const auto command = [this](std::function<void()> work) {
        return [this, work = std::move(work)] {
            m_loop.hurry();
            work();
        };
    };
    callbacks.raise = command([this] { bringToFront(); });
    callbacks.quit = command([this] { requestClose(); });
    callbacks.playPause = command([&c] { c.playPause(); });
    callbacks.play = command([&c] { c.play(false); });
    callbacks.pause = command([&c] { c.pause(); });
    callbacks.stop = command([&c] { c.stop(); });
    callbacks.next = command([&c] { c.next(); });
    callbacks.previous = command([&c] { c.previous(); });
    callbacks.positionUs = [this, &c] { return (m_core.graph().currentPosition() - c.itemStart) / 10; };
    callbacks.seek = [this, &c](std::int64_t offsetUs) {
        m_loop.hurry();
        c.seekByMicroseconds(offsetUs);
    };
    callbacks.setPosition = [this, &c](std::int64_t positionUs) {
        m_loop.hurry();
        c.setPositionMicroseconds(positionUs);
    };
    callbacks.setVolume = [this, &c](double v) {
        m_loop.hurry();
        c.setVolume(static_cast<int>(v * 100 + 0.5));
        m_player->invalidate();
    };
    callbacks.setLoopStatus = [this, &c](int repeat) {
        m_loop.hurry();
        c.repeat = repeat;
        m_player->invalidate();
    };
    callbacks.setShuffle = [this, &c](bool shuffle) {
        m_loop.hurry();
        c.random = shuffle;
        m_player->invalidate();
    };
    callbacks.openPath = [this](const std::string& path) {
        m_loop.hurry();
        m_player->dropFiles({path});
    };
    m_mpris.start(std::move(callbacks));
}

// True while no tick would change anything: nothing plays, fades,
// downloads or moves, and no transient window is up.
bool DesktopApp::quiet() {
    const PlayerController& c = m_core.controller();
    return !m_shutDown && !c.wasRunning && c.fadeState == PlayerController::kNoFade && !m_core.graph().isRunning() &&
           !lookupBusy() && !m_volume->Exists() && !m_help->isShown() && !m_player->animating() &&
           !(m_playlistWindow && m_playlistWindow->animating()) && !(m_video && m_video->animating());
}

MprisMetadata DesktopApp::metadataOf(int position) {
    MprisMetadata m;
    const Playlist& list = m_core.playlist();
    if (!list.isValid(position)) {
        return m;
    }
    const MediaItem& item = list.itemAt(position);
    m.trackId = position;
    m.title = displayTitle(item);
    m.artist = item.artist;
    m.album = item.album;
    m.path = item.path;
    m.lengthUs = static_cast<std::int64_t>(item.time) * 1000000;
    return m;
}

// What the desktop shows of the player: the status, the current item and
// the play order, announced only when they change.
void DesktopApp::publishState() {
    const PlayerController& c = m_core.controller();
    MprisStatus status = MprisStatus::Stopped;
    if (c.isPlaying()) {
        status = MprisStatus::Playing;
    } else if (m_core.graph().hasGraph() && !c.stoppedByUser) {
        status = MprisStatus::Paused;
    }
    m_mpris.setPlaybackStatus(status);
    const Playlist& list = m_core.playlist();
    const int position = list.playingPosition();
    // The service announces the metadata only when it changed.
    MprisMetadata metadata = metadataOf(position);
    if (c.itemLength > 0 && list.isValid(position) && list.itemAt(position).path == c.currentPath) {
        metadata.lengthUs = c.itemLength / 10;
    }
    m_mpris.setMetadata(metadata);
    m_mpris.setVolume(c.volume / 100.0);
    m_mpris.setLoopStatus(c.repeat);
    m_mpris.setShuffle(c.random);
    m_mpris.setCanPlay(list.count() > 0);
}

void DesktopApp::runTickWork() {
    if (m_shutDown) {
        return;
    }
    m_core.controller().tick();
    m_player->extensionTick();
    if (m_video) {
        m_video->tick();
    }
    m_playlistWindow->tick();
    BusyTick();  // a long addition pumps the events, this tick among them
    volumePopUpTick();
    helpTick();
    m_core.tickLookup();
    // The face shows the picture the cover set shows.
    if (coverSet().shownGeneration() != m_faceCover) {
        m_faceCover = coverSet().shownGeneration();
        const CImage32* shown = coverSet().shown();
        m_player->setPicture(shown != nullptr ? *shown : CImage32());
    }
    if (m_player->Exists() && m_player->IsVisible()) {
        m_player->tick();
    }
    publishState();
    if (!(m_video && m_video->videoOnly())) {
        m_owner.Follow(m_player->x, m_player->y, m_player->width, m_player->height);
    }
}

void DesktopApp::requestClose() {
    if (m_player && m_player->Exists()) {
        SendWindowMessage(m_player->handle, kMsgClose, 0, 0);
    } else {
        m_loop.quit(0);
    }
}

void DesktopApp::bringToFront() {
    m_loop.hurry();
    if (m_owner.Exists()) {
        if (m_owner.IsMinimized()) {
            m_owner.Restore();
        }
        m_owner.ShowWithoutActivation();
    }
    if (m_player && m_player->Exists()) {
        if (m_player->IsMinimized()) {
            m_player->Restore();
        }
        m_player->Show();
        m_player->Activate();
    }
}

void DesktopApp::runShutdown() {
    if (m_shutDown) {
        return;
    }
    m_shutDown = true;
    m_mpris.stop();
    m_core.controller().closeMedia();
    saveCurrentList();
    m_lists.save();
    installFloatingHelp(nullptr);
    installVolumePopUp(nullptr);
    m_volume.reset();
    m_help.reset();
    // The platform windows go; the list view lives on for the rest of the
    // shutdown (the current item's rating is stored below).
    if (m_playlistWindow) {
        m_playlistWindow->DestroyPlatformWindow();
    }
    if (m_video) {
        m_video->DestroyPlatformWindow();
    }
    if (m_player) {
        m_player->extension().DestroyPlatformWindow();
        m_player->DestroyPlatformWindow();
    }
    // Configuration, the current item's user data, the lyric offset.
    m_core.shutDown();
    m_owner.DestroyPlatformWindow();
}

}  // namespace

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
    WindowApplication application(argc, argv);
    MainLoop loop(argc, argv);
    SingleInstance instance;
    if (!instance.acquire()) {
        return 255;
    }
    DesktopApp app(loop);
    const std::string failure = app.runStartUp(options);
    application.useLanguage(currentLanguage());
    if (!failure.empty()) {
        app.runShutdown();
        std::fprintf(stderr, "lumisto: %s\n", failure.c_str());
        return 2;
    }
    instance.onActivationRequest([&app] { app.bringToFront(); });
    loop.setTick([&app] { app.runTickWork(); });
    // An idle player (paused or stopped, nothing moving) wakes five times a
    // second instead of 25; any input brings the tick back at once.
    loop.setQuietTicks([&app] { return app.quiet(); }, 200);
    // A desktop logout or Ctrl+C in a terminal closes the main window, so
    // the same shutdown runs and nothing is lost.
    loop.onQuitSignal([&app] { app.requestClose(); });
    const int code = loop.run();
    app.runShutdown();
    return code;
}

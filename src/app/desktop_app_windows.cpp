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

void DesktopApp::createWindows(const std::vector<std::string>& files) {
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
    hooks.minimizeOwner = [this] { m_modes->minimise(); };
    hooks.savePositions = [this] { savePositions(); };
    hooks.miniMode = [this] { m_modes->enterMiniMode(); };
    hooks.routeWheel = [](int delta) { windowGroup().RouteWheel(delta, GetCursorPosition()); };
    hooks.closed = [this] { m_loop.quit(0); };
    hooks.listsChanged = [this] { listsChanged(); };
    // The open variant of the file dialog empties the current list through
    // the list manager, which keeps its copy of the list in step.
    hooks.clearCurrentList = [this] {
        if (m_lists) {
            m_lists->clearCurrentList();
        }
    };
    hooks.moved = [this](int x, int y, int w, int h) {
        // While the user drags, the owner (never seen beneath the main
        // window) catches up on the tick instead of at every pointer step.
        if (!m_player->InOwnMoveLoop()) {
            m_owner.Follow(x, y, w, h);
        }
        windowGroup().MainWindowMoved(*m_player);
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
    hooks.listWindowVisible = [this] {
        return (m_playlistWindow && m_playlistWindow->IsVisible()) || (m_listWindow && m_listWindow->IsVisible());
    };
    hooks.toggleEqualiser = [this] {
        if (m_equalizer) {
            m_equalizer->toggleShown();
        }
    };
    hooks.openSettings = [this] { openSettings(); };
    hooks.listWindow = [this] { return listAreaOfMode(); };
    m_player->setHooks(std::move(hooks));

    PlayerViews mine = m_player->views();
    mine.playingMoved = [this](int) { publishState(); };
    mine.repaintPlaylist = [this] {
        if (m_playlistWindow) {
            m_playlistWindow->invalidate();
        }
    };
    // Playback moved on or a length was measured: the list manager follows.
    mine.refreshLists = [this] { listsChanged(); };
    mine.placeVideo = [this] {
        if (m_video) {
            m_video->placeVideo();
        }
    };
    // Remote controls follow a jump instead of extrapolating the old position.
    mine.seeked = [this](std::int64_t offset) { m_mpris.announceSeek(offset / 10); };
    // Every new graph hears the equaliser as the window shows it.
    mine.reapplyEqualizer = [this] {
        if (m_equalizer) {
            m_equalizer->applyEqualizerSettings();
        }
    };
    m_core.addViews(std::move(mine));

    // The main window shows at its saved place (it ignores a saved "show").
    RestoreWindowPosition(*m_player, PlayerWindow::DefaultRect(),
                          {PlayerWindow::kMinWidth, PlayerWindow::kHeight, 0, PlayerWindow::kHeight});
    const ui::Rect saved{m_player->x, m_player->y, m_player->width, m_player->height};
    m_player->create(&m_owner, &saved);
    m_owner.Follow(m_player->x, m_player->y, m_player->width, m_player->height);
    m_help->setAreaWindow(kHelpAreaMain, m_player.get());
    m_help->setAreaWindow(kHelpAreaExtension, &m_player->extension());
    m_volume = std::make_unique<VolumePopUp>(
        controller, *m_player, [this] { m_player->invalidate(); }, [this] { m_player->startVolumeHighlight(); });
    installVolumePopUp(m_volume.get());
    createVideoWindow();
    createEqualizer();
    createPlaylistWindow();
    createListManager();
    setModalPhaseWindows([this](bool enabled) { enableMainWindows(enabled); });

    m_miniBar = std::make_unique<MiniBar>(controller, m_core.graph(), m_core.lyrics());
    MiniBarHooks bar;
    bar.command = [this](int id) { m_player->command(id); };
    bar.leave = [this] { m_modes->leaveMiniMode(); };
    bar.exit = [this] { m_modes->exitFromMiniBar(); };
    bar.timeShowsRemaining = [this] { return m_player->timeShowsRemaining(); };
    bar.setTimeShowsRemaining = [this](bool remaining) { m_player->setTimeShowsRemaining(remaining); };
    bar.showHelp = ::showHelp;
    bar.dropFiles = [this](const std::vector<std::string>& paths) { m_player->dropFiles(paths); };
    bar.currentCover = [] { return coverSet().shown(); };
    bar.rotatingText = [this] { return rotatingBarText(); };
    m_miniBar->setHooks(std::move(bar));
    m_help->setAreaWindow(kHelpAreaMiniBar, m_miniBar.get());
    m_modes = std::make_unique<WindowModes>(windowGroup(), m_owner, *m_player, *m_miniBar);
    WindowModes::Hooks modeHooks;
    modeHooks.hideTooltip = ::hideHelp;
    modeHooks.closeMain = [this] { requestClose(); };
    modeHooks.openSettings = [this] { openSettings(); };
    m_modes->setHooks(std::move(modeHooks));
    joinGroup();

    SelectionDialogHooks selection;
    selection.owner = &m_owner;
    selection.resetLyrics = [this] { m_core.lyrics().reset(); };
    selection.raiseMainWindow = [this] { m_player->Activate(); };
    setSelectionDialogHooks(std::move(selection));

    // Every window the list manager reaches exists: it brings back the tree
    // and the playing list and takes the command line's files.
    m_lists->startUp(files);
    m_player->invalidate();

    // The configuration's window settings: the video window's attachment and
    // the extension panel were applied as they were made.
    if (s.topmostWindow) {
        setTopmost(true);
    }
    m_player->Activate();
    if (s.minibarOn) {
        m_modes->enterMiniMode();
    }
}

void DesktopApp::createVideoWindow() {
    m_video = std::make_unique<VideoWindow>(m_core.graph(), m_core.controller(), m_core.lyrics(), &m_core.nowPlaying());
    VideoWindowHooks hooks;
    hooks.showHelp = ::showHelp;
    hooks.minimizeApplication = [this] { m_modes->minimise(); };
    hooks.savePositions = [this] { savePositions(); };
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
    // Its saved place and shown flag; attached, it stands on the main window
    // at the saved height.
    ui::Rect main{m_player->x, m_player->y, m_player->width, m_player->height};
    const bool shown = RestoreWindowPosition(*m_video, VideoWindow::defaultRect(main),
                                             {video_layout::kMinWidth, video_layout::kMinHeight, 0, 0});
    const ui::Rect saved{m_video->x, m_video->y, m_video->width, m_video->height};
    if (settings().videoWindowLocked && shown) {
        // Attached, it stands above the main window: on a small screen the
        // main window moves down so that both stay in the work area.
        const ui::Rect work = GetWorkArea();
        const int top = main.y - saved.h + 1;
        if (top < work.y) {
            const int lowest = work.y + work.h - PlayerWindow::kHeight;
            main.y = std::max(work.y, std::min(main.y + work.y - top, lowest));
            m_player->SetRect(main.x, main.y, main.w, main.h);
            m_owner.Follow(main.x, main.y, main.w, main.h);
        }
    }
    m_video->create(&m_owner, main, &saved, shown);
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
    hooks.switchToListManager = [this] { switchListWindow(true); };
    m_playlistWindow->setHooks(std::move(hooks));
    // The list's edits reach the list manager, which saves them.
    m_core.playlist().hooks().edited = [this] { listsChanged(); };
    // A new current item: the mini bar's texts take turns from now on.
    m_core.playlist().hooks().miniBarTexts = [this](const std::string& title, const std::string& artist,
                                                    const std::string& album) {
        m_barTexts.clear();
        for (const std::string* text : {&title, &artist, &album}) {
            if (!text->empty()) {
                m_barTexts.push_back(*text);
            }
        }
        m_barTextsSince = systemClock().nowMs();
    };
    // Its saved place (a default beside the main window on a first start).
    const bool shown = RestoreWindowPosition(*m_playlistWindow, PlaylistWindow::defaultRect(m_player->x, m_player->y),
                                             {PlaylistWindow::kMinWidth, PlaylistWindow::kMinHeight, 0, 0});
    const ui::Rect saved{m_playlistWindow->x, m_playlistWindow->y, m_playlistWindow->width, m_playlistWindow->height};
    m_playlistWindow->create(&m_owner, m_player.get(), shown && !settings().listman, &saved);
    m_help->setAreaWindow(kHelpAreaPlaylist, m_playlistWindow.get());
}

// The list manager: its logic on the current list, reaching the player and
// the windows through hooks, and its window.
void DesktopApp::createListManager() {
    PlayerController& c = m_core.controller();
    PlaylistView& current = m_core.playlist();
    m_lists = std::make_unique<ListManager>(current, systemClock());
    m_listWindow = std::make_unique<ListManagerWindow>(*m_lists);
    ListManagerHooks hooks;
    hooks.isPlaying = [&c] { return c.isPlaying(); };
    hooks.stop = [&c] { c.stop(); };
    // On a first run GStreamer may still be building its registry: the
    // windows show meanwhile, and the tick starts the command line's file.
    hooks.playFrom = [this, &c](int position) {
        if (MediaPipeline::initialized()) {
            c.playFrom(position);
        } else {
            m_pendingPlay = position;
        }
    };
    hooks.makeCurrent = [&current](int position) { current.makeCurrent(position); };
    // The playlist window's "remove all"; the list manager asked for it and
    // needs no notice of it.
    hooks.clearCurrentList = [&current] {
        std::function<void()> edited = std::move(current.hooks().edited);
        current.removeAll();
        current.hooks().edited = std::move(edited);
    };
    hooks.confirm = [this](const std::string& title, const std::string& question) {
        hideHelp();
        return ShowMessageBox(m_listWindow.get(), title, question, true);
    };
    hooks.busy = [this](bool busy) {
        if (!busy) {
            EndBusy();
            return;
        }
        CWindowBase* target = listAreaOfMode();
        BeginBusy(target, 0, 0, target != nullptr ? target->width : 0, target != nullptr ? target->height : 0);
    };
    hooks.listManagerInUse = [] { return settings().listman; };
    hooks.treeChanged = [this] { m_listWindow->treeChanged(); };
    hooks.rowsChanged = [this] { m_listWindow->rowsChanged(); };
    hooks.currentListChanged = [this, &current] {
        current.changed();
        m_playlistWindow->invalidate();
    };
    m_lists->setHooks(std::move(hooks));

    ListManagerWindowHooks windowHooks;
    windowHooks.showHelp = ::showHelp;
    windowHooks.switchToPlaylist = [this] { switchListWindow(false); };
    windowHooks.chooseMediaFiles = [this](const std::string& title) {
        hideHelp();
        return chooseFiles(m_listWindow->surface, title, mediaFileFilters());
    };
    windowHooks.chooseFolder = [this](const std::string& title) {
        hideHelp();
        return chooseFolder(m_listWindow->surface, title);
    };
    windowHooks.choosePlaylistFile = [this](const std::string& title) {
        hideHelp();
        const std::vector<std::string> chosen = chooseFiles(m_listWindow->surface, title, playlistFileFilters(), false);
        return chosen.empty() ? std::string() : chosen.front();
    };
    m_listWindow->setHooks(std::move(windowHooks));
    // Its saved place (by default the playlist window's).
    RestoreWindowPosition(*m_listWindow, ListManagerWindow::defaultRect(m_playlistWindow.get()),
                          {ListManagerWindow::kMinWidth, ListManagerWindow::kMinHeight, 0, 0});
    const ui::Rect saved{m_listWindow->x, m_listWindow->y, m_listWindow->width, m_listWindow->height};
    m_listWindow->create(&m_owner, m_playlistWindow.get(), settings().listman, &saved);
    m_help->setAreaWindow(kHelpAreaListManager, m_listWindow.get());
}

void DesktopApp::savePositions() {
    m_modes->prepareSave();
    windowGroup().SavePositions();
}

// The mini bar's text without lyrics: the current item's title, artist and
// album in turn, a few seconds each; before any item was current, the bar's
// own text.
std::string DesktopApp::rotatingBarText() {
    constexpr std::uint32_t kTurnMs = 4000;
    if (m_barTexts.empty()) {
        const Playlist& list = m_core.playlist();
        return list.isValid(list.playingPosition()) ? titleAndArtist(list.itemAt(list.playingPosition())) : "Lumisto";
    }
    const std::uint32_t turn = (systemClock().nowMs() - m_barTextsSince) / kTurnMs;
    return m_barTexts[turn % m_barTexts.size()];
}

// The list window of the mode in use: the list manager's rows or the
// playlist window's list (what the busy indicator covers).
CWindowBase* DesktopApp::listAreaOfMode() {
    if (settings().listman) {
        return m_listWindow && m_listWindow->Exists() ? &m_listWindow->rowsArea() : nullptr;
    }
    return m_playlistWindow && m_playlistWindow->Exists() ? &m_playlistWindow->listArea() : nullptr;
}

// The current list changed (an edit, a new current item, a measured
// length): the list manager brings its copy in step and saves at its tick.
void DesktopApp::listsChanged() {
    if (m_playlistWindow) {
        m_playlistWindow->invalidate();
    }
    if (m_listWindow) {
        m_listWindow->refresh();
    }
}

// Control 10: the list window of the current mode appears, or goes when it
// is shown.
void DesktopApp::toggleListWindow() {
    if (!m_playlistWindow || !m_listWindow) {
        return;
    }
    CFrameWindow* window = settings().listman ? static_cast<CFrameWindow*>(m_listWindow.get())
                                              : static_cast<CFrameWindow*>(m_playlistWindow.get());
    if (!window->Exists()) {
        return;
    }
    if (window->IsVisible()) {
        window->Hide(true);
    } else if (window == m_listWindow.get()) {
        m_listWindow->reveal();
    } else {
        m_playlistWindow->Show();
        m_playlistWindow->shown = true;
        m_playlistWindow->RepaintAll();
    }
}

// The windows that exist join the group; the others join when they are made.
void DesktopApp::joinGroup() {
    WindowGroup& group = windowGroup();
    group.setSnapping(m_snapping);
    group.setOwner(&m_owner);
    group.setSibling(&m_player->extension());
    group.setVolumePopUp(m_volume.get());
    group.setHideTooltip(::hideHelp);
    GroupMember player;
    player.wheel = [this](int steps) { m_player->wheelSteps(steps); };
    player.defaultRect = [] { return PlayerWindow::DefaultRect(); };
    group.add(GroupRole::Player, *m_player, std::move(player));
    GroupMember bar;
    bar.resetPosition = [] { settings().minibarW = 0; };  // placed at the player next time
    group.add(GroupRole::MiniBar, *m_miniBar, std::move(bar));
    GroupMember video;
    video.wheel = [this](int steps) { m_player->wheelSteps(steps); };
    video.defaultRect = [this] {
        return VideoWindow::defaultRect({m_player->x, m_player->y, m_player->width, m_player->height});
    };
    video.resetPosition = [this] { m_video->resetPosition(); };
    video.docksAsMain = [this] { return m_video->attached(); };
    video.modeRects = true;
    group.add(GroupRole::Video, *m_video, std::move(video));
    GroupMember playlist;
    playlist.wheel = [this](int steps) { m_playlistWindow->view().wheel(steps * 120); };
    playlist.defaultRect = [this] { return PlaylistWindow::defaultRect(m_player->x, m_player->y); };
    group.add(GroupRole::Playlist, *m_playlistWindow, std::move(playlist));
    GroupMember lists;
    lists.defaultRect = [this] { return ListManagerWindow::defaultRect(m_playlistWindow.get()); };
    lists.modeRects = true;
    group.add(GroupRole::ListManager, *m_listWindow, std::move(lists));
    GroupMember equaliser;
    equaliser.defaultRect = [this] {
        namespace L = equaliser_layout;
        return ui::Rect{m_player->x + m_player->width, m_player->y + m_player->height, L::kWidth, L::kHeight};
    };
    group.add(GroupRole::Equaliser, *m_equalizer, std::move(equaliser));
    InstallModalGroup(&group);

    m_owner.onMinimized = [this] { m_modes->minimise(); };
    m_owner.onRestored = [this] { m_modes->restore(); };
    m_owner.onWheel = [](int delta) { windowGroup().RouteWheel(delta, GetCursorPosition()); };
    m_owner.onTrayClick = [this] { m_modes->trayClick(); };
    m_owner.onTrayCommand = [this](int command) { m_modes->trayCommand(command); };
}

void DesktopApp::leaveGroup() {
    WindowGroup& group = windowGroup();
    for (int role = 0; role < kGroupRoleCount; ++role) {
        group.remove(static_cast<GroupRole>(role));
    }
    group.setOwner(nullptr);
    group.setSibling(nullptr);
    group.setVolumePopUp(nullptr);
    group.setHideTooltip(nullptr);
    InstallModalGroup(nullptr);
}

void DesktopApp::createEqualizer() {
    m_equalizer = std::make_unique<EqualizerWindow>(m_core.graph());
    EqualizerWindowHooks hooks;
    hooks.chooseOpenFile = [this](const std::string& title, std::span<const FileDialogFilter> filters) {
        return chooseOneFile(m_equalizer->surface, title, filters);
    };
    hooks.chooseSaveFile = [this](const std::string& title, std::span<const FileDialogFilter> filters) {
        return chooseSaveFile(m_equalizer->surface, title, filters);
    };
    hooks.showMessage = [this](const std::string& caption, const std::string& message) {
        ShowMessageBox(m_equalizer.get(), caption, message, false);
    };
    m_equalizer->setHooks(std::move(hooks));
    // Its saved place ("WIN_EQ.lwp"), by default below the main window's
    // right end; the size is fixed.
    namespace L = equaliser_layout;
    const ui::Rect defaultRect{m_player->x + m_player->width, m_player->y + m_player->height, L::kWidth, L::kHeight};
    const bool shown = RestoreWindowPosition(*m_equalizer, defaultRect, {L::kWidth, L::kHeight, L::kWidth, L::kHeight});
    const ui::Rect place{m_equalizer->x, m_equalizer->y, L::kWidth, L::kHeight};
    m_equalizer->createEqualizerWindow(&m_owner, *m_player, &place);
    // Hidden until a saved place says it was shown.
    m_equalizer->shown = false;
    if (shown && std::filesystem::exists(WindowPositionPath(m_equalizer->text))) {
        m_equalizer->toggleShown();
    }
}

void DesktopApp::openSettings() {
    if (!m_settings) {
        m_settings = std::make_unique<SettingsWindow>();
        SettingsWindowHooks hooks;
        hooks.setTopmost = [this](bool topmost) { setTopmost(topmost); };
        hooks.hideHelp = [] { hideHelp(); };
        m_settings->setHooks(std::move(hooks));
    }
    m_settings->openSettings(&m_owner);
}

void DesktopApp::setTopmost(bool topmost) {
    CWindowBase* windows[] = {&m_owner, m_player.get(), m_player ? &m_player->extension() : nullptr, m_equalizer.get()};
    for (CWindowBase* window : windows) {
        if (window != nullptr && window->Exists()) {
            window->SetTopmost(topmost);
        }
    }
}

void DesktopApp::enableMainWindows(bool enabled) {
    if (!enabled) {
        hideHelp();
    }
    CWindowBase* windows[] = {m_player.get(), m_player ? &m_player->extension() : nullptr, m_equalizer.get()};
    for (CWindowBase* window : windows) {
        if (window != nullptr && window->Exists()) {
            window->Enable(enabled);
        }
    }
}

// The switch buttons: one list window takes the other's place, and the
// mode ("listman") follows. The two lists are in step before the mode
// changes which copy leads.
void DesktopApp::switchListWindow(bool toManager) {
    if (!m_playlistWindow || !m_listWindow || !m_playlistWindow->Exists() || !m_listWindow->Exists()) {
        return;
    }
    m_lists->syncLists();
    settings().listman = toManager;
    CWindowBase& from = toManager ? static_cast<CWindowBase&>(*m_playlistWindow) : *m_listWindow;
    CWindowBase& to = toManager ? static_cast<CWindowBase&>(*m_listWindow) : *m_playlistWindow;
    from.Hide(true);
    to.SetPosition(from.x, from.y);
    if (toManager) {
        m_listWindow->refresh();
        m_listWindow->reveal();
    } else {
        m_playlistWindow->invalidate();
        m_playlistWindow->Show();
        m_playlistWindow->shown = true;
        m_playlistWindow->RepaintAll();
    }
    to.Activate();
    m_player->invalidate();
}

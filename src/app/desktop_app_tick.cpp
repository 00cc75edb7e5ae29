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
    return !m_shutDown && !m_closePending && m_pendingPlay < 0 && !c.wasRunning &&
           c.fadeState == PlayerController::kNoFade && !m_core.graph().isRunning() && !lookupBusy() &&
           !m_volume->Exists() && !m_help->isShown() && !m_player->animating() && !m_miniBar->animating() &&
           !(m_playlistWindow && m_playlistWindow->animating()) && !(m_listWindow && m_listWindow->animating()) &&
           !(m_equalizer && m_equalizer->animating()) && !(m_video && m_video->animating());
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
    m.trackNumber = item.track_number;
    m.path = item.path;
    // A track of a CUE image lasts from its start to its end, not the file.
    m.lengthUs = item.time_begin >= 0 && item.time_end > item.time_begin
                     ? static_cast<std::int64_t>(item.time_end - item.time_begin) * 10000
                     : static_cast<std::int64_t>(item.time) * 1000000;
    if (position == list.playingPosition()) {
        m.artPath = m_core.nowPlaying().coverPath();
    }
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
    // The task bar shows what plays (or is paused), as the face does.
    m_owner.SetTitle(list.isValid(position) && !c.currentPath.empty() ? titleAndArtist(list.itemAt(position))
                                                                      : "Lumisto");
}

void DesktopApp::runTickWork() {
    if (m_shutDown) {
        return;
    }
    if (m_closePending && OpenModalCount() == 0) {
        m_closePending = false;
        requestClose();
        return;
    }
    if (m_pendingPlay >= 0 && MediaPipeline::initialized()) {
        // Unless the user started something meanwhile.
        if (m_core.playlist().isValid(m_pendingPlay) && !m_core.graph().isRunning()) {
            m_core.controller().playFrom(m_pendingPlay);
        }
        m_pendingPlay = -1;
    }
    m_core.controller().tick();
    // The panel hangs below the main window: hidden with it (mini mode,
    // minimised), it must not slide back into view.
    if (m_player->IsVisible()) {
        m_player->extensionTick();
    }
    if (m_video) {
        m_video->tick();
    }
    m_listWindow->tick();
    m_playlistWindow->tick();
    if (m_equalizer) {
        m_equalizer->equalizerTick();
    }
    BusyTick();  // a long addition pumps the events, this tick among them
    volumePopUpTick();
    helpTick();
    m_miniBar->tick();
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

/*
 * Joins the controller, playlist and lyric model through callbacks, then carries them from
 * start-up to shutdown. Settings flow from the stored configuration through the run's overrides
 * into the codec, the language, the graph and the controller; at shutdown the controller's live
 * values flow back and are saved. In between, the tick moves playback on and takes in what the
 * lookup delivered.
 */
#include "app/app_core.h"

#include <filesystem>

#include "app/configuration.h"
#include "core/i18n.h"
#include "core/data_folders.h"
#include "io/leftover_files.h"
#include "lyrics/lyric_display.h"
#include "musicinfo/item_tags.h"
#include "musicinfo/database_bindings.h"
#include "musicinfo/lookup_queue.h"
#include "musicinfo/music_info_database.h"
#include "musicinfo/sqlite_connection.h"
#include "musicinfo/user_database.h"
#include "platform/ansi_codec.h"
#include "toolkit/builtin_images.h"

// The callbacks capture this; the core cannot be copied, so they keep pointing at the right
// object.
AppCore::AppCore(const MillisecondClock& clock) : m_controller(m_graph, clock) {
    m_controller.setPlaylist(&m_playlist);
    m_lyrics.setStore(&databaseLyricStore());
    m_lyrics.setMeasurer(&m_lyricMeasurer);
    // Lyrics found in a file start the panel at their beginning.
    m_lyrics.setPanelUpdate([this](std::int32_t position) { updatePanel(m_lyrics, position); });
    m_views.playingMoved = [this](int position) { m_playlist.makeCurrent(position); };
    m_views.trackLength = [this](std::uint32_t ms) { m_lyrics.setTrackLength(static_cast<std::int32_t>(ms)); };
    m_views.selectRow = [this](int position) { m_playlist.selectRow(position); };
    m_controller.setViews(m_views);
    connectToController(m_playlist, m_controller);
}

namespace {

// Both callbacks, the first one first; either may be empty.
template <typename... Args>
std::function<void(Args...)> both(std::function<void(Args...)> first, std::function<void(Args...)> second) {
    // With one side empty the other is returned as it is, and two empty ones give an empty result,
    // so the joined call below needs no checks.
    if (!first || !second) {
        return first ? first : second;
    }
    return [first = std::move(first), second = std::move(second)](Args... args) {
        // Not forwarded: moving the arguments into the first call could leave the second with
        // emptied ones.
        first(args...);
        second(args...);
    };
}

}  // namespace

// Builds on m_views, which keeps only the core's handlers, so handlers from an earlier call are
// not carried over.
void AppCore::addViews(PlayerViews windows) {
    PlayerViews v = m_views;
    v.selectRow = both(v.selectRow, std::move(windows.selectRow));
    v.repaintPlaylist = both(v.repaintPlaylist, std::move(windows.repaintPlaylist));
    v.playingMoved = both(v.playingMoved, std::move(windows.playingMoved));
    v.repaintPlayer = both(v.repaintPlayer, std::move(windows.repaintPlayer));
    v.refreshLists = both(v.refreshLists, std::move(windows.refreshLists));
    v.trackLength = both(v.trackLength, std::move(windows.trackLength));
    v.slideInformation = both(v.slideInformation, std::move(windows.slideInformation));
    v.openFiles = both(v.openFiles, std::move(windows.openFiles));
    v.reapplyEqualizer = both(v.reapplyEqualizer, std::move(windows.reapplyEqualizer));
    v.seeked = both(v.seeked, std::move(windows.seeked));
    v.nothingToPlay = both(v.nothingToPlay, std::move(windows.nothingToPlay));
    v.placeVideo = both(v.placeVideo, std::move(windows.placeVideo));
    m_controller.setViews(std::move(v));
}

std::string AppCore::startUp(const std::vector<std::string>& overrides) {
    const auto started = std::filesystem::file_time_type::clock::now();
    initDataFolders();
    // A killed run's half-written saves and downloads are nobody's now (one
    // player runs per data folder).
    removeLeftoverTemporaryFiles(
        {dataFolder(), tempFolder(), playlistFolder(), albumPictureFolder(), artistPictureFolder()}, started);
    // Start-up and every later read of the databases on this thread must not
    // wait long for another program that holds them.
    SqliteConnection::setInteractiveThread(true);
    createMusicInfoDatabase();
    createUserDatabase();
    loadBuiltInImages();
    Settings& s = settings();
    loadConfiguration(s);
    // Copied before the overrides go in; shutDown takes the stored values of overridden settings
    // from here.
    m_loaded = s;
    for (const std::string& assignment : overrides) {
        const std::string error = applySettingOverride(assignment, s);
        if (!error.empty()) {
            // m_started is still false here, so a later shutDown returns at once and saves
            // nothing.
            return error;
        }
        m_overridden.push_back(assignment.substr(0, assignment.find('=')));
    }
    setAnsiCodePage(s.ansiCodePage);
    setLanguage(s.language);
    m_graph.setAudioSink(audioSinkKind(s.audioSink));
    m_graph.setResamplerQuality(resamplerQualityFromSetting(s.resampler));
    m_controller.random = s.random;
    m_controller.repeat = s.repeat;
    m_controller.setVolume(s.volume);
    // Must follow setVolume, which unmutes; the toggle then mutes with the volume remembered.
    if (s.mute) {
        m_controller.toggleMute();
    }
    enableTagReadingOnAdd();
    // Lookups ask by the track's length, which the list holds once the
    // track has been opened.
    setLookupDurationSource([this](const std::string& path, int timeBegin) {
        // The path alone is not enough: tracks of one CUE image share it and differ in their
        // start.
        for (int i = 0; i < m_playlist.count(); ++i) {
            const MediaItem& item = m_playlist.itemAt(i);
            if (item.path == path && item.time_begin == timeBegin) {
                // A length above 2147483647 does not fit the int and gives 0, as does a track not
                // in the list.
                return item.time <= 0x7FFFFFFFu ? static_cast<int>(item.time) : 0;
            }
        }
        return 0;
    });
    setLookupActive(true);
    m_started = true;
    return {};
}

void AppCore::shutDown() {
    if (!m_started) {
        return;
    }
    m_controller.closeMedia();
    Settings& s = settings();
    s.random = m_controller.random;
    s.repeat = m_controller.repeat;
    s.volume = m_controller.volume;
    s.mute = m_controller.mute;
    // Settings overridden for this run keep their stored values.
    Settings toSave = s;
    for (const std::string& key : m_overridden) {
        for (const SettingField& field : settingFields()) {
            // An override may have been given as "attribute" or "element.attribute"; the bare form
            // restores that attribute under every element that has it.
            if (key == field.attribute || key == std::string(field.element) + "." + std::string(field.attribute)) {
                // The loaded value travels as text into toSave only; the live settings keep the
                // override.
                parseSettingValue(field, formatSettingValue(field, m_loaded), toSave);
            }
        }
    }
    saveConfiguration(toSave);
    // Comes before the reset, because m_nowPlaying works on the same lyric model.
    m_nowPlaying.storeUserData();
    m_lyrics.reset();
    setLookupActive(false);
    // The source captures this and must not outlive the core.
    setLookupDurationSource({});
    m_started = false;
}

void AppCore::tick() {
    m_controller.tick();
    // Runs ahead of the polls, so that what it delivers can be taken in during the same tick.
    tickLookup();
    m_nowPlaying.pollLyricsReady();
    m_nowPlaying.pollInfoReady();
    m_lyrics.poll();
}

void AppCore::tickLookup() {
    lookupTick();
}

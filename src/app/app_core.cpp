#include "app/app_core.h"

#include "app/configuration.h"
#include "core/data_folders.h"
#include "musicinfo/item_tags.h"
#include "musicinfo/database_bindings.h"
#include "musicinfo/lookup_queue.h"
#include "musicinfo/music_info_database.h"
#include "musicinfo/user_database.h"
#include "platform/ansi_codec.h"
#include "toolkit/builtin_images.h"

AppCore::AppCore(const MillisecondClock& clock) : m_controller(m_graph, clock) {
    m_controller.setPlaylist(&m_playlist);
    m_lyrics.setStore(&databaseLyricStore());
    m_lyrics.setMeasurer(&m_lyricMeasurer);
    m_views.playingMoved = [this](int position) { m_nowPlaying.makeCurrent(m_playlist.itemAt(position)); };
    m_views.trackLength = [this](std::uint32_t ms) { m_lyrics.setTrackLength(static_cast<std::int32_t>(ms)); };
    m_controller.setViews(m_views);
}

namespace {

// Both callbacks, the first one first; either may be empty.
template <typename... Args>
std::function<void(Args...)> both(std::function<void(Args...)> first, std::function<void(Args...)> second) {
    if (!first || !second) {
        return first ? first : second;
    }
    return [first = std::move(first), second = std::move(second)](Args... args) {
        first(args...);
        second(args...);
    };
}

}  // namespace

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
    m_controller.setViews(std::move(v));
}

std::string AppCore::startUp(const std::vector<std::string>& overrides) {
    initDataFolders();
    createMusicInfoDatabase();
    createUserDatabase();
    loadBuiltInImages();
    Settings& s = settings();
    loadConfiguration(s);
    m_loaded = s;
    for (const std::string& assignment : overrides) {
        const std::string error = applySettingOverride(assignment, s);
        if (!error.empty()) {
            return error;
        }
        m_overridden.push_back(assignment.substr(0, assignment.find('=')));
    }
    setAnsiCodePage(s.ansiCodePage);
    m_graph.setAudioSink(audioSinkKind(s.audioSink));
    m_graph.setEqualizerEnabled(s.equalizerPower);
    m_controller.random = s.random;
    m_controller.repeat = s.repeat;
    m_controller.setVolume(s.volume);
    if (s.mute) {
        m_controller.toggleMute();
    }
    enableTagReadingOnAdd();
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
            if (key == field.attribute || key == std::string(field.element) + "." + std::string(field.attribute)) {
                parseSettingValue(field, formatSettingValue(field, m_loaded), toSave);
            }
        }
    }
    saveConfiguration(toSave);
    m_nowPlaying.storeUserData();
    m_lyrics.reset();
    setLookupActive(false);
    m_started = false;
}

void AppCore::tick() {
    m_controller.tick();
    tickLookup();
}

void AppCore::tickLookup() {
    lookupTick();
    m_nowPlaying.pollLyricsReady();
}

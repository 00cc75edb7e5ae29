#include "app/app_core.h"

#include "app/configuration.h"
#include "app/data_folders.h"
#include "platform/ansi_codec.h"

AppCore::AppCore(const MillisecondClock& clock) : m_controller(m_graph, clock) {
    m_controller.setPlaylist(&m_playlist);
}

std::string AppCore::startUp(const std::vector<std::string>& overrides) {
    initDataFolders();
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
    m_started = false;
}

void AppCore::tick() {
    m_controller.tick();
}

#include "app/configuration.h"

#include <string_view>

#include "core/data_folders.h"
#include "io/damaged_file.h"
#include "platform/xml_document.h"

namespace {

constexpr std::string_view kElements[] = {"player", "equalizer", "audio", "config", "theme", "minibar"};

// Files from earlier versions kept two options under "player"; "config" is
// read later, so its values win when both are present.
void readLegacyPlayerOptions(const XmlElement& player, Settings& into) {
    for (const SettingField& field : settingFields()) {
        if (field.element == "config" &&
            (field.attribute == "auto_select_download_music_info" || field.attribute == "video_window_locked")) {
            if (const auto value = player.attribute(field.attribute)) {
                parseSettingValue(field, *value, into);
            }
        }
    }
}

}  // namespace

std::string configurationPath() {
    return dataFolder() + "LUMISTO.CFG";
}

bool loadConfiguration(Settings& into, const std::string& path) {
    XmlDocument document;
    if (!document.load(path)) {
        // The shutdown writes the file; what could not be read is kept.
        setAsideDamagedFile(path);
        return false;
    }
    Settings read = into;
    for (std::string_view element : kElements) {
        const XmlElement node = document.selectSingleNode("lumisto/" + std::string(element));
        if (!node) {
            continue;
        }
        for (const SettingField& field : settingFields()) {
            if (field.element != element) {
                continue;
            }
            if (const auto value = node.exactAttribute(field.attribute)) {
                parseSettingValue(field, *value, read);
            }
        }
        if (element == "player") {
            readLegacyPlayerOptions(node, read);
        }
    }
    // Setting the volume clamps it and unmutes; a stored mute then mutes again
    // with the volume remembered.
    const bool muted = read.mute;
    read.volume = read.volume < 0 ? 0 : read.volume > 100 ? 100 : read.volume;
    read.mute = muted;
    into = read;
    return true;
}

bool saveConfiguration(const Settings& from, const std::string& path) {
    XmlDocument document;
    if (!document.create()) {
        return false;
    }
    document.appendProcessingInstruction("xml", "version=\"1.0\" encoding=\"UTF-8\"");
    XmlElement root = document.appendRoot("lumisto");
    for (std::string_view element : kElements) {
        root.appendText("\n\t");
        XmlElement node = root.appendElement(element);
        for (const SettingField& field : settingFields()) {
            if (field.element == element) {
                // Folders and other text come back byte for byte, also
                // when they are not UTF-8.
                node.setExactAttribute(field.attribute, formatSettingValue(field, from));
            }
        }
    }
    root.appendText("\n");
    return document.save(path);
}

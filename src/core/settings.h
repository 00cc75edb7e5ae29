#pragma once

#include <string>
#include <string_view>
#include <vector>

// Every setting that outlives a run, with its default. The configuration file
// loads into this record at start-up and is written from it at shutdown; until
// then (and in `probe`/`render`, which never save) everything reads it as is.
// Owned by the user-interface thread.
struct Settings {
    // "player"
    bool shadow = true;  // the extension panel under the main window is open
    bool random = false;
    int repeat = 0;  // 0 off, 1 whole list, 2 current track
    bool listman = false;

    // "equalizer"
    bool equalizerPower = true;
    int equalizerSelect = 0;

    // "audio"
    bool mute = false;
    int volume = 75;  // 0..100

    // "config": the options of the settings dialog
    bool toolTips = true;
    bool topmostWindow = true;
    bool musicTagInfo = false;
    bool autoDownloadMusicInfo = true;
    bool autoSelectDownloadMusicInfo = false;
    bool videoWindowLocked = true;
    // "config": what a Linux desktop needs besides
    std::string ansiCodePage = "auto";  // "auto" or an iconv code page name
    std::string musicInfoHost;          // lyrics service host; empty: no online lookup
    std::string homePage = "https://lumisto.org/";
    std::string audioSink = "auto";   // auto, pulse, alsa, fake
    std::string ttplayerFolder;       // folder that holds TTPlayer.xml; empty: unknown
    std::string language = "auto";    // "auto" (the environment), or "zh_CN", "en", ...
    std::string resampler = "exact";  // exact (the block resampler) or high (band-limited)
    // "config": what one online download may take, by kind (bytes; seconds
    // for one attempt), and the slowest transfer that is waited for
    int downloadAnswerMaxBytes = 4 * 1024 * 1024;  // a lyrics service answer
    int downloadLyricMaxBytes = 1024 * 1024;
    int downloadPictureMaxBytes = 16 * 1024 * 1024;
    int downloadAnswerTimeout = 60;
    int downloadLyricTimeout = 60;
    int downloadPictureTimeout = 120;
    int downloadMinBytesPerSecond = 256;  // slower than this for ...
    int downloadSlowSeconds = 15;         // ... this long ends an attempt

    // "theme": indexes into the colour table of the settings window
    int windowColor = 0;
    int backLightColor = 5;
    int highLightColor = 0;

    // "minibar"; a width of 0 means the bar has never been placed
    int minibarX = 0;
    int minibarY = 0;
    int minibarW = 0;
    int minibarH = 24;
    bool minibarOn = false;
    int minibarScope = 3;
    int minibarTagWidth = 240;
};

// The process-wide settings.
Settings& settings();

// How a setting is written in the configuration file.
enum class SettingKind {
    Flag,      // "-1"/"0", read as an integer, non-zero is true
    FlagBool,  // "-1"/"0", read as an integer or the word "True"
    Option,    // "1"/"0", read as a flag
    Integer,
    Text,
};

// One setting: the element and attribute that hold it and where it lives.
struct SettingField {
    std::string_view element;    // "player", "config", ...
    std::string_view attribute;  // "random", "ansi_code_page", ...
    SettingKind kind;
    bool Settings::*flag = nullptr;
    int Settings::*integer = nullptr;
    std::string Settings::*text = nullptr;
};

// Every setting in file order: elements, and attributes within them, in the
// order they are written.
const std::vector<SettingField>& settingFields();

// Text to a value of its kind, as the configuration file reads it. False when
// the text does not convert (the value is then left alone).
bool parseSettingValue(const SettingField& field, std::string_view text, Settings& into);
// A value as the configuration file writes it.
std::string formatSettingValue(const SettingField& field, const Settings& from);

// Applies "key=value", where key is "element.attribute" or a bare attribute
// name that only one element has. Flags also accept "true"/"false"/"on"/"off".
// Returns an empty string on success, otherwise a one-line reason.
std::string applySettingOverride(std::string_view assignment, Settings& into);

// Parses a decimal signed 32-bit integer: optional sign, digits, nothing else.
bool parseInt32(std::string_view text, int& value);

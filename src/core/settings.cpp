/*
 * Maps each saved setting between its text form and a member of the settings record. One table
 * pairs an element and attribute name with a kind and a pointer to member, and parsing and
 * formatting reach the record through that entry alone. An override given as key=value is split,
 * looked up in the same table and handed to the parser, which writes into the record the caller
 * passes. Nothing here takes a lock, so access to a shared record has to be ordered by the
 * callers.
 */
#include "core/settings.h"
#include "core/i18n.h"

#include <charconv>

Settings& settings() {
    static Settings s;
    return s;
}

namespace {

// The kind is a parameter because three kinds share bool storage and differ only in their text.
// The integer and text pointers stay null, and `applySettingOverride` recognises a boolean setting
// by its non-null `flag`.
SettingField flag(std::string_view element, std::string_view attribute, SettingKind kind, bool Settings::*member) {
    SettingField f{element, attribute, kind};
    f.flag = member;
    return f;
}

SettingField integer(std::string_view element, std::string_view attribute, int Settings::*member) {
    SettingField f{element, attribute, SettingKind::Integer};
    f.integer = member;
    return f;
}

SettingField text(std::string_view element, std::string_view attribute, std::string Settings::*member) {
    SettingField f{element, attribute, SettingKind::Text};
    f.text = member;
    return f;
}

// Folds only A to Z, so the result does not depend on the C library's locale. Other bytes must
// match exactly.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

const std::vector<SettingField>& settingFields() {
    using K = SettingKind;
    // The names are string views of literals, so they stay valid for the whole process. The kind
    // must agree with the pointer that is set, since parsing and formatting dereference the
    // pointer by kind without a null check. Repeating an attribute name under a second element
    // would make its bare form ambiguous in overrides.
    static const std::vector<SettingField> fields = {
        flag("player", "shadow", K::Flag, &Settings::shadow),
        flag("player", "random", K::Flag, &Settings::random),
        integer("player", "repeat", &Settings::repeat),
        flag("player", "listman", K::Flag, &Settings::listman),
        flag("equalizer", "power", K::Flag, &Settings::equalizerPower),
        integer("equalizer", "select", &Settings::equalizerSelect),
        flag("audio", "mute", K::FlagBool, &Settings::mute),
        integer("audio", "volume", &Settings::volume),
        flag("config", "tool_tips", K::Option, &Settings::toolTips),
        flag("config", "topmost_window", K::Option, &Settings::topmostWindow),
        flag("config", "music_tag_info", K::Option, &Settings::musicTagInfo),
        flag("config", "auto_download_music_info", K::Option, &Settings::autoDownloadMusicInfo),
        flag("config", "auto_select_download_music_info", K::Option, &Settings::autoSelectDownloadMusicInfo),
        flag("config", "video_window_locked", K::Option, &Settings::videoWindowLocked),
        text("config", "ansi_code_page", &Settings::ansiCodePage),
        text("config", "music_info_host", &Settings::musicInfoHost),
        text("config", "home_page", &Settings::homePage),
        text("config", "audio_sink", &Settings::audioSink),
        text("config", "ttplayer_folder", &Settings::ttplayerFolder),
        text("config", "language", &Settings::language),
        text("config", "resampler", &Settings::resampler),
        integer("config", "download_answer_max_bytes", &Settings::downloadAnswerMaxBytes),
        integer("config", "download_lyric_max_bytes", &Settings::downloadLyricMaxBytes),
        integer("config", "download_picture_max_bytes", &Settings::downloadPictureMaxBytes),
        integer("config", "download_answer_timeout", &Settings::downloadAnswerTimeout),
        integer("config", "download_lyric_timeout", &Settings::downloadLyricTimeout),
        integer("config", "download_picture_timeout", &Settings::downloadPictureTimeout),
        integer("config", "download_min_bytes_per_second", &Settings::downloadMinBytesPerSecond),
        integer("config", "download_slow_seconds", &Settings::downloadSlowSeconds),
        integer("theme", "window_color", &Settings::windowColor),
        integer("theme", "back_light_color", &Settings::backLightColor),
        integer("theme", "high_light_color", &Settings::highLightColor),
        integer("minibar", "x", &Settings::minibarX),
        integer("minibar", "y", &Settings::minibarY),
        integer("minibar", "w", &Settings::minibarW),
        integer("minibar", "h", &Settings::minibarH),
        flag("minibar", "on", K::FlagBool, &Settings::minibarOn),
        integer("minibar", "scope", &Settings::minibarScope),
        integer("minibar", "tag_width", &Settings::minibarTagWidth),
    };
    return fields;
}

bool parseInt32(std::string_view text, int& value) {
    if (text.empty()) {
        return false;
    }
    std::string_view digits = text;
    // `from_chars` takes a minus sign but no plus, so a plus is removed first. Without the check
    // after it, "+-5" would be read as -5; a lone "+" is refused too.
    if (digits.front() == '+') {
        digits.remove_prefix(1);
        if (digits.empty() || digits.front() == '-') {
            return false;
        }
    }
    // Parsed into a local so that `value` keeps its old content on failure.
    int parsed = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    // Both tests are needed: "2147483648" reports a range error, while "12x" converts to 12
    // without an error but stops before the "x".
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return false;
    }
    value = parsed;
    return true;
}

// The record is written only after a successful conversion. Text accepts anything, including an
// empty string; the numeric kinds refuse an empty one.
bool parseSettingValue(const SettingField& field, std::string_view text, Settings& into) {
    int number = 0;
    switch (field.kind) {
    case SettingKind::Flag:
    case SettingKind::Option:
        if (!parseInt32(text, number)) {
            return false;
        }
        into.*field.flag = number != 0;
        return true;
    case SettingKind::FlagBool:
        if (equalsIgnoringCase(text, "true")) {
            into.*field.flag = true;
            return true;
        }
        if (equalsIgnoringCase(text, "false")) {
            into.*field.flag = false;
            return true;
        }
        // Not one of the two words, so the number form applies: "-1" gives true, "0" gives false
        // and "yes" is refused.
        if (!parseInt32(text, number)) {
            return false;
        }
        into.*field.flag = number != 0;
        return true;
    case SettingKind::Integer:
        if (!parseInt32(text, number)) {
            return false;
        }
        into.*field.integer = number;
        return true;
    case SettingKind::Text:
        into.*field.text = std::string(text);
        return true;
    }
    return false;
}

std::string formatSettingValue(const SettingField& field, const Settings& from) {
    switch (field.kind) {
    case SettingKind::Flag:
    case SettingKind::FlagBool:
        // True is "-1" here but "1" for an option. Both read back as true because the parser tests
        // for non-zero.
        return from.*field.flag ? "-1" : "0";
    case SettingKind::Option:
        return from.*field.flag ? "1" : "0";
    case SettingKind::Integer:
        return std::to_string(from.*field.integer);
    case SettingKind::Text:
        return from.*field.text;
    }
    return {};
}

std::string applySettingOverride(std::string_view assignment, Settings& into) {
    const auto equals = assignment.find('=');
    // The first "=" splits the text, so a value may itself contain "=". An empty key is refused
    // here, while an empty value goes on to the parser.
    if (equals == std::string_view::npos || equals == 0) {
        return trArgs("expected key=value, got \"%1\"", {assignment});
    }
    const std::string_view key = assignment.substr(0, equals);
    std::string_view value = assignment.substr(equals + 1);

    const SettingField* match = nullptr;
    int matches = 0;
    for (const SettingField& field : settingFields()) {
        const std::string qualified = std::string(field.element) + "." + std::string(field.attribute);
        // A qualified name is exact, so it overrides any bare match counted so far and ends the
        // search. A bare match must keep looking, because a second one makes the key ambiguous.
        if (key == qualified) {
            match = &field;
            matches = 1;
            break;
        }
        if (key == field.attribute) {
            match = &field;
            ++matches;
        }
    }
    if (matches == 0) {
        return trArgs("unknown setting \"%1\"", {key});
    }
    if (matches > 1) {
        return trArgs("ambiguous setting \"%1\": name it as element.attribute", {key});
    }
    // Flag and option kinds parse integers only, so the words become digits first:
    // "player.random=on" is parsed as "1". Text settings are left out, so a value of "on" is
    // stored as that word.
    if (match->flag != nullptr) {
        if (equalsIgnoringCase(value, "true") || equalsIgnoringCase(value, "on")) {
            value = "1";
        } else if (equalsIgnoringCase(value, "false") || equalsIgnoringCase(value, "off")) {
            value = "0";
        }
    }
    // The substituted digits always parse, so a value quoted in this message is the one the caller
    // typed.
    if (!parseSettingValue(*match, value, into)) {
        return trArgs("setting \"%1\" does not take \"%2\"", {key, value});
    }
    return {};
}

#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

class PlaybackGraph;

// The equaliser's settings as the user keeps them: 23 rows of eleven values
// in decibels (column 0 the preamplifier, columns 1-10 the bands 32 Hz ...
// 16 kHz). Row 0 is the custom row, the only one that changes; rows 1-22
// are the named presets. The gains reach the audio transform in half-decibel
// steps: a value v stands at slider position 24 - trunc(2v) (0 is +12 dB,
// 24 is 0 dB, 48 is -12 dB), which truncates values between the steps
// towards 0 and clamps values beyond +-12 dB.

inline constexpr int kEqualizerValueCount = 11;
inline constexpr int kEqualizerPresetCount = 23;
inline constexpr int kEqualizerCustomRow = 0;
inline constexpr int kEqualizerZeroPosition = 24;
inline constexpr int kEqualizerMaxPosition = 48;

using EqualizerRow = std::array<float, kEqualizerValueCount>;

// The English name of a row (a catalogue message id; pass it through tr to
// show it); rows outside 0-22 have the custom row's name.
const char* equalizerPresetName(int row);
// The values of a named preset (1-22); all 0 for any other row.
const EqualizerRow& equalizerPresetValues(int row);
// Whether `select` names one of the 22 named presets. Anything else (0, a
// stored -1 or 23) is the custom row.
bool isNamedPreset(int select);

// The slider position of a value in dB: 24 - trunc(2v), clamped to 0..48.
// The value is taken in hundredths of a decibel first (as the preset files
// hold it), so 1.45 stays 1.45 and does not become 1.4499999.
int equalizerPosition(double db);
// The gain in dB of a slider position: (24 - position) x 0.5.
float equalizerGain(int position);

// The row the sliders stand for when `select` is selected: that preset's
// values, or the custom row.
const EqualizerRow& selectedEqualizerRow(int select, const EqualizerRow& custom);

// Sends the power state and, through the slider positions of `row`, the
// preamplifier and the ten band gains to the graph, as the equaliser window
// does once its sliders have reached their places.
void applyEqualizerRow(PlaybackGraph& graph, bool power, const EqualizerRow& row);

// ---------------------------------------------------------------- ".leq" files
//
// <?xml version="1.0" encoding="UTF-8"?>
// <lumisto_eq preamp="0" gain01="250" ... gain10="-1200"/>
// Each attribute holds a value in hundredths of a decibel as a decimal
// signed 32-bit number.

inline constexpr const char* kEqualizerFileRoot = "lumisto_eq";
// The attribute of column i: "preamp", "gain01" ... "gain10".
const char* equalizerAttributeName(int column);

// What a preset file holds: whether its root is "lumisto_eq", and the value
// of every attribute that is there and reads as a decimal signed 32-bit
// number (anything else, " 250", "250abc", "1e3", "2147483648", leaves that
// column out).
struct EqualizerFileValues {
    bool root = false;
    std::array<std::optional<float>, kEqualizerValueCount> values{};

    // Puts the values that were read into `row`; the others stay.
    void applyTo(EqualizerRow& row) const;
};

// Parses a document in memory; not XML or another root gives root = false
// and no values.
EqualizerFileValues parseEqualizerDocument(std::string_view bytes);
// Reads a file (or a memory file of that name). A missing, unreadable or
// implausibly large file (over kMaxEqualizerFileBytes) reads as nothing.
inline constexpr long long kMaxEqualizerFileBytes = 1 << 20;
EqualizerFileValues readEqualizerFile(const std::string& path);

// The document of a row: every value in hundredths, rounded to the nearest
// integer and saturated at the 32-bit limits.
std::string formatEqualizerDocument(const EqualizerRow& row);
// Writes the document to exactly `path` (a temporary file beside it renamed
// over it). False when it cannot be written; nothing else changes then.
bool writeEqualizerFile(const std::string& path, const EqualizerRow& row);

// "lumisto.leq" in the data folder, where the custom row is kept.
std::string customEqualizerPath();

// The equaliser the configuration and "lumisto.leq" describe, applied to
// `graph` at once: what a player without the equaliser window uses, so that
// it sounds like the windowed one.
void applyStoredEqualizer(PlaybackGraph& graph, bool power, int select);

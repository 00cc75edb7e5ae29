/*
 * Keeps a constant table of preset rows and moves rows of decibel values between XML, slider
 * positions and the playback graph. Reading runs from bytes or a path through an XmlDocument into
 * optional values, which applyTo lays over a row the caller already has; writing runs from a row
 * through buildDocument to a string or a file. Gains on their way to the graph pass through
 * equalizerPosition and back through equalizerGain, so they arrive clamped and in half-decibel
 * steps. Apart from the constant tables, nothing is kept between calls.
 */
#include "playback/equalizer_presets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/data_folders.h"
#include "core/i18n.h"
#include "core/settings.h"
#include "io/file_reader.h"
#include "platform/xml_document.h"
#include "playback/playback_graph.h"

namespace {

// The index in kPresets is the row number that a selection refers to, so inserting or moving an
// entry changes what a stored selection means.
struct Preset {
    const char* name;
    EqualizerRow values;
};

// Row 0 is the custom row; its values live with the window.
const Preset kPresets[kEqualizerPresetCount] = {
    {trNoop("Custom"), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {trNoop("Bel Canto"), {0, 5, 5, 4, 1.5f, 2.5f, 2, 3.5f, 4, 3.5f, 2.5f}},
    {trNoop("Bass Booster"), {0, 5.5f, 4.5f, 3.5f, 2.5f, 1.5f, 0, 0, 0, 0, 0}},
    {trNoop("Bass Reducer"), {0, -5.5f, -4, -3.5f, -2.5f, -1, 0, 0, 0, 0, 0}},
    {trNoop("Classical"), {0, 5, 4, 3, 2.5f, -1.5f, -1.5f, 0, 2.5f, 3.5f, 4}},
    {trNoop("Dance"), {0, 3.5f, 6.5f, 5, 0, 2, 3.5f, 5.5f, 4.5f, 3.5f, 0}},
    {trNoop("Deep"), {0, 5, 3.5f, 2, 1, 3, 2.5f, 1.5f, -2, -3.5f, -4.5f}},
    {trNoop("Electronic"), {0, 4.5f, 4, 1.5f, 0, -2, 2.5f, 1, 1.5f, 4, 5}},
    {trNoop("Flat"), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {trNoop("Hip-Hop"), {0, 5, 4.5f, 1.5f, 3, -1, -1, 1.5f, -0.5f, 2, 3}},
    {trNoop("Jazz"), {0, 4, 3, 1.5f, 2.5f, -1.5f, -1.5f, 0, 1.5f, 3, 4}},
    {trNoop("Latin"), {0, 4.5f, 3, 0, 0, -1.5f, -1.5f, -1.5f, 0, 3, 4.5f}},
    {trNoop("Loudness"), {0, 6, 4, 0, 0, -2, 0, -1, -5, 5, 1}},
    {trNoop("Lounge"), {0, -3, -1.5f, -0.5f, 1.5f, 4, 2.5f, 0, -1.5f, 2, 1}},
    {trNoop("Piano"), {0, 3, 2, 0, 2.5f, 3, 1.5f, 3.5f, 4.5f, 3, 3.5f}},
    {trNoop("Pop"), {0, -1.5f, -1, 0, 2, 4, 4, 2, 0, -1, -1.5f}},
    {trNoop("R&B"), {0, 3, 7, 6, 1.5f, -2, -1.5f, 2.5f, 2.8f, 3, 3.5f}},
    {trNoop("Rock"), {0, 5, 4.2f, 3, 1.5f, -0.3f, -1, 0.5f, 2.8f, 3.5f, 4.6f}},
    {trNoop("Small Speakers"), {0, 5.8f, 4.5f, 3.5f, 2.8f, 1.5f, 0, -1, -2.5f, -3.5f, -4}},
    {trNoop("Spoken Word"), {0, -3.2f, -0.4f, 0, 0.5f, 3.3f, 4.7f, 4.7f, 4.5f, 2.8f, 0}},
    {trNoop("Treble Booster"), {0, 0, 0, 0, 0, 0, 1.5f, 2.8f, 3.6f, 4.5f, 5.8f}},
    {trNoop("Treble Reducer"), {0, 0, 0, 0, 0, 0, -1.5f, -2.8f, -3.4f, -4.2f, -5.6f}},
    {trNoop("Vocal Booster"), {0, -1.5f, -3, -3, 1.5f, 4, 4, 3, 1.5f, 0, -1.5f}},
};

// The order is the column order of EqualizerRow. The reader and the writer both index this table,
// so a reordering would change the meaning of files already written.
constexpr const char* kAttributes[kEqualizerValueCount] = {"preamp", "gain01", "gain02", "gain03", "gain04", "gain05",
                                                           "gain06", "gain07", "gain08", "gain09", "gain10"};

// Hundredths of a decibel as the file writes them: rounded, and saturated
// where a value read from a file was already at the 32-bit limit.
std::int32_t hundredths(float db) {
    // Rounding absorbs the float error: 2.8f is slightly below 2.8 and gives about 279.999995,
    // which truncation would turn into 279 instead of 280.
    const double h = std::round(static_cast<double>(db) * 100.0);
    // The test is a negated "greater than" because comparisons with NaN are false; a plain "less
    // or equal" would let NaN through to the integer cast, which is undefined for it.
    if (!(h > static_cast<double>(std::numeric_limits<std::int32_t>::min()))) {
        return std::numeric_limits<std::int32_t>::min();  // also NaN, which no file can give
    }
    if (h >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(h);
}

EqualizerFileValues valuesOf(const XmlDocument& document) {
    EqualizerFileValues result;
    const XmlElement root = document.root();
    if (!root || root.name() != kEqualizerFileRoot) {
        return result;
    }
    result.root = true;
    for (int i = 0; i < kEqualizerValueCount; ++i) {
        int value = 0;
        // A missing attribute is ruled out before the text is dereferenced. A column that fails
        // either test keeps its empty optional, which differs from a value of 0.
        if (const auto text = root.attribute(kAttributes[i]); text && parseInt32(*text, value)) {
            // The file's 250 becomes 2.5 here.
            result.values[static_cast<std::size_t>(i)] = static_cast<float>(value * 0.01);
        }
    }
    return result;
}

}  // namespace

const char* equalizerPresetName(int row) {
    return row >= 0 && row < kEqualizerPresetCount ? kPresets[row].name : kPresets[0].name;
}

const EqualizerRow& equalizerPresetValues(int row) {
    // Row 0 of the table is all zeros and serves as the fallback; the user's own values come in
    // through selectedEqualizerRow instead.
    return isNamedPreset(row) ? kPresets[row].values : kPresets[0].values;
}

bool isNamedPreset(int select) {
    return select >= 1 && select < kEqualizerPresetCount;
}

// Positions fall as the gain rises. 1.45 dB gives 145 hundredths, 145 / 50 = 2 steps and position
// 22; -2.8 dB gives -280 / 50 = -5 steps and position 29.
int equalizerPosition(double db) {
    // A value from a file can be far outside +-12 dB; 64 bits hold any of them.
    const double h = std::round(db * 100.0);
    // Limits the value before the cast, since converting a double outside the range of long long
    // is undefined. The limit is far beyond the slider's ends, so it does not alter the final
    // position.
    const double limited = std::clamp(h, -1e12, 1e12);
    const auto steps = static_cast<long long>(limited) / 50;  // trunc(2v), towards 0
    // +15 dB makes 30 steps, and 24 - 30 = -6 is clamped to position 0.
    return static_cast<int>(std::clamp<long long>(kEqualizerZeroPosition - steps, 0, kEqualizerMaxPosition));
}

// Undoes equalizerPosition exactly only for multiples of 0.5 dB within +-12 dB. The position
// itself is not clamped here.
float equalizerGain(int position) {
    return static_cast<float>(kEqualizerZeroPosition - position) * 0.5f;
}

// The result refers either to the constant table or to the caller's `custom`, so it must not be
// used after `custom` is gone.
const EqualizerRow& selectedEqualizerRow(int select, const EqualizerRow& custom) {
    return isNamedPreset(select) ? kPresets[select].values : custom;
}

void applyEqualizerRow(PlaybackGraph& graph, bool power, const EqualizerRow& row) {
    graph.setEqualizerEnabled(power);
    graph.setPreamp(equalizerGain(equalizerPosition(row[0])));
    for (int band = 0; band < 10; ++band) {
        // Column 0 is the preamplifier, hence the shift by one. The round trip through the
        // position quantises the gain: a preset value of 2.8 gives position 19 and reaches the
        // graph as 2.5 dB.
        graph.setBandGain(band, equalizerGain(equalizerPosition(row[static_cast<std::size_t>(band) + 1])));
    }
}

const char* equalizerAttributeName(int column) {
    return column >= 0 && column < kEqualizerValueCount ? kAttributes[column] : "";
}

void EqualizerFileValues::applyTo(EqualizerRow& row) const {
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i]) {
            row[i] = *values[i];
        }
    }
}

EqualizerFileValues parseEqualizerDocument(std::string_view bytes) {
    XmlDocument document;
    if (!document.loadFromMemory(bytes)) {
        return {};
    }
    return valuesOf(document);
}

EqualizerFileValues readEqualizerFile(const std::string& path) {
    // A preset file is a few hundred bytes; a large one is not a preset
    // and is not read into memory.
    FileReader reader;
    if (!reader.open(path) || reader.size() > kMaxEqualizerFileBytes) {
        return {};
    }
    // The reader served only to check the size; the document loads the path by itself.
    reader.close();
    XmlDocument document;
    if (!document.load(path)) {
        return {};
    }
    return valuesOf(document);
}

namespace {

// Both output functions share this, so a string and a file of the same row have the same content.
// On false the callers return an empty string or false.
bool buildDocument(XmlDocument& document, const EqualizerRow& row) {
    if (!document.create()) {
        return false;
    }
    document.appendProcessingInstruction("xml", "version=\"1.0\" encoding=\"UTF-8\"");
    XmlElement root = document.appendRoot(kEqualizerFileRoot);
    for (int i = 0; i < kEqualizerValueCount; ++i) {
        // Every column is written, zeros included, so reading the document back replaces the whole
        // row.
        root.setIntAttribute(kAttributes[i], hundredths(row[static_cast<std::size_t>(i)]));
    }
    return true;
}

}  // namespace

std::string formatEqualizerDocument(const EqualizerRow& row) {
    XmlDocument document;
    return buildDocument(document, row) ? document.serialize() : std::string();
}

bool writeEqualizerFile(const std::string& path, const EqualizerRow& row) {
    XmlDocument document;
    // The save is reached only after the document was built, so a failed build does not touch the
    // file at `path`.
    return buildDocument(document, row) && document.save(path);
}

std::string customEqualizerPath() {
    // The name is appended without a separator, so dataFolder() has to end in one.
    return dataFolder() + "lumisto.leq";
}

void applyStoredEqualizer(PlaybackGraph& graph, bool power, int select) {
    // Starts from zeros, so columns the file does not supply, or all of them when it cannot be
    // read, stay at 0 dB.
    EqualizerRow custom{};
    readEqualizerFile(customEqualizerPath()).applyTo(custom);
    applyEqualizerRow(graph, power, selectedEqualizerRow(select, custom));
}

/*
 * Reads a JSON answer, either one record or a list of them, into candidates and notes for the log.
 * The parser reports each key, value and bracket as an event, and the reader uses its depth, shape
 * and current field to tell what a value belongs to. Values gather in one record that is judged
 * when its object closes: it becomes a candidate, or is noted or counted as left out. After the
 * parse, finish() has to run, since it decides whether the answer as a whole is readable. The file
 * variant checks the size before it reads anything.
 */
#include "musicinfo/lrclib_answer.h"

#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

enum class Field { Other, Id, Track, Artist, Album, Duration, Instrumental, Plain, Synced };

// Names are compared exactly, including case; a name not in the table becomes Other, whose values
// are passed over.
Field fieldOf(const std::string& key) {
    static const std::pair<const char*, Field> kFields[] = {
        {"id", Field::Id},
        {"trackName", Field::Track},
        {"artistName", Field::Artist},
        {"albumName", Field::Album},
        {"duration", Field::Duration},
        {"instrumental", Field::Instrumental},
        {"plainLyrics", Field::Plain},
        {"syncedLyrics", Field::Synced},
    };
    for (const auto& [name, field] : kFields) {
        if (key == name) {
            return field;
        }
    }
    return Field::Other;
}

// What a field holds; a value of another kind makes the record unusable.
enum class Kind { Null, Boolean, Integer, Fraction, Text, Object, Array };

const char* kindName(Kind kind) {
    switch (kind) {
    case Kind::Null:
        return "null";
    case Kind::Boolean:
        return "true or false";
    case Kind::Integer:
        return "an integer";
    case Kind::Fraction:
        return "a number with a fraction";
    case Kind::Text:
        return "a text";
    case Kind::Object:
        return "an object";
    case Kind::Array:
        return "an array";
    }
    return "";
}

bool accepts(Field field, Kind kind) {
    // Null stands for a missing value in any field, and unknown fields may hold anything, so
    // additional fields in an answer do no harm.
    if (kind == Kind::Null || field == Field::Other) {
        return true;
    }
    switch (field) {
    case Field::Id:
        return kind == Kind::Integer;
    // A length may come as 180 or as 180.5.
    case Field::Duration:
        return kind == Kind::Integer || kind == Kind::Fraction;
    case Field::Instrumental:
        return kind == Kind::Boolean;
    default:
        return kind == Kind::Text;
    }
}

// Collects one record's values without judging them, because the fields can come in any order and
// the verdict needs several of them together.
struct Record {
    std::optional<std::int64_t> id;
    std::string track;
    std::string artist;
    std::string album;
    std::optional<double> duration;
    bool instrumental = false;
    std::string plain;
    std::string synced;
    std::string wrong;  // the first field of the wrong kind, described
};

bool blank(const std::string& text) {
    // An empty text counts as blank too, since the search finds nothing in it.
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

std::size_t characterCount(const std::string& utf8) {
    std::size_t count = 0;
    for (const char c : utf8) {
        // Continuation bytes (10xxxxxx) are left out, so a character of three bytes counts once.
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

// Reads the answer event by event, keeping only the fields of the records:
// nothing but the records' own texts is held, however the answer is built.
class AnswerReader : public nlohmann::json_sax<Json> {
public:
    AnswerReader(const LrclibAnswerLimits& limits, LrclibAnswer& answer) : m_limits(limits), m_answer(answer) {}

    // Every event but the one that goes too deep lets the reading go on; a
    // refused answer is dropped as a whole at the end.
    bool null() override {
        // The result is of no use here, but the call still refuses an answer that is a bare null
        // and notes a null among the list's elements.
        scalar(Kind::Null);
        return true;
    }
    bool boolean(bool value) override {
        if (scalar(Kind::Boolean) && m_field == Field::Instrumental) {
            m_record.instrumental = value;
        }
        return true;
    }
    bool number_integer(number_integer_t value) override {
        // The parser reports integers without a minus sign through number_unsigned, so negative
        // ones arrive here; a negative id is turned down when the record ends.
        if (scalar(Kind::Integer)) {
            assignNumber(value, static_cast<double>(value));
        }
        return true;
    }
    bool number_unsigned(number_unsigned_t value) override {
        if (scalar(Kind::Integer)) {
            const bool fits = value <= static_cast<number_unsigned_t>(std::numeric_limits<std::int64_t>::max());
            // An id beyond the signed range, such as 9223372036854775808, becomes -1 and is later
            // turned down as not positive; a duration uses the second argument and keeps its size.
            assignNumber(fits ? static_cast<std::int64_t>(value) : -1, static_cast<double>(value));
        }
        return true;
    }
    bool number_float(number_float_t value, const string_t&) override {
        if (scalar(Kind::Fraction) && m_field == Field::Duration) {
            m_record.duration = value;
        }
        return true;
    }
    bool string(string_t& value) override {
        if (!scalar(Kind::Text)) {
            return true;
        }
        switch (m_field) {
        case Field::Track:
            m_record.track = std::move(value);
            break;
        case Field::Artist:
            m_record.artist = std::move(value);
            break;
        case Field::Album:
            m_record.album = std::move(value);
            break;
        case Field::Plain:
            m_record.plain = std::move(value);
            break;
        case Field::Synced:
            m_record.synced = std::move(value);
            break;
        default:
            break;
        }
        return true;
    }
    bool binary(binary_t&) override {
        // JSON text has no binary values; the parser's interface demands the method.
        scalar(Kind::Text);
        return true;
    }

    bool start_object(std::size_t) override {
        // Counts the depth first, so from here on the outermost container is at depth 1 and the
        // elements of a list are at depth 2.
        if (!open()) {
            return false;
        }
        if (m_depth == 1 && m_shape == Shape::Unknown) {
            m_shape = Shape::Single;
            beginRecord();
        } else if (m_depth == 2 && m_shape == Shape::List) {
            beginRecord();
        } else {
            nested(Kind::Object);
        }
        return true;
    }
    bool key(string_t& name) override {
        // Keys of deeper objects are ignored, so an "id" inside a nested object does not replace
        // the record's current field.
        if (m_inRecord && m_depth == m_recordDepth) {
            m_field = fieldOf(name);
        }
        return true;
    }
    bool end_object() override {
        // Has to be tested before the depth goes down, because m_recordDepth is the depth inside
        // the record's own braces.
        if (m_inRecord && m_depth == m_recordDepth) {
            endRecord();
        }
        --m_depth;
        return true;
    }
    bool start_array(std::size_t) override {
        if (!open()) {
            return false;
        }
        if (m_depth == 1 && m_shape == Shape::Unknown) {
            m_shape = Shape::List;
        } else {
            nested(Kind::Array);
        }
        return true;
    }
    bool end_array() override {
        --m_depth;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) override {
        // Records taken before the faulty byte are already in the answer; the refusal makes
        // finish() drop them.
        refuse("not JSON at byte " + std::to_string(position) + ": " + error.what());
        return false;
    }

    void finish() {
        if (m_refused) {
            // What the records had is moot when the answer as a whole is not one.
            m_answer.candidates.clear();
            m_answer.notes = {m_refusal};
            m_answer.readable = false;
            return;
        }
        m_answer.readable = true;
        // These totals bypass note(), whose limit may be used up: 25 problems give 20 notes and
        // then "5 more problems".
        if (m_unnoted > 0) {
            m_answer.notes.push_back(std::to_string(m_unnoted) + " more problems");
        }
        if (m_ignored > 0) {
            m_answer.notes.push_back(std::to_string(m_ignored) + " more records ignored after " +
                                     std::to_string(m_limits.maxCandidates) + " candidates");
        }
    }

private:
    // Settled by the first container at depth 1: an object makes the answer Single, an array makes
    // it List.
    enum class Shape { Unknown, Single, List };

    // An answer of a few megabytes can hold many bad records; the log gets
    // the first few and how many there were.
    static constexpr std::size_t kMaxNotes = 20;
    void note(std::string text) {
        if (m_answer.notes.size() < kMaxNotes) {
            m_answer.notes.push_back(std::move(text));
        } else {
            ++m_unnoted;
        }
    }

    bool open() {
        // A depth equal to the limit is still accepted; the first container beyond it ends the
        // parse.
        if (++m_depth > kMaxLrclibAnswerDepth) {
            refuse("nested more than " + std::to_string(kMaxLrclibAnswerDepth) + " deep");
            return false;
        }
        return true;
    }

    void refuse(std::string why) {
        // The first reason is kept, as it is the one that made the answer unusable.
        if (!m_refused) {
            m_refused = true;
            m_refusal = std::move(why);
        }
    }

    // A value that is not a container: true when it belongs to a field of
    // the record being read and has that field's kind.
    bool scalar(Kind kind) {
        // A value outside every container is the whole answer, which then holds no record.
        if (m_depth == 0) {
            refuse(std::string("the answer is ") + kindName(kind) + ", not a record or a list of records");
            return false;
        }
        // Directly inside the list there should be objects, so a plain value here is a bad
        // element; the reading goes on with the next one.
        if (m_shape == Shape::List && m_depth == 1) {
            notRecord(kind);
            return false;
        }
        // Values inside nested objects or arrays lie deeper than the record and are passed over;
        // the container itself has been checked by nested().
        if (!m_inRecord || m_depth != m_recordDepth) {
            return false;
        }
        if (!accepts(m_field, kind)) {
            wrongKind(kind);
            return false;
        }
        // Null and unknown fields are accepted but have nothing to store, so the record keeps its
        // default for them.
        return m_field != Field::Other && kind != Kind::Null;
    }

    // An object or array inside the answer that is not a record.
    void nested(Kind kind) {
        // open() has already counted this container: an array directly in the list is at depth 2,
        // and one that is a field's value is one deeper than its record.
        if (m_shape == Shape::List && m_depth == 2) {
            notRecord(kind);
        } else if (m_inRecord && m_depth == m_recordDepth + 1 && !accepts(m_field, kind)) {
            wrongKind(kind);
        }
    }

    void notRecord(Kind kind) {
        // Records raise the same counter in beginRecord, so the number is the element's place in
        // the list, counted from 1.
        note("element " + std::to_string(++m_elements) + " is " + kindName(kind) + ", not a record");
    }

    void wrongKind(Kind kind) {
        // Later wrong fields are not described; one is enough to drop the record.
        if (m_record.wrong.empty()) {
            m_record.wrong = std::string("\"") + fieldName() + "\" is " + kindName(kind);
        }
    }

    const char* fieldName() const {
        switch (m_field) {
        case Field::Id:
            return "id";
        case Field::Track:
            return "trackName";
        case Field::Artist:
            return "artistName";
        case Field::Album:
            return "albumName";
        case Field::Duration:
            return "duration";
        case Field::Instrumental:
            return "instrumental";
        case Field::Plain:
            return "plainLyrics";
        case Field::Synced:
            return "syncedLyrics";
        case Field::Other:
            break;
        }
        return "";
    }

    void assignNumber(std::int64_t integer, double value) {
        if (m_field == Field::Id) {
            m_record.id = integer;
        } else if (m_field == Field::Duration) {
            m_record.duration = value;
        }
    }

    void beginRecord() {
        m_inRecord = true;
        m_recordDepth = m_depth;
        m_field = Field::Other;
        // A fresh record, so that no value of the one before it shows through where this one lacks
        // a field.
        m_record = Record();
        ++m_elements;
    }

    void endRecord() {
        m_inRecord = false;
        m_field = Field::Other;
        // Comes before the other checks, so records after the limit are counted without being
        // judged: with a limit of 100 candidates already reached, 30 further records give one note
        // instead of 30.
        if (m_answer.candidates.size() >= m_limits.maxCandidates) {
            ++m_ignored;
            return;
        }
        const std::string name = "record " + std::to_string(m_elements);
        Record& r = m_record;
        // A single field of the wrong kind drops the whole record, even if its lyric could be
        // used.
        if (!r.wrong.empty()) {
            note(name + ": " + r.wrong);
            return;
        }
        if (!r.id || *r.id <= 0) {
            note(name + " has no positive id");
            return;
        }
        const std::string id = std::to_string(*r.id);
        // Dropped even when the record carries a text.
        if (r.instrumental) {
            note(name + " (id " + id + ") is instrumental");
            return;
        }
        std::string* lyric = nullptr;
        // The synced text is preferred; the plain one is taken when the synced one is blank or
        // over the size limit. A limit of 0 admits any size.
        for (std::string* text : {&r.synced, &r.plain}) {
            if (blank(*text)) {
                continue;
            }
            if (m_limits.maxLyricBytes > 0 && text->size() > m_limits.maxLyricBytes) {
                note(name + " (id " + id + "): a lyric of " + std::to_string(text->size()) +
                     " bytes is beyond the limit");
                continue;
            }
            lyric = text;
            break;
        }
        // A record whose texts were too long gets this note in addition to those about their size.
        if (lyric == nullptr) {
            note(name + " (id " + id + ") has no lyric");
            return;
        }
        MusicCandidate c;
        // Id 123 becomes "-123" for the track, the album and the artist alike. It was checked to
        // be positive, so there is never a second minus sign.
        c.id = c.al_id = c.ar_id = "-" + id;
        c.title = std::move(r.track);
        c.artist = std::move(r.artist);
        c.album = std::move(r.album);
        c.duration = r.duration;
        // Counted in characters, not bytes, and before the text is moved out of the record below.
        c.lrc.length = std::to_string(characterCount(*lyric));
        c.lrc.hash = "lrclib:" + id;
        c.lrc.text = std::move(*lyric);
        m_answer.candidates.push_back(std::move(c));
    }

    // Both are references, so the caller's limits and answer have to outlive the reader.
    const LrclibAnswerLimits& m_limits;
    LrclibAnswer& m_answer;
    int m_depth = 0;
    Shape m_shape = Shape::Unknown;
    bool m_inRecord = false;
    // 1 for a single record, 2 for a record in a list.
    int m_recordDepth = 0;
    // The field named by the last key at the record's own depth; the value that follows belongs to
    // it.
    Field m_field = Field::Other;
    Record m_record;
    std::size_t m_elements = 0;
    std::size_t m_ignored = 0;
    std::size_t m_unnoted = 0;
    bool m_refused = false;
    std::string m_refusal;
};

}  // namespace

LrclibAnswer readLrclibAnswer(std::string_view json, const LrclibAnswerLimits& limits) {
    LrclibAnswer answer;
    AnswerReader reader(limits, answer);
    try {
        // The returned flag is not needed: a parse that stopped early has left its reason in the
        // reader, and finish() acts on it.
        Json::sax_parse(json.begin(), json.end(), &reader);
    } catch (const std::exception& error) {
        // Starts over with an empty answer, since records read before the exception may already be
        // in it.
        answer = LrclibAnswer();
        answer.notes.push_back(std::string("not JSON: ") + error.what());
        return answer;
    }
    reader.finish();
    return answer;
}

LrclibAnswer readLrclibAnswerFile(const std::string& path, std::size_t maxBytes, const LrclibAnswerLimits& limits) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    if (in) {
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        in.seekg(0, std::ios::beg);
        // tellg gives -1 on failure, which the first test catches before the cast to an unsigned
        // type; a maxBytes of 0 means no limit.
        if (size >= 0 && (maxBytes == 0 || static_cast<std::uint64_t>(size) <= maxBytes)) {
            bytes.resize(static_cast<std::size_t>(size));
            in.read(bytes.data(), size);
            // A file that gave fewer bytes than its size is not parsed and ends in the note below.
            if (in.gcount() == size) {
                return readLrclibAnswer(bytes, limits);
            }
        }
    }
    LrclibAnswer answer;
    answer.notes.push_back("the answer file cannot be read or is too large");
    return answer;
}

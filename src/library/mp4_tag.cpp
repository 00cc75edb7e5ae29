#include "library/mp4_tag.h"

#include <cstring>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "library/tag_block_reader.h"
#include "library/tag_text.h"

namespace {

// Text values this long or longer are not titles; they are skipped.
constexpr std::int64_t kMaxTextBytes = 16384;
constexpr std::uint32_t kFrontCover = 3;

struct Atom {
    char type[4] = {};
    std::int64_t bodyStart = 0;
    std::int64_t end = 0;

    bool is(std::string_view name) const { return std::string_view(type, 4) == name; }
};

// Reads the header of the atom at the reader's position, inside a parent
// that ends at `parentEnd`.
std::optional<Atom> readAtom(TagBlockReader& reader, std::int64_t parentEnd) {
    const std::int64_t start = reader.tell();
    std::uint8_t header[8];
    if (parentEnd - start < 8 || reader.read(header, 8) != 8) {
        return std::nullopt;
    }
    Atom atom;
    std::memcpy(atom.type, header + 4, 4);
    std::uint64_t size = loadU32BE(header);
    std::int64_t headerSize = 8;
    if (size == 1) {
        std::uint8_t large[8];
        if (parentEnd - start < 16 || reader.read(large, 8) != 8) {
            return std::nullopt;
        }
        size = loadU64BE(large);
        headerSize = 16;
    } else if (size == 0) {
        size = static_cast<std::uint64_t>(parentEnd - start);
    }
    if (size < static_cast<std::uint64_t>(headerSize) || size > static_cast<std::uint64_t>(parentEnd - start)) {
        return std::nullopt;
    }
    atom.bodyStart = start + headerSize;
    atom.end = start + static_cast<std::int64_t>(size);
    return atom;
}

// Calls `visit` for each child atom of [start, end) in order, until it
// answers false or a child's size does not fit.
void forEachChild(TagBlockReader& reader, std::int64_t start, std::int64_t end,
                  const std::function<bool(const Atom&)>& visit) {
    for (std::int64_t position = start; position < end;) {
        reader.seekTo(position);
        const std::optional<Atom> atom = readAtom(reader, end);
        if (!atom || !visit(*atom)) {
            return;
        }
        position = atom->end;
    }
}

// The first child of the given type.
std::optional<Atom> findChild(TagBlockReader& reader, std::int64_t start, std::int64_t end, std::string_view type) {
    std::optional<Atom> found;
    forEachChild(reader, start, end, [&](const Atom& atom) {
        if (atom.is(type)) {
            found = atom;
        }
        return !found;
    });
    return found;
}

// "meta" is a full atom (version and flags before its children) in MP4
// files, a plain one in some QuickTime files; the child "hdlr" that always
// comes first tells the two apart.
std::int64_t metaChildrenStart(TagBlockReader& reader, const Atom& meta) {
    std::uint8_t probe[8];
    reader.seekTo(meta.bodyStart);
    if (reader.read(probe, 8) == 8 && std::memcmp(probe + 4, "hdlr", 4) == 0) {
        return meta.bodyStart;
    }
    return meta.bodyStart + 4;
}

struct DataValue {
    std::uint32_t type = 0;  // the well-known type code
    std::int64_t start = 0;
    std::int64_t size = 0;
};

// Calls `visit` for the "data" atoms of an item (1 byte version, 3 bytes
// type, 4 bytes locale, the value) until it answers false.
void forEachValue(TagBlockReader& reader, const Atom& item, const std::function<bool(const DataValue&)>& visit) {
    forEachChild(reader, item.bodyStart, item.end, [&](const Atom& atom) {
        std::uint8_t head[8];
        if (!atom.is("data") || atom.end - atom.bodyStart < 8 || reader.read(head, 8) != 8) {
            return true;
        }
        return visit({loadU32BE(head) & 0xFFFFFF, atom.bodyStart + 8, atom.end - atom.bodyStart - 8});
    });
}

void readText(TagBlockReader& reader, const Atom& item, std::optional<std::string>& field) {
    forEachValue(reader, item, [&](const DataValue& value) {
        if (value.size < kMaxTextBytes && (value.type == 1 || value.type == 2)) {
            std::vector<std::uint8_t> bytes(static_cast<std::size_t>(value.size));
            if (reader.read(bytes.data(), bytes.size()) == bytes.size()) {
                field = value.type == 1
                            ? utf8FromTag(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))
                            : utf16FromTag(bytes, true);
            }
        }
        return false;  // only the first value
    });
}

const char* coverMimeType(std::uint32_t type) {
    switch (type) {
    case 13:
        return "image/jpeg";
    case 14:
        return "image/png";
    case 12:
        return "image/gif";
    case 27:
        return "image/bmp";
    default:
        return nullptr;
    }
}

void readCovers(TagBlockReader& reader, const Atom& item, TagInfo& tags) {
    forEachValue(reader, item, [&](const DataValue& value) {
        const char* mime = coverMimeType(value.type);
        if (mime == nullptr || value.size <= 0) {
            return true;
        }
        TagPicture picture;
        picture.data.resize(static_cast<std::size_t>(value.size));
        if (reader.read(picture.data.data(), picture.data.size()) != picture.data.size()) {
            return false;
        }
        picture.mime_type = mime;
        picture.picture_type = kFrontCover;
        tags.pictures.push_back(std::move(picture));
        return true;
    });
}

}  // namespace

void readMp4Tag(TagBlockReader& reader, TagInfo& tags, TagWants wants) {
    const std::int64_t size = reader.size();
    std::optional<Atom> ftyp;
    reader.seekTo(0);
    if (!(ftyp = readAtom(reader, size)) || !ftyp->is("ftyp")) {
        return;
    }
    std::optional<Atom> atom = findChild(reader, 0, size, "moov");
    for (const char* path : {"udta", "meta"}) {
        if (atom) {
            atom = findChild(reader, atom->bodyStart, atom->end, path);
        }
    }
    if (!atom) {
        return;
    }
    const std::optional<Atom> ilst = findChild(reader, metaChildrenStart(reader, *atom), atom->end, "ilst");
    if (!ilst) {
        return;
    }
    tags.source = "mp4";
    // The first of repeated items counts, as the first of an item's values does.
    bool seenTitle = false;
    bool seenArtist = false;
    bool seenAlbum = false;
    forEachChild(reader, ilst->bodyStart, ilst->end, [&](const Atom& item) {
        if (item.is("\xA9nam") && !std::exchange(seenTitle, true)) {
            readText(reader, item, tags.title);
        } else if (item.is("\xA9"
                           "ART") &&
                   !std::exchange(seenArtist, true)) {
            readText(reader, item, tags.artist);
        } else if (item.is("\xA9"
                           "alb") &&
                   !std::exchange(seenAlbum, true)) {
            readText(reader, item, tags.album);
        } else if (item.is("covr") && wants.pictures) {
            readCovers(reader, item, tags);
        }
        return true;
    });
}

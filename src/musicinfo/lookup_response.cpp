/*
 * Turns the service's XML answer into a flat list of candidates. The values and pictures of a
 * music element are gathered in one base record and its lyrics in a separate list; the base is
 * then copied once for each lyric. The file variant loads the document and takes the same path.
 */
#include "musicinfo/lookup_response.h"

#include "platform/xml_document.h"

namespace {

std::string text(const XmlElement& element, const char* name) {
    // A missing attribute and an empty one both give an empty text, so an incomplete answer still
    // yields candidates.
    return element.attribute(name).value_or("");
}

MusicPicture picture(const XmlElement& element) {
    // Filled by position, so the order here has to follow the fields of MusicPicture.
    return {text(element, "url"), text(element, "link"), text(element, "desc"), text(element, "length"),
            text(element, "update")};
}

}  // namespace

std::vector<MusicCandidate> lookupCandidates(const XmlDocument& response) {
    std::vector<MusicCandidate> candidates;
    for (const XmlElement& music : response.selectNodes("lumisto/music")) {
        MusicCandidate base;
        base.title = text(music, "title");
        base.id = text(music, "id");
        base.lang = text(music, "lang");
        base.genre = text(music, "genre");
        base.rate = text(music, "rate");
        base.album = text(music, "album");
        base.al_id = text(music, "al_id");
        base.al_lang = text(music, "al_lang");
        base.al_rate = text(music, "al_rate");
        base.artist = text(music, "artist");
        base.ar_id = text(music, "ar_id");
        base.ar_kind = text(music, "ar_kind");
        base.ar_region = text(music, "ar_region");
        base.ar_rate = text(music, "ar_rate");
        // Lyrics are held back until the children have all been read, because a picture may follow
        // an "lrc" element and every copy needs the full picture lists.
        std::vector<MusicLyric> lyrics;
        for (const XmlElement& child : music.childElements()) {
            const std::string name = child.name();
            if (name == "album_pic") {
                base.albumPictures.push_back(picture(child));
            } else if (name == "artist_pic") {
                base.artistPictures.push_back(picture(child));
            } else if (name == "lrc") {
                MusicLyric& lyric = lyrics.emplace_back();
                lyric.url = text(child, "url");
                lyric.length = text(child, "length");
                lyric.lang = text(child, "lang");
                lyric.update = text(child, "update");
                lyric.editor = text(child, "editor");
            }
        }
        if (lyrics.empty()) {
            candidates.push_back(base);
        }
        // Two pictures and three lyrics of one element give three candidates, each with both
        // pictures.
        for (const MusicLyric& lyric : lyrics) {
            candidates.push_back(base);
            candidates.back().lrc = lyric;
        }
    }
    return candidates;
}

std::vector<MusicCandidate> loadLookupCandidates(const std::string& path) {
    XmlDocument document;
    if (!document.load(path)) {
        return {};
    }
    return lookupCandidates(document);
}

// A folder of today's formats, added as a user adds one: one item per file,
// its title from its tags (the file name where the format has none Lumisto
// reads), and the cover it carries decoding as the cover display would.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "library/playlist.h"
#include "library/tag_reader.h"
#include "musicinfo/item_tags.h"
#include "musicinfo/musicinfo_fixture.h"
#include "io/memory_files.h"
#include "platform/ansi_codec.h"
#include "toolkit/image_files.h"

namespace {

// Asks readFileTags for pictures and keeps them in the order they arrive, since they are decoded
// only after the call has returned.
class CoverCollector : public TagPictureSink {
public:
    bool wantsPictures() override { return true; }
    void pictureReady(const TagPicture& picture) override { pictures.push_back(picture); }
    std::vector<TagPicture> pictures;
};

class NewFormatsFolder : public MusicInfoTest {};

}  // namespace

TEST_F(NewFormatsFolder, EachFileIsOneItemWithItsTitleAndCover) {
    setAnsiCodePage("auto");
    namespace fs = std::filesystem;
    const fs::path music = m_folder.path() / "music";
    fs::create_directories(music);
    // file -> the title it shows; the tagged ones also carry a cover.
    const std::map<std::string, std::string> tagged = {
        {"tags/v24_utf8.mp3", "晨光 UTF-8"}, {"tags/v22.mp3", "二点二"},         {"tags/apev2.mp3", "APE 标题"},
        {"tags/tagged.flac", "FLAC 标题"},   {"tags/tagged.opus", "Opus 标题"},  {"tags/tagged.oga", "Oga 标题"},
        {"tags/tagged.m4a", "M4A 标题"},     {"tags/tagged.wv", "WavPack 标题"}, {"tags/tagged.aac", "AAC 标题"},
    };
    // For these the expected title is the file name without its extension.
    const std::map<std::string, std::string> untagged = {
        {"media/tone.m4b", "tone"}, {"media/tone.mp4", "tone"},  {"media/tone.mka", "tone"},
        {"media/clip.mkv", "clip"}, {"media/tone.webm", "tone"}, {"media/tone.dsf", "tone"},
    };
    std::map<std::string, std::string> expected;
    for (const auto* group : {&tagged, &untagged}) {
        for (const auto& [file, title] : *group) {
            const fs::path source = sourcePath("tests/fixtures/" + file);
            // Source folders are dropped here, so file names must differ across both groups;
            // copy_file throws if the target exists.
            fs::copy_file(source, music / source.filename());
            expected[(music / source.filename()).string()] = title;
        }
    }
    enableTagReadingOnAdd();
    Playlist list;
    EXPECT_EQ(list.addFolder(music.string()), 0);
    // Takes the reader out again so that it does not stay installed for later tests. The titles
    // checked below must therefore have been read while the folder was added.
    setTagReader(nullptr);
    ASSERT_EQ(list.count(), static_cast<int>(expected.size()));
    for (int p = 0; p < list.count(); ++p) {
        const MediaItem& item = list.itemAt(p);
        // Indexing the map with an unknown path gives an empty title, so an unexpected item fails
        // here. With the equal counts above, every file must appear.
        EXPECT_EQ(displayTitle(item), expected[item.path]) << item.path;
    }
    for (const auto& [file, title] : tagged) {
        const std::string path = (music / fs::path(file).filename()).string();
        CoverCollector sink;
        readFileTags(path, mediaTypeOf(path), &sink);
        ASSERT_FALSE(sink.pictures.empty()) << path;
        // In the ID3v2 and FLAC numbering, 3 is the front cover; other formats must report it the
        // same way.
        EXPECT_EQ(sink.pictures.front().picture_type, 3) << path;
        const TagPicture& cover = sink.pictures.front();
        // Gives the bytes the name by which LoadTagPicture finds them, so it has to outlive that
        // call.
        ScopedMemoryFile memory(cover.data.data(), cover.data.size(), "TAGPIC");
        CImage32 image;
        EXPECT_TRUE(LoadTagPicture(image, "TAGPIC", cover.mime_type)) << path;
        EXPECT_EQ(image.width, 16) << path;
    }
}

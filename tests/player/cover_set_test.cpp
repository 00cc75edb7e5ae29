// Cover gathering over real files: tag pictures of MP3 files, picture files
// the music-information database names, folder pictures and the default.
#include "player/cover_set.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "musicinfo/database_bindings.h"
#include "musicinfo/musicinfo_fixture.h"
#include "musicinfo/track_signals.h"
#include "musicinfo/user_database.h"
#include "platform/qt_image_writer.h"
#include "player/now_playing.h"
#include "support/id3_builder.h"
#include "toolkit/builtin_images.h"

namespace {

// A picture of one colour, encoded.
std::string picture(EncodedKind kind, int w, int h, std::uint32_t colour) {
    // The width is widened to size_t before multiplying, so the pixel count isn't computed in int.
    // All rows live in this one buffer, and the pointers collected below stay valid only while it
    // does, which covers the encoder call.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h, colour);
    std::vector<const std::uint8_t*> rows;
    for (int y = 0; y < h; ++y) {
        // Row y starts y * w pixels into the buffer: for a width of 64, row 2 begins at pixel 128.
        // The encoder takes byte pointers, hence the cast.
        rows.push_back(reinterpret_cast<const std::uint8_t*>(&pixels[static_cast<std::size_t>(y) * w]));
    }
    const std::vector<std::uint8_t> bytes = encodePicture(kind, w, h, rows.data());
    return std::string(bytes.begin(), bytes.end());
}

// Copies by iterators rather than as a C string, so zero bytes inside picture data survive.
std::vector<std::uint8_t> bytesOf(const std::string& s) {
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

// Red, green or blue dominates the pixel (JPEG colours are near, not exact).
char hueOf(std::uint32_t p) {
    // Pixels are packed with red in bits 16 to 23, green in bits 8 to 15 and blue in the lowest
    // byte; the top byte is ignored.
    const int r = (p >> 16) & 0xFF;
    const int g = (p >> 8) & 0xFF;
    const int b = p & 0xFF;
    // The wide gap between 160 and 90 absorbs JPEG rounding, while a mixed colour still matches
    // none of the three tests.
    if (r > 160 && g < 90 && b < 90) {
        return 'r';
    }
    if (g > 160 && r < 90 && b < 90) {
        return 'g';
    }
    if (b > 160 && r < 90 && g < 90) {
        return 'b';
    }
    // Near-black needs a channel sum below 30. Everything else, such as grey or yellow, is '?',
    // which the tables below also use for "no particular hue expected".
    return (r + g + b) < 30 ? 'k' : '?';
}

// Fixture that adds real MP3 files, picture rows in the database and two ready-made pictures to
// the music-information fixture. The hues tell the sources apart: each test gives a picture that
// must not win a different colour from the expected one, or relies on the tile size (384 for tag
// pictures, 192 for folder and database pictures).
class CoverSetTest : public MusicInfoTest {
protected:
    void SetUp() override {
        MusicInfoTest::SetUp();
        // Needed before any gathering that ends in the default picture, because the tests compare
        // the result with defaultPicture.
        loadBuiltInImages();
    }

    // An MP3 file (tags and a stand-in for audio) in `folder` of the test.
    MediaItem mp3(const std::string& name, const std::string& frames) {
        // Only the path is filled in; tags reach the item when gatherCover reads the file. With
        // empty frames no tag is written at all, so the file is just 300 filler bytes.
        MediaItem item;
        item.path = m_folder.file(name);
        writeBytes(item.path, (frames.empty() ? std::string() : id3::tag(frames)) + std::string(300, '\xAA'));
        return item;
    }

    // The database lists these pictures for the track's album and artist.
    void storePictures(const MediaItem& item, const std::vector<std::string>& album,
                       const std::vector<std::string>& artist) {
        // The music row links one track to album 10 and artist 20. These ids are fixed, so the
        // helper describes a single track per test.
        SqliteConnection db(musicInfoDatabasePath());
        db.run("INSERT INTO music(mus_ID, mus_abmID, mus_artID) VALUES(1, 10, 20)", {}, nullptr);
        // A track is keyed by its path in database form together with its start. The same file
        // with another time_begin therefore doesn't match this row, which the CUE test relies on.
        db.run("INSERT INTO musicTrack(mt_path, mt_start, mt_musID) VALUES(?, ?, 1)",
               {databaseForm(item.path), std::int64_t{item.time_begin}}, nullptr);
        // Each picture row carries its owner's id and a type, "al" for the album and "ar" for the
        // artist, so both lists go through the same insert.
        for (const auto& [owner, type, names] : {std::tuple{10, "al", album}, std::tuple{20, "ar", artist}}) {
            for (const std::string& name : names) {
                db.run("INSERT INTO picture(pic_ownID, pic_type, pic_file) VALUES(?, ?, ?)",
                       {std::int64_t{owner}, std::string(type), name}, nullptr);
            }
        }
    }

    // One picture is larger than a 384-pixel tile and not square, the other is smaller and square.
    // Both must come out as 384 x 384.
    std::string m_jpegRed = picture(EncodedKind::Jpeg, 1500, 1000, 0xFFFF0000);
    std::string m_bmpGreen = picture(EncodedKind::Bmp, 64, 64, 0xFF00FF00);
};

TEST_F(CoverSetTest, TagPicturesAreFullSizeAndKeepTheFolderPictureOut) {
    // A blue decoy: if the folder picture were added beside the tag pictures, the count below
    // would be 3.
    writeBytes(m_folder.file("folder.jpg"), picture(EncodedKind::Jpeg, 32, 32, 0xFF0000FF));
    MediaItem item =
        mp3("two.mp3", id3::pictureFrame("IMAGE/JPG", 3, m_jpegRed) + id3::pictureFrame("image/bmp", 4, m_bmpGreen) +
                           id3::textFrame("TIT2", "Two Pictures"));
    EXPECT_TRUE(gatherCover(item));
    EXPECT_EQ(item.title, "Two Pictures");  // the tags were read into the item
    ASSERT_EQ(coverCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(coverAt(i).width, 384);
        EXPECT_EQ(coverAt(i).height, 384);
    }
    // Frame order in the tag decides the order in the set, so the red JPEG comes before the green
    // BMP.
    EXPECT_EQ(hueOf(coverAt(0).GetPixel(192, 192)), 'r');
    EXPECT_EQ(hueOf(coverAt(1).GetPixel(192, 192)), 'g');
    EXPECT_EQ(coverSet().shownIndex(), 0);
    ASSERT_NE(coverSet().shown(), nullptr);
}

TEST_F(CoverSetTest, TagPicturesDecodeByTheirDataWhenTheTypeLies) {
    const std::string gif = readBytes(sourcePath("tests/toolkit/fixtures/ramp.gif"));
    std::string hugeHeader = picture(EncodedKind::Jpeg, 16, 16, 0xFF00FF00);
    // The frame header says 20000 x 20000 (start of frame: FF C0, length,
    // precision, height, width).
    const std::size_t sof = hugeHeader.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    // Offset 5 skips the two marker bytes, two length bytes and one precision byte. The four bytes
    // replaced are the height and the width, and 0x4E20 is 20000 for each.
    hugeHeader.replace(sof + 5, 4, "\x4E\x20\x4E\x20");
    struct Case {
        const char* name;
        std::string mime;
        std::string data;
        bool decodes;
    };
    // The declared type and the data disagree on purpose. Success has to follow the data alone, so
    // a wrong or missing type still decodes, while a correct type can't rescue empty or
    // meaningless bytes.
    const std::vector<Case> cases = {
        {"PNG named, JPEG inside", "image/png", m_jpegRed, true},
        {"JPEG named, GIF inside", "image/jpeg", gif, true},
        {"no type at all", "", m_bmpGreen, true},
        {"a real PNG", "image/png", picture(EncodedKind::Png, 8, 8, 0xFF00FF00), true},
        {"empty", "image/jpeg", "", false},
        {"not a picture", "image/jpeg", std::string(500, 'x'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the covers of earlier cases would still be counted below.
        clearCovers();
        EXPECT_EQ(addTagPicture(bytesOf(c.data), c.mime), c.decodes);
        EXPECT_EQ(coverCount(), c.decodes ? 1 : 0);  // nothing empty stays behind
        if (c.decodes) {
            EXPECT_EQ(coverAt(0).width, 384);
        }
    }
    // Broken pictures are decoded as far as they go, or dropped.
    for (const std::string& broken : {m_jpegRed.substr(0, m_jpegRed.size() / 3), hugeHeader}) {
        clearCovers();
        // Either outcome is accepted for a truncated JPEG or an oversized header. What must hold
        // is that the return value and the count agree, and that anything kept has the full size.
        const bool decoded = addTagPicture(bytesOf(broken), "image/jpeg");
        ASSERT_EQ(coverCount(), decoded ? 1 : 0);
        if (decoded) {
            EXPECT_EQ(coverAt(0).width, 384);
        }
    }
}

TEST_F(CoverSetTest, FolderPictures) {
    const std::string gif = readBytes(sourcePath("tests/toolkit/fixtures/ramp.gif"));
    const std::string redBmp = picture(EncodedKind::Bmp, 300, 150, 0xFFFF0000);
    struct File {
        std::string name;
        std::string bytes;  // "dir" and "fifo" make those instead
    };
    struct Case {
        const char* name;
        std::vector<File> files;
        bool found;
        char centre;  // the hue in the middle of image 0
    };
    const std::vector<Case> cases = {
        {"folder.gif before folder.bmp", {{"folder.bmp", redBmp}, {"folder.gif", gif}}, true, '?'},
        {"any case", {{"FOLDER.BMP", redBmp}}, true, 'r'},
        {"a directory and a FIFO are passed over without waiting",
         {{"folder.jpg", "dir"}, {"folder.gif", "fifo"}, {"folder.bmp", redBmp}},
         true,
         'r'},
        {"a picture that does not load", {{"folder.jpg", "not a picture"}}, false, '?'},
        {"nothing at all", {}, false, '?'},
    };
    // Every case gets a directory of its own, album0, album1 and so on, so files from one case
    // can't be found by the next.
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path folder = m_folder.path() / ("album" + std::to_string(serial++));
        std::filesystem::create_directory(folder);
        for (const File& f : c.files) {
            const std::string path = (folder / f.name).string();
            if (f.bytes == "dir") {
                std::filesystem::create_directory(path);
            } else if (f.bytes == "fifo") {
                // Opening a FIFO for reading normally blocks until a writer appears. None ever
                // does here, so code that simply opened folder.gif would hang the test instead of
                // failing it.
                ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            } else {
                writeBytes(path, f.bytes);
            }
        }
        MediaItem item;
        item.path = (folder / "song.flac").string();  // no tags are read from FLAC files
        EXPECT_EQ(gatherCover(item), c.found);
        // The set is never left empty: even when gatherCover returns false it holds one picture,
        // the default.
        ASSERT_EQ(coverCount(), 1);
        if (!c.found) {
            // The default picture.
            EXPECT_EQ(coverAt(0).width, defaultPicture.width);
            EXPECT_EQ(coverAt(0).GetPixel(100, 100), defaultPicture.GetPixel(100, 100));
            continue;
        }
        const CImage32& tile = coverAt(0);
        ASSERT_EQ(tile.width, 192);
        ASSERT_EQ(tile.height, 192);
        // The 300 x 150 BMP fitted into 192 pixels is 96 high and centred, so it covers rows 48 to
        // 143 and row 3 is border. The mask drops alpha, leaving only the colour to compare.
        EXPECT_EQ(tile.GetPixel(96, 3) & 0xFFFFFF, 0u);  // the black around a wide picture
        if (c.centre != '?') {
            EXPECT_EQ(hueOf(tile.GetPixel(96, 96)), c.centre);
        } else {
            EXPECT_NE(hueOf(tile.GetPixel(96, 96)), 'r');  // not the BMP
        }
    }
}

TEST_F(CoverSetTest, DatabasePicturesAlbumThenArtistAndNoTagPicturesForCueTracks) {
    writeBytes(albumPictureFolder() + "cover.bmp", picture(EncodedKind::Bmp, 100, 100, 0xFFFF0000));
    writeBytes(artistPictureFolder() + "face.jpg", picture(EncodedKind::Jpeg, 100, 100, 0xFF0000FF));
    writeBytes(m_folder.file("outside.bmp"), m_bmpGreen);  // the data folder's own
    std::filesystem::create_directory(albumPictureFolder() + "sub");
    // The pictures outside the album folder's top level are green, as are the folder and tag
    // pictures, so any wrong pick would show up as 'g' or as an extra cover.
    writeBytes(albumPictureFolder() + "sub/cover.bmp", m_bmpGreen);
    writeBytes(m_folder.file("folder.jpg"), m_bmpGreen);
    // A track of a CUE sheet inside a file with a tag picture.
    MediaItem track = mp3("whole.mp3", id3::pictureFrame("image/bmp", 3, m_bmpGreen));
    // Any start from 0 on makes the item a track within the file; -1, used further down, means the
    // whole file.
    track.time_begin = 0;
    // Six names go in and two pictures come out. Names that lead out of the picture folder or into
    // a subfolder are dropped, and so is the missing file, without stopping the others.
    storePictures(track, {"cover.bmp", "../../outside.bmp", "sub/cover.bmp", ".."}, {"face.jpg", "missing.jpg"});
    EXPECT_TRUE(gatherCover(track));
    ASSERT_EQ(coverCount(), 2);
    // 192 pixels shows a database picture; the green tag picture would have been 384 wide.
    EXPECT_EQ(coverAt(0).width, 192);
    EXPECT_EQ(hueOf(coverAt(0).GetPixel(96, 96)), 'r');
    EXPECT_EQ(hueOf(coverAt(1).GetPixel(96, 96)), 'b');

    // The same file as a whole: its tag picture comes first.
    MediaItem whole = track;
    whole.time_begin = -1;
    EXPECT_TRUE(gatherCover(whole));
    ASSERT_EQ(coverCount(), 1);  // the database knows only the CUE track
    EXPECT_EQ(coverAt(0).width, 384);
}

TEST_F(CoverSetTest, UndecodableTagPictureLeavesRoomForTheFolderPicture) {
    writeBytes(m_folder.file("folder.bmp"), m_bmpGreen);
    MediaItem item = mp3("bad.mp3", id3::pictureFrame("image/jpeg", 3, std::string(64, '\x01')));
    EXPECT_TRUE(gatherCover(item));
    ASSERT_EQ(coverCount(), 1);
    // The width tells the source: a 192-pixel tile is the folder picture. The failed tag picture
    // must neither occupy a slot nor count as a cover found.
    EXPECT_EQ(coverAt(0).width, 192);
}

TEST_F(CoverSetTest, SetGrowsWhenAskedPastItsEnd) {
    clearCovers();
    EXPECT_TRUE(coverAt(coverCount()).empty());
    EXPECT_EQ(coverCount(), 1);
    // Asking for index 3 fills the gap as well, giving four images, none with pixels. That is why
    // shown() returns null below although the set isn't empty.
    coverAt(3);
    EXPECT_EQ(coverCount(), 4);
    EXPECT_EQ(coverSet().shown(), nullptr);
}

TEST_F(CoverSetTest, NewPicturesOfTheCurrentTrackAreGatheredAgain) {
    LyricModel lyrics(&databaseLyricStore());
    NowPlaying now(lyrics);
    MediaItem item = mp3("plain.mp3", "");
    now.makeCurrent(item);
    EXPECT_EQ(coverCount(), 1);
    EXPECT_EQ(coverAt(0).width, defaultPicture.width);
    // The generation number is how a change of the set is noticed: it must differ after new
    // pictures are taken in and stay put when a poll finds nothing.
    const std::uint32_t before = coverSet().generation();

    // The lookup stored a picture for the track and raised the signal.
    writeBytes(albumPictureFolder() + "new.bmp", m_bmpGreen);
    // The file and its rows must be in place before the signal is polled, since the poll gathers
    // straight away from the database.
    storePictures(item, {"new.bmp"}, {});
    trackSignals().set(TrackSignals::infoReady, item.path, -1);
    now.pollInfoReady();
    EXPECT_TRUE(trackSignals().isEmpty(TrackSignals::infoReady));
    EXPECT_NE(coverSet().generation(), before);
    ASSERT_EQ(coverCount(), 1);
    EXPECT_EQ(coverAt(0).width, 192);
    // Nothing more to take in: the next poll changes nothing.
    const std::uint32_t after = coverSet().generation();
    // The first poll consumed the signal. Gathering again on every poll would raise the generation
    // for unchanged pictures.
    now.pollInfoReady();
    EXPECT_EQ(coverSet().generation(), after);
}

}  // namespace

/*
 * Checks how the tags in an MP3 fixture combine with a stored music record for the same file, and
 * when reading tags queues an online lookup. One test adds the file to a playlist, then plants a
 * record and reads again under both values of musicTagInfo. The other reads with and without a
 * picture sink and looks at the queue.
 */
#include "musicinfo/item_tags.h"

#include <gtest/gtest.h>

#include "core/settings.h"
#include "library/playlist.h"
#include "musicinfo/lookup_queue.h"
#include "musicinfo/musicinfo_fixture.h"

namespace {

const std::string kTagged = sourcePath("tests/fixtures/tags/v23_latin1.mp3");

class ItemTags : public MusicInfoTest {
protected:
    // A music record for the fixture, as a lookup would have stored it.
    void storeRecord(const std::string& title) {
        SqliteConnection db(musicInfoDatabasePath());
        db.run("INSERT INTO artist(art_ID, art_name) VALUES (1, 'Stored Artist')", {}, {});
        db.run("INSERT INTO album(abm_ID, abm_artID, abm_title) VALUES (1, 1, 'Stored Album')", {}, {});
        db.run("INSERT INTO music(mus_ID, mus_abmID, mus_artID, mus_title) VALUES (1, 1, 1, ?)", {title}, {});
        // The path is stored as databaseForm gives it, the form the later read has to match.
        db.run("INSERT INTO musicTrack(mt_musID, mt_path, mt_start) VALUES (1, ?, -1)", {databaseForm(kTagged)}, {});
    }
};

}  // namespace

TEST_F(ItemTags, AddingReadsTagsAndTheDatabaseMerges) {
    enableTagReadingOnAdd();
    Playlist list;
    ASSERT_EQ(list.addPath(kTagged), 0);
    EXPECT_EQ(list.itemAt(0).title, "Morning Light");
    EXPECT_EQ(list.itemAt(0).artist, "The Testers");
    EXPECT_EQ(list.itemAt(0).media_type, kMediaTypeMp3);

    storeRecord("Stored Title");
    // With false the stored title and album win over the file's tags; with true the file's tags
    // win.
    for (const bool preferTags : {false, true}) {
        SCOPED_TRACE(preferTags);
        settings().musicTagInfo = preferTags;
        MediaItem item;
        item.path = kTagged;
        readTags(item, nullptr);
        EXPECT_EQ(item.title, preferTags ? "Morning Light" : "Stored Title");
        EXPECT_EQ(item.album, preferTags ? "Fixture Songs" : "Stored Album");
    }
    settings().musicTagInfo = false;
    setTagReader(nullptr);
}

TEST_F(ItemTags, StartingAnUnknownTrackAsksForALookup) {
    struct Sink final : TagPictureSink {};
    Sink sink;
    resetLookupQueue();
    setLookupActive(true);
    const std::string host = settings().musicInfoHost;
    settings().musicInfoHost = "127.0.0.1:9";
    MediaItem item;
    item.path = kTagged;
    readTags(item, nullptr);  // adding: never looks up
    EXPECT_TRUE(lookupQueue().empty());
    // The only difference from the read above is the sink, so a non-null sink is what makes an
    // unknown track queue a request.
    readTags(item, &sink);
    settings().musicInfoHost = host;
    setLookupActive(false);
    ASSERT_EQ(lookupQueue().size(), 1u);
    EXPECT_EQ(lookupQueue()[0].title, "Morning Light");
    resetLookupQueue();
}

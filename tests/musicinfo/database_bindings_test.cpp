/*
 * Runs the lyric store and the tag source against the databases the fixture sets up, following an
 * offset from save to load and a lookup request into the queue.
 */
#include "musicinfo/database_bindings.h"

#include <gtest/gtest.h>

#include "core/settings.h"
#include "musicinfo/lookup_queue.h"
#include "musicinfo_fixture.h"

using DatabaseBindings = MusicInfoTest;

TEST_F(DatabaseBindings, LyricStoreAndTagSourceReachTheRealDatabases) {
    DatabaseLyricStore& store = databaseLyricStore();
    EXPECT_FALSE(store.loadLyricOffset("/music/a.mp3", -1).has_value());
    store.saveLyricOffset("/music/a.mp3", -1, -250);
    // Saved as /music/a.mp3 and read as /Music/A.mp3: letter case must not separate the two.
    EXPECT_EQ(store.loadLyricOffset("/Music/A.mp3", -1), std::optional<std::int32_t>(-250));
    EXPECT_FALSE(store.loadLyricText("/music/a.mp3", -1).has_value());

    TagTrackInfo info;
    EXPECT_FALSE(databaseTagInfoSource().loadTrackInfo("/music/a.mp3", -1, info));
    resetLookupQueue();
    setLookupActive(true);
    const std::string host = settings().musicInfoHost;
    settings().musicInfoHost = "127.0.0.1:9";
    databaseTagInfoSource().requestLookup("/music/a.mp3", -1, "Album", "Artist", "Title");
    // The queue is captured and the host restored before the ASSERT, which would leave the test
    // early on failure.
    const auto queued = lookupQueue();
    settings().musicInfoHost = host;
    setLookupActive(false);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].title, "Title");
    resetLookupQueue();
}

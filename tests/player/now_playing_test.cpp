#include "player/now_playing.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "musicinfo/database_bindings.h"
#include "musicinfo/musicinfo_fixture.h"
#include "musicinfo/track_signals.h"

using NowPlayingTest = MusicInfoTest;

TEST_F(NowPlayingTest, RatingsLyricsAndTheCurrentTrack) {
    const std::string song = m_folder.file("song.flac");
    std::filesystem::copy_file(sourcePath("tests/fixtures/streams/tone.flac"), song);
    writeBytes(m_folder.file("song.lrc"), "[00:00.00]first line\n[00:01.00]second line\n");
    MediaItem a;
    a.path = song;
    MediaItem b;
    b.path = m_folder.file("other.flac");
    std::filesystem::copy_file(song, b.path);
    saveRating(b.path, -1, 4);

    LyricModel lyrics(&databaseLyricStore());
    NowPlaying now(lyrics);
    now.makeCurrent(a);
    EXPECT_TRUE(trackSignals().isCurrent(song, -1));
    ASSERT_EQ(lyrics.lines().size(), 2u);
    EXPECT_EQ(now.rating(), 0);
    now.setRating(3);

    now.makeCurrent(b);  // stores a's changed rating, loads b's
    int stored = 0;
    ASSERT_TRUE(loadRating(song, -1, stored));
    EXPECT_EQ(stored, 3);
    EXPECT_EQ(now.rating(), 4);
    EXPECT_TRUE(lyrics.lines().empty());

    // New lyrics for the current track arrive: they are read in the
    // background, off the tick, and taken in by the lyric model's poll.
    writeBytes(m_folder.file("other.lrc"), "[00:00.50]arrived\n");
    trackSignals().set(TrackSignals::lyricsReady, b.path, -1);
    now.pollLyricsReady();
    lyrics.finishLoading();
    ASSERT_EQ(lyrics.lines().size(), 1u);
    EXPECT_TRUE(trackSignals().isEmpty(TrackSignals::lyricsReady));
}

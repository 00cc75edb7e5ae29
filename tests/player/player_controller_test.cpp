/*
 * Drives the player controller through whole playlists on a fake graph and a fake clock, so
 * playback, fades and stalls run without sound or waiting. Each tick moves the clock by 40 ms,
 * advances the graph by the same time and then lets the controller react; the tests read the
 * results from the graph's records of opened paths, seeks, volumes and runs. Positions and
 * durations are in 100-ns units, CUE times in hundredths of a second and remote seeks in
 * microseconds. The records pile up over a test, so tests clear them before the stretch they want
 * to examine.
 */
#include "player/player_controller.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/fake_playback_graph.h"

namespace {

MediaItem fileItem(const std::string& path) {
    MediaItem item;
    item.path = path;
    return item;
}

// Times are hundredths of a second within the file, so 1000 is 10 s, or 100000000 in graph units.
// An end of 0 means no end is given and the track runs to the end of the file.
MediaItem cueItem(const std::string& path, int begin, int end) {
    MediaItem item = fileItem(path);
    item.time_begin = begin;
    item.time_end = end;
    return item;
}

// Fixture with an empty playlist already attached to the controller. Tests append items, give
// their paths a duration in the fake graph, start one and tick.
class ControllerTest : public ::testing::Test {
protected:
    ControllerTest() : controller(graph, clock) {
        controller.setPlaylist(&list);
        // A counter instead of a random generator: the draws are 0, 1, 2 and so on, which makes
        // every random-order test repeatable.
        controller.setRandomSource([this] { return nextRandom++; });
        controller.setVolume(75);
        // setVolume above sends a value to the graph. It is dropped so that tests see only the
        // volumes they cause.
        graph.volumes.clear();
    }

    // Numbering starts at 0 on each call, so a second call after list.clear() yields the same
    // paths again. The duration is in 100-ns units, 10000000 to the second.
    void addFiles(int n, std::int64_t seconds = 1) {
        for (int i = 0; i < n; ++i) {
            const std::string path = "/music/" + std::to_string(i) + ".mp3";
            list.append(fileItem(path));
            graph.durations[path] = seconds * 10000000;
        }
    }

    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // Clock and graph advance by the same 40 ms, 400000 units of 100 ns, before the
            // controller looks at them.
            clock.now += 40;
            graph.advanceTime(400000);
            controller.tick();
        }
    }

    // Ticks until nothing plays (at most `limit` ticks); returns the paths opened.
    std::vector<std::string> playOut(int limit = 2000) {
        // Either flag keeps the loop going, so it ends only once the graph has stopped and the
        // controller has taken note of it. The default limit of 2000 ticks is 80 s of fake time
        // and keeps a list that never ends from hanging the test.
        for (int i = 0; i < limit && (graph.running || controller.wasRunning); ++i) {
            tick();
        }
        return graph.opened;
    }

    // The controller is built on the graph and clock and is given a pointer to the list. Declared
    // after all three, it is constructed later and destroyed earlier than they are.
    FakeClock clock;
    FakeGraph graph;
    Playlist list;
    PlayerController controller;
    unsigned nextRandom = 0;
};

}  // namespace

TEST(PlayerControllerVolume, Mapping) {
    // The values fit 0.4 * (100 - volume)^2 below zero: 75 gives 0.4 * 625 = 250 and 1 gives 3920.
    // Volume 0 breaks from the curve, which would give 4000, and goes to -10000. Values outside 0
    // to 100 act as the nearest end.
    const std::pair<int, int> cases[] = {{100, 0},    {75, -250},   {50, -1000}, {1, -3920},
                                         {0, -10000}, {-5, -10000}, {250, 0}};
    for (const auto& [volume, hundredths] : cases) {
        EXPECT_EQ(PlayerController::mappedVolume(volume), hundredths) << volume;
    }
}

TEST_F(ControllerTest, SequentialOrderStopsOrWraps) {
    for (const int repeat : {0, 1}) {
        SCOPED_TRACE(repeat);
        // The second round uses the same paths, so entries left from the first would satisfy its
        // checks.
        graph.opened.clear();
        addFiles(3);
        controller.repeat = repeat;
        ASSERT_TRUE(controller.playItem(0));
        if (repeat == 0) {
            EXPECT_EQ(playOut(), (std::vector<std::string>{"/music/0.mp3", "/music/1.mp3", "/music/2.mp3"}));
            EXPECT_FALSE(graph.exists);
            EXPECT_TRUE(controller.stoppedByUser);
        } else {
            // With repeat on, the list never finishes. The loop stops at the fourth opening, the
            // wrap to item 0, or after 16 s of fake time.
            for (int i = 0; i < 400 && graph.opened.size() < 4; ++i) {
                tick();
            }
            EXPECT_EQ(graph.opened,
                      (std::vector<std::string>{"/music/0.mp3", "/music/1.mp3", "/music/2.mp3", "/music/0.mp3"}));
        }
        controller.closeMedia();
        list.clear();
    }
}

TEST_F(ControllerTest, RandomWithoutRepeatPlaysEachOnceThenStops) {
    addFiles(3);
    controller.random = true;
    ASSERT_TRUE(controller.playItem(1));
    const auto played = playOut();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(std::set<std::string>(played.begin(), played.end()).size(), 3u);
    EXPECT_FALSE(graph.exists);
    for (int i = 0; i < list.count(); ++i) {
        // The marks of what has been played are back to 0 once the list has run out, although each
        // item played.
        EXPECT_EQ(list.itemAt(i).last_played, 0u);
    }
}

TEST_F(ControllerTest, RandomWithRepeatNeverRepeatsTheCurrentItem) {
    addFiles(3);
    controller.random = true;
    controller.repeat = 1;
    ASSERT_TRUE(controller.playItem(0));
    for (int i = 0; i < 4000 && graph.opened.size() < 20; ++i) {
        tick();
    }
    ASSERT_GE(graph.opened.size(), 20u);
    for (std::size_t i = 1; i < graph.opened.size(); ++i) {
        // Covers the borders between cycles too, where the last item of one round could otherwise
        // be drawn first in the next.
        EXPECT_NE(graph.opened[i], graph.opened[i - 1]) << i;
    }
    // Within each cycle of three, every item plays.
    EXPECT_EQ(std::set<std::string>(graph.opened.begin(), graph.opened.begin() + 3).size(), 3u);
}

TEST_F(ControllerTest, RandomWithOneItemReplaysIt) {
    addFiles(1);
    controller.random = true;
    controller.repeat = 1;
    ASSERT_TRUE(controller.playItem(0));
    for (int i = 0; i < 200 && graph.opened.size() < 3; ++i) {
        tick();
    }
    // The rule against repeating the current item has to give way when there is no other, or
    // playback would stop after one pass.
    EXPECT_EQ(graph.opened.size(), 3u);
}

TEST_F(ControllerTest, RepeatCurrentRestartsAtTheTrackStart) {
    list.append(cueItem("/music/album.flac", 1000, 1100));  // 10.00 s .. 11.00 s
    graph.durations["/music/album.flac"] = 600000000;
    controller.repeat = 2;
    ASSERT_TRUE(controller.playItem(0));
    // Starting the track seeks to 10 s, since 1000 hundredths are 100000000 units.
    EXPECT_EQ(graph.seeks, (std::vector<std::int64_t>{100000000}));
    for (int i = 0; i < 200 && graph.seeks.size() < 2; ++i) {
        tick();
    }
    // The track is over at its own end, 11 s, though the file lasts 60 s. The restart goes to the
    // track's start and not to the start of the file.
    EXPECT_EQ(graph.seeks, (std::vector<std::int64_t>{100000000, 100000000}));
    EXPECT_EQ(graph.opened.size(), 2u);  // the same item, opened again
}

TEST_F(ControllerTest, ConsecutiveTracksOfOneFileNeedNoSeekNorDip) {
    list.append(cueItem("/music/album.flac", 0, 100));
    list.append(cueItem("/music/album.flac", 100, 250));
    list.append(cueItem("/music/other.flac", 0, 100));
    graph.durations["/music/album.flac"] = 25000000;
    graph.durations["/music/other.flac"] = 10000000;
    ASSERT_TRUE(controller.playItem(0));
    tick(40);  // well past the fade-in, into the first second
    graph.volumes.clear();
    for (int i = 0; i < 100 && list.playingPosition() == 0; ++i) {
        tick();
    }
    EXPECT_EQ(list.playingPosition(), 1);
    EXPECT_EQ(graph.opened.size(), 1u);
    EXPECT_EQ(graph.seeks, (std::vector<std::int64_t>{0}));  // only the first track's start
    EXPECT_TRUE(graph.volumes.empty());                      // no dip between them
    // The second track runs from 100 to 250 hundredths, so 1.5 s. The length must change with the
    // track even though the file stays open.
    EXPECT_EQ(controller.itemLength, 15000000);
    // A track of another file always starts at its own start.
    for (int i = 0; i < 200 && list.playingPosition() == 1; ++i) {
        tick();
    }
    EXPECT_EQ(list.playingPosition(), 2);
    EXPECT_EQ(graph.opened.back(), "/music/other.flac");
    EXPECT_EQ(graph.seeks.back(), 0);
}

TEST_F(ControllerTest, LastCueTrackWithoutEndLastsToTheEndOfTheFile) {
    list.append(cueItem("/music/album.flac", 2000, 0));
    graph.durations["/music/album.flac"] = 300000000;  // 30 s
    ASSERT_TRUE(controller.playItem(0));
    // The start is 20 s and the file lasts 30 s, which leaves 10 s. The same length goes into the
    // list item, there in whole seconds.
    EXPECT_EQ(controller.itemStart, 200000000);
    EXPECT_EQ(controller.itemLength, 100000000);
    EXPECT_EQ(list.itemAt(0).time, 10u);
}

TEST_F(ControllerTest, NextWhileHeldMovesTheSelectionOnly) {
    addFiles(3, 5);
    ASSERT_TRUE(controller.playItem(0));
    tick(30);
    controller.pause();
    // The pause takes effect only when its fade-out is through, so the state is checked after 30
    // ticks and not at once.
    tick(30);
    EXPECT_FALSE(controller.wasRunning);
    EXPECT_FALSE(graph.running);
    const int runsBefore = graph.runs;
    controller.next();
    tick(15);
    EXPECT_EQ(list.playingPosition(), 1);
    // An unchanged run count shows that the graph wasn't even started briefly while the selection
    // moved.
    EXPECT_EQ(graph.runs, runsBefore);
    EXPECT_FALSE(graph.running);
}

// A file that ends before its fade-in has finished: the list still ends
// (nothing fades on), and its length shows as a second, not as unknown.
TEST_F(ControllerTest, FilesShorterThanTheFadeInEndTheList) {
    list.append(fileItem("/music/short.mp3"));
    graph.durations["/music/short.mp3"] = 4000000;  // 0.4 s: ten ticks, the fade-in takes 21
    ASSERT_TRUE(controller.playItem(0));
    EXPECT_EQ(list.itemAt(0).time, 1u);
    EXPECT_EQ(PlayerController::shownSeconds(4000000), 1);
    // Zero remains 0 because it stands for an unknown length. Anything above zero but under a
    // second shows as 1, and longer times round down, so 2.9999999 s is 2.
    EXPECT_EQ(PlayerController::shownSeconds(0), 0);
    EXPECT_EQ(PlayerController::shownSeconds(29999999), 2);
    tick(40);
    EXPECT_FALSE(graph.exists);
    EXPECT_TRUE(controller.stoppedByUser);
    EXPECT_EQ(controller.fadeState, PlayerController::kNoFade);
}

TEST_F(ControllerTest, FailedItemsAreFlaggedAndSkipped) {
    int told = 0;
    PlayerViews views;
    views.nothingToPlay = [&told] { ++told; };
    controller.setViews(views);
    addFiles(3);
    // Without a duration the fake graph can't open the path, which stands for a missing or
    // unreadable file.
    graph.durations.erase("/music/1.mp3");
    ASSERT_TRUE(controller.playItem(0));
    // Item 1 is absent because the record holds only successful openings.
    EXPECT_EQ(playOut(), (std::vector<std::string>{"/music/0.mp3", "/music/2.mp3"}));
    EXPECT_TRUE(list.itemAt(1).open_failed);
    EXPECT_FALSE(controller.playItem(1));  // never opened again this run
    // One failure among playable items is passed over silently; the view is told only when the
    // search finds nothing at all.
    EXPECT_EQ(told, 0);

    // A list of which nothing opens says so.
    controller.closeMedia();
    list.clear();
    addFiles(2);
    graph.durations.clear();
    EXPECT_FALSE(controller.playFrom(0));
    EXPECT_GE(told, 1);
    EXPECT_TRUE(controller.stoppedByUser);
}

// A stream that opens and runs but never moves (a damaged file whose decoder
// delivers nothing) is skipped after three seconds, not played for ever.
TEST_F(ControllerTest, AnItemThatDoesNotMoveIsSkipped) {
    addFiles(3, 2);
    // A frozen path opens and runs but its position stands still, so unlike a failed opening it
    // does appear among the opened paths.
    graph.frozen.insert("/music/1.mp3");
    ASSERT_TRUE(controller.playItem(0));
    int ticks = 0;
    while (ticks < 2000 && (graph.running || controller.wasRunning)) {
        tick();
        ++ticks;
    }
    EXPECT_EQ(graph.opened, (std::vector<std::string>{"/music/0.mp3", "/music/1.mp3", "/music/2.mp3"}));
    EXPECT_TRUE(list.itemAt(1).open_failed);
    EXPECT_FALSE(list.itemAt(2).open_failed);
    // Two tracks of 2 s and one of standing still: about 7 s of 40-ms ticks.
    EXPECT_LT(ticks, 200);

    // Time that passes without ticks (a suspended machine) is no stall.
    graph.frozen.insert("/music/2.mp3");
    ASSERT_TRUE(controller.playItem(2));
    tick(2);
    // The clock jumps by 60 s, far past the three-second limit, with a single tick after it. Only
    // standing still while ticks arrive may count, or every wake-up would skip the track.
    clock.now += 60000;
    controller.tick();
    EXPECT_TRUE(controller.wasRunning);
    EXPECT_FALSE(list.itemAt(2).open_failed);
}

// Remote controls may send any 64-bit value; the arithmetic saturates.
TEST_F(ControllerTest, RemoteSeeksSaturateAndKeepToTheItem) {
    list.append(cueItem("/music/album.flac", 1000, 3000));  // 10 s .. 30 s of the file
    graph.durations["/music/album.flac"] = 600000000;
    ASSERT_TRUE(controller.playItem(0));
    // Five ticks of 40 ms put the graph at 10.2 s of the file. The cases then run in order, each
    // starting where the one before it left the position.
    tick(5);
    const struct {
        const char* name;
        bool relative;
        std::int64_t us;
        std::int64_t position;  // where the graph is afterwards, 100-ns units
        bool next;
    } cases[] = {
        {"seek forward 5 s from 10.2 s", true, 5000000, 152000000, false},
        {"seek back far", true, -3600000000, 100000000, false},
        {"seek by INT64_MAX acts as next", true, INT64_MAX, 100000000, true},
        {"seek by INT64_MIN goes to the start", true, INT64_MIN, 100000000, false},
        {"set 2 s", false, 2000000, 120000000, false},
        {"set INT64_MAX is ignored", false, INT64_MAX, 120000000, false},
        {"set beyond the length is ignored", false, 20000001, 120000000, false},
        {"set negative is ignored", false, -1, 120000000, false},
    };
    // Set positions count from the start of the track: 2 s lands at 12 s of the file. The track is
    // 20 s long, so 20000001 microseconds is the smallest value beyond its end. INT64_MAX as a
    // relative seek leaves the position alone and starts the fade to the next item.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the fade-in still running after five ticks and the fade to the next item that an
        // earlier case starts, so the last check sees only this case's effect.
        controller.fadeState = PlayerController::kNoFade;
        if (c.relative) {
            controller.seekByMicroseconds(c.us);
        } else {
            controller.setPositionMicroseconds(c.us);
        }
        EXPECT_EQ(graph.position, c.position);
        EXPECT_EQ(controller.fadeState == PlayerController::kFadeToNext, c.next);
    }
}

TEST_F(ControllerTest, VolumeAndMute) {
    controller.setVolume(0);
    controller.setVolume(40);
    controller.toggleMute();
    EXPECT_TRUE(controller.mute);
    controller.toggleMute();
    EXPECT_FALSE(controller.mute);
    // Muting sends the silent value but keeps the setting, so unmuting returns to volume 40: 0.4 *
    // 60 * 60 = 1440.
    EXPECT_EQ(graph.volumes, (std::vector<int>{-10000, -1440, -10000, -1440}));
    controller.volumeStep(-3);
    // A step is two points: three steps down from 40 give 34.
    EXPECT_EQ(controller.volume, 34);
}

TEST_F(ControllerTest, FadesSendTheTableValues) {
    addFiles(1, 60);
    ASSERT_TRUE(controller.playItem(0));
    EXPECT_EQ(graph.volumes, (std::vector<int>{-10000}));
    graph.volumes.clear();
    tick();  // the graph starts running; fade-in waits for that
    tick(22);
    std::vector<int> fadeIn;
    for (int k = 19; k >= -1; --k) {
        // The offset shrinks with the square of the counter, from -3860 at 19 to -250 at 0. The
        // last step, at -1, squares to 1 and gives -260.
        fadeIn.push_back(-250 - 10 * k * k);
    }
    EXPECT_EQ(graph.volumes, fadeIn);  // 21 steps, ending at -260
    EXPECT_EQ(controller.fadeState, PlayerController::kNoFade);
    EXPECT_EQ(controller.fadeCounter, -1);

    graph.volumes.clear();
    controller.pause();
    // Pausing only arms the fade-out; the graph keeps running until the counter has run down.
    EXPECT_EQ(controller.fadeCounter, 21);
    tick(23);
    std::vector<int> fadeOut;
    for (int k = 20; k >= -1; --k) {
        // 22 values, starting at the full -250 for 20 and falling to -4660 for -1, after which the
        // graph is held.
        fadeOut.push_back(-250 - 10 * (20 - k) * (20 - k));
    }
    EXPECT_EQ(graph.volumes, fadeOut);
    EXPECT_FALSE(graph.running);
    EXPECT_FALSE(controller.wasRunning);

    // Seeking while held jumps at once, without a fade.
    std::vector<std::int64_t> seeked;
    PlayerViews views;
    views.seeked = [&seeked](std::int64_t offset) { seeked.push_back(offset); };
    controller.setViews(std::move(views));
    graph.volumes.clear();
    // 50 of 300 is a sixth, and a sixth of 60 s is 10 s.
    controller.seekFraction(50, 300);  // a sixth of 60 s
    EXPECT_EQ(graph.seeks.back(), 100000000);
    EXPECT_EQ(controller.fadeState, PlayerController::kNoFade);
    EXPECT_TRUE(graph.volumes.empty());

    // Playing again fades in; seeking while playing fades out over 7 steps first.
    controller.play(true);
    tick(25);
    graph.volumes.clear();
    controller.seekFraction(150, 300);
    tick(9);
    // More volumes may follow the fade-out once the jump is made, so at least eight are required
    // and only the first eight are compared.
    ASSERT_GE(graph.volumes.size(), 8u);
    for (int k = 6, i = 0; k >= -1; --k, ++i) {
        // The steeper curve for seeking: -295 at the first step, -3130 at the eighth, when the
        // counter is -1.
        EXPECT_EQ(graph.volumes[static_cast<std::size_t>(i)], -250 - 45 * (7 - k) * (7 - k)) << k;
    }
    EXPECT_EQ(graph.seeks.back(), 300000000);
    // Remote controls hear of both jumps, and only once each.
    EXPECT_EQ(seeked, (std::vector<std::int64_t>{100000000, 300000000}));
}

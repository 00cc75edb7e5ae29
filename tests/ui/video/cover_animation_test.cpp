// The video window's cover display without a window: how a new set enters,
// how a set of several pictures cycles, which picture is drawn next, and
// what the cache holds (the picture and its reflection).
#include "ui/video/cover_animation.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A picture whose rows go from `top` to `bottom` in colour, so a mirrored
// copy can be told from a shifted one.
CImage32 rampPicture(int size, std::uint32_t top, std::uint32_t bottom) {
    CImage32 p;
    p.CreateImage(size, size, false);
    p.GradientFill(0, 0, size, size, top, bottom, true);
    return p;
}

int red(std::uint32_t c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

// Steps until the animation rests (at most `limit` steps); the phases it
// left, each once in order.
std::vector<int> runToRest(CoverAnimation& a, CoverSet& set, std::uint32_t& now, int limit = 200) {
    std::vector<int> phases;
    for (int i = 0; i < limit; ++i) {
        now += 40;
        const int phase = a.phase();
        if (!a.step(set, now)) {
            break;
        }
        // A step from rest that starts the cycle runs phase 5.
        if (phase != 0 && (phases.empty() || phases.back() != phase)) {
            phases.push_back(phase);
        }
        if (a.phase() == 0) {
            break;
        }
    }
    return phases;
}

TEST(CoverAnimation, ANewSetFadesInFromTheWholeAreaAndSettles) {
    CoverSet set;
    set.at(0) = rampPicture(384, 0xFFFF0000, 0xFF0000FF);
    CoverAnimation a;
    std::uint32_t now = 1000;
    a.showNewSet(set, 472, 230, now);
    // The largest square of the 472 x 230 area, centred, at counter 255.
    EXPECT_EQ(a.phase(), 1);
    EXPECT_EQ(a.counter(), 255);
    EXPECT_EQ(a.rect(), (CoverAnimation::Rect{121, 0, 230, 230}));
    EXPECT_TRUE(a.step(set, now += 40));
    EXPECT_EQ(a.counter(), 255 - (255 / 16 + 1));
    EXPECT_TRUE(a.overlapsLyrics());

    // Phase 3 moves an eighth of the way plus a pixel, never past the
    // resting place.
    while (a.phase() != 3) {
        a.step(set, now += 40);
    }
    a.step(set, now += 40);
    EXPECT_EQ(a.rect(),
              (CoverAnimation::Rect{121 - (105 / 8 + 1), 28 / 8 + 1, 230 - (134 / 8 + 1), 230 - (134 / 8 + 1)}));
    EXPECT_EQ(runToRest(a, set, now), (std::vector<int>{3, 4}));
    EXPECT_EQ(a.phase(), 0);
    EXPECT_EQ(a.rect(), CoverAnimation::Rect{});
    EXPECT_FALSE(a.overlapsLyrics());
    // A single picture never cycles.
    EXPECT_FALSE(a.step(set, now + 60000));
    EXPECT_EQ(set.shownIndex(), 0);
}

TEST(CoverAnimation, TheReflectionMirrorsThePicturesLowestRows) {
    CoverAnimation a;
    a.buildCache(rampPicture(96, 0xFFFF0000, 0xFF0000FF));
    const CImage32& cache = a.cache();
    ASSERT_EQ(cache.width, 192);
    ASSERT_EQ(cache.height, 96);
    // Row r of the reflection is row 95 - r of the picture (the rows right
    // below the picture come first), and it fades out downwards.
    for (int r = 0; r < CoverAnimation::kReflectionRows; r += 15) {
        SCOPED_TRACE(r);
        const std::uint32_t reflected = cache.GetPixel(96 + 48, r);
        const std::uint32_t original = cache.GetPixel(48, 95 - r);
        EXPECT_EQ(reflected & 0x00FFFFFF, original & 0x00FFFFFF);
        EXPECT_EQ(original >> 24, 0xFFu);
    }
    EXPECT_GT(cache.GetPixel(144, 0) >> 24, cache.GetPixel(144, 60) >> 24);
    // The picture's top is red, its bottom blue: the reflection starts blue.
    EXPECT_LT(red(cache.GetPixel(144, 0)), red(cache.GetPixel(144, 75)));
}

TEST(CoverAnimation, SeveralPicturesCycleEveryEightSecondsAtRest) {
    CoverSet set;
    for (std::uint32_t c : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}) {
        CImage32& image = set.at(set.count());
        image.CreateImage(192, 192, false);
        image.Fill(c);
    }
    CoverAnimation a;
    unsigned next = 0;
    a.setRandomSource([&next] { return next; });
    std::uint32_t now = 5000;
    a.showNewSet(set, 472, 230, now);
    ASSERT_EQ(runToRest(a, set, now), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FALSE(a.animating());
    EXPECT_FALSE(a.step(set, now + 7999));
    now += 8000;

    // The display darkens to 48, the next picture takes the cache, and it
    // brightens again; the shown index follows.
    struct Turn {
        unsigned random;
        int last;
        int picked;
    };
    const Turn turns[] = {{0, 0, 1}, {1, 1, 2}, {0, 2, 0}, {3, 0, 2}};
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.random);
        ASSERT_EQ(a.lastIndex(), t.last);
        next = t.random;
        EXPECT_EQ(runToRest(a, set, now), (std::vector<int>{5, 6, 7}));
        EXPECT_EQ(a.lastIndex(), t.picked);
        EXPECT_EQ(set.shownIndex(), t.picked);
        EXPECT_EQ((a.cache().GetPixel(48, 48) & 0xFF) > 0x80, t.picked == 2);
        now += 8000;
    }
}

TEST(CoverAnimation, HowANewSetEntersAndWhatPhaseSixPicks) {
    // The cycling display when a picture was shown before and the set does
    // not hold exactly one, else the single-picture display.
    struct Case {
        int before;
        int after;
        int phase;
    };
    for (const Case& c : {Case{0, 1, 1}, Case{0, 3, 1}, Case{1, 1, 1}, Case{1, 3, 5}, Case{2, 2, 5}, Case{2, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.before << " -> " << c.after);
        CoverSet set;
        CoverAnimation a;
        std::uint32_t now = 0;
        for (int i = 0; i < c.before; ++i) {
            set.at(i).CreateImage(8, 8, false);
        }
        a.showNewSet(set, 472, 230, now);
        runToRest(a, set, now);
        set.clear();
        for (int i = 0; i < c.after; ++i) {
            set.at(i).CreateImage(8, 8, false);
        }
        a.showNewSet(set, 472, 230, now);
        EXPECT_EQ(a.phase(), c.phase);
        EXPECT_EQ(set.shownIndex(), 0);
    }

    // A set that shrinks to one picture while it cycles: phase 6 picks that
    // picture again.
    CoverSet set;
    set.at(0).CreateImage(8, 8, false);
    set.at(0).Fill(0xFF102030);
    set.at(1).CreateImage(8, 8, false);
    CoverAnimation a;
    a.setRandomSource([] { return 7u; });
    std::uint32_t now = 0;
    a.showNewSet(set, 472, 230, now);
    runToRest(a, set, now);
    now += 8000;
    ASSERT_TRUE(a.step(set, now));
    ASSERT_EQ(a.phase(), 5);
    set.removeAt(1);
    while (a.phase() == 5) {
        a.step(set, now += 40);
    }
    a.step(set, now += 40);
    EXPECT_EQ(a.phase(), 7);
    EXPECT_EQ(a.lastIndex(), 0);
    EXPECT_EQ(set.shownIndex(), 0);
    EXPECT_TRUE(a.hasPicture());
}

}  // namespace

/*
 * Checks which effect the modifier keys choose, which child window hears a drag, and what a drag
 * source offers. A fake window system replaces the desktop: the tests call the native window's
 * drag events themselves and compare the returned effect with a log. Both targets write to that
 * one log, so it also shows the order of events between them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/drag_source.h"
#include "toolkit/drop_target.h"
#include "toolkit/window_base.h"
#include "toolkit/windows/fake_window_system.h"

namespace {

using ui::kDropEffectCopy;
using ui::kDropEffectLink;
using ui::kDropEffectMove;
using ui::kDropEffectNone;

// A child window that is a drop target and writes down what it heard.
struct Target : CWindowBase, CDropTarget {
    std::string name;
    // Has to be set before the first event, since note writes through it unchecked.
    std::vector<std::string>* log = nullptr;
    // Effect given back from enter, over and drop; a test changes it to see how the routing treats
    // the answer.
    std::uint32_t answer = kDropEffectCopy;

    // Logs the coordinates as the target receives them, so the expected texts also check the
    // translation from window to child.
    void note(const std::string& what, const DragEvent* event) {
        log->push_back(name + " " + what +
                       (event != nullptr ? " " + std::to_string(event->x) + "," + std::to_string(event->y) : ""));
    }
    void OnDragEnter(DragEvent& event) override {
        note("enter", &event);
        event.effect = answer;
    }
    void OnDragOver(DragEvent& event) override {
        note("over", &event);
        event.effect = answer;
    }
    void OnDragLeave() override { note("leave", nullptr); }
    void OnDrop(DragEvent& event) override {
        note("drop " + std::string(event.internal ? "internal " : "") + std::string(event.uriList), &event);
        event.effect = answer;
    }
};

// A window of 300 x 100 with targets A (0..99) and B (200..299); A holds a
// plain child (10..29) that has no target of its own.
struct DragRouting : ::testing::Test {
    // Declared before the windows, so it is in place when they are built and outlives them.
    ScopedFakeWindowSystem fake;
    CWindowBase root;
    Target a;
    Target b;
    CWindowBase plain;
    std::vector<std::string> log;
    FakeNativeWindow* native = nullptr;

    void SetUp() override {
        ToolkitStartup();
        root.SetRect(0, 0, 300, 100);
        ASSERT_TRUE(root.CreatePopup(nullptr, nullptr));
        root.Show();
        // Taken right after the root popup is shown; the tests send their drag events through this
        // window.
        native = &fake.last();
        for (Target* t : {&a, &b}) {
            t->log = &log;
            // Leaves 100..199 free of targets, which gives the tests a gap to drag across.
            t->SetRect(t == &a ? 0 : 200, 0, 100, 100);
            ASSERT_TRUE(t->CreateChild(&root));
            t->Show();
            t->RegisterDropTarget(t);
        }
        a.name = "A";
        b.name = "B";
        plain.SetRect(10, 10, 20, 20);
        ASSERT_TRUE(plain.CreateChild(&a));
        plain.Show();
    }
    // A drag at a point of the root window. Link is not among the effects allowed by default,
    // which the routing test relies on for its refused drop.
    ui::DragInfo at(int px, int py, std::uint32_t allowed = kDropEffectCopy | kDropEffectMove) {
        ui::DragInfo drag;
        drag.x = px;
        drag.y = py;
        drag.allowed = allowed;
        drag.uriList = "file:///m/a.flac\r\n";
        return drag;
    }
};

}  // namespace

TEST(DropEffect, ModifiersAgainstAllowedEffects) {
    const std::uint32_t both = kDropEffectCopy | kDropEffectMove;
    struct Case {
        std::uint32_t keys;
        std::uint32_t allowed;
        std::uint32_t effect;
    };
    // Without a key Move is preferred and Copy is the fallback. Ctrl insists on Copy and Shift on
    // Move: if that effect is not allowed the result is none, not the other one. The last row
    // shows that a held mouse button does not count as a modifier.
    const Case cases[] = {
        {0, both, kDropEffectMove},
        {0, kDropEffectCopy, kDropEffectCopy},
        {0, kDropEffectMove, kDropEffectMove},
        {0, kDropEffectLink, kDropEffectNone},
        {0, kDropEffectNone, kDropEffectNone},
        {kMkControl, both, kDropEffectCopy},
        {kMkControl, kDropEffectMove, kDropEffectNone},
        {kMkControl, kDropEffectCopy | kDropEffectLink, kDropEffectCopy},
        {kMkShift, both, kDropEffectMove},
        {kMkShift, kDropEffectCopy, kDropEffectNone},
        {kMkControl | kMkShift, both, kDropEffectCopy},  // Ctrl is asked first
        {kMkControl | kMkShift, kDropEffectMove, kDropEffectNone},
        {kMkLButton, kDropEffectCopy, kDropEffectCopy},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DropEffectFor(c.keys, c.allowed), c.effect) << "keys " << c.keys << " allowed " << c.allowed;
    }
}

TEST_F(DragRouting, TheTargetUnderThePointHearsEnterOverLeaveAndDrop) {
    EXPECT_TRUE(native->dragsAccepted);
    ui::NativeWindowEvents& events = native->events;
    EXPECT_EQ(events.nativeDragEnter(at(50, 50)), static_cast<int>(kDropEffectCopy));
    EXPECT_EQ(events.nativeDragOver(at(15, 15)), static_cast<int>(kDropEffectCopy));  // over A's plain child
    // Crossing into B makes A hear a leave and B an enter in place of an over. B is told x = 250 -
    // 200 = 50.
    EXPECT_EQ(events.nativeDragOver(at(250, 40)), static_cast<int>(kDropEffectCopy));
    EXPECT_EQ(events.nativeDragOver(at(150, 40)), -1);  // no target there
    b.answer = kDropEffectLink;                         // not allowed: nothing
    // B was left at the gap, so it hears a new enter before the drop. Its Link answer is not
    // allowed and is returned as none, though the drop itself still reaches it.
    EXPECT_EQ(events.nativeDragDrop(at(210, 5)), static_cast<int>(kDropEffectNone));
    EXPECT_EQ(log, (std::vector<std::string>{"A enter 50,50", "A over 15,15", "A leave", "B enter 50,40", "B leave",
                                             "B enter 10,5", "B drop file:///m/a.flac\r\n 10,5"}));
}

TEST_F(DragRouting, EscapeReEnteringAndATargetClosingChangeNothing) {
    ui::NativeWindowEvents& events = native->events;
    events.nativeDragEnter(at(50, 50));
    events.nativeDragLeave();  // Escape, or the pointer left the window
    events.nativeDragEnter(at(60, 50));
    a.DestroyPlatformWindow();  // closes mid-drag
    // With A destroyed the point has no target, and the log below shows that A heard no leave for
    // it.
    EXPECT_EQ(events.nativeDragOver(at(60, 50)), -1);
    events.nativeDragLeave();
    // A drop with no target under it returns -1 and adds nothing to the log.
    EXPECT_EQ(events.nativeDragDrop(at(60, 50)), -1);
    EXPECT_EQ(log, (std::vector<std::string>{"A enter 50,50", "A leave", "A enter 60,50"}));
}

TEST(DragSource, OffersRowsFilesAndPathsOnly) {
    ScopedFakeWindowSystem fake;
    ToolkitStartup();
    CWindowBase window;
    window.SetRect(0, 0, 100, 100);
    ASSERT_TRUE(window.CreatePopup(nullptr, nullptr));
    FakeNativeWindow& native = fake.last();

    CDragSource source;
    source.rows = {2, 5};
    // The repeated path must be offered once, and its space becomes %20 in the URI list but stays
    // as it is in plain text.
    source.paths = {"/m/a b.flac", "/m/a b.flac", "/m/c.mp3"};
    source.allowed = kDropEffectMove | kDropEffectCopy;
    EXPECT_EQ(CDragSource::Formats(), (std::vector<std::string>{kRowsFormat, "text/uri-list", "text/plain"}));
    EXPECT_EQ(source.Data("text/uri-list"), "file:///m/a%20b.flac\r\nfile:///m/c.mp3\r\n");
    EXPECT_EQ(source.Data("text/plain"), "/m/a b.flac\n/m/c.mp3\n");
    EXPECT_EQ(source.Data("application/octet-stream"), std::nullopt);
    // Format names are matched with their case.
    EXPECT_EQ(source.Data("TEXT/PLAIN"), std::nullopt);

    const CDragSource* during = nullptr;
    // Runs while DoDragDrop is still under way, the one time Current() should name the source. Its
    // return value becomes the result of the drag.
    native.onDrag = [&](const ui::DragOffer&) {
        during = CDragSource::Current();
        return kDropEffectMove;
    };
    EXPECT_EQ(source.DoDragDrop(window), kDropEffectMove);
    EXPECT_EQ(during, &source);
    EXPECT_EQ(CDragSource::Current(), nullptr);
    ASSERT_EQ(native.offers.size(), 1u);
    // A copy, because the second drag below adds to offers and could leave a reference dangling.
    const ui::DragOffer offer = native.offers[0];
    EXPECT_EQ(offer.internalFormat, kRowsFormat);
    EXPECT_EQ(offer.internalEffects, kDropEffectMove | kDropEffectCopy);
    ASSERT_EQ(offer.formats.size(), 3u);
    // Index 1 is the URI list, following the order that Formats() gives.
    EXPECT_EQ(offer.formats[1].second, *source.Data("text/uri-list"));
    // Each drag names itself differently, so an old drag's data is not this one's.
    source.DoDragDrop(window);
    EXPECT_NE(native.offers[1].formats[0].second, offer.formats[0].second);
}

// Drags through Qt's delivery to a real window: what a drop target sees of
// another program's files, of another Lumisto's rows and of this process's
// own drag, and how its answer reaches Qt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/test_hooks.h"
#include "support/offscreen_application.h"
#include "toolkit/drag_source.h"
#include "toolkit/drop_target.h"
#include "toolkit/window_base.h"

namespace {

using ui::kDropEffectCopy;
using ui::kDropEffectMove;
using ui::kDropEffectNone;
using ui::testhooks::DragPhase;
using Data = std::vector<std::pair<std::string, std::string>>;

// The window behind the target. It records file drops that reach the window itself, one list of
// paths for each message.
struct Root : CWindowBase {
    std::vector<std::vector<std::string>> dropped;
    MessageResult WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override {
        if (message == kMsgDropFiles) {
            // The message carries a pointer to the list in wparam; the list is copied so that a
            // test can read it afterwards.
            dropped.push_back(*reinterpret_cast<const std::vector<std::string>*>(wparam));
            return 0;
        }
        return CWindowBase::WindowProc(message, wparam, lparam);
    }
};

// Takes what the modifier rule gives and keeps the last event it saw.
struct Target : CWindowBase, CDropTarget {
    DragEvent last;
    std::string uriList;
    std::vector<std::string> heard;
    void take(DragEvent& event, const char* what) {
        heard.push_back(what);
        // The answer travels back in the event: what is set here decides the effect that send
        // returns.
        event.effect = DropEffectFor(event.keys, event.allowed);
        last = event;
        // The bytes are copied into a string of the target's own and the field in last is emptied,
        // so tests read uriList and not last.uriList.
        uriList = std::string(event.uriList);
        last.uriList = {};
    }
    void OnDragEnter(DragEvent& event) override { take(event, "enter"); }
    void OnDragOver(DragEvent& event) override { take(event, "over"); }
    // Leaving brings no event, so last keeps what the previous one said.
    void OnDragLeave() override { heard.push_back("leave"); }
    void OnDrop(DragEvent& event) override { take(event, "drop"); }
};

// A window of 300 x 100 whose left half is a drop target.
struct QtDrags : ::testing::Test {
    Root root;
    Target target;
    // The order counts: the application and toolkit come first, then the window, then its child,
    // which is registered as a drop target once it exists.
    void SetUp() override {
        offscreenApplication();
        ToolkitStartup();
        root.SetRect(20, 20, 300, 100);
        ASSERT_TRUE(root.CreatePopup(nullptr, nullptr));
        root.ResizeCanvas();
        root.Show();
        target.SetRect(0, 0, 150, 100);
        ASSERT_TRUE(target.CreateChild(&root));
        target.Show();
        target.RegisterDropTarget(&target);
        // Lets pending window messages run before a test sends its first drag.
        CWindowBase::PumpMessages();
    }
    // Sends one drag event at height 40, so px alone picks the receiver: below 150 the target,
    // from 150 on the bare window. Returns the effect that Qt was given as the answer.
    std::uint32_t send(DragPhase phase, int px, std::uint32_t keys, const Data& data,
                       std::uint32_t allowed = kDropEffectCopy | kDropEffectMove) {
        return ui::testhooks::sendDrag(*root.surface, phase, px, 40, keys, data, allowed);
    }
};

}  // namespace

TEST_F(QtDrags, AnotherProgramsFilesReachTheTargetAsTheirOwnBytes) {
    // %E9 is a single Latin-1 byte and %C3%A9 a UTF-8 pair. Decoding the list as text and encoding
    // it again could change the first, so the target must get the escapes as they were sent.
    const Data files = {{"text/uri-list", "file:///m/%E9t%C3%A9%20%23.flac\r\nfile:///m/b.mp3\r\n"}};
    // With no key held and both effects allowed, the rule picks move.
    EXPECT_EQ(send(DragPhase::Enter, 50, 0, files), kDropEffectMove);
    EXPECT_FALSE(target.last.internal);
    EXPECT_EQ(target.last.allowed, kDropEffectCopy | kDropEffectMove);
    EXPECT_EQ(target.last.x, 50);
    EXPECT_EQ(send(DragPhase::Move, 60, kMkControl, files), kDropEffectCopy);
    // Shift asks for a move, which a source offering only copies does not allow, so the answer is
    // none.
    EXPECT_EQ(send(DragPhase::Move, 60, kMkShift, files, kDropEffectCopy), kDropEffectNone);
    EXPECT_EQ(send(DragPhase::Drop, 70, 0, files), kDropEffectMove);
    EXPECT_EQ(target.uriList, files[0].second);
    EXPECT_EQ(target.heard, (std::vector<std::string>{"enter", "over", "over", "drop"}));
    // The target took the drop, so the window gets no file message as well.
    EXPECT_TRUE(root.dropped.empty());
}

TEST_F(QtDrags, RowsOfAnotherDragAreNotThisProcesssOwn) {
    // The format is the same one this process uses for its rows; only the content tells the two
    // drags apart.
    const Data theirs = {{kRowsFormat, "lumisto-rows pid=1 drag=1 rows=2"}, {"text/uri-list", "file:///m/a.flac\r\n"}};
    // What another Lumisto offers: copy only.
    EXPECT_EQ(send(DragPhase::Enter, 50, 0, theirs, kDropEffectCopy), kDropEffectCopy);
    EXPECT_FALSE(target.last.internal);
    // Nor while this process drags rows of its own.
    ui::DragOffer mine;
    mine.internalFormat = kRowsFormat;
    mine.formats = {{kRowsFormat, "lumisto-rows pid=2 drag=9 rows=1"}};
    // A drag of this process is under way, but the data sent (pid=1 drag=1) differs from its offer
    // (pid=2 drag=9), so the event still counts as foreign.
    ui::testhooks::duringInternalDrag(mine, [&] { send(DragPhase::Move, 50, 0, theirs, kDropEffectCopy); });
    EXPECT_FALSE(target.last.internal);
    EXPECT_EQ(target.last.allowed, kDropEffectCopy);
}

TEST_F(QtDrags, ThisProcesssOwnRowsChooseAmongTheirOwnEffects) {
    ui::DragOffer offer;
    offer.internalFormat = kRowsFormat;
    // These are the effects the target is to see, wider than the copy that Qt is told about below.
    offer.internalEffects = kDropEffectCopy | kDropEffectMove;
    offer.formats = {{kRowsFormat, "lumisto-rows pid=2 drag=3 rows=4"}, {"text/uri-list", "file:///m/a.flac\r\n"}};
    std::uint32_t enterAnswer = kDropEffectNone;
    std::uint32_t dropAnswer = kDropEffectNone;
    // Qt itself was offered copy only.
    const std::uint32_t taken = ui::testhooks::duringInternalDrag(offer, [&] {
        // Sending exactly the offer's own formats is what makes the drag count as internal.
        enterAnswer = send(DragPhase::Enter, 50, 0, offer.formats, kDropEffectCopy);
        dropAnswer = send(DragPhase::Drop, 50, 0, offer.formats, kDropEffectCopy);
    });
    EXPECT_TRUE(target.last.internal);
    EXPECT_EQ(target.last.allowed, kDropEffectCopy | kDropEffectMove);
    // Qt hears copy, the only effect it was offered, although the target chose move.
    EXPECT_EQ(enterAnswer, kDropEffectCopy);
    EXPECT_EQ(dropAnswer, kDropEffectCopy);
    // The source learns the real choice, move, from the result of the drag and not from Qt's
    // answer.
    EXPECT_EQ(taken, kDropEffectMove);
}

TEST_F(QtDrags, OutsideTheTargetsTheWindowsFileDropsApply) {
    const Data files = {{"text/uri-list", "file:///m/a.flac\r\n"}};
    send(DragPhase::Enter, 50, 0, files);
    // Position 200 is past the target's edge at 150, so the target hears a leave and the window
    // itself is asked.
    EXPECT_EQ(send(DragPhase::Move, 200, 0, files), kDropEffectNone);  // no file drops taken here
    EXPECT_EQ(target.heard, (std::vector<std::string>{"enter", "leave"}));
    root.AcceptFiles(true);
    EXPECT_NE(send(DragPhase::Move, 200, 0, files), kDropEffectNone);
    send(DragPhase::Drop, 200, 0, files);
    EXPECT_EQ(root.dropped, (std::vector<std::vector<std::string>>{{"/m/a.flac"}}));
    send(DragPhase::Enter, 50, 0, files);
    send(DragPhase::Leave, 50, 0, files);  // Escape, or the pointer left the window
    // A drag that ends without a drop must still tell the target to let go.
    EXPECT_EQ(target.heard.back(), "leave");
    EXPECT_TRUE(target.Exists());
}

TEST_F(QtDrags, ADragStartedWhereNothingTakesItEndsWithNoEffect) {
    CDragSource source;
    source.rows = {0};
    source.paths = {"/m/a.flac"};
    EXPECT_EQ(source.DoDragDrop(target), kDropEffectNone);
    // Once DoDragDrop has returned, no drag may remain registered as the current one.
    EXPECT_EQ(CDragSource::Current(), nullptr);
}

// The main window on the offscreen platform: mouse input through Qt's own
// delivery, pixels read back from what the window shows, ticks driven by
// the test.

#include <cstdlib>
#include <filesystem>

#include "player_fixture.h"
#include "core/i18n.h"
#include "ui/player/player_keys.h"
#include "support/test_support.h"

namespace player_test {

using ui::testhooks::MouseAction;

bool PlayerFixture::showsPiece(const CImage32& piece, int x, int y) {
    int compared = 0;
    for (int row = 0; row < piece.height; ++row) {
        for (int col = 0; col < piece.width; ++col) {
            const std::uint32_t p = piece.GetPixel(col, row);
            if ((p >> 24) != 0xFF) {
                continue;
            }
            ++compared;
            if ((shown(x + col, y + row) & 0xFFFFFF) != (p & 0xFFFFFF)) {
                return false;
            }
        }
    }
    return compared > 0;
}

namespace {

CImage32 sheetPiece(const ImageRect& rect) {
    return cutPiece(gearImage, rect);
}

// Reads the time text off the shown window, glyph by glyph from the right
// edge. A glyph matches a cell when its inked pixels show light (at least
// half the glyph's blended value) and its empty pixels show the dark display
// area; of the matching glyphs the one with the most ink wins.
std::string readTimeText(const std::function<std::uint32_t(int, int)>& shownAt, int right, int top) {
    const CImage32 strip = sheetPiece(artwork_layout::kTimeDigits);
    const std::string glyphs = "0123456789:-";
    std::string text;
    while (right > 0) {
        char best = 0;
        int bestInk = 0;
        int bestWidth = 0;
        for (const char c : glyphs) {
            ImageRect cell;
            timeGlyph(c, cell);
            bool match = true;
            int ink = 0;
            for (int row = 0; row < cell.height && match; ++row) {
                for (int col = 0; col < cell.width && match; ++col) {
                    const std::uint32_t g = strip.GetPixel(cell.left + col, row);
                    const int alpha = static_cast<int>(g >> 24);
                    const int lit = static_cast<int>((shownAt(right - cell.width + col, top + row) >> 8) & 0xFF);
                    if (alpha >= 0x80) {
                        ++ink;
                        match = lit >= std::max(0x30, static_cast<int>((g >> 8) & 0xFF) * alpha / 510);
                    } else if (alpha == 0) {
                        match = lit < 0x70;
                    }
                }
            }
            if (match && ink > bestInk) {
                best = c;
                bestInk = ink;
                bestWidth = cell.width;
            }
        }
        if (best == 0) {
            break;
        }
        text.insert(text.begin(), best);
        right -= bestWidth;
    }
    return text;
}

}  // namespace

TEST(PlayerControls, CircleHitTestEdges) {
    const PlayerLayout l = playerLayout(480, 0);
    const ImageRect stop = l.control[kCtlStop];  // 35 wide: centre +17, radius 18
    const int cx = stop.left + 17;
    const int cy = stop.top + 17;
    struct Case {
        int dx, dy;
        bool hit;
    } cases[] = {
        {0, 0, true},   {17, 0, true},  {0, 17, true},   {-17, 0, true},   {0, -18, false},
        {18, 0, false}, {12, 13, true}, {13, 13, false}, {-13, -12, true}, {-13, -13, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(circleHit(stop, cx + c.dx, cy + c.dy), c.hit) << c.dx << "," << c.dy;
    }
    // The play circle (39 wide, radius 20) and the corner of its square.
    const ImageRect play = l.control[kCtlPlay];
    HitState s;
    EXPECT_EQ(controlAt(l, s, play.left + 19 + 19, play.top + 19), kCtlPlay);
    EXPECT_EQ(controlAt(l, s, play.left + 1, play.top + 1), kCtlNone);
    s.playShown = false;
    EXPECT_EQ(controlAt(l, s, play.left + 19, play.top + 19), kCtlPause);
    // Control 1 only while the video window is attached; 15 only with a time text.
    const ImageRect join = l.control[kCtlJoin];
    EXPECT_EQ(controlAt(l, s, join.left + 1, join.top + 1), kCtlNone);
    s.joinShown = true;
    EXPECT_EQ(controlAt(l, s, join.left + 1, join.top + 1), kCtlJoin);
    EXPECT_EQ(controlAt(playerLayout(480, 25), s, 54, 53), kCtlTime);
    EXPECT_EQ(controlAt(playerLayout(480, 25), s, 53, 53), kCtlNone);
    EXPECT_EQ(controlAt(playerLayout(480, 25), s, 79, 53), kCtlNone);
}

TEST(PlayerControls, TimeTextAndRepeatSteps) {
    struct Case {
        int position, maximum;
        bool remaining;
        const char* text;
    } cases[] = {
        {350, 900, true, "-1:50"}, {350, 900, false, "1:10"},       {4, 900, false, "0:00"},
        {25, 900, false, "0:05"},  {0, 5 * 3600, true, "-1:00:00"}, {5 * 3725, 5 * 4000, false, "1:02:05"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(timeText(c.position, c.maximum, c.remaining), c.text);
    }
    EXPECT_EQ(timeTextWidth("-1:50"), 25);
    const int steps[][2] = {{0, 1}, {1, 2}, {2, 0}, {3, 0}, {-1, 0}, {7, 0}};
    for (const auto& s : steps) {
        EXPECT_EQ(nextRepeat(s[0]), s[1]) << s[0];
    }
}

TEST_F(PlayerFixture, ReleasingPlayOverNextDoesNothing) {
    addFile("a.mp3", 60);
    addFile("b.mp3", 60);
    list.setPlaying(0);
    const ImageRect play = window.layout().control[kCtlPlay];
    const ImageRect next = window.layout().control[kCtlNext];
    mouse(MouseAction::Move, play.left + 19, play.top + 19);
    EXPECT_EQ(window.hoverControl(), kCtlPlay);
    mouse(MouseAction::Press, play.left + 19, play.top + 19, true);
    EXPECT_EQ(window.pressedControl(), kCtlPlay);
    // While pressed the hover stays on play.
    mouse(MouseAction::Move, next.left + 17, next.top + 17, true);
    EXPECT_EQ(window.hoverControl(), kCtlPlay);
    mouse(MouseAction::Release, next.left + 17, next.top + 17);
    EXPECT_EQ(window.pressedControl(), 0);
    EXPECT_EQ(window.hoverControl(), kCtlNext);
    EXPECT_TRUE(graph.opened.empty());
    EXPECT_FALSE(controller.wasRunning);

    // The same press released over play plays, and the button becomes pause.
    click(kCtlPlay);
    tick();
    ASSERT_EQ(graph.opened.size(), 1u);
    EXPECT_TRUE(controller.wasRunning);
    EXPECT_EQ(controlAt(window.layout(), HitState{false, false}, play.left + 19, play.top + 19), kCtlPause);
    EXPECT_EQ(window.hoverControl(), kCtlPause);
}

TEST_F(PlayerFixture, PlayPauseKeyAndSeekSlider) {
    listVisible = true;  // the face stays; only the controller changes it
    addFile("three-minutes.mp3", 180);
    list.setPlaying(0);
    window.mediaCommand(PlayerWindow::kMediaPlayPause);
    tick(30);
    ASSERT_TRUE(controller.wasRunning);
    window.mediaCommand(PlayerWindow::kMediaPlayPause);
    tick(30);
    EXPECT_FALSE(controller.wasRunning);
    EXPECT_FALSE(graph.running);
    // A paused face that does not change is not composed again.
    window.paints = 0;
    tick(100);
    EXPECT_EQ(window.paints, 0);
    // Paused, the key resumes.
    window.mediaCommand(PlayerWindow::kMediaPlayPause);
    tick(30);
    EXPECT_TRUE(graph.running);
    // Playing, the face changes with the shown second.
    window.paints = 0;
    tick(25 * 4);
    EXPECT_GE(window.paints, 4);
    EXPECT_LE(window.paints, 5);

    // A click on the seek track seeks there on release.
    const PlayerLayout l = window.layout();
    const int at = l.sliderX + l.sliderWidth * 3 / 4;
    mouse(MouseAction::Move, at, l.sliderY + 5);
    mouse(MouseAction::Press, at, l.sliderY + 5, true);
    mouse(MouseAction::Release, at, l.sliderY + 5);
    tick(30);
    EXPECT_GT(graph.position, 180LL * 10000000 / 2);
}

TEST(PlayerKeys, CommandsAndSeekTargets) {
    const struct {
        int key;
        bool control;
        PlayerKey command;
    } keys[] = {
        {kVkSpace, false, PlayerKey::PlayPause}, {kVkLeft, false, PlayerKey::SeekBack},
        {kVkRight, false, PlayerKey::SeekOn},    {kVkUp, false, PlayerKey::VolumeUp},
        {kVkDown, false, PlayerKey::VolumeDown}, {'O', true, PlayerKey::OpenFiles},
        {'O', false, PlayerKey::None},           {kVkSpace, true, PlayerKey::None},
        {kVkReturn, false, PlayerKey::None},
    };
    for (const auto& k : keys) {
        EXPECT_EQ(playerKeyCommand(k.key, k.control), k.command) << k.key << " " << k.control;
    }
    // 5 s is 25 slider units; kept within the item.
    EXPECT_EQ(seekKeyTarget(100, 900, true), 125);
    EXPECT_EQ(seekKeyTarget(100, 900, false), 75);
    EXPECT_EQ(seekKeyTarget(10, 900, false), 0);
    EXPECT_EQ(seekKeyTarget(890, 900, true), 900);
}

// The keys while the main window has the focus: Space pauses and plays,
// Right and Left seek 5 s on and back, Up and Down turn the volume as the
// wheel does, Ctrl+O opens files.
TEST_F(PlayerFixture, KeysPlaySeekTurnTheVolumeAndOpen) {
    listVisible = true;
    addFile("three-minutes.mp3", 180);
    list.setPlaying(0);
    window.mediaCommand(PlayerWindow::kMediaPlayPause);
    tick(30);
    ASSERT_TRUE(controller.wasRunning);
    using ui::testhooks::Key;
    ui::testhooks::pressKey(native(), Key::Space);
    tick(30);
    EXPECT_FALSE(controller.wasRunning);
    ui::testhooks::pressKey(native(), Key::Space);
    tick(30);
    ASSERT_TRUE(controller.wasRunning);

    const std::int64_t before = graph.position;
    ui::testhooks::pressKey(native(), Key::Right);
    tick(30);
    EXPECT_GE(graph.position - before, 50000000);  // 5 s on, and the ticks since
    const std::int64_t later = graph.position;
    ui::testhooks::pressKey(native(), Key::Left);
    tick(1);
    ui::testhooks::pressKey(native(), Key::Left);
    tick(30);
    EXPECT_LT(graph.position, later - 50000000);

    const int volume = controller.volume;
    const int popUps = volumePopUps;
    ui::testhooks::pressKey(native(), Key::Up);
    EXPECT_EQ(controller.volume, volume + 2);
    ui::testhooks::pressKey(native(), Key::Down);
    ui::testhooks::pressKey(native(), Key::Down);
    EXPECT_EQ(controller.volume, volume - 2);
    EXPECT_EQ(volumePopUps, popUps + 3);

    chosenFiles = {};
    ui::testhooks::pressKey(native(), Key::O);
    EXPECT_TRUE(dialogTitles.empty());
    ui::testhooks::pressKey(native(), Key::O, true);
    ASSERT_EQ(dialogTitles.size(), 1u);
    EXPECT_EQ(dialogTitles[0], "打开媒体文件");
}

TEST_F(PlayerFixture, RandomButtonShowsItsPieceAndText) {
    controller.random = true;
    window.invalidate();
    tick();
    const ImageRect r = window.layout().control[kCtlRandom];
    EXPECT_TRUE(showsPiece(sheetPiece(artwork_layout::kRandomOrder), r.left, r.top));
    mouse(MouseAction::Move, r.left + 7, r.top + 7);
    ASSERT_FALSE(help.empty());
    EXPECT_EQ(help.back(), std::make_pair(kPlayerHelpArea, static_cast<int>(kCtlRandom)));
    EXPECT_EQ(playerTooltip(kCtlRandom, controller.random, controller.repeat), "随机播放");

    click(kCtlRandom);
    EXPECT_FALSE(controller.random);
    EXPECT_EQ(helpRefreshes, 1);
    EXPECT_EQ(playerTooltip(kCtlRandom, controller.random, controller.repeat), "顺序播放");
    mouse(MouseAction::Move, 200, 2);  // away, so the piece shows its normal look
    EXPECT_TRUE(showsPiece(sheetPiece(artwork_layout::kSequentialOrder), r.left, r.top));
}

TEST_F(PlayerFixture, RepeatButtonCyclesOffListTrackOff) {
    const ImageRect r = window.layout().control[kCtlRepeat];
    const struct {
        int mode;
        ImageRect piece;
        const char* text;
    } steps[] = {
        {1, artwork_layout::kRepeatList, "全部循环"},
        {2, artwork_layout::kRepeatTrack, "单曲循环"},
        {0, artwork_layout::kRepeatOff, "循环关闭"},
    };
    for (const auto& step : steps) {
        click(kCtlRepeat);
        EXPECT_EQ(controller.repeat, step.mode);
        EXPECT_EQ(playerTooltip(kCtlRepeat, false, controller.repeat), step.text);
        mouse(MouseAction::Move, 200, 2);
        EXPECT_TRUE(showsPiece(sheetPiece(step.piece), r.left, r.top)) << step.mode;
    }
    EXPECT_EQ(helpRefreshes, 3);
}

TEST_F(PlayerFixture, RemainingTimeIsDrawnWithTheDigitStrip) {
    addFile("three-minutes.mp3", 180);
    ASSERT_TRUE(controller.playItem(0));
    tick(70 * 25);
    // The slider follows the graph within a tick.
    for (int i = 0; i < 5 && controller.sliderPosition() < 350; ++i) {
        tick();
    }
    ASSERT_EQ(controller.sliderPosition(), 350);
    auto shownAt = [this](int x, int y) { return shown(x, y); };
    EXPECT_EQ(readTimeText(shownAt, 79, 51), "1:10");

    click(kCtlTime);
    EXPECT_TRUE(window.timeShowsRemaining());
    mouse(MouseAction::Move, 200, 2);
    EXPECT_EQ(readTimeText(shownAt, 79, 51), "-1:50");
    // The control spans from the leftmost character (x 54) to x 79.
    const ImageRect t = window.layout().control[kCtlTime];
    EXPECT_EQ(t.left, 54);
    EXPECT_EQ(t.width, 25);

    // Nothing is drawn once no media is open.
    controller.closeMedia();
    tick();
    EXPECT_EQ(readTimeText(shownAt, 79, 51), "");
}

TEST_F(PlayerFixture, DroppedFilesAreAddedAndTheFirstPlays) {
    for (int i = 0; i < 5; ++i) {
        addFile("listed" + std::to_string(i) + ".mp3", 60);
    }
    TempFolder folder;
    std::vector<std::string> dropped;
    for (int i = 0; i < 3; ++i) {
        dropped.push_back(folder.file("dropped" + std::to_string(i) + ".flac"));
        writeBytes(dropped.back(), "x");
        graph.durations[dropped.back()] = 600000000;
    }
    ui::testhooks::dropFiles(native(), dropped, 200, 30);
    CWindowBase::PumpMessages();
    ASSERT_EQ(list.count(), 8);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.itemAt(5 + i).path, dropped[i]);
    }
    ASSERT_FALSE(graph.opened.empty());
    EXPECT_EQ(graph.opened.back(), dropped[0]);
    EXPECT_EQ(list.playingPosition(), 5);
}

// A list of which nothing can be opened says so on the face for a few
// seconds, whether the pointer is on the display area or not.
TEST_F(PlayerFixture, NothingToPlayIsShown) {
    list.append(MediaItem{});
    list.itemAt(0).path = "/music/gone1.mp3";
    list.append(MediaItem{});
    list.itemAt(1).path = "/music/gone2.mp3";
    const PlayerLayout l = window.layout();
    mouse(MouseAction::Move, l.display.left + 10, l.display.top + 5);
    // As the command line starts a list: each item is tried in turn.
    EXPECT_FALSE(controller.playFrom(0));
    tick();
    ASSERT_TRUE(window.noticeShown());
    EXPECT_EQ(window.informationTitle(), tr("Nothing to play"));
    tick(20);
    EXPECT_GT(window.informationFade(), 200);  // shown, with the pointer on the display area
    tick(100);
    EXPECT_FALSE(window.noticeShown());
    EXPECT_NE(window.informationTitle(), tr("Nothing to play"));
    // Play on such a list says so again.
    click(kCtlPlay);
    EXPECT_TRUE(window.noticeShown());
}

TEST_F(PlayerFixture, OpenDialogReplacesTheListAndCancelKeepsIt) {
    addFile("old.mp3", 60);
    chosenFiles = {};
    click(kCtlOpen);
    ASSERT_EQ(dialogTitles.size(), 1u);
    EXPECT_EQ(dialogTitles[0], "打开媒体文件");
    EXPECT_EQ(list.count(), 1);

    chosenFiles = {"/music/new1.mp3", "/music/new2.ogg"};
    graph.durations["/music/new1.mp3"] = 600000000;
    click(kCtlOpen);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.itemAt(0).path, "/music/new1.mp3");
    EXPECT_EQ(list.playingPosition(), 0);
    ASSERT_FALSE(graph.opened.empty());
    EXPECT_EQ(graph.opened.back(), "/music/new1.mp3");

    // The add variant keeps the list; play from the button with an empty
    // list opens the dialog.
    chosenFiles = {"/music/new3.mp3"};
    window.openMediaFiles(true);
    EXPECT_EQ(dialogTitles.back(), "添加媒体文件");
    EXPECT_EQ(list.count(), 3);
    list.clear();
    controller.closeMedia();
    window.tick();
    click(kCtlPlay);
    EXPECT_EQ(dialogTitles.size(), 4u);
}

TEST_F(PlayerFixture, WheelMinimiseAndCollapse) {
    const int before = controller.volume;
    window.WindowProc(kMsgMouseWheel, static_cast<std::uintptr_t>(240) << 16, MakePointParam(200, 30));
    EXPECT_GT(controller.volume, before);
    EXPECT_EQ(volumePopUps, 1);
    window.WindowProc(kMsgMouseWheel, static_cast<std::uintptr_t>(static_cast<std::uint16_t>(-120)) << 16,
                      MakePointParam(200, 30));
    EXPECT_LT(controller.volume, before + 10);

    EXPECT_FALSE(window.CanMinimize());
    EXPECT_EQ(ownerMinimized, 1);

    // Outside the display area the information face takes over after more
    // than 17 ticks; back inside, the controls return at once.
    mouse(MouseAction::Move, window.width - 20, 10);
    tick(17);
    EXPECT_FALSE(window.collapsed());
    tick();
    EXPECT_TRUE(window.collapsed());
    const int first = window.informationFade();
    EXPECT_EQ(first, 32);  // 0 + 255 / 8 + 1
    tick();
    EXPECT_EQ(window.informationFade(), first + (255 - first) / 8 + 1);
    mouse(MouseAction::Move, 200, 30);
    EXPECT_FALSE(window.collapsed());
    EXPECT_EQ(window.informationFade(), 0);

    // While a list window is visible the face stays.
    listVisible = true;
    mouse(MouseAction::Move, window.width - 20, 10);
    tick(40);
    EXPECT_FALSE(window.collapsed());
}

TEST(ExtensionPanel, ButtonHitAreas) {
    const struct {
        int x, y, button;
    } cases[] = {
        {29, 9, 1},   {78, 58, 1},  {79, 30, 0}, {86, 30, 0}, {87, 9, 2},
        {136, 58, 2}, {137, 30, 0}, {28, 30, 0}, {50, 8, 0},  {50, 59, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtensionPanel::buttonAt(c.x, c.y), c.button) << c.x << "," << c.y;
    }
}

TEST_F(PlayerFixture, ExtensionPanelSlidesOpenAndShut) {
    ExtensionPanel& panel = window.extension();
    EXPECT_FALSE(panel.IsVisible());
    window.toggleExtension();
    EXPECT_TRUE(settings().shadow);
    std::vector<int> heights;
    for (int i = 0; i < 20; ++i) {
        window.extensionTick();
        heights.push_back(panel.currentHeight());
    }
    const std::vector<int> opening = {10, 19, 27, 33, 39, 44, 48, 51, 54, 57, 59, 61, 63, 64, 65, 66, 67, 68, 68, 68};
    EXPECT_EQ(heights, opening);
    EXPECT_TRUE(panel.IsVisible());
    EXPECT_EQ(panel.y, window.y + window.height);
    EXPECT_EQ(panel.width, window.width);
    EXPECT_EQ(panel.height, 68);

    // It follows the main window.
    window.SetRect(150, 120, 520, PlayerWindow::kHeight);
    CWindowBase::PumpMessages();
    window.extensionTick();
    EXPECT_EQ(panel.x, 150);
    EXPECT_EQ(panel.y, 120 + PlayerWindow::kHeight);
    EXPECT_EQ(panel.width, 520);

    // Hovering a button fades its highlight in and names it; a click on the
    // first opens the home page.
    ui::NativeWindow& surface = *panel.surface;
    ui::testhooks::sendMouse(surface, MouseAction::Move, 50, 30, false);
    EXPECT_EQ(panel.hoverButton(), 1);
    ASSERT_FALSE(help.empty());
    EXPECT_EQ(help.back(), std::make_pair(ExtensionPanel::kHelpArea, 3));
    std::vector<int> fades;
    for (int i = 0; i < 3; ++i) {
        window.extensionTick();
        fades.push_back(panel.highlight(1));
    }
    EXPECT_EQ(fades, (std::vector<int>{32, 60, 85}));
    ui::testhooks::sendMouse(surface, MouseAction::Press, 50, 30, true);
    ui::testhooks::sendMouse(surface, MouseAction::Release, 50, 30, false);
    EXPECT_EQ(openedUrls, std::vector<std::string>{settings().homePage});
    // Only web addresses go to the desktop's opener.
    for (const char* address : {"file:///usr/bin/xterm", "HTTPS://example.org/", ""}) {
        settings().homePage = address;
        ui::testhooks::sendMouse(surface, MouseAction::Press, 50, 30, true);
        ui::testhooks::sendMouse(surface, MouseAction::Release, 50, 30, false);
    }
    EXPECT_EQ(openedUrls.size(), 2u);
    EXPECT_EQ(openedUrls.back(), "HTTPS://example.org/");
    ui::testhooks::sendMouse(surface, MouseAction::Move, 110, 30, false);
    EXPECT_EQ(help.back(), std::make_pair(ExtensionPanel::kHelpArea, 4));
    window.extensionTick();
    EXPECT_EQ(panel.highlight(1), 85 - (85 / 8 + 1));
    EXPECT_EQ(panel.highlight(2), 32);

    click(kCtlExtension);
    EXPECT_FALSE(settings().shadow);
    heights.clear();
    for (int i = 0; i < 18; ++i) {
        window.extensionTick();
        heights.push_back(panel.currentHeight());
    }
    const std::vector<int> closing = {58, 49, 41, 35, 29, 24, 20, 17, 14, 11, 9, 7, 5, 4, 3, 2, 0, 0};
    EXPECT_EQ(heights, closing);
    EXPECT_FALSE(panel.IsVisible());
}

}  // namespace player_test

namespace player_test {

// The faces as a user sees them, saved to the test's data folder as PNG
// files for a look: playing, paused, collapsed with a CJK title, the panel.
TEST_F(PlayerFixture, FacesShowTheirPieces) {
    const char* dataDir = std::getenv("LUMISTO_DATA_DIR");
    const std::string folder = dataDir != nullptr ? std::string(dataDir) + "/" : std::string("./");
    std::filesystem::create_directories(folder);
    MediaItem item;
    item.path = "/music/song.flac";
    item.title = "月亮代表我的心";
    item.artist = "邓丽君";
    item.album = "淡淡幽情";
    list.append(item);
    graph.durations[item.path] = 2150000000;
    list.setPlaying(0);
    controller.setVolume(60);
    click(kCtlPlay);
    tick(25 * 83);
    mouse(MouseAction::Move, 240, 30);
    tick();
    EXPECT_TRUE(ui::testhooks::saveShown(native(), folder + "face_playing.png"));
    // The pause piece shows while playing.
    const ImageRect play = window.layout().control[kCtlPause];
    mouse(MouseAction::Move, 200, 2);
    EXPECT_TRUE(showsPiece(sheetPiece(artwork_layout::kPause), play.left, play.top));

    click(kCtlPause);
    tick(30);
    mouse(MouseAction::Move, 200, 2);
    EXPECT_TRUE(showsPiece(sheetPiece(artwork_layout::kPlay), play.left, play.top));
    EXPECT_TRUE(ui::testhooks::saveShown(native(), folder + "face_paused.png"));

    // Outside the display area the information face fades in: the picture
    // at the right end of the display area and the title to its left.
    mouse(MouseAction::Move, window.width - 12, 30);
    tick(60);
    ASSERT_EQ(window.informationFade(), 255);
    EXPECT_TRUE(ui::testhooks::saveShown(native(), folder + "face_collapsed.png"));
    const ImageRect display = window.layout().display;
    const int pictureLeft = display.left + display.width - 48 - 5;
    int lightText = 0;
    for (int yy = display.top + 9; yy < display.top + 27; ++yy) {
        for (int xx = display.left + 24; xx < pictureLeft - 10; ++xx) {
            lightText += ((shown(xx, yy) >> 8) & 0xFF) > 0xA0 ? 1 : 0;
        }
    }
    EXPECT_GT(lightText, 20);
    CImage32 picture;
    ASSERT_TRUE(picture.CreateImage(48, 48, false));
    picture.StretchBlit(defaultPicture, 0, 0, 48, 48);
    EXPECT_EQ(shown(pictureLeft + 24, display.top + 29) & 0xFFFFFF,
              picture.GetPixel(24, 24 - 5 + 29 - 29 + 5) & 0xFFFFFF);

    // The narrowest window, next in its hover look and play held down.
    window.SetRect(window.x, window.y, PlayerWindow::kMinWidth, PlayerWindow::kHeight);
    CWindowBase::PumpMessages();
    const ImageRect next = window.layout().control[kCtlNext];
    const ImageRect pause = window.layout().control[kCtlPlay];
    mouse(MouseAction::Move, next.left + 17, next.top + 17);
    tick();
    EXPECT_TRUE(ui::testhooks::saveShown(native(), folder + "face_narrow_hover.png"));
    mouse(MouseAction::Move, pause.left + 19, pause.top + 19);
    mouse(MouseAction::Press, pause.left + 19, pause.top + 19, true);
    EXPECT_TRUE(ui::testhooks::saveShown(native(), folder + "face_narrow_pressed.png"));
    mouse(MouseAction::Release, 2, 2);

    window.toggleExtension();
    for (int i = 0; i < 20; ++i) {
        window.extensionTick();
    }
    ASSERT_NE(window.extension().surface, nullptr);
    EXPECT_TRUE(ui::testhooks::saveShown(*window.extension().surface, folder + "extension_panel.png"));
}

}  // namespace player_test

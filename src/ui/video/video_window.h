#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "lyrics/lyric_model.h"
#include "platform/media/media_pipeline.h"
#include "player/cover_set.h"
#include "player/player_controller.h"
#include "toolkit/frame_window.h"
#include "toolkit/image.h"
#include "ui/lyrics/lyric_panel_input.h"
#include "ui/video/cover_animation.h"
#include "ui/video/video_layout.h"

class NowPlaying;

// What the video window asks of the rest of the program; every hook is
// optional and an empty one does nothing (or answers "no").
struct VideoWindowHooks {
    // The floating help: (area, item); item 0 hides it.
    std::function<void(int area, int item)> showHelp;
    // The minimise button: the main window minimises the application.
    std::function<void()> minimizeApplication;
    // Closing while attached: the positions are saved and the main window
    // closes, which ends the program.
    std::function<void()> savePositions;
    std::function<void()> closePlayer;
    // Closing while detached: the main window learns that this window goes.
    std::function<void()> closing;
    // The main window: its rectangle, whether it is shown, and (while
    // attached) its new place below this window after this one moved or
    // was resized.
    std::function<ui::Rect()> mainRect;
    std::function<bool()> mainVisible;
    std::function<void(const ui::Rect& rect)> placeMainWindow;
    // Video-only mode: the main window and its extension panel hide (false)
    // or come back (true); the owner window (the task-bar entry) takes the
    // given rectangle.
    std::function<void(bool show)> showMainWindow;
    std::function<void(const ui::Rect& rect)> placeOwner;
    // The main window draws its join handle while this window is attached.
    std::function<void()> repaintMainWindow;
    // Dropped files and the wheel outside the offset read-out go where the
    // main window's would.
    std::function<void(const std::vector<std::string>& paths)> dropFiles;
    std::function<void(int notches)> wheel;
};

// The video window ("WIN_VIDEO"): the video of the playing file, or, while
// no video shows, the current cover with its animation beside the lyric
// panel (which the user drags to choose a play position) and the lyric
// offset read-out (where the wheel shifts the lyric timing). It stands
// attached on top of the main window or on its own, and alone in video-only
// mode; a double click shows the video full screen.
//
// Frames reach it from a streaming thread through the graph's one-frame
// mailbox and one posted message; each is drawn into the video area as it
// arrives and presented there alone. The last frame is kept for repaints.
// User-interface thread only.
class VideoWindow : public CFrameWindow {
public:
    // The frame-waiting message the graph's listener posts.
    static constexpr std::uint32_t kMsgVideoFrame = kMsgUser + 0x22;
    // The lower band's commands.
    static constexpr int kCmdVideoOnly = 3;
    static constexpr int kCmdAttach = 4;
    // While the user resizes the window, the video is placed again at most
    // this often (and once the size holds for a tick).
    static constexpr std::uint32_t kPlacementIntervalMs = 250;

    VideoWindow(PlaybackGraph& graph, PlayerController& controller, LyricModel& lyrics,
                NowPlaying* nowPlaying = nullptr, const MillisecondClock& clock = systemClock());
    ~VideoWindow() override;

    void setHooks(VideoWindowHooks hooks) { m_hooks = std::move(hooks); }
    VideoWindowHooks& hooks() { return m_hooks; }
    CoverAnimation& cover() { return m_cover; }

    // Creates the window: attached on top of `mainRect` when
    // "video_window_locked" says so (keeping the height of `saved`, else
    // 280), otherwise at `saved` or its default place; shown when `show`.
    bool create(CWindowBase* owner, const ui::Rect& mainRect, const ui::Rect* saved = nullptr, bool show = true);
    static ui::Rect defaultRect(const ui::Rect& mainRect);
    // The rectangle to remember: the one outside full screen.
    ui::Rect normalRect() const;
    // Back to the default place (the window positions' reset).
    void resetPosition();

    // Attachment ("video_window_locked").
    bool attached() const;
    void setAttached(bool attached);
    // Command 4 and the main window's control 1: attach or detach; nothing
    // in video-only mode.
    void toggleAttached();
    // The main window moved or was resized: an attached window follows.
    void followMain(const ui::Rect& mainRect);
    // The main window's control 9: hiding remembers the attachment and
    // detaches, showing restores it.
    void toggleShown();
    // Command 3: the video window alone, the main window hidden, and back.
    void toggleVideoOnly();
    bool videoOnly() const { return m_videoOnly; }
    // The double click and Escape.
    void toggleFullScreen();
    bool fullScreen() const { return m_fullScreen; }

    // After the controller opened a file, and on every resize: frames come
    // at the video area's size (the screen's in full screen).
    void placeVideo();

    // The tick's work, after the extension panel's, hidden or not: the
    // lyric and information signals of the playing track, the panel at the
    // playing position (or under the drag), a step of the cover, the
    // read-out's fade; what changed is painted, the lyric area alone when
    // only the panel changed.
    void tick();
    // Whether a tick would still change something (a cover transition, the
    // read-out's fade, a drag, a placement waiting).
    bool animating() const;

    // State, for the painting and for tests.
    ImageRect videoArea() const { return video_layout::videoArea(width, height, m_fullScreen); }
    ImageRect lyricArea() const { return video_layout::lyricArea(width, height); }
    bool videoVisible() const;
    int indicatorLevel() const { return m_level; }
    bool dragging() const { return m_drag.active(); }
    int hoverButton() const { return m_hoverButton; }
    // How many times the video area or the lyric area was composed.
    int composes() const { return m_composes; }
    int placements() const { return m_placements; }

    MessageResult WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;
    bool CanMinimize() override;
    bool CanClose() override;
    void PaintBackground() override;

protected:
    void OnPlatformWindowDestroyed() override;

private:
    void onMouseMove(int px, int py, std::uint32_t keys);
    bool onLeftButtonDown(int px, int py);
    bool onLeftButtonUp(int px, int py);
    void onWheel(int delta, int px, int py);
    void onMouseLeave();
    void onMoved();
    void onResized();
    void runCommand(int command);
    int buttonAt(int px, int py) const;
    void setHover(int button);
    void updateHelp(int px, int py);
    bool overIndicator(int px, int py) const;
    int contentRight() const { return width - 4; }

    void takeFrame();
    // The rectangle the frame was drawn into.
    ImageRect drawFrame();
    void composeVideoArea();
    void composeLyricArea();
    void composeCoverBand();
    void drawIndicator();
    void drawButtons();
    void paintFullScreen();
    void present(const ImageRect& r);
    void plainCanvas();
    void applyFullScreen(bool on);
    void checkCoverSet();

    PlaybackGraph& m_graph;
    PlayerController& m_controller;
    LyricModel& m_lyrics;
    NowPlaying* m_nowPlaying;
    const MillisecondClock& m_clock;
    VideoWindowHooks m_hooks;
    CoverAnimation m_cover;
    LyricPanelDrag m_drag;
    CImage32 m_digits;
    CImage32 m_controlPiece;
    CImage32 m_attachPiece;
    CImage32 m_controlBack;  // the frame under the buttons
    CImage32 m_attachBack;
    CImage32 m_scaled;  // a frame of another size than the area, before it is fitted
    HeldVideoFrame m_lastFrame;

    std::uint32_t m_coverGeneration = 0;
    bool m_coverKnown = false;
    bool m_videoOnly = false;
    bool m_attachedBefore = false;  // the attachment when video-only mode began
    bool m_attachedWhenHidden = false;
    bool m_fullScreen = false;
    ui::Rect m_normal;         // the rectangle outside full screen
    bool m_following = false;  // moving with the main window, not by the user
    bool m_hover = false;
    bool m_overIndicator = false;
    bool m_indicatorDirty = false;  // the read-out or the panel needs drawing at the next tick
    bool m_coverWasWide = false;    // the last cover drawing reached into the lyric area
    int m_pointerY = 0;             // the pointer's screen y at the last mouse message
    int m_hoverButton = 0;
    int m_pressedButton = 0;
    int m_level = 0;
    video_layout::HelpPair m_help;
    bool m_movePending = false;  // pressed in the video area, not moved yet
    int m_pressX = 0;
    int m_pressY = 0;
    bool m_placementPending = false;
    bool m_placeAtNextSize = false;  // a full-screen switch: the next size is placed at once
    std::uint32_t m_lastResizeMs = 0;
    std::uint32_t m_lastPlacementMs = 0;
    int m_composes = 0;
    int m_placements = 0;
};

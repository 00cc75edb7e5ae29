#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/artwork_layout.h"
#include "toolkit/frame_window.h"
#include "toolkit/image.h"
#include "ui/minibar/mini_bar_layout.h"

class PlayerController;
class PlaybackGraph;
class LyricModel;
class CSlider;
class MiniSeekSlider;

// What the mini bar asks of the rest of the program; every hook is optional.
struct MiniBarHooks {
    // Commands 1-5 and 10 run the main window's control of that id.
    std::function<void(int playerControl)> command;
    std::function<void()> leave;  // 6
    std::function<void()> exit;   // 7
    // Command 9 toggles the main window's elapsed / remaining setting.
    std::function<bool()> timeShowsRemaining;
    std::function<void(bool remaining)> setTimeShowsRemaining;
    // Display mode 1: the current cover (the video window's); null or empty
    // hook: the default picture.
    std::function<const CImage32*()> currentCover;
    // The text area without lyrics: the playlist window's rotating texts;
    // empty hook: the current title.
    std::function<std::string()> rotatingText;
    // The floating help: (area, target); (0, 0) hides it.
    std::function<void(int area, int item)> showHelp;
    std::function<void(const std::vector<std::string>& paths)> dropFiles;
};

// The mini bar ("WIN_MINIBAR"): a layered, topmost strip 24 pixels high that
// stands in for every other window in mini mode, with the transport buttons,
// the time, the position bar, a display (cover, waveform or spectrum) and the
// lyric strip. Its left and right 4-pixel edges resize it; a drag elsewhere
// moves it (snapping to the screen's edges); it takes dropped files. The
// pieces, their looks, the time text and the commands are the main window's.
// User-interface thread only.
class MiniBar : public CFrameWindow {
public:
    static constexpr int kHelpArea = 6;

    MiniBar(PlayerController& controller, PlaybackGraph& graph, LyricModel& lyrics);
    ~MiniBar() override;

    void setHooks(MiniBarHooks hooks) { m_hooks = std::move(hooks); }
    MiniBarHooks& hooks() { return m_hooks; }

    // Creates the bar at its stored rectangle (height 24) as a shadow popup
    // without owner, layered and topmost, shows it and brings it to the
    // front. The lyric model hears that the bar replaces the other windows.
    bool create();
    // Destroys the window and its images; the lyric model hears of it.
    void destroy();

    // Once per tick, before the lookup's: the strip, the display and the
    // face; repaints when something shown changed.
    void tick();
    // Whether a tick would still change the face (a fade, a moving display).
    bool animating() const;

    // Runs a command of the bar (1-10).
    void runCommand(int command);

    // State, for the painting and for tests.
    int displayMode = 3;      // 0 nothing, 1 cover, 2 waveform, 3 spectrum
    int displayCounter = 16;  // a new mode fades in while it runs down
    int hoverTarget() const { return m_hover; }
    int pressedTarget() const { return m_pressed; }
    MiniBarLayout layout() const;
    // The text the text area shows without lyrics.
    const std::string& shownText() const { return m_text; }
    // Composes the whole face into the canvas (straight alpha).
    void compose();

    MessageResult WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;
    void PaintBackground() override;

private:
    friend class MiniSeekSlider;
    void cutPieces();
    void layoutChanged();
    void onMouseMove(int px, int py);
    void onLeftButtonDown(int px, int py);
    void onLeftButtonUp(int px, int py);
    void setHover(int target);
    bool playShown() const;
    void syncSlider();
    bool updateDisplay();
    void paintButtons(const MiniBarLayout& l);
    void paintTime(const MiniBarLayout& l);
    void paintDisplay(const MiniBarLayout& l);
    void paintText(const MiniBarLayout& l);
    std::string currentText() const;
    PieceLook lookOf(int target) const;

    PlayerController& m_controller;
    PlaybackGraph& m_graph;
    LyricModel& m_lyrics;
    MiniBarHooks m_hooks;
    std::unique_ptr<CSlider> m_slider;
    CImage32 m_stop, m_previous, m_play, m_pause, m_next, m_list, m_leave, m_exit, m_digits;
    CImage32 m_strip;     // the text area
    CImage32 m_display;   // 48 x 17
    CImage32 m_spectrum;  // 48 x 17, keeps the trail
    CImage32 m_wave;      // 64 x 20
    int m_hover = 0;
    int m_pressed = 0;
    bool m_dirty = true;
    bool m_composing = false;
    std::string m_text;
    int m_shownSecond = -1;
    bool m_shownPlaying = false;
    int m_shownPosition = -1;
};

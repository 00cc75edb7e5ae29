#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/player/extension_panel.h"
#include "player/player_controller.h"
#include "ui/player/player_controls.h"
#include "library/playlist.h"
#include "platform/window_system.h"
#include "toolkit/frame_window.h"
#include "toolkit/image.h"

class NowPlaying;
class SeekSlider;

// What the main window asks of the rest of the program. Windows that do not
// exist yet are reached through these; every hook is optional and an empty
// one does nothing (or answers "no").
struct PlayerWindowHooks {
    // The floating help: (area, item); (0, 0) hides it.
    std::function<void(int area, int item)> showHelp;
    // The help text of the shown item changed (random or repeat toggled).
    std::function<void()> refreshHelp;
    // Opens the volume pop-up with its slider at the controller's volume.
    std::function<void()> openVolumePopUp;
    std::function<bool()> volumePopUpOpen;
    // The platform's open-file dialog with the media filter list and
    // multiple selection; the chosen paths, empty when cancelled.
    std::function<std::vector<std::string>(const std::string& title)> chooseMediaFiles;
    // Opens an address in the desktop's browser.
    std::function<void(const std::string& url)> openUrl;
    // The minimise button: the application owner window is minimised instead.
    std::function<void()> minimizeOwner;
    // Closing: the positions of the main and the other windows are saved.
    std::function<void()> savePositions;
    // The main window's platform window has gone; the main loop ends.
    std::function<void()> closed;
    // The list views and the list manager show the current list again.
    std::function<void()> listsChanged;
    // The open variant of the file dialog empties the current list through
    // the list manager; without one the list is cleared directly.
    std::function<void()> clearCurrentList;
    // The main window moved or was resized (the owner window and an attached
    // video window follow it).
    std::function<void(int x, int y, int w, int h)> moved;
    // Whether the playlist window or the list manager is visible; while one
    // is, the information face does not collapse by itself.
    std::function<bool()> listWindowVisible;
    // The list window of the current mode, for the busy indicator while
    // dropped files are added; null when none exists.
    std::function<CWindowBase*()> listWindow;
    // The controls whose windows live elsewhere.
    std::function<void()> miniMode;                 // 16 and a double click on no control
    std::function<void()> toggleVideoJoin;          // 1, attach or detach the video window
    std::function<bool()> videoWindowAttached;      // whether control 1 is shown and hit
    std::function<void()> repaintVideoWindow;       // entering or leaving control 1
    std::function<void()> toggleInformationWindow;  // 9
    std::function<void()> toggleListWindow;         // 10
    std::function<void()> toggleEqualiser;          // 12
    std::function<void()> openSettings;             // the extension panel's second button
    // The wheel (delta, 120 a notch) goes to the window under the pointer;
    // without this hook it turns the volume here.
    std::function<void(int delta)> routeWheel;
};

// The main player window ("WIN_PLAYER"): a 68-pixel skinned strip with the
// transport buttons, the seek slider, the time text, the volume, the random
// and repeat buttons, the buttons of the other windows and a display area
// that shows either the controls or the current item's picture and text.
// It turns mouse and drop input into controller commands. The controller
// and the current list belong to AppCore; the window holds references.
// User-interface thread only.
class PlayerWindow : public CFrameWindow {
public:
    static constexpr int kHeight = 68;
    static constexpr int kMinWidth = 320;
    // The first start and a reset put the main window at the owner window's
    // default rectangle (410 x 68 near the screen's centre), so the other
    // windows' defaults stand around it.
    static ui::Rect DefaultRect();

    PlayerWindow(PlayerController& controller, Playlist& playlist, NowPlaying* nowPlaying = nullptr);
    ~PlayerWindow() override;

    void setHooks(PlayerWindowHooks hooks) { m_hooks = std::move(hooks); }
    PlayerWindowHooks& hooks() { return m_hooks; }

    // Cuts the pieces, creates the window (and the hidden extension panel)
    // and shows it at `rect`, or at the default place when `rect` is null
    // or empty; the panel opens when the setting "shadow" says so.
    bool create(CWindowBase* owner, const ui::Rect* rect = nullptr);

    // The main window's animations (information fades, auto-collapse,
    // volume highlight, slider and time text) and its repaint when the face
    // changed. Once per 40-ms tick, after the controller's tick.
    void tick();
    // The extension panel's slide and hover fades, once per tick.
    void extensionTick();
    // Whether a tick would still change the face or the panel (a fade, the
    // count towards the collapsed look, a slide, a pending repaint).
    bool animating() const;

    // For PlayerController::setViews: `base` with repaintPlayer,
    // slideInformation and openFiles filled in (keep AppCore's
    // playingMoved and trackLength in `base`: setViews replaces them all).
    PlayerViews views(PlayerViews base = {});
    // The face shows something new (a new item, a state change).
    void invalidate() { m_dirty = true; }
    // Slides the information face in for the new current item.
    void slideInformation();
    // The current item's picture for the information face (scaled to fit);
    // an empty one brings the default picture back.
    void setPicture(const CImage32& picture);
    // The open-media-files command: `add` is the add variant of the list
    // window ("Add Media Files"), which keeps the list.
    void openMediaFiles(bool add = false);
    // Adds dropped paths to the current list and plays the first added.
    void dropFiles(const std::vector<std::string>& paths);
    // The volume pop-up's highlight of the volume piece, fading out.
    void startVolumeHighlight();
    // A multimedia key (the desktop's media keys arrive through MPRIS):
    // kMediaNext, kMediaPrevious, kMediaStop or kMediaPlayPause. Play/pause
    // plays while the graph is not running or is fading out for a pause or
    // stop, and pauses otherwise.
    static constexpr int kMediaNext = 11;
    static constexpr int kMediaPrevious = 12;
    static constexpr int kMediaStop = 13;
    static constexpr int kMediaPlayPause = 14;
    void mediaCommand(int command);
    // Opens or closes the extension panel and keeps "shadow" current.
    void toggleExtension();
    // Runs the command of control `id`, as a click on it does (the mini bar
    // shares them).
    void command(int id) { runCommand(id); }
    // The window's wheel action: the volume by `steps` notches.
    void wheelSteps(int steps) { onWheel(steps * 120); }

    ExtensionPanel& extension() { return *m_extension; }
    PlayerController& controller() { return m_controller; }

    // State, for the painting and for tests.
    int hoverControl() const { return m_hover; }
    int pressedControl() const { return m_pressed; }
    bool timeShowsRemaining() const { return m_remaining; }
    void setTimeShowsRemaining(bool remaining);
    // The information face: 0 shows the controls, 255 the collapsed look.
    int informationFade() const { return m_infoFade; }
    bool collapsed() const { return m_collapsed; }
    // The layout for the current width.
    PlayerLayout layout() const;
    // What the face draws for the state (composed into `canvas`).
    void paintFace();

    MessageResult WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;
    bool CanMinimize() override;
    bool CanClose() override;
    void PaintBackground() override;

protected:
    void OnPlatformWindowDestroyed() override;

private:
    friend class SeekSlider;
    void cutPieces();
    void onMouseMove(int px, int py);
    void onLeftButtonDown(int px, int py);
    void onLeftButtonUp(int px, int py);
    void onDoubleClick(int px, int py);
    void onWheel(int delta);
    void onMouseLeave();
    void setHover(int id);
    void runCommand(int id);
    void playFromButton();
    void followMove();
    void syncSlider();
    void onSliderVisual(int sliderState);
    void onSliderCommit(int value, int maximum);
    int controlUnder(int px, int py) const;
    HitState hitState() const;
    // The whole second the time text shows (elapsed or remaining); -1
    // while no media is open.
    int shownSecond() const;
    const MediaItem* currentItem() const;
    void updateInformationText();
    void paintControls(const PlayerLayout& l);
    void paintInformation(const PlayerLayout& l);
    void paintTime(const PlayerLayout& l);
    void paintProgress(const PlayerLayout& l);
    void paintVolume(const PlayerLayout& l);
    void paintDisplayFrame(const PlayerLayout& l);
    PieceLook lookOf(int id) const;

    PlayerController& m_controller;
    Playlist& m_playlist;
    NowPlaying* m_nowPlaying;  // null in tests: the playing marker alone decides
    PlayerWindowHooks m_hooks;
    std::unique_ptr<ExtensionPanel> m_extension;
    std::unique_ptr<SeekSlider> m_slider;
    PlayerPieces m_pieces;

    int m_hover = 0;
    int m_pressed = 0;
    bool m_remaining = false;
    bool m_dirty = true;
    bool m_faceFresh = false;  // the canvas holds the face just composed
    // The information face: the fade towards the collapsed look, the ticks
    // the mouse has spent outside the display area, and the two text lines
    // with the fade between them.
    bool m_collapsed = false;
    int m_infoFade = 0;
    int m_outsideTicks = 0;
    bool m_mouseInDisplay = false;
    int m_lineFade = 0;  // the lines fade in from 0 to 255
    std::string m_titleLine;
    std::string m_detailLine;
    CImage32 m_picture;  // 48 x 48
    int m_volumeHighlight = 0;
    // What the face showed last, so an unchanged face is not composed again.
    int m_shownSecond = -1;
    int m_shownVolume = -1;
    bool m_shownMute = false;
    bool m_shownPlaying = false;
    bool m_shownGraph = false;
    int m_shownPosition = -1;
};

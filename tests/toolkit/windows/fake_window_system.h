/*
 * Stands in for the platform's windows, tray and event loop with plain in-memory objects, so
 * toolkit code can run without a display. The toolkit reaches it through the installed window
 * system and gets back windows whose calls mostly just set fields a test can read. Events travel
 * the other way: a test calls the window's `events` reference, and geometry changes report
 * themselves through the same reference. Queued work runs only when pending events are processed.
 * The scoped installer has to outlive the toolkit windows that use it.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/window_system.h"
#include "toolkit/image.h"

// A window system that records what the toolkit asks of it, for tests of
// the toolkit's logic without a screen. Input is fed through `events`.
struct FakeNativeWindow : ui::NativeWindow {
    // Takes the rectangle over without raising any event, so creation itself reports neither a
    // move nor a resize. Only a reference to the event sink is kept, so the sink has to outlive
    // its use here.
    explicit FakeNativeWindow(ui::NativeWindowEvents& e, const ui::TopLevelOptions& o) : events(e), options(o) {
        rect = o.rect;
    }
    ui::NativeWindowEvents& events;
    ui::TopLevelOptions options;
    ui::Rect rect;
    bool visible = false, maximized = false, minimized = false, layered = false, topmost = false;
    bool captured = false, moveStarted = false, systemMoves = false;
    int resizeEdge = 0;
    int presents = 0;
    ui::Rect lastPresent;
    ui::CursorShape cursor = ui::CursorShape::Arrow;
    int minW = 0, minH = 0;
    bool fullScreen = false;
    ui::Rect normal;

    // Both differences are worked out before `rect` is overwritten, and `rect` is stored before
    // the events go out, so a handler that asks for geometry() sees the new place. A move is
    // reported before a resize. Going from (100, 50, 400, 300) to (130, 40, 400, 300) raises only
    // nativeMoved(130, 40), and setting the same rectangle again raises nothing.
    void setGeometry(const ui::Rect& r) override {
        const bool sized = r.w != rect.w || r.h != rect.h;
        const bool moved = r.x != rect.x || r.y != rect.y;
        rect = r;
        if (moved) {
            events.nativeMoved(r.x, r.y);
        }
        if (sized) {
            events.nativeResized(r.w, r.h);
        }
    }
    ui::Rect geometry() const override { return rect; }
    void show(bool) override { visible = true; }
    void hide() override { visible = false; }
    bool isVisible() const override { return visible; }
    void setEnabled(bool) override {}
    // Only the minimum is kept; the two maximum values are dropped.
    void setSizeLimits(int w, int h, int, int) override {
        minW = w;
        minH = h;
    }
    void setTopmost(bool t) override { topmost = t; }
    void activate() override {}
    bool isActive() const override { return visible; }
    void setLayered(bool l) override { layered = l; }
    bool isLayered() const override { return layered; }
    void present(const CImage32&, const ui::Rect& r) override {
        ++presents;
        lastPresent = r;
    }
    void presentLayered(const CImage32& c) override { present(c, {0, 0, c.width, c.height}); }
    void captureMouse(bool c) override { captured = c; }
    void trackMouseLeave() override {}
    void setCursor(ui::CursorShape s) override { cursor = s; }
    // The request is recorded even when `systemMoves` is false. The false answer then tells the
    // toolkit that nobody else is moving the window, so it has to follow the pointer itself.
    bool startSystemMove() override {
        moveStarted = true;
        return systemMoves;
    }
    bool startSystemResize(ui::Edge e) override {
        resizeEdge = static_cast<int>(e);
        return systemMoves;
    }
    void minimize() override { minimized = true; }
    void maximize() override { maximized = true; }
    void restore() override { maximized = minimized = false; }
    bool isMaximized() const override { return maximized; }
    bool isMinimized() const override { return minimized; }
    void setFullScreen(bool on) override {
        // Without this return a second call with true would store the full-screen rectangle in
        // `normal`, and the way back would be lost.
        if (on == fullScreen) {
            return;
        }
        fullScreen = on;
        if (on) {
            normal = rect;
        }
        // Going through setGeometry makes the toolkit hear of the change as a move and a resize
        // where the values differ.
        setGeometry(on ? ui::Rect{0, 0, 1920, 1080} : normal);
    }
    bool isFullScreen() const override { return fullScreen; }
    void acceptFileDrops(bool) override {}
    void acceptDrags(bool accept) override { dragsAccepted = accept; }
    // A drag started here: `onDrag` stands for the drag loop (it may feed
    // drag events meanwhile) and answers the effect.
    std::uint32_t startDrag(const ui::DragOffer& offer) override {
        offers.push_back(offer);
        return onDrag ? onDrag(offer) : ui::kDropEffectNone;
    }
    bool dragsAccepted = false;
    std::vector<ui::DragOffer> offers;
    std::function<std::uint32_t(const ui::DragOffer&)> onDrag;
    void setTitle(const std::string& title) override { options.title = title; }
};

struct FakeTrayIcon : ui::TrayIcon {
    // Points at the system's own flag, so a test that flips `trayHost` later changes the answer of
    // icons made earlier.
    bool* host;
    explicit FakeTrayIcon(bool* h) : host(h) {}
    bool hostAvailable() const override { return *host; }
};

struct FakeWindowSystem : ui::WindowSystem {
    std::vector<FakeNativeWindow*> windows;  // live ones, newest last
    // The tray: whether a host shows it, and its click callback once made.
    bool trayHost = true;
    std::function<void(ui::MouseButton)> trayClicked;
    std::unique_ptr<ui::TrayIcon> createTrayIcon(const CImage32*, const std::string& tip,
                                                 std::function<void(ui::MouseButton)> clicked) override {
        trayTip = tip;
        trayClicked = std::move(clicked);
        return std::make_unique<FakeTrayIcon>(&trayHost);
    }
    std::string trayTip;
    std::vector<std::function<void()>> woken;
    ui::Point cursor;

    std::unique_ptr<ui::NativeWindow> createTopLevel(const ui::TopLevelOptions& o, ui::NativeWindowEvents& e) override {
        auto window = std::make_unique<FakeNativeWindow>(e, o);
        // The caller owns the window; the list keeps a plain pointer so that a test can reach it.
        windows.push_back(window.get());
        return window;
    }
    std::unique_ptr<ui::EditControl> createEdit(ui::NativeWindow&, const ui::Rect&, ui::EditControlEvents&) override {
        return nullptr;
    }
    ui::Rect screenRect() const override { return {0, 0, 1920, 1080}; }
    ui::Rect workArea() const override { return {0, 0, 1920, 1040}; }
    ui::Point cursorPosition() const override { return cursor; }
    bool warps = true;  // false: like an X server under Wayland
    bool setCursorPosition(ui::Point p) override {
        if (warps) {
            cursor = p;
        }
        return warps;
    }
    void processPendingEvents() override {
        // The queue is taken out before anything runs, because a work item may call wake() and
        // grow `woken` during the loop. Such new items wait for the next call.
        auto work = std::move(woken);
        woken.clear();
        for (auto& w : work) {
            w();
        }
    }
    // Nothing here sleeps or delivers events, so `idle` has to bring `done` to true sooner or
    // later or the loop never ends.
    void runModalLoop(const std::function<bool()>& done, const std::function<void()>& idle) override {
        while (!done()) {
            idle();
        }
    }
    void wakeModalLoops() override {}
    void wake(std::function<void()> work) override { woken.push_back(std::move(work)); }
};

// Installs the fake for one test.
struct ScopedFakeWindowSystem {
    // Built before the constructor installs it and destroyed after the destructor has uninstalled
    // it, so the toolkit's pointer does not outlive it.
    FakeWindowSystem system;
    ScopedFakeWindowSystem() { ui::setWindowSystem(&system); }
    ~ScopedFakeWindowSystem() { ui::setWindowSystem(nullptr); }
    // Needs at least one window to have been created, since back() on an empty vector is
    // undefined.
    FakeNativeWindow& last() { return *system.windows.back(); }
};

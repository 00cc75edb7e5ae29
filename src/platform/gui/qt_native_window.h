/*
 * Declares the Qt side of NativeWindow as a handle that is not itself a widget: it points to a
 * QtTopLevel, which shows the canvas and reports input. QtWindowSystem makes one per top-level
 * window, hands it out only when widget() is not null, and reaches through it for the parent of an
 * edit control. The flags and the geometry below belong to the handle, not to the widget.
 */
#pragma once

#include <QPointer>
#include <QRect>

#include "platform/gui/qt_top_level.h"
#include "platform/window_system.h"

namespace ui {

class QtNativeWindow final : public NativeWindow {
public:
    QtNativeWindow(const TopLevelOptions& options, NativeWindowEvents& events);
    ~QtNativeWindow() override;

    // May return null: the pointer clears itself when the widget is destroyed, so check the result
    // on every use, as createEdit does.
    QtTopLevel* widget() const { return m_widget; }

    void setGeometry(const Rect& rect) override;
    Rect geometry() const override;
    void show(bool activate) override;
    void hide() override;
    bool isVisible() const override;
    void setEnabled(bool enabled) override;
    void setSizeLimits(int minW, int minH, int maxW, int maxH) override;
    void setTopmost(bool topmost) override;
    void activate() override;
    bool isActive() const override;
    void setLayered(bool layered) override;
    bool isLayered() const override;
    void present(const CImage32& canvas, const Rect& rect) override;
    void presentLayered(const CImage32& canvas) override;
    void captureMouse(bool capture) override;
    void trackMouseLeave() override {}  // every leave is reported; the toolkit filters
    void setCursor(CursorShape shape) override;
    bool startSystemMove() override;
    bool startSystemResize(Edge edge) override;
    void minimize() override;
    void maximize() override;
    void restore() override;
    bool isMaximized() const override;
    bool isMinimized() const override;
    void setFullScreen(bool on) override;
    bool isFullScreen() const override;
    void acceptFileDrops(bool accept) override;
    void acceptDrags(bool accept) override;
    std::uint32_t startDrag(const DragOffer& offer) override;
    void setTitle(const std::string& title) override;

private:
    // A QPointer does not own its widget; it turns null instead of dangling when Qt or other code
    // deletes it.
    QPointer<QtTopLevel> m_widget;
    bool m_topmost = false;
    bool m_grabbing = false;
    bool m_fullScreen = false;
    QRect m_normalGeometry;  // outside full screen
};

}  // namespace ui

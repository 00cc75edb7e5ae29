#include "platform/gui/qt_native_window.h"

#include <QApplication>
#include <QWindow>

#include "toolkit/image.h"

namespace ui {

QtNativeWindow::QtNativeWindow(const TopLevelOptions& options, NativeWindowEvents& events)
    : m_widget(new QtTopLevel(options, &events)) {
    if (options.owner != nullptr) {
        m_widget->setOwner(static_cast<QtNativeWindow*>(options.owner)->widget());
    }
}

QtNativeWindow::~QtNativeWindow() {
    if (m_widget != nullptr) {
        // This may run inside one of the widget's own event handlers, so the
        // widget goes later, deaf and hidden.
        m_widget->detach();
        if (m_grabbing) {
            m_widget->releaseMouse();
        }
        m_widget->hide();
        m_widget->deleteLater();
    }
}

void QtNativeWindow::setGeometry(const Rect& rect) {
    if (m_widget != nullptr) {
        m_widget->setGeometry(rect.x, rect.y, rect.w, rect.h);
    }
}

Rect QtNativeWindow::geometry() const {
    if (m_widget == nullptr) {
        return {};
    }
    const QRect r = m_widget->geometry();
    return {r.x(), r.y(), r.width(), r.height()};
}

void QtNativeWindow::show(bool activate) {
    if (m_widget == nullptr) {
        return;
    }
    m_widget->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
    if (m_widget->windowHandle() == nullptr) {
        m_widget->winId();  // makes the native window, so the owner can be set
    }
    m_widget->applyTransientOwner();
    if (m_topmost && m_widget->windowHandle() != nullptr) {
        m_widget->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, true);
    }
    m_widget->show();
    if (activate) {
        m_widget->raise();
        m_widget->activateWindow();
    }
}

void QtNativeWindow::hide() {
    if (m_widget != nullptr) {
        m_widget->hide();
    }
}

bool QtNativeWindow::isVisible() const {
    return m_widget != nullptr && m_widget->isVisible();
}

void QtNativeWindow::setEnabled(bool enabled) {
    if (m_widget != nullptr) {
        m_widget->setEnabled(enabled);
    }
}

void QtNativeWindow::setSizeLimits(int minW, int minH, int maxW, int maxH) {
    if (m_widget == nullptr) {
        return;
    }
    // Only hints for the window manager's interactive resize: a limit never
    // changes the size the toolkit has set, so it is relaxed to include it.
    const QSize size = m_widget->size();
    QWindow* window = m_widget->windowHandle();
    const QSize minimum(std::max(0, std::min(minW, size.width())), std::max(0, std::min(minH, size.height())));
    const QSize maximum(maxW > 0 ? std::max(maxW, size.width()) : QWIDGETSIZE_MAX,
                        maxH > 0 ? std::max(maxH, size.height()) : QWIDGETSIZE_MAX);
    if (window != nullptr) {
        window->setMinimumSize(minimum);
        window->setMaximumSize(maximum);
    }
}

void QtNativeWindow::setTopmost(bool topmost) {
    m_topmost = topmost;
    if (m_widget == nullptr) {
        return;
    }
    if (m_widget->windowHandle() != nullptr) {
        // QWidget::setWindowFlag would hide a shown window.
        m_widget->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, topmost);
    } else {
        m_widget->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    }
}

void QtNativeWindow::activate() {
    if (m_widget != nullptr) {
        m_widget->raise();
        m_widget->activateWindow();
    }
}

bool QtNativeWindow::isActive() const {
    return m_widget != nullptr && m_widget->isActiveWindow();
}

void QtNativeWindow::setLayered(bool layered) {
    if (m_widget != nullptr) {
        m_widget->setLayeredLook(layered);
    }
}

bool QtNativeWindow::isLayered() const {
    return m_widget != nullptr && m_widget->layered();
}

void QtNativeWindow::present(const CImage32& canvas, const Rect& rect) {
    if (m_widget != nullptr) {
        m_widget->showCanvas(canvas, QRect(rect.x, rect.y, rect.w, rect.h));
    }
}

void QtNativeWindow::presentLayered(const CImage32& canvas) {
    if (m_widget != nullptr) {
        m_widget->showCanvas(canvas, QRect(0, 0, canvas.width, canvas.height));
    }
}

void QtNativeWindow::captureMouse(bool capture) {
    if (m_widget == nullptr || capture == m_grabbing) {
        return;
    }
    if (capture && m_widget->isVisible()) {
        m_widget->grabMouse();
        m_grabbing = true;
    } else if (!capture) {
        m_widget->releaseMouse();
        m_grabbing = false;
    }
}

void QtNativeWindow::setCursor(CursorShape shape) {
    if (m_widget == nullptr) {
        return;
    }
    switch (shape) {
    case CursorShape::Arrow:
        m_widget->unsetCursor();
        break;
    case CursorShape::SizeWestEast:
        m_widget->setCursor(Qt::SizeHorCursor);
        break;
    case CursorShape::SizeNorthSouth:
        m_widget->setCursor(Qt::SizeVerCursor);
        break;
    case CursorShape::SizeNorthWestSouthEast:
        m_widget->setCursor(Qt::SizeFDiagCursor);
        break;
    case CursorShape::SizeNorthEastSouthWest:
        m_widget->setCursor(Qt::SizeBDiagCursor);
        break;
    }
}

bool QtNativeWindow::startSystemMove() {
    if (m_widget == nullptr || m_widget->windowHandle() == nullptr) {
        return false;
    }
    if (m_grabbing) {
        m_widget->releaseMouse();
        m_grabbing = false;
    }
    return m_widget->windowHandle()->startSystemMove();
}

bool QtNativeWindow::startSystemResize(Edge edge) {
    if (m_widget == nullptr || m_widget->windowHandle() == nullptr) {
        return false;
    }
    Qt::Edges edges;
    switch (edge) {
    case Edge::Left:
        edges = Qt::LeftEdge;
        break;
    case Edge::Right:
        edges = Qt::RightEdge;
        break;
    case Edge::Top:
        edges = Qt::TopEdge;
        break;
    case Edge::Bottom:
        edges = Qt::BottomEdge;
        break;
    case Edge::TopLeft:
        edges = Qt::TopEdge | Qt::LeftEdge;
        break;
    case Edge::TopRight:
        edges = Qt::TopEdge | Qt::RightEdge;
        break;
    case Edge::BottomLeft:
        edges = Qt::BottomEdge | Qt::LeftEdge;
        break;
    case Edge::BottomRight:
        edges = Qt::BottomEdge | Qt::RightEdge;
        break;
    case Edge::None:
        return false;
    }
    if (m_grabbing) {
        m_widget->releaseMouse();
        m_grabbing = false;
    }
    return m_widget->windowHandle()->startSystemResize(edges);
}

void QtNativeWindow::minimize() {
    if (m_widget != nullptr) {
        m_widget->showMinimized();
    }
}

void QtNativeWindow::maximize() {
    if (m_widget != nullptr) {
        m_widget->showMaximized();
    }
}

void QtNativeWindow::restore() {
    if (m_widget != nullptr) {
        m_widget->showNormal();
    }
}

bool QtNativeWindow::isMaximized() const {
    return m_widget != nullptr && m_widget->isMaximized();
}

bool QtNativeWindow::isMinimized() const {
    return m_widget != nullptr && m_widget->isMinimized();
}

void QtNativeWindow::acceptFileDrops(bool accept) {
    if (m_widget != nullptr) {
        m_widget->setAcceptDrops(accept);
    }
}

}  // namespace ui

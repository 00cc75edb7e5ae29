#include "platform/gui/qt_native_window.h"

#include "platform/gui/qt_drag.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <xcb/xcb.h>

#include "toolkit/image.h"

namespace ui {

namespace {

// Lumisto activates its windows only for the user: a click on them, the
// program started again, a pop-up the user opened. Qt asks the X11 window
// manager as an application with the time of the last event it saw, and a
// window manager that prevents focus stealing refuses when the user has
// since clicked another program (the program started again from a terminal
// is exactly that case). The request is therefore made as the user's own,
// as pagers and task bars make it.
void requestActivationAsUser(QWidget& widget) {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr || widget.windowHandle() == nullptr) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    static const char kName[] = "_NET_ACTIVE_WINDOW";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(kName)), kName), nullptr);
    if (atom == nullptr) {
        return;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen != nullptr) {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = static_cast<xcb_window_t>(widget.winId());
        event.type = atom->atom;
        event.data.data32[0] = 2;  // source indication: on the user's behalf
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(connection);
    }
    std::free(atom);
}

}  // namespace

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
        requestActivationAsUser(*m_widget);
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
    case CursorShape::Hand:
        m_widget->setCursor(Qt::ClosedHandCursor);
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

// The window itself covers its screen, above the others: window managers
// refuse the full-screen state to tool windows (openbox among them) or to
// windows that have an owner, and Lumisto's windows are both.
void QtNativeWindow::setFullScreen(bool on) {
    if (m_widget == nullptr || on == m_fullScreen) {
        return;
    }
    m_fullScreen = on;
    QWindow* window = m_widget->windowHandle();
    if (on) {
        m_normalGeometry = m_widget->geometry();
        const QScreen* screen = m_widget->screen();
        if (window != nullptr) {
            window->setFlag(Qt::WindowStaysOnTopHint, true);
        }
        if (screen != nullptr) {
            m_widget->setGeometry(screen->geometry());
        }
        m_widget->raise();
        m_widget->activateWindow();
        requestActivationAsUser(*m_widget);
    } else {
        if (window != nullptr) {
            window->setFlag(Qt::WindowStaysOnTopHint, m_topmost);
        }
        m_widget->setGeometry(m_normalGeometry);
    }
}

bool QtNativeWindow::isFullScreen() const {
    return m_widget != nullptr && m_fullScreen;
}

void QtNativeWindow::acceptFileDrops(bool accept) {
    if (m_widget != nullptr) {
        m_widget->setFileDrops(accept);
    }
}

void QtNativeWindow::acceptDrags(bool accept) {
    if (m_widget != nullptr) {
        m_widget->setDragTargets(accept);
    }
}

std::uint32_t QtNativeWindow::startDrag(const DragOffer& offer) {
    // The drag has its own grab of the pointer.
    captureMouse(false);
    return runDrag(m_widget, offer);
}

void QtNativeWindow::setTitle(const std::string& title) {
    if (m_widget != nullptr) {
        m_widget->setWindowTitle(QString::fromStdString(title));
    }
}

}  // namespace ui

#include "platform/gui/qt_top_level.h"

#include <algorithm>
#include <cstring>

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QSysInfo>
#include <QWheelEvent>
#include <QWindow>

#include "io/uri_list.h"
#include "platform/gui/qt_drag.h"
#include "toolkit/image.h"
#include "toolkit/window_messages.h"

namespace ui {

namespace {

Qt::WindowFlags flagsFor(const TopLevelOptions& options) {
    Qt::WindowFlags flags = Qt::FramelessWindowHint;
    const bool shadow = options.kind == TopLevelKind::Shadow || options.kind == TopLevelKind::ShadowDoubleClick;
    if (shadow || !options.withIcon) {
        flags |= Qt::Tool;  // no task-bar entry
    } else {
        flags |= Qt::Window;
    }
    if (!shadow) {
        flags |= Qt::NoDropShadowWindowHint;
    }
    if (options.transparentForInput) {
        flags |= Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus;
    }
    return flags;
}

std::uint32_t modifierKeys(Qt::KeyboardModifiers modifiers) {
    std::uint32_t keys = 0;
    if (modifiers & Qt::ShiftModifier) {
        keys |= kMkShift;
    }
    if (modifiers & Qt::ControlModifier) {
        keys |= kMkControl;
    }
    return keys;
}

std::uint32_t keysOf(const QMouseEvent* event) {
    std::uint32_t keys = modifierKeys(event->modifiers());
    const Qt::MouseButtons buttons = event->buttons();
    if (buttons & Qt::LeftButton) {
        keys |= kMkLButton;
    }
    if (buttons & Qt::RightButton) {
        keys |= kMkRButton;
    }
    if (buttons & Qt::MiddleButton) {
        keys |= kMkMButton;
    }
    return keys;
}

}  // namespace

bool canvasIsFlipped(const CImage32& canvas) {
    return canvas.surfaceMemory() != nullptr;
}

QImage wrapCanvas(const CImage32& canvas, QImage::Format format) {
    const uchar* bits = canvasIsFlipped(canvas) ? canvas.surfaceMemory() : canvas.rows[0];
    return QImage(bits, canvas.width, canvas.height, static_cast<qsizetype>(canvas.width) * 4, format);
}

int virtualKeyFor(int qtKey) {
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
        return qtKey;  // the same ASCII capitals
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
        return kVkF1 + (qtKey - Qt::Key_F1);
    }
    switch (qtKey) {
    case Qt::Key_Backspace:
        return kVkBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return kVkTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return kVkReturn;
    case Qt::Key_Shift:
        return kVkShift;
    case Qt::Key_Control:
        return kVkControl;
    case Qt::Key_Alt:
        return kVkMenu;
    case Qt::Key_Escape:
        return kVkEscape;
    case Qt::Key_Space:
        return kVkSpace;
    case Qt::Key_PageUp:
        return kVkPrior;
    case Qt::Key_PageDown:
        return kVkNext;
    case Qt::Key_End:
        return kVkEnd;
    case Qt::Key_Home:
        return kVkHome;
    case Qt::Key_Left:
        return kVkLeft;
    case Qt::Key_Up:
        return kVkUp;
    case Qt::Key_Right:
        return kVkRight;
    case Qt::Key_Down:
        return kVkDown;
    case Qt::Key_Insert:
        return kVkInsert;
    case Qt::Key_Delete:
        return kVkDelete;
    default:
        return 0;
    }
}

QtTopLevel::QtTopLevel(const TopLevelOptions& options, NativeWindowEvents* events)
    : QWidget(nullptr, flagsFor(options)), m_events(events) {
    // The toolkit paints every pixel; Qt must neither clear nor fill.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(options.rect.x, options.rect.y, options.rect.w, options.rect.h);
    setWindowTitle(QString::fromStdString(options.title));
    if (options.icon != nullptr && !options.icon->empty()) {
        const QImage icon = wrapCanvas(*options.icon, QImage::Format_ARGB32);
        setWindowIcon(QIcon(QPixmap::fromImage(canvasIsFlipped(*options.icon) ? icon.mirrored() : icon.copy())));
    }
}

void QtTopLevel::detach() {
    m_events = nullptr;
    m_canvas = nullptr;
}

void QtTopLevel::applyTransientOwner() {
    if (m_owner != nullptr && windowHandle() != nullptr && m_owner->windowHandle() != nullptr) {
        windowHandle()->setTransientParent(m_owner->windowHandle());
    }
}

void QtTopLevel::setLayeredLook(bool layered) {
    if (layered == m_layered) {
        return;
    }
    m_layered = layered;
    if (windowHandle() == nullptr) {
        applyLayeredLook();
        return;
    }
    // An alpha visual is chosen when the native window is made, so a window
    // that exists already is made again with the new look. Not here: the
    // change is often asked for while Qt is still delivering an event of the
    // old native window (a pop-up that closes when it loses the focus), and
    // Qt would go on using it after its destruction. The event loop makes it
    // again as soon as that event is done.
    QMetaObject::invokeMethod(
        this, [this] { applyLayeredLook(); }, Qt::QueuedConnection);
}

void QtTopLevel::applyLayeredLook() {
    if (testAttribute(Qt::WA_TranslucentBackground) == m_layered) {
        return;
    }
    const bool wasVisible = isVisible();
    const bool created = windowHandle() != nullptr;
    if (created) {
        hide();
        destroy();
    }
    setAttribute(Qt::WA_TranslucentBackground, m_layered);
    if (m_layered) {
        setAttribute(Qt::WA_NoSystemBackground);
    }
    if (created) {
        create();
        applyTransientOwner();
    }
    if (wasVisible) {
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        show();
    }
}

void QtTopLevel::showCanvas(const CImage32& canvas, const QRect& rect) {
    m_canvas = &canvas;
    if (!isVisible() || m_presenting) {
        return;
    }
    m_presenting = true;
    repaint(rect);
    m_presenting = false;
}

void QtTopLevel::paintEvent(QPaintEvent* event) {
    if (!m_presenting && m_events != nullptr) {
        // An exposure: the toolkit composes first.
        m_presenting = true;
        const CImage32* canvas = m_events->nativePaint();
        m_presenting = false;
        if (canvas != nullptr) {
            m_canvas = canvas;
        }
    }
    if (m_canvas == nullptr || m_canvas->empty()) {
        return;
    }
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // An opaque window shows the colours of its canvas and nothing of its
    // alpha bytes, which translucent pens leave at their own alpha: read as
    // RGB32 they are neither multiplied in nor blended, and the copy takes
    // Qt's plain path.
    const QImage::Format format = m_layered ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (!canvasIsFlipped(*m_canvas)) {
        painter.drawImage(0, 0, wrapCanvas(*m_canvas, format));
        return;
    }
    const QRect area = event->rect().intersected(QRect(0, 0, m_canvas->width, m_canvas->height));
    if (area.isEmpty()) {
        return;
    }
    if (m_upright.format() != format || m_upright.width() < area.width() || m_upright.height() < area.height()) {
        m_upright =
            QImage(std::max(area.width(), m_upright.width()), std::max(area.height(), m_upright.height()), format);
        if (m_upright.isNull()) {
            return;
        }
    }
    const auto rowBytes = static_cast<std::size_t>(area.width()) * 4;
    for (int y = 0; y < area.height(); ++y) {
        std::memcpy(m_upright.scanLine(y), m_canvas->Row(area.top() + y) + area.left(), rowBytes);
    }
    painter.drawImage(area.topLeft(), m_upright, QRect(0, 0, area.width(), area.height()));
}

void QtTopLevel::reportButton(QMouseEvent* event, bool down, bool doubleClick) {
    if (m_events == nullptr) {
        return;
    }
    MouseButton button = MouseButton::Left;
    if (event->button() == Qt::RightButton) {
        button = MouseButton::Right;
    } else if (event->button() == Qt::MiddleButton) {
        button = MouseButton::Middle;
    } else if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint p = event->position().toPoint();
    const QPoint screen = event->globalPosition().toPoint();
    m_events->nativePointerScreen(screen.x(), screen.y());
    m_events->nativeMouseButton(button, down, doubleClick, p.x(), p.y(), keysOf(event));
}

void QtTopLevel::mousePressEvent(QMouseEvent* event) {
    reportButton(event, true, false);
}

void QtTopLevel::mouseReleaseEvent(QMouseEvent* event) {
    reportButton(event, false, false);
}

void QtTopLevel::mouseDoubleClickEvent(QMouseEvent* event) {
    reportButton(event, true, true);
}

void QtTopLevel::mouseMoveEvent(QMouseEvent* event) {
    if (m_events != nullptr) {
        const QPoint p = event->position().toPoint();
        const QPoint screen = event->globalPosition().toPoint();
        m_events->nativePointerScreen(screen.x(), screen.y());
        m_events->nativeMouseMove(p.x(), p.y(), keysOf(event));
    }
}

void QtTopLevel::wheelEvent(QWheelEvent* event) {
    if (m_events != nullptr) {
        const QPoint p = event->position().toPoint();
        m_events->nativeMouseWheel(event->angleDelta().y(), p.x(), p.y(), modifierKeys(event->modifiers()));
    }
}

void QtTopLevel::leaveEvent(QEvent*) {
    if (m_events != nullptr) {
        m_events->nativeMouseLeave();
    }
}

void QtTopLevel::moveEvent(QMoveEvent*) {
    if (m_events != nullptr) {
        m_events->nativeMoved(x(), y());
    }
}

void QtTopLevel::resizeEvent(QResizeEvent*) {
    if (m_events != nullptr) {
        m_events->nativeResized(width(), height());
    }
}

void QtTopLevel::closeEvent(QCloseEvent* event) {
    // Closing is the toolkit's decision.
    event->ignore();
    if (m_events != nullptr) {
        m_events->nativeCloseRequest();
    }
}

// A key that an edit box left unhandled comes up to its window; it was typed
// into the box all the same and is not the window's (Up in an edit box must
// not turn the volume up). The modifiers still pass, so that the window
// knows when Ctrl is let go.
static bool typedIntoAChild(const QWidget* window, int key) {
    const QWidget* focus = window->focusWidget();
    const bool modifier = key == kVkControl || key == kVkShift || key == kVkMenu;
    return !modifier && focus != nullptr && focus != window;
}

void QtTopLevel::keyPressEvent(QKeyEvent* event) {
    const int key = virtualKeyFor(event->key());
    if (m_events != nullptr && key != 0 && !typedIntoAChild(this, key)) {
        m_events->nativeKey(key, true, modifierKeys(event->modifiers()));
    }
}

void QtTopLevel::keyReleaseEvent(QKeyEvent* event) {
    const int key = virtualKeyFor(event->key());
    if (m_events != nullptr && key != 0 && !event->isAutoRepeat() && !typedIntoAChild(this, key)) {
        m_events->nativeKey(key, false, modifierKeys(event->modifiers()));
    }
}

void QtTopLevel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && m_events != nullptr) {
        m_events->nativeActivation(isActiveWindow());
    }
    if (event->type() == QEvent::WindowStateChange && m_events != nullptr) {
        const bool was = (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized) != 0;
        const bool now = (windowState() & Qt::WindowMinimized) != 0;
        if (was != now) {
            m_events->nativeMinimized(now);
        }
    }
    QWidget::changeEvent(event);
}

void QtTopLevel::setFileDrops(bool accept) {
    m_fileDrops = accept;
    setAcceptDrops(m_fileDrops || m_dragTargets);
}

void QtTopLevel::setDragTargets(bool accept) {
    m_dragTargets = accept;
    setAcceptDrops(m_fileDrops || m_dragTargets);
}

// Drop targets answer for their part of the window; elsewhere the window
// takes files when it accepts file drops.
void QtTopLevel::dragEnterEvent(QDragEnterEvent* event) {
    const DragInfo drag = dragInfoOf(*event, event->position().toPoint());
    const int effect = m_events != nullptr ? m_events->nativeDragEnter(drag) : -1;
    if (effect >= 0) {
        answerDrag(*event, effect, drag.internal, false);
        // Qt moves a drag only over a widget that took its enter: a drag
        // that comes in over a spot that refuses it (a tree beside a list)
        // must still reach the targets further in. The drop action stays
        // as answered, so the spot itself still refuses.
        event->accept();
    } else if (m_fileDrops && event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void QtTopLevel::dragMoveEvent(QDragMoveEvent* event) {
    const DragInfo drag = dragInfoOf(*event, event->position().toPoint());
    const int effect = m_events != nullptr ? m_events->nativeDragOver(drag) : -1;
    if (effect >= 0) {
        answerDrag(*event, effect, drag.internal, false);
    } else if (m_fileDrops && event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void QtTopLevel::dragLeaveEvent(QDragLeaveEvent*) {
    if (m_events != nullptr) {
        m_events->nativeDragLeave();
    }
}

void QtTopLevel::dropEvent(QDropEvent* event) {
    if (m_events != nullptr) {
        const DragInfo drag = dragInfoOf(*event, event->position().toPoint());
        const int effect = m_events->nativeDragDrop(drag);
        if (effect >= 0) {
            answerDrag(*event, effect, drag.internal, true);
            return;
        }
    }
    // The list's own bytes, not QUrl's reading of them: QUrl turns
    // "file://localhost/a" into "//localhost/a" and escaped bytes that are
    // not UTF-8 (names written on a Chinese Windows) into U+FFFD.
    const QByteArray list = event->mimeData()->data(QStringLiteral("text/uri-list"));
    const std::vector<std::string> paths =
        parseUriList(std::string_view(list.constData(), static_cast<std::size_t>(list.size())),
                     QSysInfo::machineHostName().toStdString());
    if (paths.empty()) {
        return;
    }
    // Always a copy: told "move", a file manager deletes the originals.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (m_events != nullptr) {
        const QPoint p = event->position().toPoint();
        m_events->nativeFilesDropped(paths, p.x(), p.y());
    }
}

}  // namespace ui

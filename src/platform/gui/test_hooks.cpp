/*
 * Drives a window by building Qt events on the stack and sending them to its widget or to the
 * QLineEdit inside it, then reads back text, colours, cursor or pixels. QApplication::sendEvent
 * delivers before it returns, so the handlers have already run when a hook ends and a test can
 * check the result at once. The hooks that take a window share the lookups widgetOf and entryOf,
 * and a missing widget or entry gives a quiet no-op or a neutral result, not an error. Drags are
 * the one sequence with an order to keep: an enter comes before the other phases.
 */
#include "platform/gui/test_hooks.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QDropEvent>
#include <QUrl>
#include <QPixmap>
#include <QScreen>

#include "platform/gui/qt_drag.h"
#include "platform/gui/qt_native_window.h"
#include "platform/gui/qt_top_level.h"
#include "toolkit/window_messages.h"

namespace ui::testhooks {

namespace {

// The downcast is unchecked, so the window must really be a QtNativeWindow. The result can be
// null, and callers test for it.
QWidget* widgetOf(NativeWindow& window) {
    return static_cast<QtNativeWindow&>(window).widget();
}

// findChild searches the whole widget tree below the window and gives one match, or null when
// there is none.
QLineEdit* entryOf(NativeWindow& window) {
    QWidget* widget = widgetOf(window);
    return widget != nullptr ? widget->findChild<QLineEdit*>() : nullptr;
}

// QColor::rgb() sets the alpha byte to 0xFF, so the mask leaves 0xRRGGBB: pure red goes from
// 0xFFFF0000 to 0xFF0000.
std::uint32_t rgbOf(const QColor& c) {
    return static_cast<std::uint32_t>(c.rgb()) & 0xFFFFFF;
}

// Returns a null image when there is no widget or no screen; callers rely on its zero size or
// isNull().
QImage shownImage(NativeWindow& window) {
    QWidget* widget = widgetOf(window);
    if (widget == nullptr || QGuiApplication::primaryScreen() == nullptr) {
        return {};
    }
    QImage image = QGuiApplication::primaryScreen()->grabWindow(widget->winId()).toImage();
    if (image.isNull()) {
        // The offscreen platform keeps no store for translucent windows:
        // render the widget as its paint would.
        image = QImage(widget->size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has uninitialised pixels. Clearing them keeps places the widget does not
        // paint transparent, and leaving out DrawWindowBackground below stops Qt from filling
        // them.
        image.fill(Qt::transparent);
        widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    return image;
}

}  // namespace

void sendMouse(NativeWindow& window, MouseAction action, int x, int y, bool leftHeld) {
    QWidget* widget = widgetOf(window);
    if (widget == nullptr) {
        return;
    }
    // The starting values are those of a move, which has no button that changed. leftHeld is
    // separate: it fills the event's held-buttons state, where Qt normally includes the left
    // button for a press and no longer for its release.
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    switch (action) {
    case MouseAction::Move:
        break;
    case MouseAction::Press:
        type = QEvent::MouseButtonPress;
        button = Qt::LeftButton;
        break;
    case MouseAction::Release:
        type = QEvent::MouseButtonRelease;
        button = Qt::LeftButton;
        break;
    case MouseAction::DoubleClick:
        type = QEvent::MouseButtonDblClick;
        button = Qt::LeftButton;
        break;
    }
    // x and y are relative to the widget. The same point serves as local and window position, and
    // handlers that use screen coordinates get the mapped one.
    const QPointF local(x, y);
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent event(type, local, local, global, button, leftHeld ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

namespace {

// The Qt key and the text a key press carries.
std::pair<int, QString> qtKeyOf(Key key, bool control) {
    // Each Key enumerator needs a row here; one without a row falls through to key code 0 with no
    // text. Arrows have empty text because they move and do not type.
    static const std::pair<Key, std::pair<int, const char*>> kKeys[] = {
        {Key::Enter, {Qt::Key_Return, "\r"}}, {Key::Escape, {Qt::Key_Escape, "\x1b"}},
        {Key::Tab, {Qt::Key_Tab, "\t"}},      {Key::Space, {Qt::Key_Space, " "}},
        {Key::Left, {Qt::Key_Left, ""}},      {Key::Right, {Qt::Key_Right, ""}},
        {Key::Up, {Qt::Key_Up, ""}},          {Key::Down, {Qt::Key_Down, ""}},
        {Key::O, {Qt::Key_O, "o"}},
    };
    for (const auto& [k, qt] : kKeys) {
        // O is the fifteenth letter, so Ctrl+O carries character 15 in place of "o". Other keys
        // keep their text with Ctrl.
        if (k == key) {
            // Ctrl with a letter types its control character.
            const QString text = control && key == Key::O ? QString(QChar(15)) : QString::fromLatin1(qt.second);
            return {qt.first, text};
        }
    }
    return {0, {}};
}

// `control` only sets the modifier on the two events. The Ctrl key's own press and release come
// from pressKey.
void sendPressAndRelease(QWidget* target, Key key, bool control) {
    const auto [code, text] = qtKeyOf(key, control);
    const Qt::KeyboardModifiers modifiers = control ? Qt::ControlModifier : Qt::NoModifier;
    QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
    QApplication::sendEvent(target, &release);
}

}  // namespace

// Goes straight to the entry whether or not it has the focus.
void sendKey(NativeWindow& window, Key key) {
    if (QLineEdit* entry = entryOf(window)) {
        sendPressAndRelease(entry, key, false);
    }
}

void pressKey(NativeWindow& window, Key key, bool control) {
    QWidget* widget = widgetOf(window);
    if (widget == nullptr) {
        return;
    }
    // focusWidget() remembers the child that last asked for focus even while the window is
    // inactive, so this works without activating it. The target is picked once, so Ctrl is
    // released on the widget that saw it pressed.
    QWidget* target = widget->focusWidget() != nullptr ? widget->focusWidget() : widget;
    if (control) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
        QApplication::sendEvent(target, &press);
    }
    sendPressAndRelease(target, key, control);
    if (control) {
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }
}

void typeText(NativeWindow& window, const std::string& utf8) {
    QLineEdit* entry = entryOf(window);
    if (entry == nullptr) {
        return;
    }
    for (const QChar ch : QString::fromStdString(utf8)) {
        // Qt names letter keys by their capitals, so "a" and "A" both send Qt::Key_A and only the
        // text tells them apart. No release follows, since a line edit inserts on the press.
        QKeyEvent press(QEvent::KeyPress, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
        QApplication::sendEvent(entry, &press);
    }
}

void commitInputMethodText(NativeWindow& window, const std::string& utf8) {
    QLineEdit* entry = entryOf(window);
    if (entry == nullptr) {
        return;
    }
    // Starts a composition, so the entry holds uncommitted text when the commit arrives. The
    // second event has an empty preedit string, which ends the composition: "zhong" goes and only
    // the committed text stays.
    QInputMethodEvent preedit(QStringLiteral("zhong"), {});
    QApplication::sendEvent(entry, &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromStdString(utf8));
    QApplication::sendEvent(entry, &commit);
}

// An empty result means either an empty entry or no entry.
std::string entryText(NativeWindow& window) {
    QLineEdit* entry = entryOf(window);
    return entry != nullptr ? entry->text().toStdString() : std::string();
}

// Reads the Active colour group whatever the window's real state, so the answer does not depend on
// activation. 0 stands for a missing entry as well as for black.
std::uint32_t entryTextColor(NativeWindow& window) {
    QLineEdit* entry = entryOf(window);
    return entry != nullptr ? rgbOf(entry->palette().color(QPalette::Active, QPalette::Text)) : 0;
}

std::uint32_t entryBaseColor(NativeWindow& window) {
    QLineEdit* entry = entryOf(window);
    return entry != nullptr ? rgbOf(entry->palette().color(QPalette::Active, QPalette::Base)) : 0;
}

void dropFiles(NativeWindow& window, const std::vector<std::string>& paths, int x, int y) {
    QWidget* widget = widgetOf(window);
    if (widget == nullptr) {
        return;
    }
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& path : paths) {
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
    }
    data.setUrls(urls);
    // Qt hands a drop to the widget that accepted the enter before it, so the enter must be sent
    // first. Both events only point to `data`, which has to outlive them.
    QDragEnterEvent enter(QPoint(x, y), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    QDropEvent drop(QPointF(x, y), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
}

DropAction dropUriList(NativeWindow& window, const std::string& uriList, int x, int y) {
    QWidget* widget = widgetOf(window);
    if (widget == nullptr) {
        return DropAction::None;
    }
    QMimeData data;
    // Stores the bytes directly, since going through QUrl could rewrite them; the explicit size
    // keeps embedded zero bytes.
    data.setData(QStringLiteral("text/uri-list"), QByteArray(uriList.data(), static_cast<qsizetype>(uriList.size())));
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(QPoint(x, y), offered, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    QDropEvent drop(QPointF(x, y), offered, &data, Qt::NoButton, Qt::NoModifier);
    // Set before sending, so a handler that merely calls accept() reports Move. A result of Copy
    // shows that the handler chose copying.
    drop.setDropAction(Qt::MoveAction);  // what a file manager proposes for its own files
    QApplication::sendEvent(widget, &drop);
    if (!drop.isAccepted()) {
        return DropAction::None;
    }
    return drop.dropAction() == Qt::CopyAction
               ? DropAction::Copy
               : (drop.dropAction() == Qt::MoveAction ? DropAction::Move : DropAction::None);
}

void pressKey(NativeWindow& window, int virtualKey, std::uint32_t modifiers) {
    QWidget* widget = widgetOf(window);
    if (widget == nullptr) {
        return;
    }
    // The Qt key whose toolkit code is the one asked for.
    int qtKey = 0;
    // virtualKeyFor maps only from Qt to the toolkit, so it is inverted by trial: printable keys
    // first, then the special keys from Escape on. The first match ends both loops: if candidate
    // 0x41 fits, qtKey is 0x41 and the second loop never starts. With no match the events go out
    // with key 0.
    for (int candidate = Qt::Key_Space; candidate <= Qt::Key_Z && qtKey == 0; ++candidate) {
        if (virtualKeyFor(candidate) == virtualKey) {
            qtKey = candidate;
        }
    }
    for (int candidate = Qt::Key_Escape; candidate <= Qt::Key_Direction_R && qtKey == 0; ++candidate) {
        if (virtualKeyFor(candidate) == virtualKey) {
            qtKey = candidate;
        }
    }
    Qt::KeyboardModifiers mods;
    if ((modifiers & kMkShift) != 0) {
        mods |= Qt::ShiftModifier;
    }
    if ((modifiers & kMkControl) != 0) {
        mods |= Qt::ControlModifier;
    }
    // These events carry no text, so a handler has to act on the key code and modifiers.
    QKeyEvent press(QEvent::KeyPress, qtKey, mods);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, mods);
    QApplication::sendEvent(widget, &release);
}

// Sends one phase per call. A test must have an Enter accepted before Move, Leave or Drop, because
// Qt routes those to the widget that accepted it. The MIME data is rebuilt on every call and dies
// with it, so each phase needs its data passed again.
std::uint32_t sendDrag(NativeWindow& window, DragPhase phase, int x, int y, std::uint32_t keys,
                       const std::vector<std::pair<std::string, std::string>>& data, std::uint32_t allowed) {
    QWidget* widget = widgetOf(window);
    if (widget == nullptr) {
        return kDropEffectNone;
    }
    QMimeData mime;
    for (const auto& [type, bytes] : data) {
        // A type listed twice keeps the later bytes.
        mime.setData(QString::fromStdString(type), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }
    Qt::DropActions actions;
    if (allowed & kDropEffectCopy) {
        actions |= Qt::CopyAction;
    }
    if (allowed & kDropEffectMove) {
        actions |= Qt::MoveAction;
    }
    if (allowed & kDropEffectLink) {
        actions |= Qt::LinkAction;
    }
    Qt::KeyboardModifiers modifiers;
    if (keys & kMkShift) {
        modifiers |= Qt::ShiftModifier;
    }
    if (keys & kMkControl) {
        modifiers |= Qt::ControlModifier;
    }
    // Acceptance is checked first because a refused event still holds a drop action, which would
    // otherwise be reported as an effect.
    const auto effectOf = [](const QDropEvent& event) -> std::uint32_t {
        if (!event.isAccepted()) {
            return kDropEffectNone;
        }
        switch (event.dropAction()) {
        case Qt::CopyAction:
            return kDropEffectCopy;
        case Qt::MoveAction:
            return kDropEffectMove;
        case Qt::LinkAction:
            return kDropEffectLink;
        default:
            return kDropEffectNone;
        }
    };
    switch (phase) {
    case DragPhase::Enter: {
        // The left button counts as held during Enter and Move; Drop passes NoButton, as letting
        // go is what causes it.
        QDragEnterEvent event(QPoint(x, y), actions, &mime, Qt::LeftButton, modifiers);
        QApplication::sendEvent(widget, &event);
        return effectOf(event);
    }
    case DragPhase::Move: {
        QDragMoveEvent event(QPoint(x, y), actions, &mime, Qt::LeftButton, modifiers);
        QApplication::sendEvent(widget, &event);
        return effectOf(event);
    }
    case DragPhase::Leave: {
        QDragLeaveEvent event;
        QApplication::sendEvent(widget, &event);
        return kDropEffectNone;
    }
    case DragPhase::Drop: {
        QDropEvent event(QPointF(x, y), actions, &mime, Qt::NoButton, modifiers);
        QApplication::sendEvent(widget, &event);
        return effectOf(event);
    }
    }
    return kDropEffectNone;
}

// The session stays in scope while `during` runs, and its result is read before it is destroyed.
std::uint32_t duringInternalDrag(const DragOffer& offer, const std::function<void()>& during) {
    DragSession session(offer);
    during();
    return session.taken();
}

CursorShape cursorShape(NativeWindow& window) {
    QWidget* widget = widgetOf(window);
    // Without WA_SetCursor, cursor() would give a shape inherited from a parent or the default,
    // not one set on this widget.
    if (widget == nullptr || !widget->testAttribute(Qt::WA_SetCursor)) {
        return CursorShape::Arrow;
    }
    switch (widget->cursor().shape()) {
    case Qt::SizeHorCursor:
        return CursorShape::SizeWestEast;
    case Qt::SizeVerCursor:
        return CursorShape::SizeNorthSouth;
    // FDiag is the "\" diagonal and BDiag the "/" one, hence the corner names.
    case Qt::SizeFDiagCursor:
        return CursorShape::SizeNorthWestSouthEast;
    case Qt::SizeBDiagCursor:
        return CursorShape::SizeNorthEastSouthWest;
    case Qt::ClosedHandCursor:
        return CursorShape::Hand;
    default:
        return CursorShape::Arrow;
    }
}

// winId() creates the native window if the widget has none yet. 0 means no widget.
unsigned long nativeId(NativeWindow& window) {
    QWidget* widget = widgetOf(window);
    return widget != nullptr ? static_cast<unsigned long>(widget->winId()) : 0;
}

bool shownPixel(NativeWindow& window, int x, int y, std::uint32_t& argb) {
    const QImage image = shownImage(window);
    // Also covers a failed grab, since a null image is 0 by 0. On false, argb is left untouched.
    // In an image 100 wide, x = 99 is the last column. Each call grabs the whole window again, so
    // reading many pixels this way is slow.
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) {
        return false;
    }
    argb = static_cast<std::uint32_t>(image.pixel(x, y));
    return true;
}

bool saveShown(NativeWindow& window, const std::string& path) {
    const QImage image = shownImage(window);
    // The format is given explicitly, so the path's extension does not matter. False means nothing
    // was grabbed or the write failed.
    return !image.isNull() && image.save(QString::fromStdString(path), "PNG");
}

}  // namespace ui::testhooks

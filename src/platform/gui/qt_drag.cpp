/*
 * Translates between the toolkit's drop effects and Qt's drop actions, and runs drags that start
 * in this process. runDrag opens a DragSession and waits in QDrag::exec; meanwhile the receiving
 * side calls dragInfoOf and answerDrag, which find that session through running(). An internal
 * drop leaves its real effect in the session, where runDrag reads it once exec has returned.
 */
#include "platform/gui/qt_drag.h"

#include <QDrag>
#include <QPointer>
#include <QWidget>

#include "toolkit/window_messages.h"

namespace ui {

namespace {

// The innermost session; outer ones are reached through m_outer. It has no lock, so sessions and
// drag events belong on one thread.
DragSession* g_running = nullptr;

std::uint32_t effectsOf(Qt::DropActions actions) {
    std::uint32_t effects = kDropEffectNone;
    if (actions & Qt::CopyAction) {
        effects |= kDropEffectCopy;
    }
    if (actions & Qt::MoveAction) {
        effects |= kDropEffectMove;
    }
    if (actions & Qt::LinkAction) {
        effects |= kDropEffectLink;
    }
    return effects;
}

// Takes a single action when several bits are set, in the order move, copy, link: copy and move
// together give Qt::MoveAction.
Qt::DropAction actionOf(std::uint32_t effect) {
    if (effect & kDropEffectMove) {
        return Qt::MoveAction;
    }
    if (effect & kDropEffectCopy) {
        return Qt::CopyAction;
    }
    if (effect & kDropEffectLink) {
        return Qt::LinkAction;
    }
    return Qt::IgnoreAction;
}

}  // namespace

DragSession::DragSession(const DragOffer& offer) : m_offer(offer), m_outer(g_running) {
    g_running = this;
}

// Puts the outer session back, which is right only if sessions end in the reverse order of their
// start.
DragSession::~DragSession() {
    g_running = m_outer;
}

DragSession* DragSession::running() {
    return g_running;
}

// Having the format is not enough, since another process can offer the same one; the bytes must
// match too. An offer without an internal format owns nothing.
bool DragSession::owns(const QMimeData& data) const {
    if (m_offer.internalFormat.empty()) {
        return false;
    }
    const QString type = QString::fromStdString(m_offer.internalFormat);
    if (!data.hasFormat(type)) {
        return false;
    }
    for (const auto& [format, bytes] : m_offer.formats) {
        if (format == m_offer.internalFormat) {
            return data.data(type) == QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
        }
    }
    return false;
}

// The caller owns the result; runDrag passes it on to the QDrag, which takes ownership.
QMimeData* DragSession::makeMimeData() const {
    auto* data = new QMimeData;
    for (const auto& [format, bytes] : m_offer.formats) {
        data->setData(QString::fromStdString(format), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }
    return data;
}

DragInfo dragInfoOf(const QDropEvent& event, const QPoint& point) {
    DragInfo info;
    info.x = point.x();
    info.y = point.y();
    if (event.buttons() & Qt::LeftButton) {
        info.keys |= kMkLButton;
    }
    if (event.buttons() & Qt::RightButton) {
        info.keys |= kMkRButton;
    }
    if (event.modifiers() & Qt::ShiftModifier) {
        info.keys |= kMkShift;
    }
    if (event.modifiers() & Qt::ControlModifier) {
        info.keys |= kMkControl;
    }
    const QMimeData* data = event.mimeData();
    const DragSession* session = DragSession::running();
    info.internal = data != nullptr && session != nullptr && session->owns(*data);
    // Qt was offered copy only, so possibleActions would hide a move that the session allows.
    info.allowed = info.internal ? session->internalEffects() : effectsOf(event.possibleActions());
    if (data != nullptr && data->hasFormat(QStringLiteral("text/uri-list"))) {
        const QByteArray bytes = data->data(QStringLiteral("text/uri-list"));
        info.uriList.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    return info;
}

void answerDrag(QDropEvent& event, int effect, bool internal, bool dropped) {
    // Zero or a negative effect refuses the drag. An internal move is answered as a copy, because
    // Qt would find move missing from the possible actions and the drag would be refused below.
    const Qt::DropAction action = effect <= 0 ? Qt::IgnoreAction : (internal ? Qt::CopyAction : actionOf(effect));
    if (action == Qt::IgnoreAction || !(event.possibleActions() & action)) {
        event.setDropAction(Qt::IgnoreAction);
        event.ignore();
        return;
    }
    event.setDropAction(action);
    event.accept();
    // Recorded on the drop only, so that merely hovering over a target does not count as taken.
    if (dropped && internal && DragSession::running() != nullptr) {
        DragSession::running()->setTaken(static_cast<std::uint32_t>(effect));
    }
}

std::uint32_t runDrag(QWidget* source, const DragOffer& offer) {
    if (source == nullptr) {
        return kDropEffectNone;
    }
    DragSession session(offer);
    // Qt deletes the drag object itself once exec returns.
    QPointer<QDrag> drag = new QDrag(source);
    drag->setMimeData(session.makeMimeData());
    const Qt::DropAction result = drag->exec(Qt::CopyAction, Qt::CopyAction);
    // Comes before Qt's result, which says copy even when one of our own targets took a move.
    if (session.taken() != kDropEffectNone) {
        return session.taken();
    }
    return result == Qt::CopyAction ? kDropEffectCopy : kDropEffectNone;
}

}  // namespace ui

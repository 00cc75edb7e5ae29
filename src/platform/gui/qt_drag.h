#pragma once

#include <cstdint>

#include <QDropEvent>
#include <QMimeData>

#include "platform/window_system.h"

class QWidget;

namespace ui {

// The drag this process runs while QDrag::exec runs it. Qt is told of copy
// only, so other programs never move the files; Lumisto's own targets see
// the offer's effects and say here what they took.
class DragSession {
public:
    explicit DragSession(const DragOffer& offer);
    ~DragSession();
    DragSession(const DragSession&) = delete;
    DragSession& operator=(const DragSession&) = delete;

    // The running session, or null.
    static DragSession* running();

    // Whether a drag's data is this session's own: the internal format's
    // bytes are the offer's (another Lumisto's rows are not).
    bool owns(const QMimeData& data) const;
    std::uint32_t internalEffects() const { return m_offer.internalEffects; }
    void setTaken(std::uint32_t effect) { m_taken = effect; }
    std::uint32_t taken() const { return m_taken; }

    QMimeData* makeMimeData() const;

private:
    DragOffer m_offer;
    std::uint32_t m_taken = kDropEffectNone;
    DragSession* m_outer = nullptr;
};

// The drag as the toolkit sees it, at `point` in the receiving window.
DragInfo dragInfoOf(const QDropEvent& event, const QPoint& point);
// Accepts or refuses the drag with the effect the toolkit chose; an internal
// drag is answered with Qt's copy (all it was offered) and its effect kept
// in the running session when `dropped`.
void answerDrag(QDropEvent& event, int effect, bool internal, bool dropped);

// Runs QDrag::exec from `source` for the offer; the effect a target took.
std::uint32_t runDrag(QWidget* source, const DragOffer& offer);

}  // namespace ui

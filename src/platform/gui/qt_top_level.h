#pragma once

#include <QImage>
#include <QWidget>

#include "platform/window_system.h"

class QLineEdit;

namespace ui {

// A frameless top-level widget that shows a toolkit canvas and reports its
// input to the toolkit. It never paints anything of its own.
class QtTopLevel final : public QWidget {
public:
    QtTopLevel(const TopLevelOptions& options, NativeWindowEvents* events);

    // The toolkit's window went: no more reports, nothing more to show.
    void detach();
    void showCanvas(const CImage32& canvas, const QRect& rect);
    void setLayeredLook(bool layered);
    bool layered() const { return m_layered; }
    void setOwner(QWidget* owner) { m_owner = owner; }
    void applyTransientOwner();
    // Drops are taken for files (the window's file drops) and for the drop
    // targets inside it.
    void setFileDrops(bool accept);
    void setDragTargets(bool accept);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Makes the native window again when its look no longer matches.
    void applyLayeredLook();
    void reportButton(QMouseEvent* event, bool down, bool doubleClick);

    NativeWindowEvents* m_events;
    const CImage32* m_canvas = nullptr;
    QImage m_upright;  // the exposed part of a bottom-row-first canvas, the right way up
    QWidget* m_owner = nullptr;
    bool m_presenting = false;
    bool m_layered = false;
    bool m_fileDrops = false;
    bool m_dragTargets = false;
};

// Wraps a canvas in place as a QImage of `format` (ARGB32 for straight alpha,
// ARGB32_Premultiplied for a layered window's canvas, RGB32 where the alpha
// bytes carry no meaning). A surface-backed canvas keeps its bottom row first
// in memory, so its image is upside down (painting turns it the right way up).
QImage wrapCanvas(const CImage32& canvas, QImage::Format format);
bool canvasIsFlipped(const CImage32& canvas);

// The toolkit's virtual-key code for a Qt key, or 0.
int virtualKeyFor(int qtKey);

}  // namespace ui

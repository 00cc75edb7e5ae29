/*
 * Drives a plain QListView so that its scrolling and row moves can be measured against another
 * list. The constructor fills the model, shows the view and paints it once, so paints() is
 * normally above zero before the first scrollStep. Every paint event passes through an event
 * filter that adds to a counter held in Impl.
 */
#include "platform/gui/list_peer_bench.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <QStandardItemModel>

// Counts the view's paints, so a benchmark can tell that it really painted.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(int& count) : m_count(count) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++m_count;
        }
        // False lets the event go on to the viewport; true would swallow the paint.
        return false;
    }

private:
    int& m_count;
};

struct QtListPeer::Impl {
    QStandardItemModel model;
    QListView view;
    int paints = 0;
    int steps = 0;
    // Holds a reference to `paints`, so it is declared after it.
    PaintCounter counter{paints};
};

QtListPeer::QtListPeer(const std::vector<std::string>& titles, int w, int h) : m_impl(new Impl) {
    m_impl->model.setRowCount(static_cast<int>(titles.size()));
    for (std::size_t i = 0; i < titles.size(); ++i) {
        m_impl->model.setItem(static_cast<int>(i), new QStandardItem(QString::fromStdString(titles[i])));
    }
    QListView& view = m_impl->view;
    // An item view paints on its viewport, so a filter on the view itself would miss those events.
    view.viewport()->installEventFilter(&m_impl->counter);
    view.setUniformItemSizes(true);
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.setModel(&m_impl->model);
    view.resize(w, h);
    view.show();
    QCoreApplication::processEvents();
    view.viewport()->repaint();
}

QtListPeer::~QtListPeer() {
    delete m_impl;
}

void QtListPeer::scrollStep(int pixels) {
    QScrollBar* bar = m_impl->view.verticalScrollBar();
    const int next = bar->value() + pixels;
    // With a maximum of 1000, a step of 20 from 990 gives 1010 and wraps to 0; landing exactly on
    // 1000 stays there.
    bar->setValue(next > bar->maximum() ? 0 : next);
    // What the scroll left to paint, painted and shown now.
    m_impl->view.viewport()->repaint();
    ++m_impl->steps;
}

int QtListPeer::paints() const {
    return m_impl->paints;
}

void QtListPeer::moveRowsDown(const std::vector<int>& rows) {
    // Last row first, so a moved row never shifts one still to come: rows 1 and 2 of A B C D give
    // A B D C, then A D B C.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const int row = *it;
        if (row + 1 >= m_impl->model.rowCount()) {
            continue;
        }
        QList<QStandardItem*> taken = m_impl->model.takeRow(row);
        m_impl->model.insertRow(row + 1, taken);
    }
}

int QtListPeer::rowCount() const {
    return m_impl->model.rowCount();
}

int decodeWithQImage(std::span<const std::uint8_t> data) {
    const QImage image = QImage::fromData(data.data(), static_cast<int>(data.size()));
    return image.isNull() ? 0 : image.width();
}

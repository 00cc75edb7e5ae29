/*
 * Fills a Qt item model with the given texts once, shows it in a tree view, then drives that view
 * one operation at a time. The constructor, scrollStep and sortByColumn each end by processing
 * pending events, so the layout and painting they cause take place before they return. The model
 * and view live together in Impl, and cell reads back from the same model the view shows.
 */
#include "platform/gui/tree_peer_bench.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>

// The view is declared last and so destroyed first, while the model it points to still exists.
struct QtTreePeer::Impl {
    QStandardItemModel model;
    QTreeView view;
};

QtTreePeer::QtTreePeer(int w, int h, const std::vector<std::string>& headers,
                       const std::vector<std::vector<std::string>>& rows)
    : m_impl(new Impl) {
    QStringList labels;
    for (const std::string& header : headers) {
        labels << QString::fromStdString(header);
    }
    m_impl->model.setColumnCount(static_cast<int>(headers.size()));
    m_impl->model.setHorizontalHeaderLabels(labels);
    m_impl->model.setRowCount(static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            // The model owns the items and deletes them.
            m_impl->model.setItem(static_cast<int>(r), static_cast<int>(c),
                                  new QStandardItem(QString::fromStdString(rows[r][c])));
        }
    }
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(11);
    m_impl->view.setFont(font);
    m_impl->view.setUniformRowHeights(true);
    m_impl->view.setRootIsDecorated(false);
    m_impl->view.setModel(&m_impl->model);
    m_impl->view.resize(w, h);
    m_impl->view.show();
    QApplication::processEvents();
}

QtTreePeer::~QtTreePeer() {
    delete m_impl;
}

void QtTreePeer::scrollStep() {
    QScrollBar* bar = m_impl->view.verticalScrollBar();
    // setValue clamps to the range: with a maximum of 10 and a step of 3, the values run 0, 3, 6,
    // 9, 10, then 0 again.
    bar->setValue(bar->value() >= bar->maximum() ? 0 : bar->value() + bar->singleStep());
    QApplication::processEvents();
}

void QtTreePeer::sortByColumn(int column, bool ascending) {
    m_impl->view.sortByColumn(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    QApplication::processEvents();
}

// Sorting moves the model's items, so row counts in the current order. The position must be one
// the constructor filled.
std::string QtTreePeer::cell(int row, int column) const {
    return m_impl->model.item(row, column)->text().toStdString();
}

/*
 * Fills a stack-allocated QTableWidget, shows it and forces its paint before returning, so a
 * caller timing the call covers creation, layout, first paint and teardown.
 */
#include "platform/gui/table_peer_bench.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QTableWidget>

void buildAndShowQtTable(int w, int h, const std::vector<std::string>& headers, const std::vector<int>& widths,
                         const std::vector<std::vector<std::string>>& rows) {
    QTableWidget table(static_cast<int>(rows.size()), static_cast<int>(headers.size()));
    QStringList labels;
    for (const std::string& header : headers) {
        labels << QString::fromStdString(header);
    }
    table.setHorizontalHeaderLabels(labels);
    for (std::size_t c = 0; c < widths.size(); ++c) {
        table.setColumnWidth(static_cast<int>(c), widths[c]);
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            // The table takes ownership of the item and deletes it with itself, so the bare new
            // needs no matching delete here.
            table.setItem(static_cast<int>(r), static_cast<int>(c),
                          new QTableWidgetItem(QString::fromStdString(rows[r][c])));
        }
    }
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(11);
    table.setFont(font);
    table.verticalHeader()->setDefaultSectionSize(19);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setSelectionMode(QAbstractItemView::SingleSelection);
    table.selectRow(0);
    table.resize(w, h);
    table.show();
    // The first paint, shown now.
    table.repaint();
    // Delivers events still queued from show() while the table exists; its destructor runs as soon
    // as the function returns.
    QApplication::processEvents();
}

#pragma once

#include <string>
#include <vector>

// Qt's own table, for measuring a toolkit dialog against it: a QTableWidget
// with the given headers, column widths and rows (one QTableWidgetItem a
// cell), in the toolkit's font, made as a top-level window of w x h, shown,
// painted once and destroyed. Needs the QApplication that WindowApplication
// makes.
void buildAndShowQtTable(int w, int h, const std::vector<std::string>& headers, const std::vector<int>& widths,
                         const std::vector<std::vector<std::string>>& rows);

#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Qt's own list, for measuring the playlist window against it: a QListView
// over a QStandardItemModel of the same titles, uniform item sizes, scrolled
// by pixels, shown on the platform of the running QApplication. Needs a
// QApplication.
class QtListPeer {
public:
    QtListPeer(const std::vector<std::string>& titles, int w, int h);
    ~QtListPeer();
    QtListPeer(const QtListPeer&) = delete;
    QtListPeer& operator=(const QtListPeer&) = delete;

    // Scrolls by `pixels` (wrapping back to the top at the end) and paints
    // the view at once, as a step of smooth scrolling shows it.
    void scrollStep(int pixels);
    // Moves each of the rows (ascending positions) one row down with
    // takeRow and insertRow, as a drag of those rows would.
    void moveRowsDown(const std::vector<int>& rows);
    int rowCount() const;
    // How many times the view painted so far.
    int paints() const;

private:
    struct Impl;
    Impl* m_impl;
};

// QImage's decode of a whole picture (the reference for cover decoding);
// the decoded width, 0 when it does not decode.
int decodeWithQImage(std::span<const std::uint8_t> data);

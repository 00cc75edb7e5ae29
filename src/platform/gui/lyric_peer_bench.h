#pragma once

#include <cstdint>
#include <string_view>

// Qt's own way of drawing the lyric panel, for measuring the toolkit's
// panel against it: a premultiplied ARGB32 QImage of the panel's size
// cleared to black, the given lines drawn with QPainter::drawText in the
// toolkit's main font (the same faces and fallbacks) and colours, the
// highlight bar as two linear gradients under the current line, and the top
// and bottom fades as two more. One object keeps its image and font between
// calls. Needs a QGuiApplication.
class QtLyricPanelPeer {
public:
    struct Line {
        std::string_view text;
        int y = 0;  // top of the text in the panel
        bool current = false;
        int barWidth = 0;  // the current line's bar before its fading tail
    };
    QtLyricPanelPeer(int w, int h, std::uint32_t backLight);
    ~QtLyricPanelPeer();
    QtLyricPanelPeer(const QtLyricPanelPeer&) = delete;
    QtLyricPanelPeer& operator=(const QtLyricPanelPeer&) = delete;
    // Returns a pixel of the image so the work cannot be dropped.
    unsigned draw(const Line* lines, int count);

private:
    struct Impl;
    Impl* m_impl;
};

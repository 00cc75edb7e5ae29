#pragma once

#include <string_view>

// Qt's own way of drawing a string, for measuring the toolkit's DrawText
// against it: QPainter::drawText of the same UTF-8 string, centred in a
// w x h rectangle of a premultiplied ARGB32 QImage, in the same font as the
// toolkit's main font ("Tahoma" 13 px with the same fallbacks). One object
// keeps its image and font between calls. Needs a QGuiApplication.
class QtTextPeer {
public:
    QtTextPeer(int w, int h);
    ~QtTextPeer();
    QtTextPeer(const QtTextPeer&) = delete;
    QtTextPeer& operator=(const QtTextPeer&) = delete;
    // Returns the image's first pixel so the work cannot be dropped.
    unsigned draw(std::string_view utf8);

private:
    struct Impl;
    Impl* m_impl;
};

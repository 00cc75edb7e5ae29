/*
 * Owns one platform font, built by the text backend from a request that CreateFont fills in; a
 * second entry point makes the main font with fixed values.
 */
#include "toolkit/font.h"

#include <string>

CFont::~CFont() {
    Destroy();
}

bool CFont::CreateFont(std::string_view face, int height, int weight, bool italic, bool underline, bool strikeOut,
                       int quality, int width, int /*escapement*/, int /*orientation*/, int /*outputPrecision*/,
                       int /*clipPrecision*/, int /*pitchAndFamily*/, int /*charSet*/) {
    // The old font goes before the new one is tried, so a failed call leaves none, and pointers
    // taken earlier from handle() are no longer valid.
    Destroy();
    ui::TextBackend* backend = ui::textBackend();
    if (backend == nullptr) {
        return false;
    }
    ui::FontRequest request;
    request.face = std::string(face);
    request.height = height;
    request.width = width;
    request.weight = weight;
    request.italic = italic;
    request.underline = underline;
    request.strikeOut = strikeOut;
    // Only kNonAntialiasedQuality turns smoothing off; the default quality asks for it too.
    request.antialiased = quality != kNonAntialiasedQuality;
    m_handle = backend->createFont(request);
    return m_handle != nullptr;
}

void CFont::Destroy() {
    m_handle.reset();
}

bool CreateMainFont(CFont& font) {
    return font.CreateFont("Tahoma", 13, kFwNormal, false, false, false, kAntialiasedQuality, 0, 0, 0,
                           kOutDefaultPrecis, kClipDefaultPrecis, kFfModern, kDefaultCharset);
}

#pragma once

#include <memory>
#include <string_view>

#include "platform/text_backend.h"

// Values of the CreateFont parameters the toolkit uses.
inline constexpr int kFwDontCare = 0;
inline constexpr int kFwNormal = 400;
inline constexpr int kFwBold = 700;
inline constexpr int kDefaultQuality = 0;
inline constexpr int kNonAntialiasedQuality = 3;
inline constexpr int kAntialiasedQuality = 4;
inline constexpr int kDefaultCharset = 1;
inline constexpr int kOutDefaultPrecis = 0;
inline constexpr int kClipDefaultPrecis = 0;
inline constexpr int kFfModern = 0x30;

// One platform font. Creating it again replaces the old one; destruction
// releases it. User-interface thread only.
class CFont {
public:
    CFont() = default;
    ~CFont();
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    // False when there is no text backend or it refuses the request; the
    // font is then not created. `height` > 0 is the cell height in pixels,
    // < 0 the character height. The escapement, orientation, precisions,
    // pitch and family and character set are accepted for the callers'
    // sake; fonts are matched by face with the pinned fallback order.
    bool CreateFont(std::string_view face, int height, int weight, bool italic, bool underline, bool strikeOut,
                    int quality, int width, int escapement, int orientation, int outputPrecision, int clipPrecision,
                    int pitchAndFamily, int charSet);
    void Destroy();

    bool created() const { return m_handle != nullptr; }
    const ui::PlatformFont* handle() const { return m_handle.get(); }

private:
    std::unique_ptr<ui::PlatformFont> m_handle;
};

// Creates the theme's main font: "Tahoma", 13 pixels, normal weight,
// antialiased, modern family, default character set.
bool CreateMainFont(CFont& font);

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_system.h"
#include "toolkit/window_messages.h"

class CWindowBase;

// The MIME type of rows dragged inside Lumisto. Its bytes name this drag
// only; the rows themselves stay in the process (CDragSource::Current).
inline constexpr const char* kRowsFormat = "application/x-lumisto-rows";

// One drag of a list's rows: the rows for Lumisto's own targets, their files
// for other programs, as "text/uri-list" (file URIs) and "text/plain" (the
// paths, one a line). Lumisto's targets may move or copy (`allowed`); other
// programs are offered copy only. User-interface thread only.
class CDragSource {
public:
    WindowHandle source = 0;  // the list the rows come from
    std::vector<int> rows;
    std::vector<std::string> paths;  // the rows' files
    std::uint32_t allowed = ui::kDropEffectCopy | ui::kDropEffectMove;

    // The formats offered, in this order.
    static std::vector<std::string> Formats();
    // The bytes of one of the formats; nothing for any other request.
    std::optional<std::string> Data(std::string_view format) const;

    // Runs the drag from the window's top-level window and returns the
    // effect a target took (ui::kDropEffect…): a Lumisto target's own
    // choice, copy when another program took the files, none when cancelled.
    std::uint32_t DoDragDrop(CWindowBase& window);

    // The drag this process runs now, or null.
    static const CDragSource* Current();

private:
    std::string m_token;
};

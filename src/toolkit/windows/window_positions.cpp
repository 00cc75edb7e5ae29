/*
 * Keeps window rectangles from one run to the next and repairs what it reads back.
 * RestoreWindowPosition shows the whole path: the defaults go into the window, the file overwrites
 * the attributes it holds, MendSavedRect corrects size and place, and SetRect applies the result.
 * The readers touch a field only once its text has parsed, so a caller must fill in its rectangles
 * before loading. Saving starts a new document each time and writes all its attributes.
 */
#include "toolkit/windows/window_positions.h"

#include <algorithm>
#include <iterator>

#include "core/data_folders.h"
#include "core/diag_log.h"
#include "core/settings.h"
#include "platform/xml_document.h"
#include "toolkit/window_base.h"

namespace {

constexpr const char* kRoot = "lumisto_window_position";
// Reads one integer attribute when present. False ends the reading: the
// text is not a whole number in range ("abc", "1e3", 99999999999).
bool readInt(const XmlElement& root, const char* name, int& value) {
    // A missing attribute counts as success and leaves `value` alone, so the caller's default
    // stands and the reading goes on.
    const std::optional<std::string> text = root.attribute(name);
    if (!text) {
        return true;
    }
    int parsed = 0;
    if (!parseInt32(*text, parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

// LoadModeRects and SaveModeRects pair these names with their fields by position, so all three
// lists must keep the same order.
constexpr const char* kModeNames[] = {"mini_x", "mini_y", "mini_w", "mini_h", "norm_x", "norm_y", "norm_w", "norm_h"};

// Reads the attributes of `names` that are present into `fields`, in order,
// until one does not read as a whole number.
template <std::size_t N>
void readInts(const XmlElement& root, const char* const (&names)[N], int* const (&fields)[N]) {
    // With x="10", y="abc" and w="300", x becomes 10 while y, w and h keep what they had.
    for (std::size_t i = 0; i < N; ++i) {
        if (!readInt(root, names[i], *fields[i])) {
            return;
        }
    }
}

// A new document with the declaration and the root element.
XmlElement startDocument(XmlDocument& document) {
    document.create();
    document.appendProcessingInstruction("xml", "version=\"1.0\" encoding=\"UTF-8\"");
    return document.appendRoot(kRoot);
}

// The caller owns the document, so it outlives the element taken from it. An empty path, a failed
// load and a different root name all give the same empty element.
XmlElement loadRoot(XmlDocument& document, const std::string& path) {
    if (path.empty() || !document.load(path)) {
        return {};
    }
    XmlElement root = document.root();
    return root && root.name() == kRoot ? root : XmlElement{};
}

bool saveDocument(const XmlDocument& document, const std::string& path) {
    if (document.save(path)) {
        return true;
    }
    logMessage("cannot save the window position file %s", path.c_str());
    return false;
}

// Edges that merely touch do not overlap: a window at x 1920 is off a screen that starts at 0 and
// is 1920 wide.
bool overlaps(const ui::Rect& a, const ui::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

// No separator is added here, so the data folder's text has to end with one.
std::string WindowPositionPath(const std::string& name) {
    return name.empty() ? std::string() : dataFolder() + name + ".lwp";
}

std::string ModeRectsPath(const std::string& name) {
    return name.empty() ? std::string() : dataFolder() + name + ".wp2";
}

bool LoadWindowPosition(CWindowBase& window) {
    if (window.text.empty()) {
        return false;
    }
    XmlDocument document;
    const XmlElement root = loadRoot(document, WindowPositionPath(window.text));
    if (!root) {
        return true;
    }
    // Only 0 means hidden, so -1, kept when the attribute is missing, shows the window. A flag
    // that does not parse returns before the rectangle is read.
    int show = -1;
    if (!readInt(root, "show", show)) {
        return true;
    }
    static constexpr const char* kNames[] = {"x", "y", "w", "h"};
    int* const fields[] = {&window.x, &window.y, &window.width, &window.height};
    readInts(root, kNames, fields);
    return show != 0;
}

bool SaveWindowPosition(const CWindowBase& window) {
    const std::string path = WindowPositionPath(window.text);
    if (path.empty()) {
        return false;
    }
    XmlDocument document;
    XmlElement root = startDocument(document);
    root.setFlagAttribute("show", window.shown);
    root.setIntAttribute("x", window.x);
    root.setIntAttribute("y", window.y);
    root.setIntAttribute("w", window.width);
    root.setIntAttribute("h", window.height);
    return saveDocument(document, path);
}

bool LoadModeRects(const CWindowBase& window, ui::Rect& compact, ui::Rect& normal) {
    if (window.text.empty()) {
        return false;
    }
    XmlDocument document;
    const XmlElement root = loadRoot(document, ModeRectsPath(window.text));
    if (!root) {
        return true;
    }
    int* const fields[] = {&compact.x, &compact.y, &compact.w, &compact.h, &normal.x, &normal.y, &normal.w, &normal.h};
    readInts(root, kModeNames, fields);
    return true;
}

bool SaveModeRects(const CWindowBase& window, const ui::Rect& compact, const ui::Rect& normal) {
    const std::string path = ModeRectsPath(window.text);
    if (path.empty()) {
        return false;
    }
    XmlDocument document;
    XmlElement root = startDocument(document);
    const int values[] = {compact.x, compact.y, compact.w, compact.h, normal.x, normal.y, normal.w, normal.h};
    for (std::size_t i = 0; i < std::size(values); ++i) {
        root.setIntAttribute(kModeNames[i], values[i]);
    }
    return saveDocument(document, path);
}

bool MendSavedRect(ui::Rect& rect, const ui::Rect& defaultRect, const PlacementLimits& limits,
                   const std::vector<ui::Rect>& screens, const ui::Rect& workArea) {
    const ui::Rect before = rect;
    // The lower limit wins over a smaller upper one, and no size falls below 1. With lo 200, a
    // width of 0 becomes 200, and 900 with hi 600 becomes 600.
    const auto fit = [](int value, int lo, int hi) {
        value = std::max(value, std::max(lo, 1));
        return hi > 0 ? std::min(value, std::max(hi, lo)) : value;
    };
    rect.w = fit(rect.w, limits.minW, limits.maxW);
    rect.h = fit(rect.h, limits.minH, limits.maxH);
    // Without a list of screens the place is left as it is. Sizes are fitted first because the
    // overlap test uses them.
    bool onScreen = screens.empty();
    for (const ui::Rect& screen : screens) {
        onScreen = onScreen || overlaps(rect, screen);
    }
    if (!onScreen) {
        rect.x = defaultRect.x;
        rect.y = defaultRect.y;
    }
    // This goes by the place alone, so a saved place equal to the default is moved too. In a work
    // area from 0 to 1366, a 400 wide window at x 1200 goes to 966.
    if (rect.x == defaultRect.x && rect.y == defaultRect.y && workArea.w > 0 && workArea.h > 0) {
        // The right and bottom edges first, so a window larger than the
        // area keeps its top left corner in it.
        rect.x = std::max(std::min(rect.x, workArea.x + workArea.w - rect.w), workArea.x);
        rect.y = std::max(std::min(rect.y, workArea.y + workArea.h - rect.h), workArea.y);
    }
    return rect.x != before.x || rect.y != before.y || rect.w != before.w || rect.h != before.h;
}

bool RestoreWindowPosition(CWindowBase& window, const ui::Rect& defaultRect, const PlacementLimits& limits) {
    window.x = defaultRect.x;
    window.y = defaultRect.y;
    window.width = defaultRect.w;
    window.height = defaultRect.h;
    const bool show = LoadWindowPosition(window);
    ui::Rect r{window.x, window.y, window.width, window.height};
    MendSavedRect(r, defaultRect, limits, GetScreenRects(), GetWorkArea());
    window.SetRect(r.x, r.y, r.w, r.h);
    return show;
}

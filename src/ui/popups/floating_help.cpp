/*
 * Shows a short help text in a small window near the pointer and fades it out by itself. The free
 * functions at the end pass their calls to the one FloatingHelp set with installFloatingHelp and
 * do nothing without it. A request finds its text with helpText; createWindow then measures it,
 * places the window and has CHelpWindow compose its picture once. After that helpTick has to be
 * called regularly, as it drives the fade through m_counter and finally removes the window. The
 * last area and item stay remembered after the fade, so the same request shows nothing again until
 * another one, a refresh or hideHelp comes between.
 */
#include "ui/popups/floating_help.h"

#include <algorithm>
#include <utility>

#include "player/player_controller.h"
#include "core/i18n.h"
#include "core/settings.h"
#include "player/player_controller.h"
#include "toolkit/theme.h"
#include "toolkit/window_base.h"

namespace {

// An entry is found by both numbers together, as the item numbers start again in each area.
struct HelpEntry {
    int area;
    int item;
    const char* text;  // English
};

// The English texts; `helpText` shows them in the user's language. Some
// translations keep two spaces between their words on purpose: they read as
// two groups in the narrow window.
constexpr HelpEntry kHelpTexts[] = {
    {1, 1, trNoop("Attach / detach the video window")},
    {1, 2, trNoop("Stop")},
    {1, 3, trNoop("Previous")},
    {1, 4, trNoop("Play")},
    {1, 5, trNoop("Pause")},
    {1, 6, trNoop("Next")},
    {1, 7, trNoop("Open media files")},
    {1, 8, trNoop("More controls")},
    {1, 9, trNoop("Information window")},
    {1, 10, trNoop("List window")},
    {1, 11, trNoop("Volume")},
    {1, 12, trNoop("Equaliser window")},
    {1, 15, trNoop("Elapsed / remaining time")},
    {1, 16, trNoop("Switch to the mini bar")},
    {2, 3, trNoop("Visit the Lumisto home page")},
    {2, 4, trNoop("Settings")},
    {3, 1, trNoop("Switch to the list manager")},
    {3, 2, trNoop("Add media files")},
    {3, 3, trNoop("Remove media files")},
    {3, 4, trNoop("Edit media information")},
    {3, 5, trNoop("Download lyrics / pictures")},
    {4, 1, trNoop("Switch to play mode")},
    {4, 2, trNoop("Create a playlist")},
    {4, 3, trNoop("Delete the playlist")},
    {4, 4, trNoop("Rename the playlist")},
    {4, 5, trNoop("Add media files")},
    {4, 6, trNoop("Remove media files")},
    {4, 7, trNoop("Edit media information")},
    {5, 1, trNoop("Adjust the lyric timing (mouse wheel)")},
    {5, 3, trNoop("Show / hide the main window")},
};

// Range of the tick counter. The negative ticks leave the new window fully opaque, the fade begins
// at 0, and 55 is the last step drawn.
constexpr int kFadeStart = -3;
constexpr int kFadeLast = 55;

// Adds `amount` to each colour channel, saturating; alpha becomes opaque.
std::uint32_t lighten(std::uint32_t colour, std::uint32_t amount) {
    std::uint32_t out = 0xFF000000u;
    // Alpha is skipped on purpose, and a sum above 255 stays at 255 instead of spilling into the
    // next channel: 0xE0A010 plus 0x303030 gives 0xFFFFD040.
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t sum = ((colour >> shift) & 0xFF) + ((amount >> shift) & 0xFF);
        out |= std::min<std::uint32_t>(sum, 0xFF) << shift;
    }
    return out;
}

// Not owned. The destructor of FloatingHelp clears it if it still points to that object.
FloatingHelp* g_help = nullptr;

}  // namespace

// The floating window itself: it keeps its composed face and shows it at
// the help's current opacity, with per-pixel alpha once the fade started.
class CHelpWindow final : public CWindowBase {
public:
    // Kept apart from the canvas because paint multiplies the canvas by the opacity; each step of
    // the fade has to start from the unchanged picture.
    CImage32 face;
    int opacity = 255;
    // A handle instead of a pointer, so that helpTick can look up whether the owner still exists
    // without touching it. 0 means no owner.
    WindowHandle ownerHandle = 0;

    MessageResult WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override {
        if (message == kMsgPaint) {
            paint();
            return 0;
        }
        return CWindowBase::WindowProc(message, wparam, lparam);
    }

    // Fill, black text softened into a shadow by the blur, the text again
    // in a light shade of the window colour, and a double frame.
    void compose(const std::string& utf8) {
        // The size comes from the window, so SetRect must have run before.
        const int w = width;
        const int h = height;
        if (!face.CreateImage(w, h, true)) {
            return;
        }
        const std::uint32_t windowColor = theme->windowColor;
        face.Fill(lighten(windowColor, 0x303030));
        const CFont* font = theme->mainFont;
        if (font != nullptr) {
            face.SetPen(0xFF000000u);
            DrawText(face, *font, utf8, 0, 0, w, h, kDtCaption);
            CImage32 scratch;
            // The blur works on the whole picture, so it has to come before the light text and the
            // frames, which would be softened too.
            face.Blur(scratch);
            face.SetPen(lighten(windowColor, 0xA0A0A0));
            DrawText(face, *font, utf8, 0, 0, w, h, kDtCaption);
        }
        face.resetClip();
        // Adding nothing gives the window colour itself, made opaque, for the outer frame. The
        // inner one lies a pixel further in and is lighter.
        face.SetPen(lighten(windowColor, 0x000000));
        face.DrawRect(0, 0, w, h);
        face.SetPen(lighten(windowColor, 0x585858));
        face.DrawRect(1, 1, w - 2, h - 2);
        // The picture ends fully opaque, so that the opacity alone decides later how much shows
        // through.
        face.SetAlpha(0xFF);
    }

private:
    void paint() {
        if (canvas.empty() || face.empty()) {
            return;
        }
        canvas.resetClip();
        face.resetClip();
        canvas.Blit(face, 0, 0, true);
        // Until helpTick makes the window layered, the picture is shown as it is. Premultiply has
        // to follow SetAlpha, since it scales the colours by the alpha just set.
        if (surface != nullptr && surface->isLayered()) {
            canvas.SetAlpha(static_cast<std::uint8_t>(opacity));
            canvas.Premultiply();
        }
    }
};

// Returns an empty text for an unknown pair, and showHelp then opens no window. A few items of the
// main area are answered before the table is searched, two of them by the current play mode.
std::string_view helpText(int area, int item, bool random, int repeat) {
    // The main window's display area, over no control: its keys.
    if (area == kHelpAreaMain && item == 17) {
        return tr("Space play/pause · ←/→ 5 s back/on · ↑/↓ volume · Ctrl+O open files");
    }
    if (area == kHelpAreaMain && item == 13) {
        return random ? tr("Random order") : tr("List order");
    }
    if (area == kHelpAreaMain && item == 14) {
        switch (repeat) {
        case 0:
            return tr("Repeat off");
        case 1:
            return tr("Repeat the list");
        case 2:
            return tr("Repeat the track");
        default:
            return {};
        }
    }
    for (const HelpEntry& entry : kHelpTexts) {
        if (entry.area == area && entry.item == item) {
            return tr(entry.text);
        }
    }
    return {};
}

int helpFadeOpacity(int counter) {
    if (counter <= 0) {
        return 255;
    }
    if (counter <= 16) {
        // Sinks by 4 a tick, from 251 at 1 to 191 at 16, and the value is then held through tick
        // 39.
        return 255 - 4 * counter;
    }
    if (counter < 40) {
        return 255 - 4 * 16;
    }
    if (counter <= kFadeLast) {
        // Falls by 12 a tick, from 192 at 40 to 12 at 55. At 40 the inner value is -576, whose
        // remainder in C++ is -64; adding 256 makes it 192.
        return ((-12 * counter - 96) % 256 + 256) % 256;
    }
    // Past the last step there is no opacity left to show.
    return -1;
}

ui::Rect placeHelpWindow(TextSize text, ui::Point pointer, const ui::Rect& screen) {
    // The offset keeps the window clear of the pointer, and the margins leave room around the
    // text. A text of 200 x 14 at pointer (100, 100) gives (110, 120), 232 x 26.
    ui::Rect r{pointer.x + 10, pointer.y + 20, text.width + 32, text.height + 12};
    // The right edge is limited first and the left edge last, so a window wider than the screen
    // starts at its left edge. On a screen 1000 wide, a window of 232 meant for 910 moves to 768.
    r.x = std::max(screen.x, std::min(r.x, screen.x + screen.w - r.w));
    r.y = std::max(screen.y, std::min(r.y, screen.y + screen.h - r.h));
    return r;
}

// The controller is held by reference and read whenever a text is looked up, so it must outlive
// this object.
FloatingHelp::FloatingHelp(const PlayerController& controller)
    : FloatingHelp([&controller] { return controller.random; }, [&controller] { return controller.repeat; }) {}

FloatingHelp::FloatingHelp(std::function<bool()> random, std::function<int()> repeat)
    : m_random(std::move(random)), m_repeat(std::move(repeat)), m_pointer([] { return GetCursorPosition(); }) {}

FloatingHelp::~FloatingHelp() {
    removeWindow();
    // Another help may have been installed meanwhile, and that one must stay.
    if (g_help == this) {
        g_help = nullptr;
    }
}

void FloatingHelp::setAreaWindow(int area, CWindowBase* window) {
    if (window != nullptr) {
        // The pointer is not owned, and ownerFor follows it. A window has to be taken out with a
        // null pointer before it is deleted.
        m_areaWindows[area] = window;
    } else {
        m_areaWindows.erase(area);
    }
}

void FloatingHelp::setOwnerWindow(CWindowBase* owner) {
    m_owner = owner;
}

void FloatingHelp::setPointerSource(std::function<ui::Point()> source) {
    m_pointer = std::move(source);
}

CWindowBase* FloatingHelp::ownerFor(int area) const {
    // The list manager's area goes straight to the general owner. Other areas fall back to it when
    // their own window is not registered or does not exist; the result is null if the owner does
    // not exist either.
    if (area != kHelpAreaListManager) {
        const auto it = m_areaWindows.find(area);
        if (it != m_areaWindows.end() && it->second->Exists()) {
            return it->second;
        }
    }
    return m_owner != nullptr && m_owner->Exists() ? m_owner : nullptr;
}

void FloatingHelp::showHelp(int area, int item) {
    // A repeated request for the same item returns here, so callers may send one for each mouse
    // move without restarting the fade.
    if (!settings().toolTips || (area == m_area && item == m_item)) {
        return;
    }
    removeWindow();
    // Stored before the window is made, because createWindow picks the owner by m_area. They are
    // kept even when there is no text, as for item 0, which thereby just removes the old window.
    m_area = area;
    m_item = item;
    const std::string_view text = helpText(area, item, m_random ? m_random() : false, m_repeat ? m_repeat() : 0);
    if (!text.empty()) {
        createWindow(std::string(text));
    }
}

void FloatingHelp::refreshHelp() {
    const int item = m_item;
    // A value that differs from the item gets past the test for a repeated request. The text is
    // looked up anew, for example after the play mode changed, and the window comes back even if
    // it had faded out.
    m_item = -1;
    showHelp(m_area, item);
}

void FloatingHelp::hideHelp() {
    removeWindow();
    // Forgetting the request lets the same control show its help again the next time.
    m_area = 0;
    m_item = 0;
}

void FloatingHelp::helpTick() {
    if (m_window == nullptr) {
        return;
    }
    // The owner went (or was made again): the help goes with it.
    if (m_window->ownerHandle != 0 && FindWindowObject(m_window->ownerHandle) == nullptr) {
        removeWindow();
        return;
    }
    // Switched once, at the start of the fade and before the repaint below, because paint applies
    // the opacity only to a layered window.
    if (m_counter == 0) {
        m_window->SetLayered(true);
    }
    if (m_counter >= 0) {
        m_opacity = helpFadeOpacity(m_counter);
        m_window->opacity = m_opacity;
        m_window->Repaint();
    }
    ++m_counter;
    // The step for 55 is drawn, then the counter reaches 56 and the window goes within the same
    // tick.
    if (m_counter > kFadeLast) {
        removeWindow();
    }
}

bool FloatingHelp::isShown() const {
    return m_window != nullptr && m_window->Exists();
}

CWindowBase* FloatingHelp::window() const {
    return m_window.get();
}

void FloatingHelp::removeWindow() {
    if (m_window != nullptr) {
        // The platform window is destroyed while its object still exists to receive the last
        // messages. The remembered area and item are left alone; hideHelp resets those.
        m_window->DestroyPlatformWindow();
        m_window.reset();
    }
    m_text.clear();
    m_opacity = 255;
}

void FloatingHelp::createWindow(const std::string& text) {
    const CFont* font = theme().mainFont;
    const TextSize size = font != nullptr ? MeasureText(*font, text) : TextSize{};
    const ui::Rect r = placeHelpWindow(size, m_pointer ? m_pointer() : ui::Point{}, GetScreenRect());
    auto window = std::make_unique<CHelpWindow>();
    window->SetRect(r.x, r.y, r.w, r.h);
    // Set before the window is created. The help must not take the mouse from the control it
    // explains.
    window->transparentForInput = true;
    CWindowBase* owner = ownerFor(m_area);
    // The new window stays local until it has been created. On failure it is dropped and m_window
    // stays null, so helpTick has nothing to do.
    if (!window->CreatePopup(nullptr, owner)) {
        return;
    }
    ++m_created;
    window->ownerHandle = owner != nullptr ? owner->handle : 0;
    window->text = text;
    window->ResizeCanvas();
    // Composed once, after the size is fixed; the fade only copies the result.
    window->compose(text);
    window->Enable(false);
    m_window = std::move(window);
    m_text = text;
    // Starts the count again, so a new help gets its full time however far the last one had faded.
    m_counter = kFadeStart;
    m_opacity = 255;
    m_window->ShowWithoutActivation();
    m_window->Repaint();
}

void installFloatingHelp(FloatingHelp* help) {
    g_help = help;
}

FloatingHelp* floatingHelp() {
    return g_help;
}

void showHelp(int area, int item) {
    if (g_help != nullptr) {
        g_help->showHelp(area, item);
    }
}

void refreshHelp() {
    if (g_help != nullptr) {
        g_help->refreshHelp();
    }
}

void helpTick() {
    if (g_help != nullptr) {
        g_help->helpTick();
    }
}

void hideHelp() {
    if (g_help != nullptr) {
        g_help->hideHelp();
    }
}

/*
 * Runs the settings dialog from opening to OK or Cancel, inside a modal phase it begins and ends
 * itself. Opening copies the stored colour indexes into `chosen` and `remembered`; a swatch click
 * changes `chosen` and applies the colour to the live theme at once. The settings are written only
 * by confirm, while cancel applies the remembered colours again. Both end in close, which destroys
 * the platform windows and releases the phase. Pointer messages update `hovered` and `pressedRow`,
 * which the swatch drawing reads.
 */
#include "ui/options/settings_window.h"

#include "core/i18n.h"
#include "core/settings.h"
#include "toolkit/draw_helpers.h"
#include "toolkit/text.h"
#include "toolkit/theme.h"
#include "toolkit/theme_colours.h"
#include "ui/modal_phase.h"

namespace L = settings_layout;

namespace {

// The option texts, in the order of the boxes.
constexpr const char* kOptionTexts[L::kOptions] = {
    trNoop("Show floating help"),
    trNoop("Always keep above other windows"),
    trNoop("Prefer the information inside media files"),
    trNoop("Download media information automatically"),
    trNoop("Choose media information automatically (no selection window)"),
};

// Positions in kOptionTexts and kOptionFields; they have to move along when the options are
// reordered.
constexpr int kAutoDownload = 3;
constexpr int kAutoSelect = 4;

const char* rowLabel(int row) {
    switch (row) {
    case 1:
        return tr("Window colour");
    case 2:
        return tr("Backlight colour");
    default:
        return tr("Click colour");
    }
}

// Entry i belongs to text i and box i, so opening and confirming can copy the options in one loop
// each.
bool Settings::*const kOptionFields[L::kOptions] = {
    &Settings::toolTips,
    &Settings::topmostWindow,
    &Settings::musicTagInfo,
    &Settings::autoDownloadMusicInfo,
    &Settings::autoSelectDownloadMusicInfo,
};

}  // namespace

SettingsWindow::SettingsWindow() {
    text = "Settings";
    // The box objects live as long as this window object, so option() is valid even while the
    // window is closed; only their platform windows come and go with each opening.
    for (auto& box : m_boxes) {
        box = std::make_unique<CCheckBox>();
    }
}

SettingsWindow::~SettingsWindow() {
    close();
}

// Exists() is tested first, so a second call on an open window never reaches the modal phase. When
// either test fails, the window's state stays as it was.
bool SettingsWindow::openSettings(CWindowBase* owner) {
    if (Exists() || !beginModalPhase()) {
        return false;
    }
    // Recorded before anything can fail, so that close knows it has a phase to end.
    m_phase = true;
    const Settings& s = settings();
    // The stored indexes as the skin shows them: out of the table is 0.
    chosen = {s.windowColor, s.backLightColor, s.highLightColor};
    for (int row = 1; row <= L::kRows; ++row) {
        int& c = chosen[static_cast<std::size_t>(row - 1)];
        // A stored index of 8 in row 1, for example, becomes 0, since that row ends at 7.
        if (c < 0 || c >= L::swatchCount(row)) {
            c = 0;
        }
    }
    // Copied after the range check, so Cancel applies indexes that exist in the tables.
    remembered = chosen;
    hovered = {};
    pressedRow = 0;
    windowTitle = tr("Settings");
    const ui::Rect screen = GetScreenRect();
    SetRect(screen.x + (screen.w - L::kWidth) / 2, screen.y + (screen.h - L::kHeight) / 2, L::kWidth, L::kHeight);
    minTrackWidth = L::kWidth;
    minTrackHeight = L::kHeight;
    if (!CreatePopup(nullptr, owner)) {
        // close and not cancel: cancel returns at once when there is no window, and the main
        // windows would stay disabled.
        close();
        return false;
    }
    SetSystemButtons(4);
    ResizeCanvas();
    for (int i = 0; i < L::kOptions; ++i) {
        CCheckBox& box = option(i);
        box.text = tr(kOptionTexts[i]);
        box.checked = s.*kOptionFields[i];
        // The controls are reused between openings, so their state is set back each time.
        box.state = 0;
        box.SetRect(L::kBoxX, L::kBoxY[i], L::kBoxWidth, L::kBoxHeight);
        box.CreateCheckBox(this);
    }
    // The automatic choice means something only while lookups run by
    // themselves.
    if (!option(kAutoDownload).checked) {
        option(kAutoSelect).Disable();
    }
    // The dependent box is only disabled, not unchecked, so its choice survives switching the
    // download off and on, and confirm stores it even while it is disabled.
    option(kAutoDownload).SetChangeCallback([this](bool on) {
        if (on) {
            option(kAutoSelect).EnableControl();
        } else {
            option(kAutoSelect).Disable();
        }
    });
    m_ok.text = tr("OK");
    m_ok.state = 0;
    m_ok.SetRect(L::kOkButton.x, L::kOkButton.y, L::kOkButton.w, L::kOkButton.h);
    m_ok.CreateButton(this);
    m_ok.SetClickCallback([this](int, int) { confirm(); });
    m_cancel.text = tr("Cancel");
    m_cancel.state = 0;
    m_cancel.SetRect(L::kCancelButton.x, L::kCancelButton.y, L::kCancelButton.w, L::kCancelButton.h);
    m_cancel.CreateButton(this);
    m_cancel.SetClickCallback([this](int, int) { cancel(); });
    Show();
    if (s.topmostWindow) {
        SetTopmost(true);
    }
    Activate();
    RepaintAll();
    return true;
}

// Shared end of OK, Cancel, a failed opening and the destructor. The child windows go before the
// window that holds them, and the phase ends last, when the dialog no longer exists.
void SettingsWindow::close() {
    if (HasCapture()) {
        ReleaseCapture();
    }
    for (auto& box : m_boxes) {
        box->DestroyPlatformWindow();
    }
    m_ok.DestroyPlatformWindow();
    m_cancel.DestroyPlatformWindow();
    DestroyPlatformWindow();
    if (m_phase) {
        // Cleared before the call, so a repeated close, such as the destructor's after OK, cannot
        // end a phase that another dialog has begun since.
        m_phase = false;
        endModalPhase();
    }
}

void SettingsWindow::confirm() {
    if (!Exists()) {
        return;
    }
    // The colours need no applying here, since each swatch click already did that. The reference
    // is to the program's settings, not to this window, so it stays usable after close.
    Settings& s = settings();
    s.windowColor = chosen[0];
    s.backLightColor = chosen[1];
    s.highLightColor = chosen[2];
    for (int i = 0; i < L::kOptions; ++i) {
        s.*kOptionFields[i] = option(i).checked;
    }
    close();
    // The hooks run after close, when the modal phase is over and the main windows are enabled
    // again.
    if (m_hooks.setTopmost) {
        m_hooks.setTopmost(s.topmostWindow);
    }
    if (!s.toolTips && m_hooks.hideHelp) {
        m_hooks.hideHelp();
    }
}

void SettingsWindow::cancel() {
    if (!Exists()) {
        return;
    }
    // Applied without checking for a change; the stored settings were never touched, so only the
    // live theme has to go back.
    applyWindowColour(remembered[0]);
    applyBacklightColour(remembered[1]);
    applyClickColour(remembered[2]);
    close();
}

bool SettingsWindow::CanClose() {
    // Closing is Cancel; the window is gone afterwards either way.
    cancel();
    return false;
}

// ---------------------------------------------------------------- swatches

void SettingsWindow::setHovered(L::SwatchHit hit) {
    // Pointer moves within one swatch end here, which keeps them from redrawing the rows each
    // time.
    if (hit == hovered) {
        return;
    }
    hovered = hit;
    refreshSwatches();
}

void SettingsWindow::onMouseMove(int px, int py) {
    const L::SwatchHit hit = L::swatchAt(px, py, width);
    setHovered(hit);
    // While the pointer is over a swatch (or a row is pressed) the window
    // keeps the mouse, so it hears where the pointer leaves.
    if (hit.row != 0 || pressedRow != 0) {
        if (!HasCapture()) {
            SetCapture();
        }
    } else if (HasCapture()) {
        ReleaseCapture();
    }
}

void SettingsWindow::onButtonDown(int px, int py) {
    const L::SwatchHit hit = L::swatchAt(px, py, width);
    setHovered(hit);
    // Zero when the press misses the swatches; otherwise the row stays pressed until the button
    // comes up, wherever the pointer goes meanwhile.
    pressedRow = hit.row;
    if (pressedRow != 0) {
        SetCapture();
        refreshSwatches();
    }
}

void SettingsWindow::onButtonUp(int px, int py) {
    const L::SwatchHit hit = L::swatchAt(px, py, width);
    // Taken over and cleared first, so the repaint caused by the preview no longer draws a pressed
    // swatch.
    const int pressed = pressedRow;
    pressedRow = 0;
    hovered = hit;
    // Over a swatch the capture is kept, because hovering needs it just as in onMouseMove.
    if (hit.row == 0 && HasCapture()) {
        ReleaseCapture();
    }
    // Only the row has to match, not the swatch: pressing index 1 and releasing over index 4 of
    // the same row chooses 4. A release in another row or outside chooses nothing.
    if (pressed != 0 && hit.row == pressed) {
        chosen[static_cast<std::size_t>(pressed - 1)] = hit.index;
        // The preview repaints every window, this one included.
        L::applySwatch(pressed, hit.index);
        // Rows 1 and 2 leave the new check mark to the preview's repaint; row 3 redraws the
        // swatches itself.
        if (pressed == 3) {
            refreshSwatches();
        }
        return;
    }
    refreshSwatches();
}

MessageResult SettingsWindow::WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
    switch (message) {
    case kMsgMouseMove:
        onMouseMove(PointX(lparam), PointY(lparam));
        // Tested after onMouseMove has updated both values. A move that concerns no swatch goes on
        // to the frame window.
        if (hovered.row != 0 || pressedRow != 0) {
            return 0;
        }
        break;
    case kMsgLButtonDown:
    // A double click counts as another press, so quick clicks on swatches are not lost.
    case kMsgLButtonDblClk:
        if (L::swatchAt(PointX(lparam), PointY(lparam), width).row != 0) {
            onButtonDown(PointX(lparam), PointY(lparam));
            return 0;
        }
        break;
    case kMsgLButtonUp:
        // Without a pressed row the release belongs to a press that began elsewhere and goes to
        // the frame window.
        if (pressedRow != 0) {
            onButtonUp(PointX(lparam), PointY(lparam));
            return 0;
        }
        break;
    case kMsgClose:
        cancel();
        return 0;
    case kMsgKeyDown:
        if (wparam == static_cast<std::uintptr_t>(kVkEscape)) {
            cancel();
            return 0;
        }
        if (wparam == static_cast<std::uintptr_t>(kVkReturn)) {
            confirm();
            return 0;
        }
        break;
    default:
        break;
    }
    return CFrameWindow::WindowProc(message, wparam, lparam);
}

// ---------------------------------------------------------------- drawing

void SettingsWindow::PaintBackground() {
    if (canvas.empty()) {
        return;
    }
    const Theme& t = *theme;
    canvas.resetClip();
    DrawPanelBackground(canvas, t);
    canvas.SetPen(0xFF000000);
    canvas.DrawRect(0, 0, width, height);
    canvas.SetPen(0x60FFFFFF);
    canvas.DrawRect(1, 1, width - 2, height - 2);
    DrawStatusBand(canvas, t);
    if (t.mainFont != nullptr) {
        canvas.SetPen(t.windowColor + 0x808080);
        DrawText(canvas, *t.mainFont, tr("Settings"), 0, 0, width, L::kTitleHeight, kDtCaption);
        for (int row = 1; row <= L::kRows; ++row) {
            const ui::Point at = L::labelAt(row, width);
            // Row 3's label shares the line with row 2's; both stay in their half.
            const int room = row == 2 ? width / 2 - at.x : width - 8 - at.x;
            DrawText(canvas, *t.mainFont, ElideText(*t.mainFont, rowLabel(row), room), at.x, at.y, room, 16,
                     kDtSingleLine | kDtNoPrefix);
        }
    }
    drawSwatches();
}

// Redraws and presents just the swatch strips, without painting the whole background. The old
// swatches are filled over first, because the hover and press tints are translucent and would
// otherwise build up.
void SettingsWindow::refreshSwatches() {
    if (!Exists() || canvas.empty()) {
        return;
    }
    // The swatch rows lie on the plain window colour of the panel.
    const ui::Rect rows[2] = {{36, 48, 162, 21}, {36, 98, width - 36 - 8, 21}};
    for (const ui::Rect& r : rows) {
        canvas.SetPen(theme->windowColor);
        canvas.FillRect(r.x, r.y, r.w, r.h);
    }
    drawSwatches();
    for (const ui::Rect& r : rows) {
        PresentRect(r.x, r.y, r.w, r.h);
    }
}

void SettingsWindow::drawSwatches() {
    const Theme& t = *theme;
    for (int row = 1; row <= L::kRows; ++row) {
        for (int index = 0; index < L::swatchCount(row); ++index) {
            const ui::Rect r = L::swatchRect(row, index, width);
            const bool isHovered = hovered.row == row && hovered.index == index;
            // Follows the pointer within the pressed row, so the darkened swatch is the one a
            // release would choose.
            const bool isPressed = isHovered && pressedRow == row;
            canvas.SetPen(isHovered ? 0xFFC0C0C0 : t.windowColor + 0x505050);
            canvas.DrawRect(r.x, r.y, r.w, r.h);
            canvas.SetPen(L::swatchColour(row, index));
            // The colour field lies inside the one-pixel frame: 15 x 15 of the 17 x 17.
            canvas.FillRect(r.x + 1, r.y + 1, r.w - 2, r.h - 2);
            if (isPressed) {
                canvas.SetPen(0x50000000);
                canvas.FillRect(r.x + 1, r.y + 1, r.w - 2, r.h - 2);
            } else if (isHovered) {
                canvas.SetPen(0x40FFFFFF);
                canvas.FillRect(r.x + 1, r.y + 1, r.w - 2, r.h - 2);
            }
            if (chosen[static_cast<std::size_t>(row - 1)] == index) {
                // The check mark, white with a dark edge so it reads on any colour.
                for (int pass = 0; pass < 2; ++pass) {
                    canvas.SetPen(pass == 0 ? 0x90000000 : 0xFFFFFFFF);
                    // The dark pass is drawn first and one pixel lower, leaving a shadow under the
                    // white one. The short stroke runs from (4, 7) down to (6, 9), the long one
                    // from (7, 9) up to (11, 5), relative to the swatch.
                    const int d = pass == 0 ? 1 : 0;
                    for (int i = 0; i < 3; ++i) {
                        canvas.DrawVLine(r.x + 4 + i, r.y + 7 + i + d, r.y + 8 + i + d);
                    }
                    for (int i = 0; i < 5; ++i) {
                        canvas.DrawVLine(r.x + 7 + i, r.y + 9 - i + d, r.y + 10 - i + d);
                    }
                }
            }
        }
    }
}

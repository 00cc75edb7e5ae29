#pragma once

#include <cstdint>

#include "toolkit/frame_geometry.h"
#include "toolkit/window_base.h"

// A top-level window with the toolkit's own frame: up to three system
// buttons in a panel at the top right, 4-pixel resize borders and a move by
// its face. Application windows derive from it and override WindowProc,
// PaintBackground and, to veto or replace the button actions, CanMinimize,
// CanMaximize and CanClose.
class CFrameWindow : public CWindowBase {
public:
    int buttonCount = 0;               // system buttons shown (0-3)
    int buttonSlot[3] = {-1, -1, -1};  // minimize, maximize, close: position among the shown ones
    int buttonState[3] = {3, 3, 3};    // 0 normal, 1 hover, 2 pressed, 3 absent
    int minTrackWidth = 256;
    int minTrackHeight = 80;
    int maxTrackWidth = 0;  // 0: the work area
    int maxTrackHeight = 0;
    int hoverEdge = 0;  // 1-8, as the drag mode
    bool resizable = false;
    std::uint8_t edgeMask = 0xFF;  // kEdgeBit… bits

    CFrameWindow() = default;

    MessageResult WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;
    virtual void OnIdle() {}                     // slot 1
    virtual bool CanMinimize() { return true; }  // slot 2
    virtual bool CanMaximize() { return true; }  // slot 3
    virtual bool CanClose() { return true; }     // slot 4
    virtual void PaintBackground();              // slot 5

    // Bit 0 minimize, bit 1 maximize, bit 2 close.
    void SetSystemButtons(int flags);
    void SetResizable(bool value) { resizable = value; }
    void SetResizeEdges(std::uint8_t mask) { edgeMask = mask; }
    // A value <= 0 leaves that dimension as it is.
    void SetMinTrackSize(int w, int h);
    // 0 means the work area.
    void SetMaxTrackSize(int w, int h);
    bool ShowFrame(const CImage32* icon, CWindowBase* owner, int buttons);
    bool ShowShadowFrame(CWindowBase* owner, int buttons);

    // Draws the system-button panel into the canvas (no present).
    void DrawSystemButtons();
    // Redraws the panel and presents only its rectangle.
    void RefreshSystemButtons();
    FrameButtons Buttons() const;

protected:
    void OnModalIdle() override { OnIdle(); }

private:
    bool updateButtonHover(int px, int py);
    void onMouseMove(int px, int py);
    void onLeftButtonDown(int px, int py);
    void onLeftButtonUp(int px, int py);
    void onMouseLeave();
    void fillMinMaxInfo(MinMaxInfo& info) const;
};

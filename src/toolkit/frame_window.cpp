// The frame window's message handling: paint, close, size limits, the
// edit-control colours, the system buttons and the resize borders.

#include "toolkit/frame_window.h"

#include "toolkit/edit_box.h"

// Takes a snapshot of the window's width, theme sizes and slots for the geometry functions, which
// know nothing of the window. It goes stale once the window is resized or SetSystemButtons runs,
// so callers here take a new one for each use.
FrameButtons CFrameWindow::Buttons() const {
    FrameButtons frame;
    frame.windowWidth = width;
    frame.buttonWidth = theme->systemButtonWidth;
    frame.buttonHeight = theme->systemButtonHeight;
    frame.count = buttonCount;
    for (int b = 0; b < 3; ++b) {
        frame.slot[b] = buttonSlot[b];
    }
    return frame;
}

// Every present button restarts as normal and every absent one gets state 3, so a hover or press
// in progress is forgotten. Flags 5, minimize and close, give the states 0, 3, 0. Nothing is
// redrawn here.
void CFrameWindow::SetSystemButtons(int flags) {
    const FrameButtons layout = LayoutButtons(flags, width, theme->systemButtonWidth, theme->systemButtonHeight);
    buttonCount = layout.count;
    for (int b = 0; b < 3; ++b) {
        buttonSlot[b] = layout.slot[b];
        buttonState[b] = layout.slot[b] < 0 ? 3 : 0;
    }
}

void CFrameWindow::SetMinTrackSize(int w, int h) {
    if (w > 0) {
        minTrackWidth = w;
    }
    if (h > 0) {
        minTrackHeight = h;
    }
    ApplySizeLimits();
}

// Unlike SetMinTrackSize, this stores zero and negative values too; fillMinMaxInfo then takes the
// work area for that dimension.
void CFrameWindow::SetMaxTrackSize(int w, int h) {
    maxTrackWidth = w;
    maxTrackHeight = h;
    ApplySizeLimits();
}

bool CFrameWindow::ShowFrame(const CImage32* icon, CWindowBase* owner, int buttons) {
    if (!CreatePopup(icon, owner)) {
        return false;
    }
    // The buttons and the canvas are set up before the window is shown, because kMsgPaint draws
    // nothing while the canvas is empty.
    SetSystemButtons(buttons);
    ResizeCanvas();
    Show();
    return true;
}

bool CFrameWindow::ShowShadowFrame(CWindowBase* owner, int buttons) {
    if (!CreateShadowPopup(owner)) {
        return false;
    }
    SetSystemButtons(buttons);
    ResizeCanvas();
    ShowWithoutActivation();
    return true;
}

void CFrameWindow::RefreshSystemButtons() {
    if (canvas.empty() || buttonCount <= 0) {
        return;
    }
    // The drawing code may have left a clip that excludes the panel, so the clip is opened for the
    // redraw and then put back.
    const ImageRect saved{canvas.clipLeft, canvas.clipTop, canvas.clipWidth(), canvas.clipHeight()};
    canvas.resetClip();
    DrawSystemButtons();
    canvas.SetClip(saved);
    const FrameButtons frame = Buttons();
    const int left = PanelLeft(frame);
    PresentRect(left, 0, width - 8 - left, frame.buttonHeight);
}

// The maximized size equals the largest track size, so a window with its own maximum maximizes to
// that size at the work area's origin. Without a window system the work area is all zeros, and
// dimensions with no maximum of their own report 0.
void CFrameWindow::fillMinMaxInfo(MinMaxInfo& info) const {
    ui::Rect work{0, 0, 0, 0};
    if (ui::WindowSystem* system = ui::windowSystem()) {
        work = system->workArea();
    }
    info.minTrackW = minTrackWidth;
    info.minTrackH = minTrackHeight;
    info.maxPositionX = work.x;
    info.maxPositionY = work.y;
    info.maxTrackW = maxTrackWidth > 0 ? maxTrackWidth : work.w;
    info.maxTrackH = maxTrackHeight > 0 ? maxTrackHeight : work.h;
    info.maxSizeW = info.maxTrackW;
    info.maxSizeH = info.maxTrackH;
}

// Hover follows the pointer; a pressed button keeps its state until the
// release decides about it, so a click with a slight movement still counts.
bool CFrameWindow::updateButtonHover(int px, int py) {
    // ButtonAt gives -1 away from the buttons, which matches no b, so a hovered button falls back
    // to normal.
    const int under = ButtonAt(Buttons(), px, py);
    bool changed = false;
    for (int b = 0; b < 3; ++b) {
        if (buttonState[b] == 3 || buttonState[b] == 2) {
            continue;
        }
        const int state = b == under ? 1 : 0;
        if (state != buttonState[b]) {
            buttonState[b] = state;
            changed = true;
        }
    }
    return changed;
}

void CFrameWindow::onMouseMove(int px, int py) {
    // Requested on every move so that onMouseLeave can clear the hover once the pointer is gone.
    TrackMouseLeave();
    if (updateButtonHover(px, py)) {
        RefreshSystemButtons();
    }
    // Over the panel the buttons take precedence over the resize bands, which would otherwise
    // claim the top rows of a button.
    if (!resizable || IsMaximized() || PanelContains(Buttons(), px, py)) {
        return;
    }
    hoverEdge = HitTestEdge(px, py, width, height, edgeMask);
    if (hoverEdge != 0) {
        SetCursor(CursorForEdge(hoverEdge));
    }
}

// Marks a button under the pointer as pressed, then decides between waiting for the release,
// moving and resizing. The button's action itself runs in onLeftButtonUp.
void CFrameWindow::onLeftButtonDown(int px, int py) {
    const int pressed = ButtonAt(Buttons(), px, py);
    if (pressed >= 0) {
        buttonState[pressed] = 2;
        RefreshSystemButtons();
    }
    // With the capture held, a release outside the window still reaches onLeftButtonUp, which ends
    // the press.
    SetCapture();
    const bool maximized = IsMaximized();
    if (!resizable || maximized) {
        // A press on a system button waits for its release; starting a move
        // would hand the release to the window manager.
        if (pressed >= 0) {
            return;
        }
        dragMode = kDragMove;
        Repaint();
        // A maximized window gets the drag mode and the repaint but is not moved.
        if (!maximized) {
            StartInteractiveMove();
        }
        return;
    }
    // The whole panel is excluded, not just the buttons, so a press on a separator starts neither
    // a move nor a resize.
    if (PanelContains(Buttons(), px, py)) {
        return;
    }
    if (updateButtonHover(px, py)) {
        RefreshSystemButtons();
    }
    const int edge = HitTestEdge(px, py, width, height, edgeMask);
    // Edge codes 1-8 double as drag modes, and 9 stands for a move. The mode is set before the
    // repaint so that painting can already see it.
    dragMode = edge != 0 ? edge : kDragMove;
    Repaint();
    if (edge != 0) {
        StartInteractiveResize(edge);
    } else {
        StartInteractiveMove();
    }
}

// A button acts only if the release falls on the one that was pressed; sliding off before letting
// go cancels the click.
void CFrameWindow::onLeftButtonUp(int px, int py) {
    ReleaseCapture();
    const int under = ButtonAt(Buttons(), px, py);
    int action = -1;
    bool changed = false;
    for (int b = 0; b < 3; ++b) {
        if (buttonState[b] == 2) {
            // The state becomes normal even when the pointer is still over the button; the next
            // mouse move brings the hover back.
            buttonState[b] = 0;
            changed = true;
            if (under == b) {
                action = b;
            }
        }
    }
    // The released look is drawn before the action, since closing destroys the window.
    if (changed) {
        RefreshSystemButtons();
    }
    if (action == kButtonMinimize && CanMinimize()) {
        Minimize();
    } else if (action == kButtonMaximize && CanMaximize()) {
        if (IsMaximized()) {
            Restore();
        } else {
            Maximize();
        }
    } else if (action == kButtonClose && CanClose()) {
        DestroyPlatformWindow();
    }
    if (dragMode != 0) {
        dragMode = 0;
        // The window may no longer exist after the actions above, so this is asked before any
        // repaint.
        if (Exists() && !IsMaximized()) {
            Repaint();
        }
    }
}

void CFrameWindow::onMouseLeave() {
    bool changed = false;
    for (int b = 0; b < 3; ++b) {
        // Only hover is cleared. A pressed button stays pressed until its release, which the
        // capture still delivers here.
        if (buttonState[b] == 1) {
            buttonState[b] = 0;
            changed = true;
        }
    }
    if (changed) {
        RefreshSystemButtons();
    }
}

// Handles the frame's messages and then passes them on to CWindowBase, except for answered edit
// colours, which return at once.
MessageResult CFrameWindow::WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
    switch (message) {
    case kMsgPaint:
        if (!canvas.empty()) {
            // The full canvas is redrawn whatever clip is set, with the buttons last so that they
            // lie over the background, even one painted by a derived class.
            const ImageRect saved{canvas.clipLeft, canvas.clipTop, canvas.clipWidth(), canvas.clipHeight()};
            canvas.resetClip();
            PaintBackground();
            DrawSystemButtons();
            canvas.SetClip(saved);
            Present();
        }
        break;
    case kMsgClose:
        // CanClose is asked for the close button only; a derived class that wants to refuse this
        // message has to handle it in its own WindowProc.
        DestroyPlatformWindow();
        break;
    case kMsgGetMinMaxInfo:
        if (lparam != 0) {
            fillMinMaxInfo(*reinterpret_cast<MinMaxInfo*>(lparam));
        }
        break;
    case kMsgCtlColorEdit:
    case kMsgCtlColorStatic: {
        CWindowBase* child = FindWindowObject(static_cast<WindowHandle>(lparam));
        // A nonzero editMark is what makes the cast to CEditBox below valid. Here wparam carries a
        // pointer to the EditColors to fill and lparam the child's handle.
        if (child != nullptr && child->editMark != 0 && wparam != 0) {
            const auto* edit = static_cast<CEditBox*>(child);
            auto* colors = reinterpret_cast<EditColors*>(wparam);
            colors->text = edit->textColor;
            colors->background = edit->backgroundColor;
            colors->set = true;
            return 0;
        }
        break;
    }
    case kMsgMouseMove:
        onMouseMove(PointX(lparam), PointY(lparam));
        break;
    case kMsgLButtonDown:
    // A double click counts as a press, so the second of two quick clicks on a button works like
    // the first.
    case kMsgLButtonDblClk:
        onLeftButtonDown(PointX(lparam), PointY(lparam));
        break;
    case kMsgLButtonUp:
        onLeftButtonUp(PointX(lparam), PointY(lparam));
        break;
    case kMsgMouseLeave:
        onMouseLeave();
        break;
    default:
        break;
    }
    return CWindowBase::WindowProc(message, wparam, lparam);
}

#pragma once

#include <string>

class CImage32;
class CWindowBase;

// The application's skinned modal message box: a shadow frame owned by
// `owner` with only a close button, "OK" (and "Cancel" when `withCancel`)
// in the user's language, centred on the screen and topmost. The owner is
// disabled while it is open. Returns true for OK, false for Cancel, for
// closing the box and when it cannot be shown. The wait runs a nested loop
// that keeps the application's tick going. User-interface thread only.
bool ShowMessageBox(CWindowBase* owner, const std::string& caption, const std::string& message, bool withCancel,
                    const CImage32* icon = nullptr);

// The box that is open now, or null (the innermost one when boxes nest).
CWindowBase* OpenMessageBox();

// The box's width for a message: its main-font width + 40, within 320..1024.
int MessageBoxWidth(const std::string& message);

#pragma once

#include "toolkit/window_messages.h"

class CWindowBase;

// The handle table behind FindWindowObject (user-interface thread).
WindowHandle RegisterWindowObject(CWindowBase* window);
void UnregisterWindowObject(WindowHandle handle);

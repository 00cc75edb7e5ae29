#pragma once

#include <cstdint>

class CWindowBase;
class MillisecondClock;

// One process-wide striped bar that moves over a rectangle of a window (the
// list) while the user-interface thread is busy with a long operation
// (adding files, folders or playlists, dropped files). Windows belong to
// the user-interface thread, so nothing else draws: the long operation
// calls BusyProgress once per file, which every few files handles pending
// events (the tick, repaints) and moves the stripes; the tick calls
// BusyTick. The stripes move one pixel to the left every 60 ms. Calls nest;
// the bar stops at the last EndBusy. User-interface thread only.
void BeginBusy(CWindowBase* target, int x, int y, int w, int h);
void EndBusy();
void BusyProgress();
void BusyTick();
bool IsBusy();
// The clock the stripes step by (the system clock unless a test sets one).
void SetBusyClock(const MillisecondClock* clock);
// The stripes' current offset in pixels, 0 .. tile size - 1 (for tests).
int BusyOffset();

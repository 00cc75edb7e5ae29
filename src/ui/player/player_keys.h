#pragma once

// The keys of the player's windows (beyond the multimedia keys): Space plays
// or pauses, Left and Right seek 5 s back or on, Up and Down change the
// volume as the wheel does, Ctrl+O opens media files. Keys typed into an
// edit box or a dialog never reach them.
enum class PlayerKey { None, PlayPause, SeekBack, SeekOn, VolumeUp, VolumeDown, OpenFiles };

// The command of a key pressed (toolkit kVk… codes), with Ctrl held or not.
PlayerKey playerKeyCommand(int virtualKey, bool control);

// Where a 5-s seek from `position` lands on the slider (0.2-s units), kept
// within 0 ... maximum.
int seekKeyTarget(int position, int maximum, bool on);

// The floating-help item of the display area, which lists the keys.
inline constexpr int kHelpItemKeys = 17;

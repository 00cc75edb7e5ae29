#pragma once

#include <string>
#include <string_view>

// Text from files (titles, names, lyric lines) as the terminal player prints
// it: a control character other than tab (C0, DEL and the C1 range), and a
// byte that is not part of UTF-8, is shown as "?", so a tag cannot set the
// terminal's title, clear its screen or do anything else an escape sequence
// does. Everything else stays as it is.
std::string terminalText(std::string_view text);

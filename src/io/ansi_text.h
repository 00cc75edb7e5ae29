#pragma once

#include <string>
#include <string_view>

// How the file reader and the in-memory file table turn 8-bit text without a
// byte-order mark into UTF-8. The conversion itself (iconv and the user's code
// page setting) belongs to the platform layer, which installs it when it is
// first used or configured; until then text that is valid UTF-8 is kept and
// every other byte becomes U+FFFD. Safe from any thread.

using AnsiDecoder = std::string (*)(std::string_view bytes);

void installAnsiDecoder(AnsiDecoder decoder);
std::string decodeAnsiText(std::string_view bytes);

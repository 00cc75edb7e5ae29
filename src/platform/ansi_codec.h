#pragma once

#include <string>
#include <string_view>

// The "ANSI code page": how Lumisto reads 8-bit text that carries no
// byte-order mark (LRC, M3U, CUE, ID3v1, ...). The default, "auto", takes a
// piece of text that is valid UTF-8 as UTF-8 and anything else as GB18030 (a
// superset of GBK, the code page of Chinese Windows). Any other value names a
// fixed iconv code page ("GB18030", "BIG5", "CP1252", ...).

// Sets the code page for the whole process (from the "ansi_code_page" setting).
// An unknown name is kept and makes conversions fall back to "auto".
void setAnsiCodePage(std::string_view name);
std::string ansiCodePage();

// True when iconv knows the code page ("auto" included).
bool isKnownCodePage(std::string_view name);

// Converts 8-bit text in the ANSI code page to UTF-8. Bytes that do not
// convert become U+FFFD, so this never fails. Safe from any thread.
std::string ansiToUtf8(std::string_view bytes);

// Converts text in a named code page to UTF-8; false when the code page is
// unknown. Bytes that do not convert become U+FFFD.
bool convertToUtf8(std::string_view codePage, std::string_view bytes, std::string& utf8);

// Converts UTF-8 to the ANSI code page ("auto": UTF-8 unchanged). Characters
// the code page lacks become "?".
std::string utf8ToAnsi(std::string_view utf8);

#pragma once

#include <string>
#include <string_view>

// Text that must reach an XML file and come back byte for byte, although it
// is not always UTF-8: file names on Linux are bytes, and a name made on
// another system (GBK, Latin-1) or a tag read without its encoding can hold
// sequences that are no UTF-8 character, or control characters that XML 1.0
// cannot carry at all.
//
// Each such byte b is written as the private-use character U+EF00 + b
// (U+EF00 .. U+EFFF), which is plain UTF-8 and a valid XML character, so
// every XML reader (an older Lumisto among them) reads the file and keeps the
// character as it is. Lumisto's own readers turn each of these characters
// back into its byte. To make that exact, the exact form also writes a real
// character of that range byte by byte, so it comes back as itself.

// Every byte that does not belong to an XML character (a byte of a sequence
// that is not UTF-8, a control character other than tab, line feed and
// carriage return, U+FFFE and U+FFFF) written as U+EF00 + byte. Text that is
// already fit for XML comes back unchanged.
std::string xmlSafeText(std::string_view bytes);

// xmlSafeText, and besides the characters U+EF00 .. U+EFFF byte by byte, so
// that bytesFromExactText gives the input back for any input.
std::string exactTextForm(std::string_view bytes);

// The bytes an exact form stands for: every U+EF00 + b becomes the byte b.
std::string bytesFromExactText(std::string_view text);

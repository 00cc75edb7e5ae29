#pragma once

#include <string_view>

// Whether `bytes` is a compiled gettext catalogue (a GNU .mo file, either
// byte order, format revision 0) whose every table and string lies inside
// it: the original and translated string tables, each string with its
// terminating zero, and the hash table with entries that name a string.
// gettext itself trusts these offsets, so a truncated or damaged catalogue
// would make it read past the file; Lumisto does not hand it such a file.
bool isSoundCatalogue(std::string_view bytes);

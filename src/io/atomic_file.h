#pragma once

#include <functional>
#include <string>
#include <string_view>

// Replaces a file without ever leaving it half-written: the bytes go to a
// temporary file in the same folder, are flushed to the disk, and the
// temporary file is then renamed over the target. On any failure the target
// is untouched and the temporary file is removed.
//
// An existing file keeps its permissions, and a symbolic link is followed:
// the file it names is replaced, the link stays. A path whose damaged file
// could not be set aside (damaged_file.h) is refused.
//
// `beforeRename`, when given, runs after the data is on disk and before the
// rename; returning false abandons the write (tests use it to stand for a
// crash at that moment).
bool writeFileAtomically(const std::string& path, std::string_view bytes,
                         const std::function<bool()>& beforeRename = {});

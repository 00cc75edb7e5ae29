#pragma once

#include <initializer_list>
#include <string>

// A file of Lumisto's own that exists but cannot be read (not well-formed,
// or written by something else) is never replaced by what Lumisto writes
// next: before anything is written there, it is renamed to "NAME.bad-N"
// (the first N from 1 that is free) and kept, and the diagnostic log says so.
//
// Files that belong to it ("NAME-journal" beside a database) go with it,
// as "NAME.bad-N" followed by their suffix. Returns the name it was given;
// empty when there was nothing to keep (no such file, or an empty one: an
// empty file holds nothing to lose). When the rename fails,
// writeFileAtomically refuses the path for the rest of the run, so the file
// is still never saved over.
std::string setAsideDamagedFile(const std::string& path, std::initializer_list<const char*> sideSuffixes = {});

// True when a damaged file at `path` could not be set aside this run.
bool isWriteBlocked(const std::string& path);

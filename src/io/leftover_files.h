#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Temporary files a run leaves behind when it is killed: a save's
// "NAME.tmpPID-N" (atomic_file.h) and the downloads' "~MUSINFO.NNN.TMP",
// "~MUS_LRC.NNN.TMP" and "~MUS_PIC.NNN.TMP" with their ".DFI" side files.
// Nobody finishes them, and a stale side file would make the next download
// of the same name ask for a resume of someone else's data.

// True for a name of that form.
bool isLeftoverTemporaryName(const std::string& name);

// Removes the regular files of that form in `folders` (not below them) that
// were last written before `before`; returns how many went. Only the one
// player of a data folder calls it, at start, so no other run is writing
// them.
int removeLeftoverTemporaryFiles(const std::vector<std::string>& folders, std::filesystem::file_time_type before);

#pragma once

#include <string>

// The diagnostic log: plain text lines for developers, no levels. The first
// message of a run truncates the file, later messages are appended; the file
// is opened and closed for every message. When the file cannot be opened the
// message is dropped silently. Safe to call from any thread, including
// streaming threads (it never throws).

// printf-style. The formatted text (at most 32,768 characters; longer text is
// cut) is written literally, so a "%" inside an argument stays as it is.
void logMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Where the log goes. Until this is called the log writes to DIAG.LOG in the
// data folder that the environment names (see initDataFolders). Setting a new
// file starts a new run: its first message truncates it.
void setLogFile(const std::string& path);
std::string logFile();

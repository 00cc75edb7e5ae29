#pragma once

#include <cstdio>
#include <string>

// Opening a user's file for reading without ever blocking: a named pipe (or
// a socket, a character device) called "song.mp3" would make a plain open or
// the first read wait for a writer that never comes. The file is opened
// non-blocking, checked with fstat to be a regular file or a block device,
// and only then handed out (in blocking mode again, for ordinary reads).
// Every path that opens a file the user named (media, pictures, lyrics,
// playlists) goes through here.

// A descriptor opened read-only, or -1 (errno tells why; ENXIO for a file
// that is neither a regular file nor a block device, EISDIR for a folder).
int openRegularFileDescriptor(const std::string& path);
// The same as a stdio stream for binary reading, or null.
std::FILE* openRegularFile(const std::string& path);
// Whether the path opens as above (for libraries that open files by name).
bool isReadableRegularFile(const std::string& path);

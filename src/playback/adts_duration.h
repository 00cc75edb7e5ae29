#pragma once

#include <cstdint>

class FileReader;

// The length of a raw AAC file (ADTS frames, possibly after an ID3v2 tag), in
// 100-ns units, counted from its frame headers: 1024 samples per raw data
// block at the frame's sampling rate. GStreamer knows the length of such a
// file only after playing part of it, and a file whose length is unknown
// does not open; the frames themselves tell it exactly. 0 when the data does
// not begin with two consecutive ADTS frames. Counting stops at the first
// bytes that are not a frame header (an ID3v1 or APE tag at the end) or at
// a frame cut short by the end of the file.
std::int64_t adtsDuration(FileReader& reader);

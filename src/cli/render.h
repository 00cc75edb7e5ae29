#pragma once

#include <cstdint>
#include <string>
#include <vector>

// `lumisto render INPUT OUTPUT.wav [--eq PRE,B1,...,B10] [--seek SECONDS]
// [--set key=value]`: plays INPUT through the player's own graph as fast as
// it goes into a 16-bit 48 kHz WAV file. Exit status 0 on success, 2 with a
// one-line message on standard error otherwise, also when no audio came out.
// Takes no single-instance lock, saves nothing and needs no display.
int runRender(const std::vector<std::string>& args);

// Makes the RIFF and "data" sizes of a WAV file match its length, and
// returns the bytes of audio it holds (-1 when it is no WAV file or cannot
// be written).
std::int64_t finishWavFile(const std::string& path);

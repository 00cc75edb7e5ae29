#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// GStreamer's own convert → resample → ten-band equaliser chain, for measuring
// the audio transform against it. Runs
//   appsrc ! audioconvert ! audioresample [resample-method=linear]
//          ! audio/x-raw,rate=48000 ! equalizer-10bands ! fakesink sync=false
// over interleaved 16-bit samples pushed in blocks of `blockFrames`, and
// returns when the end of the stream reached the sink. False when GStreamer or
// one of its elements is not available or the pipeline fails. Blocking; any thread.
// `linear` is audioresample's linear interpolation (the peer of the block
// resampler); otherwise its default windowed-sinc filter.
bool runGstEqualizerChain(std::span<const std::int16_t> samples, int channels, int rate,
                          const std::array<float, 10>& bandDb, std::size_t blockFrames, bool linear = false);

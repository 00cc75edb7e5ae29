#pragma once

#include <cstdint>

#include "playback/streams/ffmpeg_library.h"

// What the two FFmpeg-backed streams (APE and TTA) share: owners for the
// library's objects, its log routed to the diagnostic log, and the copy of
// decoded samples into interleaved little-endian PCM.

struct AvCodecContextFree {
    void operator()(AVCodecContext* context) const { ffmpeg().avcodec_free_context(&context); }
};
struct AvFrameFree {
    void operator()(AVFrame* frame) const { ffmpeg().av_frame_free(&frame); }
};
struct AvPacketFree {
    void operator()(AVPacket* packet) const { ffmpeg().av_packet_free(&packet); }
};
struct AvFormatClose {
    void operator()(AVFormatContext* format) const { ffmpeg().avformat_close_input(&format); }
};

// Errors of the library go to the diagnostic log instead of stderr. Safe to
// call more than once.
void routeFfmpegLog();

// Copies `frames` sample frames starting at sample frame `first` of a
// decoded frame (8-bit unsigned, 16- or 32-bit signed, planar or interleaved)
// as interleaved little-endian samples of `outBytes` bytes each: 32-bit
// samples keep their upper 8 * outBytes bits. Returns false for a sample
// format it does not know.
bool copySamples(const AVFrame* frame, int channels, int first, int frames, int outBytes, std::uint8_t* out);

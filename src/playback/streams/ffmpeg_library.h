#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/crc.h>
#include <libavutil/log.h>
}

// FFmpeg is opened when the first APE or TTA file is, not when Lumisto
// starts: linked in the ordinary way its libraries bring some eighty shared
// objects (the dependencies of every codec it has) into every command, and
// mapping, relocating and initialising them was the larger part of the
// program's start. Only the functions below are used; the headers give their
// types.
//
// Each list names the functions of one library: X(function).
// clang-format off
#define LUMISTO_FFMPEG_UTIL_FUNCTIONS(X) \
    X(av_channel_layout_default) \
    X(av_crc) \
    X(av_crc_get_table) \
    X(av_frame_alloc) \
    X(av_frame_free) \
    X(av_frame_unref) \
    X(av_get_packed_sample_fmt) \
    X(av_log_set_callback) \
    X(av_mallocz) \
    X(av_sample_fmt_is_planar)
#define LUMISTO_FFMPEG_CODEC_FUNCTIONS(X) \
    X(av_new_packet) \
    X(av_packet_alloc) \
    X(av_packet_free) \
    X(av_packet_unref) \
    X(avcodec_alloc_context3) \
    X(avcodec_find_decoder) \
    X(avcodec_flush_buffers) \
    X(avcodec_free_context) \
    X(avcodec_open2) \
    X(avcodec_parameters_to_context) \
    X(avcodec_receive_frame) \
    X(avcodec_send_packet)
#define LUMISTO_FFMPEG_FORMAT_FUNCTIONS(X) \
    X(av_find_input_format) \
    X(av_read_frame) \
    X(av_seek_frame) \
    X(avformat_close_input) \
    X(avformat_index_get_entries_count) \
    X(avformat_index_get_entry) \
    X(avformat_open_input) \
    X(avio_size)
// clang-format on

struct FfmpegLibrary {
#define LUMISTO_FFMPEG_POINTER(name) decltype(&::name) name = nullptr;
    LUMISTO_FFMPEG_UTIL_FUNCTIONS(LUMISTO_FFMPEG_POINTER)
    LUMISTO_FFMPEG_CODEC_FUNCTIONS(LUMISTO_FFMPEG_POINTER)
    LUMISTO_FFMPEG_FORMAT_FUNCTIONS(LUMISTO_FFMPEG_POINTER)
#undef LUMISTO_FFMPEG_POINTER
};

// Loads libavutil and libavcodec (and libavformat too when `formats`) on the
// first call that asks for them; false when they cannot be loaded (the
// reason goes to the diagnostic log once). Safe from any thread.
bool loadFfmpeg(bool formats);

// The loaded functions; only after loadFfmpeg returned true (the format
// functions only after loadFfmpeg(true)).
const FfmpegLibrary& ffmpeg();

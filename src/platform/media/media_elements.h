#pragma once

#include <cstddef>
#include <cstdint>

// What Lumisto's own pipeline elements call. The elements live in the
// platform layer; the objects behind these interfaces (decoded streams, the
// audio transform, the scope) are plain C++ of the playback engine. Every
// call below runs on a GStreamer streaming thread, never on the user-interface
// thread, and must not block on it.

// Interleaved integer PCM, little-endian; 8-bit samples are unsigned.
struct PcmFormat {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;  // 8, 16, 24 (packed in 3 bytes) or 32
    bool operator==(const PcmFormat&) const = default;
    int frameBytes() const { return channels * (bitsPerSample / 8); }
};

// A random-access byte stream (a virtual WAV file): the pull-mode source
// element asks it for (offset, length) one request at a time.
class PullSource {
public:
    virtual ~PullSource() = default;
    // Total size in bytes.
    virtual std::int64_t size() = 0;
    // Copies up to `length` bytes from `offset`; fewer bytes mean the end.
    virtual std::size_t readAt(std::int64_t offset, std::uint8_t* buffer, std::size_t length) = 0;
    // After a read: the source could not deliver what its size promised
    // where it matters (a decoder that gives nothing where the audio
    // starts). The stream then fails with an error instead of ending, so the
    // pipeline does not start as if it played.
    virtual bool failed() const { return false; }
};

// Turns blocks of one PCM format into blocks of 16-bit 48 kHz PCM with the
// same channels.
class AudioBlockTransform {
public:
    virtual ~AudioBlockTransform() = default;
    // Called when the format is negotiated; false refuses it.
    virtual bool setInputFormat(const PcmFormat& format) = 0;
    // An upper bound of the output of `inputBytes` bytes of input.
    virtual std::size_t maxOutputBytes(std::size_t inputBytes) const = 0;
    // Transforms one block; returns the bytes written (at most `capacity`).
    virtual std::size_t transform(const std::uint8_t* input, std::size_t inputBytes, std::uint8_t* output,
                                  std::size_t capacity) = 0;
    // After a flushing seek: the next block is not a continuation.
    virtual void discontinuity() {}
    // True when the output is not one block per input block (a resampler
    // that carries its filter across blocks): the element then stamps its
    // buffers by the samples it has delivered, drops empty ones and drains
    // the rest at the end of the stream.
    virtual bool carriesState() const { return false; }
    // The most bytes `drain` can give now, and the output still held at the
    // end of the stream (bytes written, at most `capacity`).
    virtual std::size_t maxDrainBytes() const { return 0; }
    virtual std::size_t drain(std::uint8_t*, std::size_t) { return 0; }
};

// Looks at every block that passes (without changing it).
class AudioTap {
public:
    virtual ~AudioTap() = default;
    virtual bool setFormat(const PcmFormat& format) = 0;
    virtual void inspect(const std::uint8_t* data, std::size_t bytes) = 0;
};

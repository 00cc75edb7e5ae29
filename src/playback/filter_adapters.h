#pragma once

#include "platform/media/media_elements.h"
#include "playback/audio_scope_filter.h"
#include "playback/audio_transform_filter.h"
#include "playback/streams/decoded_wave_stream.h"

// The playback engine's objects as the pipeline elements see them. Every call
// runs on a streaming thread.

// A decoded stream as a pull-mode byte source: each request is served under
// the stream's lock as "position, then read". A request for the first bytes
// of the audio that gets none although the header announces some has
// failed: a damaged file whose decoder opens but delivers nothing must not
// look like a track that plays (and then never moves).
class StreamPullSource final : public PullSource {
public:
    explicit StreamPullSource(DecodedWaveStream& stream) : m_stream(stream) {}
    std::int64_t size() override;
    std::size_t readAt(std::int64_t offset, std::uint8_t* buffer, std::size_t length) override;
    bool failed() const override { return m_failed; }

private:
    DecodedWaveStream& m_stream;
    bool m_failed = false;  // the streaming thread's own
};

// Long blocks are transformed in pieces the equaliser can hold, so that it
// never switches off for them.
class TransformBlockAdapter final : public AudioBlockTransform {
public:
    explicit TransformBlockAdapter(AudioTransformFilter& filter) : m_filter(filter) {}
    bool setInputFormat(const PcmFormat& format) override;
    std::size_t maxOutputBytes(std::size_t inputBytes) const override;
    std::size_t transform(const std::uint8_t* input, std::size_t inputBytes, std::uint8_t* output,
                          std::size_t capacity) override;
    void discontinuity() override { m_filter.discontinuity(); }
    bool carriesState() const override { return m_filter.carriesState(); }
    std::size_t maxDrainBytes() const override { return m_filter.maxDrainBytes(); }
    std::size_t drain(std::uint8_t* output, std::size_t capacity) override;

private:
    AudioTransformFilter& m_filter;
};

class ScopeTapAdapter final : public AudioTap {
public:
    explicit ScopeTapAdapter(AudioScopeFilter& scope) : m_scope(scope) {}
    bool setFormat(const PcmFormat& format) override;
    void inspect(const std::uint8_t* data, std::size_t bytes) override;

private:
    AudioScopeFilter& m_scope;
};

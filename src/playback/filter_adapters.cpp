/*
 * Connects a decoded stream, the audio transform and the scope to the interfaces the pipeline
 * calls. The adapters hold references, so the wrapped objects must outlive them. Formats are
 * translated to media types on the way in, and filter statuses become a bool or a byte count on
 * the way out.
 */
#include "playback/filter_adapters.h"

#include <limits>

namespace {

AudioMediaType mediaTypeOf(const PcmFormat& format) {
    return pcmMediaType(static_cast<std::uint16_t>(format.channels), static_cast<std::uint32_t>(format.sampleRate),
                        static_cast<std::uint16_t>(format.bitsPerSample));
}

}  // namespace

std::int64_t StreamPullSource::size() {
    return m_stream.size();
}

std::size_t StreamPullSource::readAt(std::int64_t offset, std::uint8_t* buffer, std::size_t length) {
    // The stream reads 32-bit counts. A longer request is cut to that limit, and the return value
    // tells the caller how much arrived.
    const auto count = static_cast<std::uint32_t>(
        length < std::numeric_limits<std::uint32_t>::max() ? length : std::numeric_limits<std::uint32_t>::max());
    std::uint32_t delivered = 0;
    m_stream.lock();
    if (m_stream.setPointer(offset) == 0) {
        m_stream.read(buffer, count, false, &delivered);
    }
    // Taken before the unlock, so the size and the delivered count belong to the same hold of the
    // lock.
    const std::int64_t size = m_stream.size();
    m_stream.unlock();
    constexpr std::int64_t kDataStart = DecodedWaveStream::kHeaderSize;
    const bool asksForTheStart = offset <= kDataStart && offset + static_cast<std::int64_t>(count) > kDataStart;
    // Getting only header bytes counts as a failure too. The flag is set anew by each call, so a
    // later request elsewhere in the stream clears it.
    m_failed = asksForTheStart && size > kDataStart && offset + static_cast<std::int64_t>(delivered) <= kDataStart;
    return delivered;
}

bool TransformBlockAdapter::setInputFormat(const PcmFormat& format) {
    return m_filter.checkInputType(mediaTypeOf(format)) == FilterStatus::ok;
}

std::size_t TransformBlockAdapter::maxOutputBytes(std::size_t inputBytes) const {
    return m_filter.maxOutputBytes(inputBytes);
}

std::size_t TransformBlockAdapter::transform(const std::uint8_t* input, std::size_t inputBytes, std::uint8_t* output,
                                             std::size_t capacity) {
    std::size_t written = 0;
    // On a failed status the count in `written` is discarded, and the caller sees 0 bytes.
    if (m_filter.transformPieces({input, inputBytes}, {output, capacity}, written) != FilterStatus::ok) {
        return 0;
    }
    return written;
}

std::size_t TransformBlockAdapter::drain(std::uint8_t* output, std::size_t capacity) {
    std::size_t written = 0;
    return m_filter.drain({output, capacity}, written) == FilterStatus::ok ? written : 0;
}

bool ScopeTapAdapter::setFormat(const PcmFormat& format) {
    return m_scope.checkInputType(mediaTypeOf(format)) == FilterStatus::ok;
}

void ScopeTapAdapter::inspect(const std::uint8_t* data, std::size_t bytes) {
    m_scope.processSample({data, bytes});
}

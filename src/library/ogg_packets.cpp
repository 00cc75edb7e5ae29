/*
 * Walks the packets of one bitstream on three levels: page headers supply segment tables,
 * nextSegment steps through a table, and read and skip consume segment bytes, fetching another
 * segment when one runs out. A packet can therefore cross pages without its reader noticing. Once
 * the stream is marked as ended, no further segment or packet is given out. nextPacket must come
 * before the first read, which otherwise yields nothing.
 */
#include "library/ogg_packets.h"

#include <algorithm>
#include <cstring>

#include "library/tag_block_reader.h"
#include "library/tag_text.h"

namespace {

constexpr std::size_t kPageHeaderSize = 27;

}  // namespace

OggPacketSource::OggPacketSource(TagBlockReader& reader) : m_reader(reader) {
    m_reader.seekTo(0);
}

bool OggPacketSource::readPageHeader() {
    for (;;) {
        std::uint8_t header[kPageHeaderSize];
        if (m_reader.read(header, kPageHeaderSize) != kPageHeaderSize || std::memcmp(header, "OggS", 4) != 0 ||
            header[4] != 0) {
            m_streamEnded = true;
            return false;
        }
        const std::uint32_t serial = loadU32LE(header + 14);
        m_segmentCount = header[26];
        if (m_reader.read(m_segments, static_cast<std::size_t>(m_segmentCount)) !=
            static_cast<std::size_t>(m_segmentCount)) {
            m_streamEnded = true;
            return false;
        }
        if (!m_haveSerial) {
            m_serial = serial;
            m_haveSerial = true;
        }
        if (serial == m_serial) {
            m_nextSegment = 0;
            return true;
        }
        // The reader stands just behind the segment table, so the sum of the table is the distance
        // to the next page header.
        std::int64_t body = 0;
        for (int i = 0; i < m_segmentCount; ++i) {
            body += m_segments[i];
        }
        m_reader.skip(body);
    }
}

bool OggPacketSource::nextSegment() {
    if (m_packetEnded || m_streamEnded) {
        return false;
    }
    // A loop, because a page may carry an empty segment table.
    while (m_nextSegment >= m_segmentCount) {
        if (!readPageHeader()) {
            return false;
        }
    }
    const std::uint8_t length = m_segments[m_nextSegment++];
    m_segmentLeft = length;
    // A length of 255 means the packet goes on: 510 bytes are stored as 255, 255, 0, and the final
    // 0 ends it.
    m_packetEnded = length < 255;
    return true;
}

bool OggPacketSource::nextPacket() {
    if (m_started) {
        // Pass over what is left of the current packet.
        while (m_segmentLeft > 0 || !m_packetEnded) {
            m_reader.skip(m_segmentLeft);
            m_segmentLeft = 0;
            if (!nextSegment()) {
                break;
            }
        }
    }
    m_started = true;
    if (m_streamEnded) {
        return false;
    }
    // Cleared before nextSegment, which refuses to move on while the previous packet still counts
    // as ended.
    m_packetEnded = false;
    m_segmentLeft = 0;
    // A packet may begin only on a later page; an empty packet (a zero-length
    // segment) is still a packet.
    if (!nextSegment()) {
        return false;
    }
    return true;
}

std::size_t OggPacketSource::read(void* buffer, std::size_t n) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < n) {
        if (m_segmentLeft == 0 && !nextSegment()) {
            break;
        }
        const std::size_t count = std::min<std::size_t>(n - done, m_segmentLeft);
        const std::size_t got = m_reader.read(out + done, count);
        done += got;
        m_segmentLeft -= static_cast<std::uint32_t>(got);
        if (got < count) {
            // The file holds less than its segment table announced, so nextPacket will find
            // nothing more.
            m_streamEnded = true;
            break;
        }
    }
    return done;
}

bool OggPacketSource::skip(std::uint64_t n) {
    while (n > 0) {
        if (m_segmentLeft == 0 && !nextSegment()) {
            // The packet ended before n bytes were passed; those up to its end are consumed.
            return false;
        }
        const std::uint32_t count = static_cast<std::uint32_t>(std::min<std::uint64_t>(n, m_segmentLeft));
        m_reader.skip(count);
        m_segmentLeft -= count;
        n -= count;
    }
    return true;
}

std::uint64_t OggPacketSource::remaining() const {
    const std::int64_t left = m_reader.size() - m_reader.tell();
    return left > 0 ? static_cast<std::uint64_t>(left) : 0;
}

#pragma once

#include <cstdint>

#include "library/tag_byte_source.h"

class TagBlockReader;

// The packets of the first logical bitstream of an Ogg file, read one after
// another as byte sources. Only page headers and the bytes a parser asks for
// are read; skipped packet data is passed over by seeking. Pages of other
// bitstreams are passed over. A page without the "OggS" capture pattern, or
// the end of the file, ends the stream (a packet cut short there reads
// short). The reader starts at the beginning of the file.
class OggPacketSource final : public TagByteSource {
public:
    explicit OggPacketSource(TagBlockReader& reader);

    // Moves to the start of the next packet (the first call: the first
    // packet). False when there is none.
    bool nextPacket();

    std::size_t read(void* buffer, std::size_t n) override;
    bool skip(std::uint64_t n) override;
    // The rest of the file: an upper bound for the rest of the packet.
    std::uint64_t remaining() const override;

private:
    // Makes the next segment of the current packet current; false at the
    // packet's end or the end of the stream.
    bool nextSegment();
    bool readPageHeader();

    TagBlockReader& m_reader;
    std::uint32_t m_serial = 0;
    bool m_haveSerial = false;
    std::uint8_t m_segments[255] = {};
    int m_segmentCount = 0;
    int m_nextSegment = 0;
    std::uint32_t m_segmentLeft = 0;  // bytes of the current segment not yet read
    bool m_packetEnded = true;        // the current segment was the packet's last
    bool m_streamEnded = false;
    bool m_started = false;
};

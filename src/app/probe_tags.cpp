/*
 * Reports a file's title, artist, album, media type and pictures as JSON. The probe first tests
 * that the file opens, then hands its name and a picture sink to the tag reader. The sink turns
 * each picture it receives into a JSON object with its size and SHA-256 digest, so the image bytes
 * themselves stay out of the output. The hash object buffers 64-byte blocks, compresses each full
 * one into its state and serves for a single digest.
 */
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/probe.h"
#include "io/file_reader.h"
#include "library/media_item.h"
#include "library/tag_reader.h"

namespace {

// SHA-256 (FIPS 180-4), only to name a picture's bytes in the probe output.
class Sha256 {
public:
    // Gives 64 lower-case hex digits, two for each digest byte; the buffer's third place is for
    // snprintf's terminating null. Empty data is valid and has a digest of its own.
    static std::string hex(const std::vector<std::uint8_t>& data) {
        Sha256 h;
        h.update(data.data(), data.size());
        const std::array<std::uint8_t, 32> digest = h.finish();
        std::string out;
        char buffer[3];
        for (const std::uint8_t byte : digest) {
            std::snprintf(buffer, sizeof buffer, "%02x", byte);
            out += buffer;
        }
        return out;
    }

private:
    // n must lie between 1 and 31: with 0 the left shift would be by 32, which is undefined for a
    // 32-bit value.
    static std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

    // Compresses whenever the block fills, so m_used is between 0 and 63 on return. The length is
    // kept in bits, as the padding needs it.
    void update(const std::uint8_t* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            m_block[m_used++] = data[i];
            if (m_used == 64) {
                compress();
                m_used = 0;
            }
        }
        m_length += static_cast<std::uint64_t>(size) * 8;
    }

    std::array<std::uint8_t, 32> finish() {
        // Saved before padding, because update() also adds the padding bytes to m_length and the
        // digest must hold the length of the message alone.
        const std::uint64_t length = m_length;
        const std::uint8_t one = 0x80;
        const std::uint8_t zero = 0;
        update(&one, 1);
        // Zeros run up to byte 56, leaving eight bytes for the length. With 3 bytes in the block,
        // the 0x80 and 52 zeros fill it to 56. With 60, the 0x80 and three zeros complete the
        // block, update() compresses it, and 56 zeros start the next.
        while (m_used != 56) {
            update(&zero, 1);
        }
        for (int i = 7; i >= 0; --i) {
            // The length goes in highest byte first and straight into the block, past update(), so
            // the full block has to be compressed by hand afterwards.
            m_block[m_used++] = static_cast<std::uint8_t>(length >> (8 * i));
        }
        compress();
        std::array<std::uint8_t, 32> out{};
        for (int i = 0; i < 8; ++i) {
            for (int b = 0; b < 4; ++b) {
                out[static_cast<std::size_t>(4 * i + b)] = static_cast<std::uint8_t>(m_state[i] >> (24 - 8 * b));
            }
        }
        return out;
    }

    void compress() {
        static constexpr std::uint32_t k[64] = {
            0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
            0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
            0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
            0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
            0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
            0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
            0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
            0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
        std::uint32_t w[64];
        for (int i = 0; i < 16; ++i) {
            // Words are read highest byte first on every platform. The casts matter: a byte would
            // otherwise be promoted to int, and shifting 0x80 or more by 24 does not fit a signed
            // 32-bit int.
            w[i] = (static_cast<std::uint32_t>(m_block[4 * i]) << 24) |
                   (static_cast<std::uint32_t>(m_block[4 * i + 1]) << 16) |
                   (static_cast<std::uint32_t>(m_block[4 * i + 2]) << 8) | m_block[4 * i + 3];
        }
        for (int i = 16; i < 64; ++i) {
            const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            // The sums here and in the rounds wrap modulo 2^32, as the algorithm requires; the
            // unsigned type makes that well defined.
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        std::uint32_t v[8];
        for (int i = 0; i < 8; ++i) {
            v[i] = m_state[i];
        }
        for (int i = 0; i < 64; ++i) {
            const std::uint32_t s1 = rotr(v[4], 6) ^ rotr(v[4], 11) ^ rotr(v[4], 25);
            const std::uint32_t ch = (v[4] & v[5]) ^ (~v[4] & v[6]);
            const std::uint32_t t1 = v[7] + s1 + ch + k[i] + w[i];
            const std::uint32_t s0 = rotr(v[0], 2) ^ rotr(v[0], 13) ^ rotr(v[0], 22);
            const std::uint32_t maj = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
            const std::uint32_t t2 = s0 + maj;
            // t1 and t2 are taken from the old values before everything moves up one place. After
            // the move v[4] holds the former v[3], which is why t1 is added to it, while v[0] is
            // replaced outright.
            for (int j = 7; j > 0; --j) {
                v[j] = v[j - 1];
            }
            v[4] += t1;
            v[0] = t1 + t2;
        }
        for (int i = 0; i < 8; ++i) {
            // Adding to the previous state instead of replacing it chains the blocks, so the
            // digest depends on all of them in order.
            m_state[i] += v[i];
        }
    }

    std::uint32_t m_state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::uint8_t m_block[64] = {};
    std::size_t m_used = 0;
    std::uint64_t m_length = 0;
};

// Collects the pictures the readers hand over, as the cover-art pass would.
class ProbePictureSink : public TagPictureSink {
public:
    bool wantsPictures() override { return true; }
    void pictureReady(const TagPicture& picture) override {
        pictures.push_back({{"mime_type", picture.mime_type},
                            {"picture_type", picture.picture_type},
                            {"description", picture.description},
                            {"size", picture.data.size()},
                            {"sha256", Sha256::hex(picture.data)}});
    }
    nlohmann::json pictures = nlohmann::json::array();
};

}  // namespace

// {"title", "artist", "album", "media_type", "pictures": [...]}: what the
// file's own tags say, without the music-information database. A field no
// tag sets is "".
ProbeResult probeTags(const ProbeRequest& request) {
    ProbeResult result;
    FileReader reader;
    // Opened only to find out whether it can be read: the tag reader takes the name, not this
    // reader. An unreadable file thus gives an error and not a result with empty fields.
    if (!reader.open(request.file)) {
        result.error = "cannot read \"" + request.file + "\"";
        return result;
    }
    reader.close();
    const int mediaType = mediaTypeOf(request.file);
    ProbePictureSink sink;
    const TagInfo tags = readFileTags(request.file, mediaType, &sink);
    result.json = {{"title", tags.title.value_or("")},
                   {"artist", tags.artist.value_or("")},
                   {"album", tags.album.value_or("")},
                   {"media_type", mediaType},
                   {"pictures", sink.pictures}};
    return result;
}

// What a later instance sends the running player over the local socket, in
// pieces of sizes the input chooses, and the message the sender builds.
#include "fuzz_target.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hand_over_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte is the piece size; the rest arrives in such pieces.
    const std::size_t piece = 1 + data[0];
    const std::string_view message(reinterpret_cast<const char*>(data + 1), size - 1);
    HandOverReader reader;
    for (std::size_t at = 0; at < message.size(); at += piece) {
        if (!reader.feed(message.substr(at, piece))) {
            break;
        }
    }
    // What was taken is sent again and reads back the same.
    HandOverReader again;
    again.feed(encodeHandOver(reader.paths()));
    if (again.paths() != reader.paths()) {
        std::abort();
    }
    return 0;
}

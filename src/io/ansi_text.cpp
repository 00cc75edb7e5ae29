/*
 * Decodes 8-bit text through one process-wide atomic function pointer; while that is null, a round
 * trip through UTF-16 does the work.
 */
#include "io/ansi_text.h"

#include <atomic>

#include "io/unicode.h"

namespace {

std::atomic<AnsiDecoder> g_decoder{nullptr};

}  // namespace

void installAnsiDecoder(AnsiDecoder decoder) {
    g_decoder.store(decoder, std::memory_order_release);
}

std::string decodeAnsiText(std::string_view bytes) {
    if (const AnsiDecoder decoder = g_decoder.load(std::memory_order_acquire)) {
        return decoder(bytes);
    }
    return utf16ToUtf8(utf8ToUtf16(bytes));
}

/*
 * Converts between UTF-8 and 8-bit text through iconv, guided by one code page name for the whole
 * process. The name sits behind a mutex, and a conversion takes a copy of it first, so iconv runs
 * without the lock. Decoding tries a fixed code page, then UTF-8, then GB18030. ansiToUtf8() is
 * also installed as the file reader's decoder hook during static initialisation.
 */
#include "platform/ansi_codec.h"

#include <cerrno>
#include <mutex>
#include <vector>

#include <iconv.h>

#include "io/ansi_text.h"
#include "io/unicode.h"

namespace {

constexpr std::string_view kAuto = "auto";
constexpr std::string_view kAutoFallback = "GB18030";

struct CodePageState {
    std::mutex lock;
    std::string name{kAuto};
};

CodePageState& codePageState() {
    // Built on first use, so the state is ready even when a static initialiser elsewhere converts
    // text before main.
    static CodePageState s;
    return s;
}

// The file reader sees the code page only through its decoder hook; a
// program that links this codec gets it installed before main.
[[maybe_unused]] const bool g_decoderInstalled = (installAnsiDecoder(&ansiToUtf8), true);

bool isAuto(std::string_view name) {
    if (name.size() != kAuto.size()) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // Folds ASCII letters only, independent of the locale: "AUTO" and "Auto" both match.
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != kAuto[i]) {
            return false;
        }
    }
    return true;
}

// One conversion through iconv. Unconvertible input is replaced (a byte by
// U+FFFD when decoding, a character by "?" when encoding) and skipped.
bool iconvConvert(const std::string& to, const std::string& from, std::string_view in, std::string& out,
                  std::string_view replacement, std::size_t skipUnit) {
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    // Cleared only after iconv_open succeeded, so on false the caller's string is untouched.
    out.clear();
    // A working size, not a bound: 10 bytes get 56, and longer output comes in several rounds. The
    // extra 16 keep it non-empty for empty input.
    std::vector<char> buffer(in.size() * 4 + 16);
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    while (true) {
        char* outPtr = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t result =
            iconv(cd, inLeft > 0 ? &inPtr : nullptr, inLeft > 0 ? &inLeft : nullptr, &outPtr, &outLeft);
        // Taken over before the result is looked at, because iconv may have converted part of the
        // input before it reports an error.
        out.append(buffer.data(), static_cast<std::size_t>(outPtr - buffer.data()));
        if (result != static_cast<std::size_t>(-1)) {
            if (inLeft == 0) {
                break;
            }
            continue;
        }
        // The buffer was full; it has just been emptied into `out`, so the next round continues at
        // inPtr.
        if (errno == E2BIG) {
            continue;
        }
        // EILSEQ or EINVAL (truncated sequence at the end): replace and skip.
        out.append(replacement);
        // Skipping moves past the bad input, without which iconv would stop at the same place
        // forever. In GB18030 the bytes 41 FF decode to "A" and one U+FFFD.
        const std::size_t skip = skipUnit < inLeft ? skipUnit : inLeft;
        inPtr += skip;
        inLeft -= skip;
        if (inLeft == 0) {
            break;
        }
    }
    iconv_close(cd);
    return true;
}

std::string effectiveCodePage() {
    CodePageState& s = codePageState();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.name;
}

}  // namespace

void setAnsiCodePage(std::string_view name) {
    CodePageState& s = codePageState();
    std::lock_guard<std::mutex> guard(s.lock);
    // The name is stored unchecked; isKnownCodePage() is the way to test it beforehand.
    s.name = name.empty() ? std::string(kAuto) : std::string(name);
    installAnsiDecoder(&ansiToUtf8);
}

std::string ansiCodePage() {
    return effectiveCodePage();
}

bool isKnownCodePage(std::string_view name) {
    if (isAuto(name)) {
        return true;
    }
    iconv_t cd = iconv_open("UTF-8", std::string(name).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    iconv_close(cd);
    return true;
}

bool convertToUtf8(std::string_view codePage, std::string_view bytes, std::string& utf8) {
    // "auto" here means the process setting: if that is BIG5, the bytes are read as BIG5.
    if (isAuto(codePage)) {
        utf8 = ansiToUtf8(bytes);
        return true;
    }
    return iconvConvert("UTF-8", std::string(codePage), bytes, utf8, "\xEF\xBF\xBD", 1);
}

std::string ansiToUtf8(std::string_view bytes) {
    const std::string name = effectiveCodePage();
    std::string out;
    if (!isAuto(name) && iconvConvert("UTF-8", name, bytes, out, "\xEF\xBF\xBD", 1)) {
        return out;
    }
    // Must come before GB18030, which would also accept many UTF-8 sequences and garble them. The
    // bytes C4 E3 are not valid UTF-8 and so go on to GB18030.
    if (isValidUtf8(bytes)) {
        return std::string(bytes);
    }
    if (iconvConvert("UTF-8", std::string(kAutoFallback), bytes, out, "\xEF\xBF\xBD", 1)) {
        return out;
    }
    // Reached only when iconv cannot open GB18030.
    return utf16ToUtf8(utf8ToUtf16(bytes));
}

std::string utf8ToAnsi(std::string_view utf8) {
    const std::string name = effectiveCodePage();
    if (isAuto(name)) {
        return std::string(utf8);
    }
    std::string out;
    // Transliteration gives "?" for characters the code page lacks.
    if (iconvConvert(name + "//TRANSLIT", "UTF-8", utf8, out, "?", 1)) {
        return out;
    }
    return std::string(utf8);
}

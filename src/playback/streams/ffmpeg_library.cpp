/*
 * Loads FFmpeg's shared libraries at run time and fills one table of function pointers, g_library,
 * which ffmpeg() hands out. loadFfmpeg must have returned true before a caller uses the table, and
 * with formats set before it uses the libavformat functions. Each of the two loading steps runs
 * once and its result is kept, so a failure is not tried again.
 */
#include "playback/streams/ffmpeg_library.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

extern "C" {
#include <libavcodec/version_major.h>
#include <libavformat/version_major.h>
#include <libavutil/version.h>
}

#include "core/diag_log.h"

namespace {

FfmpegLibrary g_library;

// The libraries of the FFmpeg the program was built with, by their sonames.
const std::string kUtil = "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR);
const std::string kCodec = "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR);
const std::string kFormat = "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR);

void* openLibrary(const std::string& name) {
    // RTLD_NOW makes a library with unresolved functions fail here instead of at a later call.
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        logMessage("%s cannot be loaded: %s\n", name.c_str(), why != nullptr ? why : "");
    }
    return handle;
}

template <typename Pointer>
bool resolve(void* handle, const char* name, Pointer& to) {
    to = reinterpret_cast<Pointer>(dlsym(handle, name));
    if (to == nullptr) {
        logMessage("FFmpeg has no %s\n", name);
    }
    return to != nullptr;
}

bool loadCodecs() {
    void* util = openLibrary(kUtil);
    void* codec = util != nullptr ? openLibrary(kCodec) : nullptr;
    if (codec == nullptr) {
        return false;
    }
    bool ok = true;
// resolve stands left of &&, so it runs even after a failure and every missing function is logged.
#define LUMISTO_FFMPEG_RESOLVE_UTIL(name) ok = resolve(util, #name, g_library.name) && ok;
#define LUMISTO_FFMPEG_RESOLVE_CODEC(name) ok = resolve(codec, #name, g_library.name) && ok;
    LUMISTO_FFMPEG_UTIL_FUNCTIONS(LUMISTO_FFMPEG_RESOLVE_UTIL)
    LUMISTO_FFMPEG_CODEC_FUNCTIONS(LUMISTO_FFMPEG_RESOLVE_CODEC)
#undef LUMISTO_FFMPEG_RESOLVE_UTIL
#undef LUMISTO_FFMPEG_RESOLVE_CODEC
    return ok;
}

bool loadFormats() {
    void* format = openLibrary(kFormat);
    if (format == nullptr) {
        return false;
    }
    bool ok = true;
#define LUMISTO_FFMPEG_RESOLVE_FORMAT(name) ok = resolve(format, #name, g_library.name) && ok;
    LUMISTO_FFMPEG_FORMAT_FUNCTIONS(LUMISTO_FFMPEG_RESOLVE_FORMAT)
#undef LUMISTO_FFMPEG_RESOLVE_FORMAT
    return ok;
}

}  // namespace

// The libraries stay loaded until the process ends (decoders may be in use
// on streaming threads at any time).
bool loadFfmpeg(bool formats) {
    static std::once_flag codecsOnce;
    static std::once_flag formatsOnce;
    static bool codecs = false;
    static bool withFormats = false;
    // Concurrent first callers wait here until the load has finished, so the flag is set before it
    // is read.
    std::call_once(codecsOnce, [] { codecs = loadCodecs(); });
    if (!codecs || !formats) {
        return codecs;
    }
    // A failed libavformat load leaves the codec result alone: loadFfmpeg(false) can still return
    // true.
    std::call_once(formatsOnce, [] { withFormats = loadFormats(); });
    return withFormats;
}

const FfmpegLibrary& ffmpeg() {
    return g_library;
}

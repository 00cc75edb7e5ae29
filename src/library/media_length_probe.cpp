/*
 * Hands out the length probe in force: a pipeline-backed default held as a function-local static,
 * or the replacement set through an atomic pointer, which stays owned by its installer.
 */
#include "library/media_length_probe.h"

#include <atomic>

#include "platform/media/media_length.h"

namespace {

class PipelineLengthProbe final : public MediaLengthProbe {
public:
    std::optional<std::int64_t> lengthOf(const std::string& path) override { return probeMediaLength(path); }
};

std::atomic<MediaLengthProbe*> g_probe{nullptr};

}  // namespace

MediaLengthProbe& mediaLengthProbe() {
    static PipelineLengthProbe pipeline;
    MediaLengthProbe* probe = g_probe.load();
    return probe != nullptr ? *probe : pipeline;
}

void setMediaLengthProbe(MediaLengthProbe* probe) {
    g_probe.store(probe);
}

/*
 * Picks the size and time-out settings for the kind of download, with the answer's pair as the
 * default, and adds the slow-transfer values that every kind shares.
 */
#include "musicinfo/download_limits.h"

namespace {

// A value of 0 or below turns a limit off.
long positive(int value) {
    return value > 0 ? value : 0;
}

}  // namespace

DownloadLimits downloadLimits(DownloadKind kind, const Settings& s) {
    DownloadLimits limits;
    int maxBytes = s.downloadAnswerMaxBytes;
    int timeout = s.downloadAnswerTimeout;
    if (kind == DownloadKind::Lyric) {
        maxBytes = s.downloadLyricMaxBytes;
        timeout = s.downloadLyricTimeout;
    } else if (kind == DownloadKind::Picture) {
        maxBytes = s.downloadPictureMaxBytes;
        timeout = s.downloadPictureTimeout;
    }
    limits.maxBytes = static_cast<std::uint64_t>(positive(maxBytes));
    limits.totalTimeoutSeconds = positive(timeout);
    // A setting of 0 or below becomes 1 byte per second here and 15 seconds below, so neither
    // value is ever 0.
    limits.lowSpeedBytesPerSecond = s.downloadMinBytesPerSecond > 0 ? s.downloadMinBytesPerSecond : 1;
    limits.lowSpeedSeconds = s.downloadSlowSeconds > 0 ? s.downloadSlowSeconds : 15;
    return limits;
}

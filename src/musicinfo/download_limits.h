#pragma once

#include "core/settings.h"
#include "net/downloader.h"

// The three kinds of online download and what each may take, from the
// settings: a lyrics service answer, a lyric file, a picture. Read on the
// user-interface thread when a download is started, and handed to the
// thread that runs it.
enum class DownloadKind { Answer, Lyric, Picture };

DownloadLimits downloadLimits(DownloadKind kind, const Settings& s);

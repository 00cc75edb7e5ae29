/*
 * Runs the downloader against a local scripted HTTP server and compares two records afterwards:
 * the requests the server logged and the files left in a temporary folder. While a transfer is
 * incomplete, the target holds the bytes so far and a side file at target + ".DFI" holds the
 * announced size and date; these two decide whether the next request is a resume. serveCutThen
 * brings about that state by breaking off the first answer, while other tests write both files by
 * hand. Tests set the attempts, pause and limits first and then call download, which returns only
 * when it has succeeded or given up.
 */
#include "net/downloader.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "io/unicode.h"
#include "support/http_test_server.h"
#include "support/test_support.h"

namespace {

// The date that goes with the unchanged file. A resume is taken only when the answer repeats it,
// so tests send another date to stand for a file that changed.
const std::string kLastModified = "Tue, 01 Dec 2026 10:00:00 GMT";

// The i / 251 term shifts the pattern now and then, so bytes written at a wrong offset show up in
// a comparison. Byte 0 is 'a', but byte 1000 is (7000 + 3) % 26 = 9, a 'j', so a restarted body
// appended after 1000 bytes would not match.
std::string patternBytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    }
    return bytes;
}

// A downloader as the tests use it: short pauses and time-outs.
void prepare(Downloader& downloader, std::uint32_t attempts, std::vector<std::string>* progressLog = nullptr) {
    // The 7 given as the last argument must come back as the first argument of every progress
    // call.
    downloader.init(
        [progressLog](std::int32_t user, std::uint32_t done, std::uint32_t total) {
            EXPECT_EQ(user, 7);
            if (progressLog != nullptr) {
                progressLog->push_back(std::to_string(done) + "/" + std::to_string(total));
            }
            // Returning true lets the transfer go on; CancelFromProgressStops covers false.
            return true;
        },
        7);
    downloader.attempts = attempts;
    downloader.pauseMs = 10;
    // Short limits keep the case of a server that never answers from holding up the run.
    downloader.limits.connectTimeoutMs = 1000;
    downloader.limits.lowSpeedSeconds = 1;
}

// The iterator gives no fixed order, so callers compare only with an empty list or a single name.
std::vector<std::string> folderEntries(const TempFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// Serves `body` with Last-Modified; the first answer is cut after `cut` bytes
// and later answers come from `later` (given the request and the call number).
void serveCutThen(TestHttpServer& server, const std::string& body, long cut,
                  std::function<TestHttpReply(const TestHttpRequest&, int)> later) {
    // The handler captures by value and is const, so a plain int could not be counted up; the
    // shared pointer also lets copies of the handler share one count.
    auto calls = std::make_shared<int>(0);
    server.route("/file.bin", [=](const TestHttpRequest& request) {
        // Calls count from 0 and the first is answered here, so `later` sees call numbers from 1
        // upwards.
        const int call = (*calls)++;
        if (call == 0) {
            TestHttpReply reply = testFileReply(request, body, kLastModified);
            // The reply still announces the full size, which is how the client can tell that the
            // body ended early.
            reply.cutAfter = cut;
            return reply;
        }
        return later(request, call);
    });
}

}  // namespace

TEST(Downloader, PlainDownloadLeavesOnlyTheTarget) {
    TestHttpServer server;
    const std::string body = patternBytes(10000);
    server.serveFile("/file.bin", body, kLastModified);
    TempFolder folder;
    const std::string target = folder.file("out.bin");

    std::vector<std::string> progress;
    Downloader downloader;
    prepare(downloader, 3, &progress);
    ASSERT_TRUE(downloader.download(server.url("/file.bin"), target));
    EXPECT_EQ(readBytes(target), body);
    // A side file left behind after success would appear here as a second entry.
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"out.bin"});
    EXPECT_EQ(downloader.attemptCount(), 1u);
    EXPECT_EQ(downloader.total(), 10000u);
    EXPECT_FALSE(downloader.resumed());

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].header("user-agent"), "INTERNET-DOWNLOAD");
    // An empty value means no Range header was sent: with nothing on disk there is nothing to
    // resume.
    EXPECT_EQ(requests[0].header("range"), "");
    // Before the request, after the head, then once per block before it is written.
    ASSERT_GE(progress.size(), 5u);
    EXPECT_EQ(progress[0], "0/0");
    EXPECT_EQ(progress[1], "0/10000");
    // Only the total is compared, because the done count of the last call depends on how the body
    // was split into blocks. From "8192/10000" this keeps "/10000".
    EXPECT_EQ(progress.back().substr(progress.back().find('/')), "/10000");
}

TEST(Downloader, WithoutContentLengthAnyLengthIsComplete) {
    TestHttpServer server;
    const std::string body = patternBytes(3000);
    server.route("/file.bin", [&](const TestHttpRequest&) {
        TestHttpReply reply;
        reply.body = body;
        // Without an announced size a short body cannot be told from a whole one, so the end of
        // the answer is accepted as the end of the file.
        reply.sendContentLength = false;
        return reply;
    });
    TempFolder folder;
    Downloader downloader;
    prepare(downloader, 3);
    ASSERT_TRUE(downloader.download(server.url("/file.bin"), folder.file("out")));
    // Zero stands for a size that was not announced.
    EXPECT_EQ(downloader.total(), 0u);
    EXPECT_EQ(readBytes(folder.file("out")), body);
    EXPECT_FALSE(std::filesystem::exists(folder.file("out.DFI")));
}

// The first answer stops at 1000 of 5000 bytes; the second attempt asks for the rest and appends
// it, which ends with a complete file and no side file.
TEST(Downloader, CutTransferResumesWithRange) {
    TestHttpServer server;
    const std::string body = patternBytes(5000);
    serveCutThen(server, body, 1000,
                 [&](const TestHttpRequest& request, int) { return testFileReply(request, body, kLastModified); });
    TempFolder folder;
    const std::string target = folder.file("out.bin");
    Downloader downloader;
    prepare(downloader, 3);
    ASSERT_TRUE(downloader.download(server.url("/file.bin"), target));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].header("range"), "");
    // The offset is the number of bytes already in the target.
    EXPECT_EQ(requests[1].header("range"), "bytes=1000-");
    EXPECT_EQ(readBytes(target), body);
    EXPECT_TRUE(downloader.resumed());
    EXPECT_EQ(downloader.attemptCount(), 2u);
    // The count covers the whole file, including the 1000 bytes from the first attempt: 1000 +
    // 4000.
    EXPECT_EQ(downloader.done(), 5000u);
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"out.bin"});
}

// A refused resume costs one attempt and the next one starts from nothing;
// a plain 200 answer is the whole file and is taken within the same attempt.
TEST(Downloader, RefusedResumeStartsAgainFromNothing) {
    const std::string body = patternBytes(5000);
    struct Case {
        const char* name;
        std::function<TestHttpReply(const TestHttpRequest&, int)> later;
        // The number of requests expected, which is also the attempt count: 2 when the answer to
        // the resume is taken as the file, 3 when it is refused and a fresh request follows.
        std::uint32_t attempts;
    };
    const std::vector<Case> cases = {
        {"200 to the range request",
         [&](const TestHttpRequest& r, int) { return testFileReply(r, body, kLastModified, false); }, 2},
        {"changed Last-Modified",
         [&](const TestHttpRequest& r, int call) {
             // Only the answer to the resume carries the other date. The third request gets the
             // first date again and succeeds.
             return testFileReply(r, body, call == 1 ? "Wed, 02 Dec 2026 10:00:00 GMT" : kLastModified);
         },
         3},
        {"changed size",
         [&](const TestHttpRequest& r, int call) {
             // Four extra bytes make the size 5004, which disagrees with the 5000 recorded from
             // the first answer.
             return testFileReply(r, call == 1 ? body + "more" : body, kLastModified);
         },
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHttpServer server;
        serveCutThen(server, body, 1000, c.later);
        TempFolder folder;
        const std::string target = folder.file("out.bin");
        Downloader downloader;
        prepare(downloader, 3);
        ASSERT_TRUE(downloader.download(server.url("/file.bin"), target));
        const auto requests = server.requests();
        // Fatal on a mismatch, because requests[1] is read below.
        ASSERT_EQ(requests.size(), c.attempts);
        EXPECT_EQ(requests[1].header("range"), "bytes=1000-");
        // With two attempts the last request is the resume itself; with three it is the fresh
        // start, which must not ask for a range.
        EXPECT_EQ(requests.back().header("range"), c.attempts == 2 ? "bytes=1000-" : "");
        EXPECT_EQ(readBytes(target), body);
        EXPECT_EQ(downloader.attemptCount(), c.attempts);
        EXPECT_FALSE(std::filesystem::exists(target + ".DFI"));
    }
}

// A side file left by a killed run makes the first request a resume; a
// server that answers it with the whole file costs the single attempt of a
// lookup nothing.
TEST(Downloader, AStaleSideFileDoesNotFailASingleAttempt) {
    TestHttpServer server;
    const std::string body = patternBytes(3000);
    // The last argument makes the server ignore the range and send the whole file with status 200.
    server.route("/file.bin", [&](const TestHttpRequest& r) { return testFileReply(r, body, kLastModified, false); });
    TempFolder folder;
    const std::string target = folder.file("~MUSINFO.000.TMP");
    writeBytes(target, "left by a killed run");
    // Neither the size nor the date fits the 3000 bytes served, so the old content must be
    // replaced and not continued.
    writeBytes(target + ".DFI", formatDownloadSideFile({9999, "Mon, 01 Jan 2024 00:00:00 GMT"}));
    Downloader downloader;
    // With a single attempt there is no retry to fall back on: starting over has to happen within
    // the same answer.
    prepare(downloader, 1);
    ASSERT_TRUE(downloader.download(server.url("/file.bin"), target));
    EXPECT_EQ(readBytes(target), body);
    EXPECT_FALSE(std::filesystem::exists(target + ".DFI"));
}

TEST(Downloader, FailedAttemptLeavesSideFileInItsLayout) {
    TestHttpServer server;
    const std::string body = patternBytes(5000);
    serveCutThen(server, body, 1000, [&](const TestHttpRequest& r, int) {
        TestHttpReply reply = testFileReply(r, body, kLastModified);
        reply.cutAfter = 0;
        return reply;
    });
    TempFolder folder;
    const std::string target = folder.file("out.bin");
    Downloader downloader;
    // One attempt only, so the download ends after the cut answer and the state on disk can be
    // examined.
    prepare(downloader, 1);
    EXPECT_FALSE(downloader.download(server.url("/file.bin"), target));
    // The received part is kept on failure, since a later run can resume from it.
    EXPECT_EQ(readBytes(target), body.substr(0, 1000));
    // 5000 = 0x1388, little-endian, then the date and its zero byte.
    EXPECT_EQ(readBytes(target + ".DFI"), std::string("\x88\x13\x00\x00", 4) + kLastModified + std::string(1, '\0'));
}

// With no date in either answer, the two count as equal and the size alone allows the resume.
TEST(Downloader, ResumesWhenTheServerSentNoLastModified) {
    TestHttpServer server;
    const std::string body = patternBytes(5000);
    auto calls = std::make_shared<int>(0);
    server.route("/file.bin", [=](const TestHttpRequest& request) {
        TestHttpReply reply = testFileReply(request, body, "");
        // Only the first answer is cut; -1 sends the body in full.
        reply.cutAfter = (*calls)++ == 0 ? 1000 : -1;
        return reply;
    });
    TempFolder folder;
    Downloader downloader;
    prepare(downloader, 2);
    ASSERT_TRUE(downloader.download(server.url("/file.bin"), folder.file("out")));
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[1].header("range"), "bytes=1000-");
    EXPECT_EQ(readBytes(folder.file("out")), body);
}

TEST(Downloader, UrlWithoutSchemeIsTriedAsHttp) {
    TestHttpServer server;
    server.serveFile("/a/b.txt", "hello", kLastModified);
    TempFolder folder;
    Downloader downloader;
    prepare(downloader, 1);
    ASSERT_TRUE(downloader.download(server.hostPort() + "/a/b.txt", folder.file("b.txt")));
    EXPECT_EQ(readBytes(folder.file("b.txt")), "hello");
}

// None of these failures is retried although five attempts are allowed, unlike a transfer that
// breaks off midway.
TEST(Downloader, FailuresEndAtOnce) {
    TestHttpServer server;
    server.route("/missing", [](const TestHttpRequest&) {
        TestHttpReply reply;
        reply.status = 404;
        reply.body = "no";
        return reply;
    });
    server.route("/silent", [](const TestHttpRequest&) {
        TestHttpReply reply;
        reply.hang = true;
        return reply;
    });
    struct Case {
        const char* name;
        std::string url;
        // How many requests may reach the server; 0 means the URL is refused before anything is
        // sent.
        std::size_t requests;
    };
    // The long URL is built with more than 4096 characters and then cut, so its length is exactly
    // 4096 however many digits the port has.
    const std::vector<Case> cases = {
        {"404", server.url("/missing"), 1},
        {"server that never answers", server.url("/silent"), 1},
        {"URL of 4096 characters", server.url("/missing?" + std::string(4096, 'x')).substr(0, 4096), 0},
        {"not a URL even with http://", "http://", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The server is shared by all rows, so each row counts only the requests added since this
        // point.
        const std::size_t before = server.requests().size();
        TempFolder folder;
        Downloader downloader;
        prepare(downloader, 5);
        EXPECT_FALSE(downloader.download(c.url, folder.file("out")));
        EXPECT_EQ(server.requests().size() - before, c.requests);
        // Allows 0 as well as 1, because some rows fail before a request is made.
        EXPECT_LE(downloader.attemptCount(), 1u);
    }
}

TEST(Downloader, CancelFromProgressStops) {
    TestHttpServer server;
    server.serveFile("/file.bin", patternBytes(20000));
    TempFolder folder;
    Downloader downloader;
    int calls = 0;
    // Calls one and two return true, and so does a later call while done is still 0. The first
    // call from the third onwards with done above 0 returns false, so the stop falls in the middle
    // of the body.
    downloader.init([&calls](std::int32_t, std::uint32_t done, std::uint32_t) { return ++calls < 3 || done == 0; }, 0);
    downloader.pauseMs = 0;
    EXPECT_FALSE(downloader.download(server.url("/file.bin"), folder.file("out")));
    // A cancel is final: it must not be treated as a broken transfer and tried again.
    EXPECT_EQ(downloader.attemptCount(), 1u);
    EXPECT_LT(readBytes(folder.file("out")).size(), 20000u);
}

TEST(Downloader, WideTextIsConvertedToUtf8) {
    TestHttpServer server;
    server.serveFile("/x", "wide");
    TempFolder folder;
    // The non-ASCII name makes sure the path, and not just the URL, survives the conversion from
    // UTF-16.
    const std::string target = folder.file("歌.lrc");
    Downloader downloader;
    prepare(downloader, 1);
    const std::string url = server.url("/x");
    // Copying character by character is enough here because the URL is plain ASCII.
    std::u16string url16(url.begin(), url.end());
    ASSERT_TRUE(downloader.downloadWide(url16, utf8ToUtf16(target)));
    EXPECT_EQ(readBytes(target), "wide");
    // A lone high surrogate has no UTF-8 form, so the call fails instead of requesting a changed
    // address.
    EXPECT_FALSE(downloader.downloadWide(url16 + u"\xD800", u"x"));
}

// The https and ftp schemes go through the direct path: no Range header and
// never appended to a partial file, whatever lies on disk. The transport is
// scripted here because the decision is the downloader's, not the server's.
namespace {

// One entry per transfer, so its size is also the number of transfers. It is global because the
// transport below is a plain function, and a test must clear it before use.
std::vector<std::vector<std::string>> g_sentHeaders;
std::string g_directBody;

// Plays the part of a transfer: first the head, then the body in one block. A false from either
// handler call ends it as Stopped, and a refused head means the body is never offered.
HttpOutcome scriptedDirectTransfer(const std::string&, const HttpTransferOptions& options,
                                   HttpTransferHandler& handler) {
    g_sentHeaders.push_back(options.headers);
    HttpHead head;
    head.statusKnown = true;
    head.status = 200;
    head.lastModified = kLastModified;
    head.contentLength = g_directBody.size();
    if (!handler.onHead(head) || !handler.onBody(g_directBody.data(), g_directBody.size())) {
        return HttpOutcome::Stopped;
    }
    return HttpOutcome::Complete;
}

}  // namespace

TEST(Downloader, HttpsIsNeverResumed) {
    TempFolder folder;
    const std::string target = folder.file("out");
    writeBytes(target, "partial");
    // The recorded date equals the one the transport sends, so the date gives no reason to reject
    // a resume; only the scheme does.
    writeBytes(target + ".DFI", formatDownloadSideFile({12, kLastModified}));
    g_sentHeaders.clear();
    g_directBody = "whole file";
    Downloader downloader;
    prepare(downloader, 3);
    downloader.transport = scriptedDirectTransfer;
    // The capital letters also check that the scheme is recognised whatever its case.
    ASSERT_TRUE(downloader.download("HTTPS://example.org/x", target));
    ASSERT_EQ(g_sentHeaders.size(), 1u);
    EXPECT_TRUE(g_sentHeaders[0].empty());
    // The earlier "partial" must be gone, not sitting in front of the new bytes.
    EXPECT_EQ(readBytes(target), "whole file");
    EXPECT_FALSE(downloader.resumed());
    // The head announced 10 bytes, yet the direct path leaves the total at 0.
    EXPECT_EQ(downloader.total(), 0u);
}

TEST(DownloadSideFile, ReadsWhatItWrites) {
    TempFolder folder;
    struct Case {
        std::string bytes;
        bool ok;
        std::uint32_t total;
        std::string date;
    };
    // The layout is four little-endian size bytes, then the date up to a zero byte. The second row
    // sets the top bit to catch signed arithmetic, the third has no byte after the size and is
    // refused, and the last shows that a date without its zero byte runs to the end of the file.
    // Explicit lengths keep the zero bytes in the strings.
    const std::vector<Case> cases = {
        {formatDownloadSideFile({5000, "Mon"}), true, 5000, "Mon"},
        {std::string("\x01\x00\x00\x80\x00", 5), true, 0x80000001u, ""},
        {std::string("\x01\x00\x00\x80", 4), false, 0, ""},
        {std::string("\x02\x00\x00\x00", 4) + "abc", true, 2, "abc"},
    };
    for (const Case& c : cases) {
        writeBytes(folder.file("s.DFI"), c.bytes);
        DownloadSideInfo info;
        EXPECT_EQ(readDownloadSideFile(folder.file("s.DFI"), info), c.ok);
        if (c.ok) {
            EXPECT_EQ(info.total, c.total);
            EXPECT_EQ(info.lastModified, c.date);
        }
    }
}

// A server that never stops, announces too much, or sends next to nothing
// must not fill the disk or hold the thread: the limits end the download,
// and nothing of a refused file stays behind.
TEST(Downloader, SizeSpeedAndTimeLimitsEndTheDownload) {
    TestHttpServer server;
    const std::string block(4096, 'x');
    // No length is announced, so only counting the received bytes can reveal that the limit is
    // passed.
    server.route("/endless", [&](const TestHttpRequest&) {
        TestHttpReply reply;
        reply.stream = [&](std::string& piece) {
            piece = block;
            return true;
        };
        return reply;
    });
    server.route("/huge", [&](const TestHttpRequest&) {
        TestHttpReply reply;
        // Announces 300 MiB against a limit of 64 KiB, so the head alone shows that the file is
        // too large.
        reply.streamLength = 300ull * 1024 * 1024;
        reply.stream = [&](std::string& piece) {
            piece = block;
            return true;
        };
        return reply;
    });
    server.route("/drip", [](const TestHttpRequest&) {
        TestHttpReply reply;
        reply.stream = [](std::string& piece) {
            // Two bytes a second keeps the connection alive but falls under the low-speed limit.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            piece = "x";
            return true;
        };
        return reply;
    });
    server.route("/steady", [&](const TestHttpRequest&) {
        TestHttpReply reply;
        reply.stream = [](std::string& piece) {
            // About 10 KiB a second gives some 20 KiB in the two seconds allowed, well below the
            // 64 KiB limit, so only the total time can end this transfer.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            piece.assign(1024, 'y');  // fast enough, but it never ends
            return true;
        };
        return reply;
    });
    constexpr std::uint64_t kLimit = 64 * 1024;
    const struct {
        const char* name;
        const char* path;
        bool tooLarge;
    } cases[] = {
        {"an endless body", "/endless", true},
        {"a length beyond the limit", "/huge", true},
        {"one byte every half second", "/drip", false},
        {"a steady body beyond the total time", "/steady", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string target = folder.file("~MUSINFO.000.TMP");
        // The largest size the target had on disk at any progress call, which shows whether the
        // limit was exceeded even for a moment.
        std::uint64_t largest = 0;
        Downloader downloader;
        downloader.init(
            [&](std::int32_t, std::uint32_t, std::uint32_t) {
                // The error code form does not throw while the target does not exist yet; that
                // case counts as 0.
                std::error_code error;
                const auto size = std::filesystem::file_size(target, error);
                largest = std::max<std::uint64_t>(largest, error ? 0 : size);
                return true;
            },
            0);
        downloader.attempts = 1;
        downloader.limits.maxBytes = kLimit;
        downloader.limits.lowSpeedSeconds = 1;
        downloader.limits.totalTimeoutSeconds = 2;
        EXPECT_FALSE(downloader.download(server.url(c.path), target));
        EXPECT_EQ(downloader.tooLarge(), c.tooLarge);
        EXPECT_LE(largest, kLimit);
        // An empty folder is required only for files refused for their size; the two slow cases
        // make no claim about what remains.
        if (c.tooLarge) {
            EXPECT_TRUE(folderEntries(folder).empty());
        }
    }
}

// `lumisto probe tags` against another tag reader (mutagen, Debian
// python3-mutagen) on the committed fixtures and the third-party samples.
// tag_mutagen_reader.py states where the two are meant to differ. Skipped
// when no Python with mutagen is installed.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli/probe.h"
#include "library/tag_reader.h"
#include "platform/ansi_codec.h"
#include "support/test_support.h"

namespace {

// Inside single quotes the shell expands nothing. A quote within the text closes the string, adds
// an escaped quote and opens the string again, so a'b becomes 'a'\''b'.
std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// Tries the python3 on PATH first, then /usr/bin/python3, because PATH may lead to an interpreter
// that does not see Debian's package. An interpreter counts when the import exits with 0; an empty
// result makes the test skip.
std::string pythonWithMutagen() {
    for (const char* python : {"python3", "/usr/bin/python3"}) {
        const std::string command = std::string(python) + " -c 'import mutagen' > /dev/null 2>&1";
        if (std::system(command.c_str()) == 0) {
            return python;
        }
    }
    return std::string();
}

// Gives back standard output only. A failed popen yields an empty string and the exit status is
// dropped, so the caller notices a failed command by output that is not a JSON array.
std::string runAndRead(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, n);
    }
    pclose(pipe);
    return out;
}

// The order matters: the paths go to the Python reader as arguments in this order, and its answers
// are matched to them by index. The repository's fixtures are listed without a check, the shared
// samples only if they exist.
std::vector<std::string> crossCheckFiles() {
    std::vector<std::string> files;
    for (const char* name : {"v23_latin1.mp3", "v23_utf16.mp3", "v24.mp3", "tagged.ogg", "tagged.wma", "titled.flac",
                             "v24_utf8.mp3", "v24_utf16.mp3", "v24_utf16be.mp3", "v22.mp3", "apev2.mp3", "tagged.flac",
                             "tagged.opus", "tagged.oga", "lyrics.ogg", "tagged.m4a", "tagged.wv", "tagged.aac"}) {
        files.push_back(sourcePath(std::string("tests/fixtures/tags/") + name));
    }
    // Samples from other encoders, kept beside the repository where present.
    const std::filesystem::path shared = sourcePath("../shared/fixtures/third-party-taglib");
    for (const char* name : {"mac-399-id3v2.ape", "mac-399.ape", "tagged.tta"}) {
        if (std::filesystem::exists(shared / name)) {
            files.push_back((shared / name).string());
        }
    }
    return files;
}

TEST(TagCrossCheck, ProbeAgreesWithMutagen) {
    const std::string python = pythonWithMutagen();
    if (python.empty()) {
        GTEST_SKIP() << "python3 with mutagen (Debian python3-mutagen) is not installed";
    }
    setAnsiCodePage("auto");
    const std::vector<std::string> files = crossCheckFiles();
    std::string command = python + " " + shellQuoted(sourcePath("tests/library/tag_mutagen_reader.py"));
    for (const std::string& file : files) {
        command += " " + shellQuoted(file);
    }
    // The false argument turns exceptions off: bad output gives a discarded value, which
    // is_array() below rejects while printing the command.
    const nlohmann::json expected = nlohmann::json::parse(runAndRead(command), nullptr, false);
    ASSERT_TRUE(expected.is_array()) << "mutagen reader failed: " << command;
    ASSERT_EQ(expected.size(), files.size());

    for (std::size_t i = 0; i < files.size(); ++i) {
        const ProbeResult probed = probeTags(ProbeRequest{"tags", files[i], {}});
        ASSERT_TRUE(probed.error.empty()) << files[i];
        const nlohmann::json& theirs = expected[i];
        for (const char* field : {"title", "artist", "album"}) {
            // The Python reader names here the fields of this file that are not to be compared;
            // pictures and source below are compared regardless.
            const auto& unchecked = theirs["unchecked"];
            if (std::find(unchecked.begin(), unchecked.end(), field) != unchecked.end()) {
                continue;
            }
            EXPECT_EQ(probed.json[field], theirs[field]) << files[i] << " " << field;
        }
        EXPECT_EQ(probed.json["pictures"], theirs["pictures"]) << files[i];
        EXPECT_EQ(probed.json["source"], theirs["source"]) << files[i];

        // The lyric itself, as the lyric model receives it.
        const std::optional<EmbeddedLyric> lyric = readEmbeddedLyric(files[i]);
        // Both sides must agree on whether there is a lyric. The ASSERT also guards the lookups
        // below, since reading a missing key from a const json object is undefined.
        ASSERT_EQ(lyric.has_value(), theirs.contains("lyric")) << files[i];
        if (lyric) {
            EXPECT_EQ(probed.json["lyrics"]["kind"], theirs["lyric"]["kind"]) << files[i];
            // Sylt lyrics are compared as a list of [time, text] pairs, other kinds as one text.
            if (lyric->kind == EmbeddedLyric::Kind::Sylt) {
                nlohmann::json synced = nlohmann::json::array();
                for (const SyncedLyricLine& line : lyric->synced) {
                    synced.push_back({line.time, line.text});
                }
                EXPECT_EQ(synced, theirs["lyric"]["synced"]) << files[i];
            } else {
                EXPECT_EQ(lyric->text, theirs["lyric"]["text"]) << files[i];
            }
        }
    }
}

}  // namespace

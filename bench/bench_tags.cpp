// Tag reading as adding files does it (no pictures asked for, no database
// merge) over sets of 10,000 files each, with the files in the page cache:
// MP3 files whose ID3v2.3 tags hold three text frames and a 24 KB cover
// picture (generated), and copies of the committed ID3v2.4 MP3, FLAC, Opus
// and M4A fixtures (made by tools/make_tag_fixtures.sh with mutagen: CJK
// text, several values, a front and a back cover, lyrics). The peer is one
// Python process running mutagen (Debian python3-mutagen) over the same
// files for the same three fields, timed as a whole process from start to
// exit and, separately, by its own clock; "lumisto_speedup_own_clock" is
// Lumisto's files per second over mutagen's.
//
//   build/bench/bench_tags [--benchmark_filter=...]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "library/media_item.h"
#include "library/tag_reader.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 10000;
constexpr std::size_t kPictureBytes = 24 * 1024;

std::string be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::string frame(const std::string& id, const std::string& body) {
    return id + be32(static_cast<std::uint32_t>(body.size())) + std::string(2, '\0') + body;
}

std::string mp3File(int index) {
    const std::string n = std::to_string(index);
    std::string picture = "\xFF\xD8\xFF\xE0";
    for (std::size_t i = picture.size(); i < kPictureBytes; ++i) {
        picture.push_back(static_cast<char>((i * 2654435761u + static_cast<unsigned>(index)) >> 24));
    }
    std::string frames = frame("TIT2", std::string(1, '\0') + "Title number " + n) +
                         frame("TPE1", std::string("\x01\xFF\xFE", 3) + std::string("A\0r\0t\0", 6)) +
                         frame("TALB", std::string(1, '\0') + "Album " + std::to_string(index / 12)) +
                         frame("APIC", std::string("\0image/jpeg\0\x03\0", 13) + picture);
    frames += std::string(1024, '\0');  // padding, as taggers leave it
    const std::uint32_t size = static_cast<std::uint32_t>(frames.size());
    const std::string header = std::string("ID3\x03\x00\x00", 6) + std::string{static_cast<char>((size >> 21) & 0x7F),
                                                                               static_cast<char>((size >> 14) & 0x7F),
                                                                               static_cast<char>((size >> 7) & 0x7F),
                                                                               static_cast<char>(size & 0x7F)};
    // A few MPEG audio frame headers' worth of bytes, then an ID3v1 tag.
    std::string audio(4096, '\0');
    for (std::size_t i = 0; i < audio.size(); i += 104) {
        audio.replace(i, 4, "\xFF\xFB\x10\xC4");
    }
    std::string v1 = "TAG" + std::string(125, '\0');
    v1.replace(3, 5, "Short");
    return header + frames + audio + v1;
}

// One set of files: a name, and how each file's bytes are made.
struct FileSet {
    const char* name;
    const char* extension;
    std::string (*bytes)(int index);
    const char* mutagenRead;  // a Python expression of `path` giving the title (or None)
};

std::string fixture(const char* name) {
    std::ifstream in(std::string(LUMISTO_SOURCE_DIR) + "/tests/fixtures/tags/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string v24File(int) {
    static const std::string bytes = fixture("v24_utf8.mp3");
    return bytes;
}
std::string flacFile(int) {
    static const std::string bytes = fixture("tagged.flac");
    return bytes;
}
std::string opusFile(int) {
    static const std::string bytes = fixture("tagged.opus");
    return bytes;
}
std::string m4aFile(int) {
    static const std::string bytes = fixture("tagged.m4a");
    return bytes;
}

const FileSet kSets[] = {
    {"v23", "mp3", mp3File, "ID3(path).get('TIT2')"},
    {"v24", "mp3", v24File, "ID3(path).get('TIT2')"},
    {"flac", "flac", flacFile, "(FLAC(path).tags or {}).get('title')"},
    {"opus", "opus", opusFile, "(OggOpus(path).tags or {}).get('title')"},
    {"m4a", "m4a", m4aFile, "(MP4(path).tags or {}).get('\\xa9nam')"},
};

class Files {
public:
    explicit Files(const FileSet& set) {
        m_folder = fs::temp_directory_path() /
                   ("lumisto-bench-tags-" + std::string(set.name) + "-" + std::to_string(getpid()));
        fs::create_directories(m_folder);
        std::ofstream list(m_folder / "list.txt");
        for (int i = 0; i < kFiles; ++i) {
            const fs::path path = m_folder / ("track" + std::to_string(i) + "." + set.extension);
            std::ofstream out(path, std::ios::binary);
            const std::string bytes = set.bytes(i);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            paths.push_back(path.string());
            list << path.string() << '\n';
        }
        listFile = (m_folder / "list.txt").string();
    }
    ~Files() {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    std::vector<std::string> paths;
    std::string listFile;

private:
    fs::path m_folder;
};

// The files of the set being measured, made when the set is first asked
// for (one set at a time on disk).
Files& files(const FileSet& set) {
    static std::string current;
    static std::unique_ptr<Files> made;
    if (!made || current != set.name) {
        made.reset();
        made = std::make_unique<Files>(set);
        current = set.name;
    }
    return *made;
}

std::map<std::string, double> g_lumistoFilesPerSecond;

void BM_LumistoTags(benchmark::State& state, const FileSet& set) {
    const std::vector<std::string>& paths = files(set).paths;
    std::size_t titles = 0;
    for (const std::string& path : paths) {  // warm the cache
        titles += readFileTags(path, mediaTypeOf(path), nullptr).title.has_value();
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (const std::string& path : paths) {
            TagInfo tags = readFileTags(path, mediaTypeOf(path), nullptr);
            benchmark::DoNotOptimize(tags);
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    g_lumistoFilesPerSecond[set.name] =
        static_cast<double>(state.iterations()) * static_cast<double>(paths.size()) / seconds;
    if (titles != paths.size()) {
        state.SkipWithError("a title was not read");
        return;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(paths.size()));
    state.counters["files_per_s"] =
        benchmark::Counter(static_cast<double>(paths.size()), benchmark::Counter::kIsIterationInvariantRate);
}

// Reads the same three fields with mutagen and prints how many titles it saw
// and its own elapsed seconds.
std::string mutagenScript(const FileSet& set) {
    return std::string(R"(
import sys, time
from mutagen.id3 import ID3
from mutagen.flac import FLAC
from mutagen.oggopus import OggOpus
from mutagen.mp4 import MP4
start = time.perf_counter()
titles = 0
for line in open(sys.argv[1], encoding="utf-8"):
    path = line.rstrip("\n")
    titles += ()") +
           set.mutagenRead + R"() is not None
print(titles, time.perf_counter() - start)
)";
}

std::string pythonWithMutagen() {
    for (const char* python : {"python3", "/usr/bin/python3"}) {
        if (std::system((std::string(python) + " -c 'import mutagen' > /dev/null 2>&1").c_str()) == 0) {
            return python;
        }
    }
    return std::string();
}

void BM_MutagenPeer(benchmark::State& state, const FileSet& set) {
    const std::string python = pythonWithMutagen();
    if (python.empty()) {
        state.SkipWithError("python3 with mutagen (Debian python3-mutagen) is not installed");
        return;
    }
    const fs::path script = fs::temp_directory_path() / ("lumisto-bench-mutagen-" + std::to_string(getpid()) + ".py");
    std::ofstream(script) << mutagenScript(set);
    const std::string command = python + " " + script.string() + " " + files(set).listFile;
    double ownSeconds = 0;
    long titles = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr || std::fscanf(pipe, "%ld %lf", &titles, &ownSeconds) != 2) {
            if (pipe != nullptr) {
                pclose(pipe);
            }
            state.SkipWithError("the mutagen process failed");
            break;
        }
        pclose(pipe);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    fs::remove(script);
    if (titles != kFiles) {
        state.SkipWithError("mutagen did not read every title");
        return;
    }
    const double filesPerSecond = kFiles / ownSeconds;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kFiles);
    state.counters["files_per_s"] =
        benchmark::Counter(static_cast<double>(kFiles), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["own_clock_files_per_s"] = filesPerSecond;
    if (g_lumistoFilesPerSecond[set.name] > 0) {
        state.counters["lumisto_speedup_own_clock"] = g_lumistoFilesPerSecond[set.name] / filesPerSecond;
    }
}

// Lumisto and its peer set by set, so each set's files are made once.
const bool g_registered = [] {
    for (const FileSet& set : kSets) {
        benchmark::RegisterBenchmark((std::string("BM_LumistoTags/") + set.name).c_str(), BM_LumistoTags, set)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
        benchmark::RegisterBenchmark((std::string("BM_MutagenPeer/") + set.name).c_str(), BM_MutagenPeer, set)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(3);
    }
    return true;
}();

}  // namespace

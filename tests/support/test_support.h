#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// A fresh folder under the build tree for one test, removed when it ends.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // path() / name as a string.
    std::string file(std::string_view name) const;

private:
    std::filesystem::path m_path;
};

void writeBytes(const std::string& path, std::string_view bytes);
std::string readBytes(const std::string& path);

// The format and samples of a PCM WAV file, found by walking its chunks;
// all zero and empty when the file has no "fmt " or "data" chunk.
struct WavFile {
    int rate = 0;
    int channels = 0;
    int bits = 0;
    std::string data;
};
WavFile readWavFile(const std::string& path);

// The data folders of the process become `root` and its subfolders (a
// TempFolder's path), so what the code under test saves never reaches the
// user's folder, whatever the environment says.
void useDataFolder(const std::filesystem::path& root);

// A file of the source tree, e.g. sourcePath("tests/fixtures/a.flac").
std::string sourcePath(std::string_view relative);

// The texts speak `setting` ("en", "zh_CN") while it lives; the language of
// before comes back at its end. Test programs run in Chinese otherwise.
class ScopedLanguage {
public:
    explicit ScopedLanguage(std::string_view setting);
    ~ScopedLanguage();
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;

private:
    std::string m_saved;
};

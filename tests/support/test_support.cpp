/*
 * Gives tests scratch folders, byte-exact file access, a reader for WAV files and control over the
 * process's language and data folders. TempFolder and ScopedLanguage undo their effect in their
 * destructors, while useDataFolder changes the process without restoring the earlier folders.
 */
#include "support/test_support.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "core/data_folders.h"
#include "core/i18n.h"

TempFolder::TempFolder() {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "test";
    // Parameterised tests have slashes in their names, which would make nested folders:
    // "All/Play.Runs/0" becomes "All_Play.Runs_0".
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    // The process id keeps test programs running side by side apart, and the counter separates
    // several folders made by one test.
    m_path = std::filesystem::path(LUMISTO_BINARY_DIR) / "test-tmp" /
             (name + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

TempFolder::~TempFolder() {
    // Taking an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempFolder::file(std::string_view name) const {
    return (m_path / name).string();
}

void writeBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string sourcePath(std::string_view relative) {
    return (std::filesystem::path(LUMISTO_SOURCE_DIR) / relative).string();
}

ScopedLanguage::ScopedLanguage(std::string_view setting) : m_saved(currentLanguage()) {
    setLanguage(setting);
}

ScopedLanguage::~ScopedLanguage() {
    setLanguage(m_saved);
}

WavFile readWavFile(const std::string& path) {
    const std::string b = readBytes(path);
    // Little-endian. The detour through unsigned char stops bytes above 0x7F from being
    // sign-extended.
    const auto le32 = [&b](std::size_t i) {
        const auto u = [&b](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[k])); };
        return u(i) | u(i + 1) << 8 | u(i + 2) << 16 | u(i + 3) << 24;
    };
    WavFile w;
    // Chunks begin after the 12-byte RIFF header, and each needs 8 bytes for its id and size.
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::uint32_t size = le32(at + 4);
        if (b.compare(at, 4, "fmt ") == 0 && at + 24 <= b.size()) {
            w.channels = static_cast<unsigned char>(b[at + 10]);
            w.rate = static_cast<int>(le32(at + 12));
            w.bits = static_cast<unsigned char>(b[at + 22]);
        } else if (b.compare(at, 4, "data") == 0) {
            // substr stops at the end of the file when the declared size is larger.
            w.data = b.substr(at + 8, size);
            break;
        }
        // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14.
        at += 8 + static_cast<std::size_t>(size) + (size & 1);
    }
    return w;
}

void useDataFolder(const std::filesystem::path& root) {
    const std::string base = root.string() + "/";
    initDataFolders(DataFolders{base, base + "Temp/", base + "PlayList/", base + "Pictures/MusicAlbum/",
                                base + "Pictures/MusicArtist/"});
}

#include "io/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include "io/file_reader.h"
#include "support/test_support.h"

// Opening a named pipe for reading blocks until a writer comes; a player
// that met one called "x.mp3" in a folder used to hang there for good.
TEST(RegularFile, OnlyRegularFilesAndBlockDevicesOpen) {
    TempFolder folder;
    const std::string fifo = folder.file("x.mp3");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string plain = folder.file("plain.lrc");
    writeBytes(plain, "[00:01.00]hello\n");

    auto opened = std::async(std::launch::async, [&] {
        FileReader reader;
        return std::make_pair(reader.open(fifo), isReadableRegularFile(fifo));
    });
    if (opened.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        // Release the blocked open so the test can end, then fail.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        opened.wait();
        ::close(writer);
        FAIL() << "opening a named pipe blocked";
    }
    EXPECT_EQ(opened.get(), std::make_pair(false, false));
    EXPECT_EQ(detectEncoding(fifo), TextEncoding::Ansi);

    const struct {
        const char* name;
        std::string path;
        bool opens;
    } cases[] = {
        {"a regular file", plain, true},
        {"a folder", folder.path().string(), false},
        {"a character device", "/dev/null", false},
        {"a missing file", folder.file("missing.mp3"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileReader reader;
        EXPECT_EQ(reader.open(c.path), c.opens);
        EXPECT_EQ(isReadableRegularFile(c.path), c.opens);
        std::FILE* file = openRegularFile(c.path);
        EXPECT_EQ(file != nullptr, c.opens);
        if (file != nullptr) {
            // Handed out in blocking mode for ordinary reads.
            EXPECT_EQ(::fcntl(fileno(file), F_GETFL) & O_NONBLOCK, 0);
            std::fclose(file);
        }
    }
}

// One Lumisto per data folder: later instances (threads of this program, or
// raw socket clients standing for broken or hostile ones) hand their files to
// the first, which hears them on its event loop.
#include "platform/single_instance.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/main_loop.h"
#include "support/test_support.h"

namespace {

using Paths = std::vector<std::string>;

MainLoop& loop() {
    static int argc = 1;
    static char name[] = "test_platform_instance";
    static char* argv[] = {name, nullptr};
    static MainLoop* instance = new MainLoop(argc, argv);
    return *instance;
}

// Runs the event loop until `done` holds (about 20 s at most); `ticks`
// counts the ticks that ran meanwhile.
bool runUntil(const std::function<bool()>& done, int* ticks = nullptr) {
    int count = 0;
    bool reached = false;
    loop().setTick([&] {
        ++count;
        if (done()) {
            reached = true;
            loop().quit();
        } else if (count > 500) {
            loop().quit();
        }
    });
    loop().run();
    loop().setTick({});
    if (ticks != nullptr) {
        *ticks = count;
    }
    return reached;
}

// A later instance in a thread of its own, as a second process would run.
std::thread startSecond(const std::string& dataFolder, Paths files, std::atomic<int>& result) {
    return std::thread([dataFolder, files = std::move(files), &result] {
        SingleInstance second;
        result = second.acquire(dataFolder, files) ? 1 : 0;
    });
}

// A raw client of the socket; -1 when it cannot connect.
int connectRaw(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        return fd;
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return -1;
}

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        loop();
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        m_hadRuntime = runtime != nullptr;
        m_runtime = m_hadRuntime ? runtime : "";
        setRuntime(folder.file("run-a"));
        first.onRequest([this](const Paths& files) { requests.push_back(files); });
    }
    void TearDown() override {
        if (m_hadRuntime) {
            setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
    }
    void setRuntime(const std::string& path) {
        std::filesystem::create_directories(path);
        ::chmod(path.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
    }

    TempFolder folder;
    SingleInstance first;
    std::vector<Paths> requests;

private:
    bool m_hadRuntime = false;
    std::string m_runtime;
};

}  // namespace

TEST_F(SingleInstanceTest, LaterInstancesHandOverTheirFiles) {
    const std::string data = folder.file("data");
    ASSERT_TRUE(first.acquire(data));
    EXPECT_TRUE(std::filesystem::exists(SingleInstance::lockPath(data)));

    std::atomic<int> result{-1};
    const Paths files = {"/music/one.flac", "/music/with\nnewline.mp3", "/music/\xff.ogg"};
    std::thread second = startSecond(data, files, result);
    EXPECT_TRUE(runUntil([&] { return !requests.empty(); }));
    second.join();
    EXPECT_EQ(result, 0);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], files);

    // Without files it only asks to come to the front.
    std::thread third = startSecond(data, {}, result);
    EXPECT_TRUE(runUntil([&] { return requests.size() == 2; }));
    third.join();
    EXPECT_EQ(requests.back(), Paths{});
}

// The lock guards the data folder: another session (another runtime folder)
// still meets the first player and hands over to it; another data folder
// has a player of its own.
TEST_F(SingleInstanceTest, OnePlayerPerDataFolderWhateverTheSession) {
    const std::string data = folder.file("data");
    ASSERT_TRUE(first.acquire(data));
    setRuntime(folder.file("run-b"));
    std::atomic<int> result{-1};
    std::thread second = startSecond(data, {"/other.flac"}, result);
    EXPECT_TRUE(runUntil([&] { return !requests.empty(); }));
    second.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(requests.at(0), Paths{"/other.flac"});

    SingleInstance elsewhere;
    EXPECT_TRUE(elsewhere.acquire(folder.file("other data")));
    EXPECT_NE(elsewhere.socketPath(), first.socketPath());
}

// Without a runtime folder the socket goes into a private folder that
// Lumisto makes and checks; never into a shared place under a known name.
TEST_F(SingleInstanceTest, WithoutARuntimeFolderTheSocketIsPrivate) {
    unsetenv("XDG_RUNTIME_DIR");
    const auto isPrivate = [](const std::filesystem::path& path) {
        struct stat info {};
        return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & 0777) == 0700 &&
               info.st_uid == ::geteuid();
    };
    // A data folder of a usual depth keeps it in its "run" folder; one left
    // open to others is narrowed before use.
    char shortFolder[] = "/tmp/lumisto-test-XXXXXX";
    ASSERT_NE(::mkdtemp(shortFolder), nullptr);
    const std::string data = std::string(shortFolder) + "/data";
    std::filesystem::create_directories(data + "/run");
    ::chmod((data + "/run").c_str(), 0777);
    {
        SingleInstance player;
        ASSERT_TRUE(player.acquire(data));
        const std::filesystem::path socket = player.socketPath();
        EXPECT_EQ(socket.parent_path(), std::filesystem::path(data) / "run");
        EXPECT_TRUE(isPrivate(socket.parent_path()));
    }
    // A link in its place is not followed.
    const std::string linked = std::string(shortFolder) + "/linked";
    std::filesystem::create_directories(std::string(shortFolder) + "/elsewhere");
    std::filesystem::create_directories(linked);
    std::filesystem::create_directory_symlink(std::string(shortFolder) + "/elsewhere", linked + "/run");
    {
        SingleInstance player;
        ASSERT_TRUE(player.acquire(linked));
        EXPECT_NE(std::filesystem::path(player.socketPath()).parent_path(), std::filesystem::path(linked) / "run");
        EXPECT_TRUE(std::filesystem::is_empty(std::string(shortFolder) + "/elsewhere"));
    }
    std::filesystem::remove_all(shortFolder);

    // A data folder too deep for a socket's name: a fresh private folder of
    // an unpredictable name, removed at the end.
    const std::string deep = folder.file(std::string(120, 'd'));
    std::filesystem::path created;
    {
        SingleInstance player;
        ASSERT_TRUE(player.acquire(deep));
        created = std::filesystem::path(player.socketPath()).parent_path();
        EXPECT_TRUE(isPrivate(created));
        EXPECT_NE(created, std::filesystem::path("/tmp/lumisto"));
    }
    EXPECT_FALSE(std::filesystem::exists(created));
}

// Messages cut short, over their bounds, and a flood of connections: the
// first hears what is sound, stays responsive and still takes a proper
// request afterwards.
TEST_F(SingleInstanceTest, BadRequestsAreBoundedAndTheFirstStaysResponsive) {
    const std::string data = folder.file("data");
    ASSERT_TRUE(first.acquire(data));
    const std::string path = first.socketPath();
    std::atomic<bool> clientsDone{false};
    std::thread clients([&] {
        // Cut short: the complete path arrives, the cut one does not.
        if (const int fd = connectRaw(path); fd >= 0) {
            ::send(fd, "/whole.mp3\0/cu", 14, MSG_NOSIGNAL);
            ::close(fd);
        }
        // 100 MB: written until the first closes the connection.
        if (const int fd = connectRaw(path); fd >= 0) {
            const std::string piece(1 << 20, 'x');
            ::send(fd, "/big.mp3\0/", 10, MSG_NOSIGNAL);
            for (int i = 0; i < 100 && ::send(fd, piece.data(), piece.size(), MSG_NOSIGNAL) > 0; ++i) {
            }
            ::close(fd);
        }
        // A thousand connections as fast as they go, a hundred open at a time.
        for (int batch = 0; batch < 10; ++batch) {
            std::vector<int> open;
            for (int i = 0; i < 100; ++i) {
                const int fd = connectRaw(path);
                if (fd >= 0) {
                    ::send(fd, "/flood.mp3", 11, MSG_NOSIGNAL);
                    open.push_back(fd);
                }
            }
            for (const int fd : open) {
                ::close(fd);
            }
        }
        clientsDone = true;
    });
    const auto heard = [&](const std::string& file) {
        for (const Paths& r : requests) {
            for (const std::string& p : r) {
                if (p == file) {
                    return true;
                }
            }
        }
        return false;
    };
    int ticks = 0;
    EXPECT_TRUE(runUntil([&] { return clientsDone && heard("/whole.mp3") && heard("/big.mp3"); }, &ticks));
    clients.join();
    EXPECT_GT(ticks, 0);
    for (const Paths& r : requests) {
        for (const std::string& p : r) {
            EXPECT_TRUE(p == "/whole.mp3" || p == "/big.mp3" || p == "/flood.mp3") << p.substr(0, 40);
        }
    }

    std::atomic<int> result{-1};
    requests.clear();
    std::thread second = startSecond(data, {"/after.flac"}, result);
    EXPECT_TRUE(runUntil([&] { return heard("/after.flac"); }));
    second.join();
    EXPECT_EQ(result, 0);
}

// The socket hears only its own user: a process of another user that gets
// through to it (here the folder and the socket are opened up on purpose)
// is turned away by its credentials.
TEST_F(SingleInstanceTest, OtherUsersAreNotHeard) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to start a process of another user";
    }
    const std::string data = folder.file("data");
    ASSERT_TRUE(first.acquire(data));
    const std::string path = first.socketPath();
    ::chmod(std::filesystem::path(path).parent_path().c_str(), 0777);
    ::chmod(path.c_str(), 0777);
    const pid_t child = fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            _exit(3);
        }
        const int fd = connectRaw(path);
        if (fd < 0) {
            _exit(4);
        }
        ::send(fd, "/intruder.mp3", 14, MSG_NOSIGNAL);
        char byte = 0;
        // The first closes (or resets) the connection at once.
        _exit(::recv(fd, &byte, 1, 0) <= 0 ? 0 : 5);
    }
    int status = -1;
    EXPECT_TRUE(runUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }));
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Give a wrongly accepted request the time to arrive.
    int ticks = 0;
    runUntil([&] { return ++ticks > 10; });
    EXPECT_TRUE(requests.empty());
}

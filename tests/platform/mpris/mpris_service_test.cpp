// The remote control on a private session bus of this test program, driven
// by the desktop's own clients (dbus-send, dbus-monitor, playerctl) as
// separate processes while the service answers from the event loop.

#include "platform/mpris_service.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/main_loop.h"
#include "support/test_support.h"

// The environment handed to the programs started here. The bus address that ensure() sets with
// setenv() reaches them this way.
extern char** environ;

namespace {

// Splits PATH at the colons and looks for an executable file of that name in each folder. With
// PATH unset it tries /usr/bin and /bin. An empty entry leaves just the name, which is then looked
// up in the current folder, as PATH rules say.
bool haveProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) {
            end = folders.size();
        }
        const std::filesystem::path candidate = std::filesystem::path(folders.substr(start, end - start)) / name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
        // At the last entry end equals the length, so start moves past it and the loop ends. The
        // loop runs while start <= size so that an empty entry after a closing colon is tried too.
        start = end + 1;
    }
    return false;
}

// Starts `argv` with its standard output (and errors) going to `outputPath`.
pid_t spawn(const std::vector<std::string>& argv, const std::string& outputPath) {
    // The pointers lead into the strings of argv, which outlive the call that starts the program.
    // The cast is needed because posix_spawnp takes char* although it does not write to the
    // arguments; the list has to end with a null pointer.
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Has to come after the open: the actions run in order, and copying first would send errors to
    // the old output instead of the file. Tests rely on this, since dbus-send prints error replies
    // to standard error.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    // posix_spawnp returns an error number instead of setting errno, and the pid is not defined
    // after a failure, so it is set to -1 for the callers to test.
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The bus of this process: one private dbus-daemon, ended when the program
// ends. The first test that needs it starts it.
class PrivateBus : public ::testing::Environment {
public:
    static PrivateBus* instance;

    // Starts the bus once and keeps it for later tests. The daemon prints its address into a pipe,
    // and reading that line also serves as the wait until it is ready. False means that no bus
    // could be had, and the tests then skip themselves.
    bool ensure() {
        if (m_pid > 0) {
            return true;
        }
        int fds[2];
        if (!haveProgram("dbus-daemon") || pipe(fds) != 0) {
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The daemon writes its address to descriptor 1, as --print-address=1 asks, and that is
        // now the write end of the pipe.
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        char program[] = "dbus-daemon";
        char session[] = "--session";
        char print[] = "--print-address=1";
        // The daemon stays in the process that was started, so m_pid is its own pid and TearDown()
        // can end it and wait for it.
        char noFork[] = "--nofork";
        char* argv[] = {program, session, print, noFork, nullptr};
        const int spawned = posix_spawnp(&m_pid, program, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        // This copy of the write end must be closed before reading. Otherwise a daemon that exits
        // without printing an address would never bring the end of the pipe, and the loop below
        // would wait forever.
        close(fds[1]);
        std::string address;
        char c = 0;
        // Stops at the newline and not at the end of the pipe, because the running daemon keeps
        // its end open.
        while (spawned == 0 && read(fds[0], &c, 1) == 1 && c != '\n') {
            address += c;
        }
        close(fds[0]);
        // Resetting the pid lets the next test try again and keeps TearDown() from sending a
        // signal to a process that is not the bus.
        if (spawned != 0 || address.empty()) {
            m_pid = -1;
            return false;
        }
        // Both the service in this process and the clients started later find the private bus
        // through this variable, so the user's own session bus is not touched.
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        return true;
    }

    // GoogleTest calls this once after all tests have run. Waiting after the signal collects the
    // daemon, so that none is left behind.
    void TearDown() override {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

private:
    pid_t m_pid = -1;
};

// Registered while the program's static objects are set up, before the tests start. GoogleTest
// owns the object from then on and deletes it, so this pointer must not be deleted.
PrivateBus* PrivateBus::instance = static_cast<PrivateBus*>(::testing::AddGlobalTestEnvironment(new PrivateBus));

// One event loop for the whole program (the Qt application under it lives
// to the end of the process).
MainLoop& loop() {
    // Static because a Qt application keeps referring to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "test_platform_mpris";
    static char* argv[] = {name, nullptr};
    static MainLoop* instance = new MainLoop(argc, argv);
    return *instance;
}

// Runs the event loop until `done` holds, checked on every tick; gives up
// after about 20 s so that a broken service fails the test instead of
// hanging it.
bool runUntil(const std::function<bool()>& done) {
    int ticks = 0;
    bool reached = false;
    loop().setTick([&] {
        if (done()) {
            reached = true;
            loop().quit();
        } else if (++ticks > 500) {
            loop().quit();
        }
    });
    loop().run();
    // Removes the tick function before returning: it refers to locals of this call and to `done`,
    // which are gone afterwards.
    loop().setTick({});
    return reached;
}

// What the callbacks saw. Calls without a value are counted by name; those with a value are kept
// in order of arrival, so a test can check the value as well as the number of calls.
struct Calls {
    std::map<std::string, int> counts;
    std::vector<std::int64_t> seeks;
    std::vector<double> volumes;
    std::vector<int> loops;
    std::vector<bool> shuffles;
    std::vector<std::string> opened;
    std::thread::id playPauseThread;
};

// Fills every callback with one that writes to `calls`. They hold a reference, so `calls` has to
// outlive the service that gets them.
MprisCallbacks countingCallbacks(Calls& calls) {
    MprisCallbacks callbacks;
    // The first call of a name creates its entry, so a callback that never ran has none.
    // MethodsRunTheirCallbacks uses the size of the map to find stray calls.
    const auto counter = [&calls](const char* name) { return [&calls, name] { ++calls.counts[name]; }; };
    callbacks.raise = counter("raise");
    callbacks.quit = counter("quit");
    callbacks.playPause = [&calls] {
        ++calls.counts["playPause"];
        calls.playPauseThread = std::this_thread::get_id();
    };
    callbacks.play = counter("play");
    callbacks.pause = counter("pause");
    callbacks.stop = counter("stop");
    callbacks.next = counter("next");
    callbacks.previous = counter("previous");
    callbacks.seek = [&calls](std::int64_t offset) { calls.seeks.push_back(offset); };
    // A fixed position of 70 s in microseconds, which the test of the properties reads back over
    // the bus.
    callbacks.positionUs = [] { return std::int64_t{70'000'000}; };
    callbacks.setVolume = [&calls](double volume) { calls.volumes.push_back(volume); };
    callbacks.setLoopStatus = [&calls](int repeat) { calls.loops.push_back(repeat); };
    callbacks.setShuffle = [&calls](bool shuffle) { calls.shuffles.push_back(shuffle); };
    callbacks.openPath = [&calls](const std::string& path) { calls.opened.push_back(path); };
    return callbacks;
}

class MprisServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp() also keeps the test body from running, so a machine without
        // dbus-daemon reports skipped tests and not failed ones.
        if (!PrivateBus::instance->ensure()) {
            GTEST_SKIP() << "dbus-daemon is not available: no private session bus for this test";
        }
        loop();
        ASSERT_TRUE(m_service.start(countingCallbacks(m_calls)));
    }

    // Runs a client to its end while the service answers; returns its output.
    std::string client(const std::vector<std::string>& argv, int* exitStatus = nullptr) {
        // The running number gives each client a file of its own, so one reply is never mixed with
        // an earlier one.
        const std::string output = m_folder.file("client-" + std::to_string(m_clients++) + ".txt");
        const pid_t pid = spawn(argv, output);
        EXPECT_GT(pid, 0) << argv[0];
        int status = -1;
        // Asks on each tick without blocking. A blocking wait would stop the event loop, the
        // service could not answer, and the client would wait for its reply in vain.
        const bool ended = pid > 0 && runUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; });
        // A client that did not finish in time is killed and collected, so it cannot go on talking
        // to the service during later checks. The status is then that of a signal, which gives an
        // exit status of -1.
        if (!ended && pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        EXPECT_TRUE(ended) << argv[0] << " did not finish";
        if (exitStatus != nullptr) {
            *exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return readBytes(output);
    }

    // A method or property call as a desktop client makes it, with the reply.
    std::string send(const std::string& interfaceAndMethod, const std::vector<std::string>& args = {}) {
        // With --print-reply dbus-send waits for the answer, so when send() returns the service
        // has handled the call and its callbacks can be checked. Error replies end up in the
        // returned text too.
        std::vector<std::string> argv = {"dbus-send",
                                         "--session",
                                         "--print-reply",
                                         "--dest=org.mpris.MediaPlayer2.lumisto",
                                         "/org/mpris/MediaPlayer2",
                                         interfaceAndMethod};
        argv.insert(argv.end(), args.begin(), args.end());
        return client(argv);
    }

    // Reads through the standard Properties interface, whose Get method takes the interface and
    // the property name as two strings.
    std::string getProperty(const std::string& interface, const std::string& name) {
        return send("org.freedesktop.DBus.Properties.Get", {"string:" + interface, "string:" + name});
    }

    TempFolder m_folder;
    // Has to stay above m_service: members are destroyed in reverse order, so the record outlives
    // the service whose callbacks write to it.
    Calls m_calls;
    MprisService m_service;
    int m_clients = 0;
};

TEST_F(MprisServiceTest, ClientsSeeTheNameIdentityStatusAndMetadata) {
    EXPECT_NE(client({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                      "org.freedesktop.DBus.ListNames"})
                  .find("\"org.mpris.MediaPlayer2.lumisto\""),
              std::string::npos);
    EXPECT_NE(getProperty("org.mpris.MediaPlayer2", "Identity").find("string \"Lumisto\""), std::string::npos);
    EXPECT_NE(getProperty("org.mpris.MediaPlayer2", "DesktopEntry").find("string \"lumisto\""), std::string::npos);
    EXPECT_NE(getProperty("org.mpris.MediaPlayer2.Player", "PlaybackStatus").find("string \"Stopped\""),
              std::string::npos);
    // The value comes from the positionUs callback when it is asked for; no setter was called for
    // it.
    EXPECT_NE(getProperty("org.mpris.MediaPlayer2.Player", "Position").find("int64 70000000"), std::string::npos);

    m_service.setPlaybackStatus(MprisStatus::Paused);
    MprisMetadata metadata;
    // The number becomes the last part of the track's object path, here /org/lumisto/track/7.
    metadata.trackId = 7;
    metadata.title = "月光";
    metadata.artist = "某歌手";
    // Three minutes in microseconds; it must arrive as a 64-bit integer, as the reply check below
    // shows.
    metadata.lengthUs = 180'000'000;
    m_service.setMetadata(metadata);
    EXPECT_NE(getProperty("org.mpris.MediaPlayer2.Player", "PlaybackStatus").find("string \"Paused\""),
              std::string::npos);
    const std::string reply = getProperty("org.mpris.MediaPlayer2.Player", "Metadata");
    EXPECT_NE(reply.find("object path \"/org/lumisto/track/7\""), std::string::npos) << reply;
    EXPECT_NE(reply.find("string \"月光\""), std::string::npos) << reply;
    EXPECT_NE(reply.find("int64 180000000"), std::string::npos) << reply;
    // The artist is a list of names, as the metadata convention wants.
    EXPECT_NE(reply.find("array ["), std::string::npos) << reply;
    EXPECT_EQ(reply.find("xesam:album"), std::string::npos) << "an empty album is left out";
    EXPECT_EQ(reply.find("xesam:trackNumber"), std::string::npos) << "an unknown track number is left out";

    metadata.album = "专辑";
    metadata.trackNumber = 4;
    metadata.artPath = "/tmp/cover a.jpg";
    m_service.setMetadata(metadata);
    const std::string more = getProperty("org.mpris.MediaPlayer2.Player", "Metadata");
    EXPECT_NE(more.find("string \"专辑\""), std::string::npos) << more;
    const std::size_t number = more.find("\"xesam:trackNumber\"");
    ASSERT_NE(number, std::string::npos) << more;
    // Looks only at the 80 characters from the key on, so a number that belongs to another entry
    // further away does not count.
    EXPECT_NE(more.substr(number, 80).find("int32 4"), std::string::npos) << more;
    // The path turns into a file URI with the space written as %20. The picture is not created by
    // this test, so the path is announced without the file being there.
    EXPECT_NE(more.find("string \"file:///tmp/cover%20a.jpg\""), std::string::npos) << more;

    // Introspection names both interfaces, so generic clients can find them.
    const std::string xml = send("org.freedesktop.DBus.Introspectable.Introspect");
    EXPECT_NE(xml.find("interface name=\"org.mpris.MediaPlayer2.Player\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("interface name=\"org.mpris.MediaPlayer2\""), std::string::npos);
}

TEST_F(MprisServiceTest, MethodsRunTheirCallbacks) {
    const struct {
        const char* method;
        const char* callback;
    } cases[] = {
        {"org.mpris.MediaPlayer2.Player.PlayPause", "playPause"},
        {"org.mpris.MediaPlayer2.Player.Play", "play"},
        {"org.mpris.MediaPlayer2.Player.Pause", "pause"},
        {"org.mpris.MediaPlayer2.Player.Stop", "stop"},
        {"org.mpris.MediaPlayer2.Player.Next", "next"},
        {"org.mpris.MediaPlayer2.Player.Previous", "previous"},
        {"org.mpris.MediaPlayer2.Raise", "raise"},
    };
    for (const auto& row : cases) {
        send(row.method);
        // Each callback has run once by the time its row is checked, as send() returns only after
        // the reply.
        EXPECT_EQ(m_calls.counts[row.callback], 1) << row.method;
    }
    // Seven methods must leave seven names. An eighth would mean that some call had also run a
    // callback outside the table.
    EXPECT_EQ(m_calls.counts.size(), std::size(cases)) << "each call ran only its own callback";
    EXPECT_EQ(m_calls.playPauseThread, std::this_thread::get_id()) << "callbacks run on the event loop's thread";

    // Five seconds back, in microseconds; the sign and the value must reach the callback
    // unchanged.
    send("org.mpris.MediaPlayer2.Player.Seek", {"int64:-5000000"});
    EXPECT_EQ(m_calls.seeks, std::vector<std::int64_t>{-5'000'000});
    send("org.mpris.MediaPlayer2.Player.OpenUri", {"string:file:///music/a%20b.flac"});
    EXPECT_EQ(m_calls.opened, std::vector<std::string>{"/music/a b.flac"});
    // Only local files can be opened.
    EXPECT_NE(send("org.mpris.MediaPlayer2.Player.OpenUri", {"string:http://example.com/x.mp3"}).find("Error"),
              std::string::npos);
    // Still one entry, so the refused address was answered with an error and never reached the
    // callback.
    EXPECT_EQ(m_calls.opened.size(), 1u);
}

TEST_F(MprisServiceTest, PropertySetsReachThePlayerAndReadOnlyOnesAreRefused) {
    const std::string setter = "org.freedesktop.DBus.Properties.Set";
    send(setter, {"string:org.mpris.MediaPlayer2.Player", "string:Volume", "variant:double:0.25"});
    // A volume above 1 is cut to 1.0 and still passed on, not refused; the list below holds both
    // calls in order.
    send(setter, {"string:org.mpris.MediaPlayer2.Player", "string:Volume", "variant:double:3"});
    EXPECT_EQ(m_calls.volumes, (std::vector<double>{0.25, 1.0}));
    // The name Track arrives as the number 2. The other way round, setLoopStatus(1) is announced
    // as Playlist in the next test.
    send(setter, {"string:org.mpris.MediaPlayer2.Player", "string:LoopStatus", "variant:string:Track"});
    EXPECT_EQ(m_calls.loops, std::vector<int>{2});
    send(setter, {"string:org.mpris.MediaPlayer2.Player", "string:Shuffle", "variant:boolean:true"});
    EXPECT_EQ(m_calls.shuffles, std::vector<bool>{true});

    EXPECT_NE(send(setter, {"string:org.mpris.MediaPlayer2", "string:Identity", "variant:string:Other"})
                  .find("PropertyReadOnly"),
              std::string::npos);
    EXPECT_NE(send(setter, {"string:org.mpris.MediaPlayer2.Player", "string:LoopStatus", "variant:string:Sometimes"})
                  .find("Error"),
              std::string::npos);
    // The unknown value gave an error and no callback, so only the earlier Track is recorded.
    EXPECT_EQ(m_calls.loops.size(), 1u);
}

TEST_F(MprisServiceTest, UpdatesAreAnnouncedWithPropertiesChanged) {
    if (!haveProgram("dbus-monitor")) {
        GTEST_SKIP() << "dbus-monitor is not available";
    }
    const std::string output = m_folder.file("monitor.txt");
    const pid_t monitor =
        spawn({"dbus-monitor", "--session",
               "type='signal',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged'"},
              output);
    ASSERT_GT(monitor, 0);
    // The monitor reports its own name changes once it is listening.
    ASSERT_TRUE(runUntil([&] { return !readBytes(output).empty(); }));

    // The changes are made only now that the monitor listens: the bus does not keep signals for
    // those who connect later.
    m_service.setPlaybackStatus(MprisStatus::Playing);
    m_service.setVolume(0.5);
    m_service.setLoopStatus(1);
    MprisMetadata metadata;
    metadata.trackId = 3;
    metadata.title = "Third";
    m_service.setMetadata(metadata);
    // Reads the whole file again on each tick until all four values are there. Searching for
    // values and not counting signals leaves open whether changes are sent one by one or together.
    const bool announced = runUntil([&] {
        const std::string seen = readBytes(output);
        return seen.find("\"Playing\"") != std::string::npos && seen.find("double 0.5") != std::string::npos &&
               seen.find("\"Playlist\"") != std::string::npos && seen.find("\"Third\"") != std::string::npos;
    });
    // The monitor would run forever, so it is stopped and collected here, before the checks that
    // could end the test.
    kill(monitor, SIGTERM);
    waitpid(monitor, nullptr, 0);
    const std::string seen = readBytes(output);
    EXPECT_TRUE(announced) << seen;
    EXPECT_NE(seen.find("\"PlaybackStatus\""), std::string::npos);
    EXPECT_EQ(seen.find("\"Position\""), std::string::npos) << "the position is never announced";
}

TEST_F(MprisServiceTest, PlayerctlSeesThePlayerAndTogglesIt) {
    if (!haveProgram("playerctl")) {
        GTEST_SKIP() << "playerctl is not installed";
    }
    int status = -1;
    // The name after --player is the part that follows org.mpris.MediaPlayer2. in the bus name.
    // The output is compared as a whole, with its newline, so a warning from playerctl would fail
    // the test as well.
    EXPECT_EQ(client({"playerctl", "--player=lumisto", "status"}, &status), "Stopped\n");
    EXPECT_EQ(status, 0);
    m_service.setPlaybackStatus(MprisStatus::Playing);
    EXPECT_EQ(client({"playerctl", "--player=lumisto", "status"}), "Playing\n");
    MprisMetadata metadata;
    metadata.trackId = 1;
    metadata.title = "Song";
    metadata.artist = "Singer";
    m_service.setMetadata(metadata);
    EXPECT_EQ(client({"playerctl", "--player=lumisto", "metadata", "--format", "{{artist}} - {{title}}"}),
              "Singer - Song\n");
    client({"playerctl", "--player=lumisto", "play-pause"}, &status);
    EXPECT_EQ(status, 0);
    // playerctl turned its play-pause command into one call of the service, and no second one came
    // with it.
    EXPECT_EQ(m_calls.counts["playPause"], 1);
}

TEST_F(MprisServiceTest, ASecondPlayerTakesTheInstanceNameAndStopReleasesTheName) {
    Calls otherCalls;
    MprisService other;
    // The fixture's service already holds the plain name, so this one must still start and take a
    // name with the process id in it.
    ASSERT_TRUE(other.start(countingCallbacks(otherCalls)));
    const std::vector<std::string> listNames = {"dbus-send",
                                                "--session",
                                                "--print-reply",
                                                "--dest=org.freedesktop.DBus",
                                                "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus.ListNames"};
    const std::string names = client(listNames);
    EXPECT_NE(names.find("\"org.mpris.MediaPlayer2.lumisto.instance" + std::to_string(getpid()) + "\""),
              std::string::npos)
        << names;

    m_service.stop();
    EXPECT_FALSE(m_service.isRunning());
    // The closing quote is part of the search: the other service still holds a name that begins
    // the same way, and it must not be mistaken for the plain one.
    EXPECT_EQ(client(listNames).find("\"org.mpris.MediaPlayer2.lumisto\""), std::string::npos);
    // Started again, it takes the plain name back.
    ASSERT_TRUE(m_service.start(countingCallbacks(m_calls)));
    EXPECT_NE(client(listNames).find("\"org.mpris.MediaPlayer2.lumisto\""), std::string::npos);
}

// Uses no fixture and needs no dbus-daemon, so it runs even where the other tests are skipped.
TEST(MprisServiceWithoutBus, StartFailsQuietlyAndSettersStillWork) {
    loop();
    const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied before setenv() is called, which may make the pointer from getenv() invalid.
    // Afterwards `saved` only tells whether the variable was set at all.
    const std::string previous = saved != nullptr ? saved : "";
    TempFolder folder;
    // Names a socket in a fresh folder where nothing listens, so connecting fails at once instead
    // of reaching a real bus.
    const std::string address = "unix:path=" + folder.file("no-bus-here");
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    MprisService service;
    EXPECT_FALSE(service.start({}));
    EXPECT_FALSE(service.isRunning());
    // Without a bus there is nobody to tell; the test only asks that these calls return.
    service.setPlaybackStatus(MprisStatus::Playing);
    service.setMetadata({});
    service.setVolume(0.3);
    service.announceSeek(1);
    // Later tests need the old address back, because ensure() does not set it again once the bus
    // is running. A variable that was not set is removed, not left empty.
    if (saved != nullptr) {
        setenv("DBUS_SESSION_BUS_ADDRESS", previous.c_str(), 1);
    } else {
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
}

}  // namespace

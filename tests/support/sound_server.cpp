#include "support/sound_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

bool serverAnswers() {
    return std::system("pactl info > /dev/null 2>&1") == 0;
}

// Starts `args` with the environment changes given as NAME=VALUE; standard
// input from `input` (or /dev/null), output discarded.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& environment, const char* input) {
    const pid_t pid = fork();
    if (pid != 0) {
        return pid;
    }
    // A test that dies leaves no server behind.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    for (const std::string& assignment : environment) {
        const std::size_t equals = assignment.find('=');
        setenv(assignment.substr(0, equals).c_str(), assignment.substr(equals + 1).c_str(), 1);
    }
    const int in = open(input != nullptr ? input : "/dev/null", O_RDONLY);
    const int out = open("/dev/null", O_WRONLY);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

void stop(pid_t& pid) {
    if (pid > 0) {
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
    }
}

}  // namespace

SoundServer::SoundServer(Kind kind) {
    if (const char* old = std::getenv("PULSE_SERVER")) {
        m_hadServerVariable = true;
        m_oldServerVariable = old;
    }
    if (kind == Kind::kAnyRunning && serverAnswers()) {
        m_available = true;
        return;
    }
    if (std::system("command -v pulseaudio pactl pacat > /dev/null 2>&1") != 0) {
        m_why = "pulseaudio is not installed";
        return;
    }
    m_available = startPrivate();
}

bool SoundServer::startPrivate() {
    // Short, so that the socket's path fits a socket address.
    char folder[] = "/tmp/lumisto-pulse-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        m_why = "no scratch folder for the sound server";
        return false;
    }
    m_folder = folder;
    const std::string socket = m_folder + "/native";
    // Its own home and runtime folder: the server keeps its state there, not
    // in the user's. Anonymous clients, so no cookie has to be shared.
    m_server =
        spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "--use-pid-file=no",
               "--disable-shm=yes", "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket,
               "--load=module-null-sink sink_name=lumnull rate=48000 channels=2", "--load=module-always-sink"},
              {"HOME=" + m_folder, "XDG_RUNTIME_DIR=" + m_folder, "XDG_CONFIG_HOME=" + m_folder + "/config",
               "XDG_STATE_HOME=" + m_folder + "/state"},
              nullptr);
    setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
    bool up = false;
    for (int i = 0; i < 200 && !up; ++i) {
        up = serverAnswers();
        if (!up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    }
    if (!up) {
        m_why = "the private PulseAudio server did not start";
        return false;
    }
    std::system("pactl set-default-sink lumnull > /dev/null 2>&1");
    // A null sink that nobody keeps at low latency sleeps up to 2 s between
    // wake-ups, which stalls every new stream as long.
    m_keeper = spawn({"pacat", "--raw", "--latency-msec=20"}, {}, "/dev/zero");
    return true;
}

SoundServer::~SoundServer() {
    stop(m_keeper);
    stop(m_server);
    if (!m_folder.empty()) {
        if (m_hadServerVariable) {
            setenv("PULSE_SERVER", m_oldServerVariable.c_str(), 1);
        } else {
            unsetenv("PULSE_SERVER");
        }
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

std::string SoundServer::defaultSink() const {
    std::string name;
    if (FILE* pipe = popen("pactl get-default-sink 2>/dev/null", "r")) {
        char line[256];
        if (fgets(line, sizeof line, pipe) != nullptr) {
            name = line;
            while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) {
                name.pop_back();
            }
        }
        pclose(pipe);
    }
    return name;
}

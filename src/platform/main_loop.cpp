/*
 * Runs Qt's event loop around a timer whose timeouts only offer the work a chance to run; the
 * scheduler decides whether it is due. The same question is asked from nested loops through
 * s_current, so both share one schedule. After work that leaves nothing to do, the timer slows to
 * the quiet interval, and input seen by the event filter or a call to hurry restores the normal
 * period. Terminal keys and signals enter through socket notifiers, so their callbacks run as
 * ordinary events on the loop's thread.
 */
#include "platform/main_loop.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <QTimer>

#include "core/tick.h"

namespace {

// The handler writes to end 1 and the notifier reads end 0. The pipe is made once and stays open
// for the process, so a later loop uses it again.
int g_signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    // Only async-signal-safe work here: one byte into the pipe.
    [[maybe_unused]] const ssize_t ignored = write(g_signalPipe[1], &byte, 1);
}

// Watches every event the application delivers for user input.
class InputWatcher : public QObject {
public:
    explicit InputWatcher(std::function<void()> onInput) : m_onInput(std::move(onInput)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::InputMethod:
            m_onInput();
            break;
        default:
            break;
        }
        // The base class returns false, so the event still reaches its receiver.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onInput;
};

}  // namespace

struct MainLoop::Impl {
    // A window application (QApplication) created before the loop is used
    // as it is; otherwise the loop runs a plain core application.
    Impl(int& argc, char** argv, const MillisecondClock& clock)
        : app(QCoreApplication::instance() == nullptr ? std::make_unique<QCoreApplication>(argc, argv) : nullptr),
          scheduler(clock) {}

    // The work when the tick rule says it is due; true when it ran.
    bool runIfDue() {
        if (!scheduler.isDue() || !work) {
            return false;
        }
        work();
        return true;
    }

    std::unique_ptr<QCoreApplication> app;
    TickScheduler scheduler;
    QTimer timer;
    bool firstTickAtOnce = false;
    std::function<void()> work;
    std::unique_ptr<QSocketNotifier> keys;
    std::unique_ptr<QSocketNotifier> signalNotifier;
    std::function<void(char)> onKey;
    std::function<void()> onQuit;
    std::function<bool()> quiet;
    int quietIntervalMs = 0;
    std::unique_ptr<InputWatcher> inputWatcher;
    bool terminalChanged = false;
    termios savedTerminal{};

    // The timer's tick: the work when it is due, then the quiet pace when
    // nothing is left to do.
    void tick() {
        // quiet is asked only right after the work has run, so its answer describes the state that
        // run left behind.
        if (runIfDue() && quiet && timer.interval() != quietIntervalMs && quiet()) {
            timer.setInterval(quietIntervalMs);
        }
    }

    ~Impl() {
        if (terminalChanged) {
            tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
        }
    }
};

MainLoop::MainLoop(int& argc, char** argv, const MillisecondClock& clock)
    : m_impl(std::make_unique<Impl>(argc, argv, clock)) {
    s_current = m_impl.get();
    m_impl->timer.setTimerType(Qt::PreciseTimer);
    m_impl->timer.setInterval(static_cast<int>(TickScheduler::kPeriodMs));
    // The timer fires about every 40 ms; the tick rule decides.
    QObject::connect(&m_impl->timer, &QTimer::timeout, [impl = m_impl.get()] { impl->tick(); });
}

MainLoop::Impl* MainLoop::s_current = nullptr;

void runTickIfDue() {
    if (MainLoop::s_current != nullptr) {
        // Calls runIfDue and not tick, so a nested loop runs the work without changing the timer's
        // pace.
        MainLoop::s_current->runIfDue();
    }
}

void MainLoop::setQuietTicks(std::function<bool()> quiet, int quietIntervalMs) {
    m_impl->quiet = std::move(quiet);
    // The quiet pace is never faster than the normal one: 10 becomes 40, and tick then finds the
    // interval already equal and leaves it alone.
    m_impl->quietIntervalMs = std::max(quietIntervalMs, static_cast<int>(TickScheduler::kPeriodMs));
    if (!m_impl->inputWatcher) {
        m_impl->inputWatcher = std::make_unique<InputWatcher>([this] { hurry(); });
        // A filter on the application object sees the events of all objects on its thread, so one
        // filter covers every window. Later calls replace the callback and interval but keep this
        // filter.
        QCoreApplication::instance()->installEventFilter(m_impl->inputWatcher.get());
    }
}

void MainLoop::startWithTick() {
    m_impl->firstTickAtOnce = true;
}

void MainLoop::hurry() {
    const int period = static_cast<int>(TickScheduler::kPeriodMs);
    // Pointer movement calls this very often, so the usual case ends here without restarting the
    // timer.
    if (m_impl->timer.interval() == period) {
        return;
    }
    m_impl->timer.setInterval(period);
    if (m_impl->timer.isActive()) {
        m_impl->timer.start();
        // The tick that was waiting runs now (the schedule restarts).
        QTimer::singleShot(0, &m_impl->timer, [impl = m_impl.get()] { impl->runIfDue(); });
    }
}

MainLoop::~MainLoop() {
    if (s_current == m_impl.get()) {
        s_current = nullptr;
    }
    // A window application belongs to someone else and may already be gone, so it is checked
    // before the filter is removed.
    if (m_impl->inputWatcher && QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeEventFilter(m_impl->inputWatcher.get());
    }
    if (m_impl->signalNotifier) {
        // Once the notifier is gone nobody reads the pipe, so the signals get back their default
        // action of ending the process.
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
    }
}

void MainLoop::setTick(std::function<void()> work) {
    m_impl->work = std::move(work);
}

void MainLoop::watchTerminalKeys(std::function<void(char)> onKey) {
    m_impl->onKey = std::move(onKey);
    // When standard input is a pipe or a file no settings change, but its bytes are still reported
    // as keys.
    if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &m_impl->savedTerminal) == 0) {
        termios raw = m_impl->savedTerminal;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        // A read returns as soon as one byte is there, with no time limit.
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        m_impl->terminalChanged = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
    }
    m_impl->keys = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(m_impl->keys.get(), &QSocketNotifier::activated, [impl = m_impl.get()] {
        char buffer[64];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            // A descriptor at end of input stays readable, so the notifier would otherwise fire
            // without end.
            impl->keys->setEnabled(false);  // end of input: no more keys
            return;
        }
        for (ssize_t i = 0; i < n; ++i) {
            if (impl->onKey) {
                impl->onKey(buffer[i]);
            }
        }
    });
}

void MainLoop::onQuitSignal(std::function<void()> onQuit) {
    m_impl->onQuit = std::move(onQuit);
    if (g_signalPipe[0] < 0 && pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    m_impl->signalNotifier = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(m_impl->signalNotifier.get(), &QSocketNotifier::activated, [impl = m_impl.get()] {
        char buffer[16];
        // Empties the pipe, so several signals that arrived together lead to one call of onQuit.
        // The loop ends because the read end does not block either.
        while (read(g_signalPipe[0], buffer, sizeof buffer) > 0) {
        }
        if (impl->onQuit) {
            impl->onQuit();
        }
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // The handlers go in last, when the pipe they write to and its notifier are ready.
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int MainLoop::run() {
    m_impl->timer.start();
    if (m_impl->firstTickAtOnce) {
        // Marks the work as due first, since the tick posted below would otherwise be subject to
        // the usual schedule.
        m_impl->scheduler.dueNow();
        QTimer::singleShot(0, &m_impl->timer, [impl = m_impl.get()] { impl->tick(); });
    }
    const int code = QCoreApplication::exec();
    m_impl->timer.stop();
    return code;
}

void MainLoop::quit(int exitCode) {
    QCoreApplication::exit(exitCode);
}

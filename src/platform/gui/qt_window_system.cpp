/*
 * Runs the toolkit on Qt: it makes windows, edit controls and tray icons, answers questions about
 * screens and pointer, and drives nested modal loops. WindowApplication holds the QApplication and
 * the window system together, registers the system for the toolkit on construction and takes it
 * back on destruction. The modal loops share one list of completion checks, through which a
 * wake-up reaches every loop that is still running.
 */
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QEventLoop>
#include <QIcon>
#include <QLibraryInfo>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <vector>

#include "platform/gui/qt_edit_control.h"
#include "platform/gui/qt_native_window.h"
#include "platform/gui/qt_tray_icon.h"
#include "platform/gui/text_rasterizer.h"
#include "platform/gui/window_application.h"
#include "toolkit/builtin_images.h"

namespace ui {

namespace {

// An X server of a Wayland session (XWayland) takes a warp without moving
// the real pointer, and Wayland itself has none.
bool pointerWarpRefused() {
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        return true;
    }
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return false;
    }
    // Either variable is enough: with XDG_SESSION_TYPE "x11" but WAYLAND_DISPLAY "wayland-0", the
    // warp still counts as refused.
    const QByteArray session = qgetenv("XDG_SESSION_TYPE");
    return !qgetenv("WAYLAND_DISPLAY").isEmpty() || session == "wayland";
}

class QtWindowSystem final : public WindowSystem {
public:
    std::unique_ptr<NativeWindow> createTopLevel(const TopLevelOptions& options, NativeWindowEvents& events) override {
        auto window = std::make_unique<QtNativeWindow>(options, events);
        // A handle without a widget is destroyed here and the caller gets null.
        return window->widget() != nullptr ? std::move(window) : nullptr;
    }

    std::unique_ptr<EditControl> createEdit(NativeWindow& parent, const Rect& rect,
                                            EditControlEvents& events) override {
        // The cast is unchecked, so the parent must come from createTopLevel.
        QtTopLevel* widget = static_cast<QtNativeWindow&>(parent).widget();
        if (widget == nullptr) {
            return nullptr;
        }
        return std::make_unique<QtEditControl>(widget, rect, events);
    }

    Rect screenRect() const override {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen == nullptr) {
            return {0, 0, 0, 0};
        }
        const QRect r = screen->geometry();
        return {r.x(), r.y(), r.width(), r.height()};
    }

    std::vector<Rect> screenRects() const override {
        std::vector<Rect> rects;
        // The primary screen goes first whatever Qt's order, and the loop below skips it: screens
        // A, B with B primary give B, A.
        const QScreen* primary = QGuiApplication::primaryScreen();
        if (primary != nullptr) {
            const QRect r = primary->geometry();
            rects.push_back({r.x(), r.y(), r.width(), r.height()});
        }
        for (const QScreen* screen : QGuiApplication::screens()) {
            if (screen != primary) {
                const QRect r = screen->geometry();
                rects.push_back({r.x(), r.y(), r.width(), r.height()});
            }
        }
        return rects;
    }

    std::unique_ptr<TrayIcon> createTrayIcon(const CImage32* icon, const std::string& tip,
                                             std::function<void(MouseButton)> clicked) override {
        return std::make_unique<QtTrayIcon>(icon, tip, std::move(clicked));
    }

    Rect workArea() const override {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen == nullptr) {
            return {0, 0, 0, 0};
        }
        // Leaves out panels and docks where the platform reports them: a 40-pixel bar at the foot
        // of a 1920x1080 screen leaves a height of 1040.
        const QRect r = screen->availableGeometry();
        return {r.x(), r.y(), r.width(), r.height()};
    }

    Point cursorPosition() const override {
        const QPoint p = QCursor::pos();
        return {p.x(), p.y()};
    }

    bool setCursorPosition(Point position) override {
        // False tells the caller that the pointer stayed where it was.
        if (pointerWarpRefused()) {
            return false;
        }
        QCursor::setPos(position.x, position.y);
        return true;
    }

    void processPendingEvents() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }

    // A nested loop: Qt keeps serving every timer while it runs, except one
    // whose handler entered it (the application's tick, when a dialog opens
    // from the tick); `idle` is where the toolkit runs the tick then.
    void runModalLoop(const std::function<bool()>& done, const std::function<void()>& idle) override {
        // Without this test a condition already met would still wait for the first timer tick.
        if (done()) {
            return;
        }
        QEventLoop loop;
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(40);
        // The condition is tested on both sides of idle(): idle does not run once it holds, and a
        // condition that idle itself fulfils ends the loop in the same tick. Without a wake-up, a
        // change is noticed at the next tick, about 40 ms later at most if nothing blocks.
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            if (!done()) {
                idle();
            }
            if (done()) {
                loop.quit();
            }
        });
        std::function<void()> check = [&] {
            if (done()) {
                loop.quit();
            }
        };
        // The list holds the address of a local, so the entry must go before this function
        // returns; the address also identifies it for the removal below.
        m_loops.push_back(&check);
        timer.start();
        loop.exec();
        m_loops.erase(std::find(m_loops.begin(), m_loops.end(), &check));
    }

    void wakeModalLoops() override {
        if (m_loops.empty()) {
            return;
        }
        // The checks run from the event loop, not inside the caller.
        QTimer::singleShot(0, qApp, [this] {
            // A check calls done(), which may run code that changes m_loops, so the walk uses a
            // copy and skips entries no longer listed. An outer loop told to quit returns only
            // after the loops nested in it have returned.
            const std::vector<std::function<void()>*> loops = m_loops;
            for (auto* check : loops) {
                if (std::find(m_loops.begin(), m_loops.end(), check) != m_loops.end()) {
                    (*check)();
                }
            }
        });
    }

    void wake(std::function<void()> work) override {
        QCoreApplication* app = QCoreApplication::instance();
        if (app != nullptr) {
            // Queued even when called on the application's own thread, so the work never runs
            // inside this call. Without an application object it is dropped.
            QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
        }
    }

private:
    std::vector<std::function<void()>*> m_loops;  // innermost last
};

}  // namespace

}  // namespace ui

// Member order matters: the application is built first and destroyed last, so the window system
// and the translator never outlive it.
struct WindowApplication::Impl {
    // QApplication keeps referring to argc and argv, so both must stay valid as long as it lives.
    Impl(int& argc, char** argv) : app(argc, argv) {
        // Hiding or closing the last window must not end the event loop by itself.
        QApplication::setQuitOnLastWindowClosed(false);
        // Every top-level window (and so its _NET_WM_ICON) carries the
        // application icon, in all its sizes.
        QIcon icon;
        for (const IconImage& image : appIconImages()) {
            QPixmap pixmap;
            // An image that fails to decode is left out; the others still make up the icon.
            if (pixmap.loadFromData(image.png.data(), static_cast<uint>(image.png.size()), "PNG")) {
                icon.addPixmap(pixmap);
            }
        }
        if (!icon.isNull()) {
            QApplication::setWindowIcon(icon);
        }
        ui::setWindowSystem(&system);
        ui::InstallQtTextBackend();
    }
    // Runs before the members are destroyed, so the registered pointer is cleared while the system
    // still exists.
    ~Impl() { ui::setWindowSystem(nullptr); }

    QApplication app;
    ui::QtWindowSystem system;
    std::unique_ptr<QTranslator> translator;
};

WindowApplication::WindowApplication(int& argc, char** argv) : m_impl(std::make_unique<Impl>(argc, argv)) {}

WindowApplication::~WindowApplication() = default;

ui::WindowSystem& WindowApplication::windowSystem() {
    return m_impl->system;
}

bool WindowApplication::useLanguage(const std::string& language) {
    // The old translator goes first, so both English and a failed load leave Qt's built-in texts
    // in place.
    if (m_impl->translator != nullptr) {
        QCoreApplication::removeTranslator(m_impl->translator.get());
        m_impl->translator.reset();
    }
    if (language.empty() || language == "en") {
        return true;
    }
    auto translator = std::make_unique<QTranslator>();
    // QTranslator shortens the name at underscores until a file matches: "de_AT" tries
    // qtbase_de_AT, then qtbase_de.
    if (!translator->load(QStringLiteral("qtbase_") + QString::fromStdString(language),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return false;
    }
    QCoreApplication::installTranslator(translator.get());
    // Installing does not pass ownership, so the translator is kept here for as long as it is in
    // use.
    m_impl->translator = std::move(translator);
    return true;
}

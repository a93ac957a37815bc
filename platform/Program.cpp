#include "platform/Program.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

#include "platform/Journal.h"
#include "platform/X11.h"

namespace {

std::function<void(int)> gEndHandler;

[[noreturn]] void defaultEnd(int status) {
    // The journal writes each line straight to its file; only stdio may hold anything.
    std::fflush(nullptr);
    std::exit(status);
}

// Self-pipe: the signal handler only writes a byte; the notifier runs the callback on the
// GUI thread.
int gSignalPipe[2] = {-1, -1};
QSocketNotifier* gNotifier = nullptr;
std::function<void(int)> gOnTerminate;
bool gTerminateFired = false;
// Set in the signal handler itself: lock-free, so async-signal-safe.
std::atomic<bool> gSignalArrived = false;
static_assert(std::atomic<bool>::is_always_lock_free);

std::atomic<bool> gDisplayGone = false;
// A thread other than the GUI thread that saw the display go waits until the end on the GUI
// thread is over: Qt ends the process as soon as that thread goes on. (Nothing it waits on may be
// destroyed by the exit: a condition variable would be, and its destruction would wait for it.)
std::atomic<bool> gEndIsOver = false;

std::function<void()> gDisplayLossKeeper;
bool gKept = false;
// EndProgram has journaled how the program ends.
bool gExitJournaled = false;

void journalDisplayLost(const QString& what) {
    if (!gDisplayGone.exchange(true))
        journal::write(QStringLiteral("fatal"), {QStringLiteral("display"), what});
}

// Whether the display has gone, journaled once where Qt has not said so yet.
bool displayFoundGone() {
    if (!gDisplayGone && x11::connectionBroken())
        journalDisplayLost(QStringLiteral("The connection to the X server broke"));
    return gDisplayGone;
}

void keepBeforeWindows() {
    if (gKept || !gDisplayLossKeeper)
        return;
    gKept = true;
    gDisplayLossKeeper();
}

// Qt and the X library end the process with exit(1) on a broken X connection, after a warning
// that the user's logging rules may keep from us, or with none at all.
void atExit() {
    if (gExitJournaled || !gDisplayLossKeeper || !displayFoundGone())
        return;
    keepBeforeWindows();
    journal::write(QStringLiteral("exit"), {QStringLiteral("1")});
}

// Async-signal-safe: a signal handler calls it.
void wakeGuiThread() {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(gSignalPipe[1], &byte, 1);
    errno = saved;
}

extern "C" void onTerminationSignal(int) {
    gSignalArrived = true;
    wakeGuiThread();
}

void drainSignalPipe() {
    char buffer[64];
    while (::read(gSignalPipe[0], buffer, sizeof buffer) > 0) {
    }
}

bool onGuiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// On the GUI thread, once.
void endFromOutside() {
    if (gTerminateFired || !gOnTerminate)
        return;
    gTerminateFired = true;
    const bool displayGone = displayFoundGone();
    if (displayGone)
        keepBeforeWindows();
    gOnTerminate(displayGone ? 1 : 0);
    // In the programs onTerminate ends the process; a test's comes back.
    gEndIsOver = true;
}

}  // namespace

void EndProgram(int status) {
    journal::write(QStringLiteral("exit"), {QString::number(status)});
    gExitJournaled = true;
    if (gEndHandler)
        gEndHandler(status);
    // A handler must not return; if one does, the program still ends.
    defaultEnd(status);
}

void setEndHandler(std::function<void(int)> handler) { gEndHandler = std::move(handler); }

bool TerminationRequested() { return gTerminateFired || DisplayGone(); }

bool TerminationPending() { return gSignalArrived || TerminationRequested(); }

// Qt hears of a broken X connection only when its event loop next runs; the connection itself
// knows at once, also while the GUI thread is busy elsewhere.
bool DisplayGone() { return gDisplayGone || x11::connectionBroken(); }

void setDisplayLossKeeper(std::function<void()> keep) {
    // Exit handlers run in the reverse order of registration, static objects' destructors among
    // them: what atExit uses must exist before it is registered.
    static const bool registered = (journal::enabled(), std::atexit(atExit) == 0);
    (void)registered;
    gDisplayLossKeeper = std::move(keep);
    gKept = false;
}

void DisplayLost(const QString& what) {
    journalDisplayLost(what);
    if (!gOnTerminate)
        return;
    if (onGuiThread()) {
        endFromOutside();
        return;
    }
    if (!gNotifier)
        return;
    wakeGuiThread();
    // Writing the session may take its six tries; a GUI thread that does not come to it in that
    // time is stuck, and Qt's end is better than a hang.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!gEndIsOver && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void installTerminationHandler(std::function<void(int)> onTerminate) {
    gOnTerminate = std::move(onTerminate);
    // Each handler starts from a program whose display is there (tests install one per case).
    gTerminateFired = false;
    gSignalArrived = false;
    gDisplayGone = false;
    gKept = false;
    gExitJournaled = false;
    gEndIsOver = false;
    if (gSignalPipe[0] < 0) {
        if (::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            qWarning("installTerminationHandler: pipe2 failed");
            return;
        }
    }
    if (!gNotifier && QCoreApplication::instance()) {
        gNotifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(gNotifier, &QSocketNotifier::activated, [] {
            drainSignalPipe();
            endFromOutside();
        });
        // The notifier goes with the application; a later install makes a new one.
        QObject::connect(gNotifier, &QObject::destroyed, [] { gNotifier = nullptr; });
    }
    struct sigaction sa = {};
    sa.sa_handler = onTerminationSignal;
    sigemptyset(&sa.sa_mask);
    // A second signal of the same kind ends the process at once, in case closing hangs.
    sa.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    // A terminal or desktop session going away hangs up; started under nohup, the hang-up is
    // meant to pass the program by.
    struct sigaction hangUp = {};
    if (sigaction(SIGHUP, nullptr, &hangUp) == 0 && hangUp.sa_handler != SIG_IGN)
        sigaction(SIGHUP, &sa, nullptr);
}

#include "support/WaylandSession.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "support/TestEnv.h"

namespace testsupport {
namespace {

const QString kSocket = QStringLiteral("kestrow-test-wayland");

// Where every X server on the machine has its socket.
const char kXSocketDir[] = "/tmp/.X11-unix";

}  // namespace

// weston ends its clients and Xwayland and takes its sockets and lock files away. The X socket
// folder goes too when the session made it, unless another X server has its socket there.
WaylandSession::~WaylandSession() {
    watch_.stop(weston_);
    if (madeXSocketDir_)
        ::rmdir(kXSocketDir);
}

QString WaylandSession::start() {
    if (QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty())
        return QStringLiteral("weston is not installed (Debian: weston)");
    if (QStandardPaths::findExecutable(QStringLiteral("Xwayland")).isEmpty())
        return QStringLiteral("Xwayland is not installed (Debian: xwayland)");
    if (!runtime_.isValid())
        return QStringLiteral("no runtime folder: ") + runtime_.errorString();
    watch_.remove(runtime_.path());
    // Xwayland listens in the machine's X socket folder, which weston does not make (a booted
    // desktop has it from systemd-tmpfiles): made here as an X server makes it, open to all
    // with the sticky bit.
    if (::mkdir(kXSocketDir, 01777) == 0) {
        madeXSocketDir_ = true;
        watch_.removeIfEmpty(QString::fromLatin1(kXSocketDir));
        if (::chmod(kXSocketDir, 01777) != 0)
            return QStringLiteral("cannot open %1 to all: %2").arg(kXSocketDir, qt_error_string());
    } else if (errno != EEXIST) {
        return QStringLiteral("cannot make %1: %2").arg(kXSocketDir, qt_error_string());
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XAUTHORITY"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    weston_.setProcessEnvironment(env);
    weston_.setProgram(QStringLiteral("weston"));
    weston_.setArguments({QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--socket=") + kSocket,
                          QStringLiteral("--xwayland"), QStringLiteral("--no-config"),
                          QStringLiteral("--width=1024"), QStringLiteral("--height=768"),
                          QStringLiteral("--log=") + runtime_.filePath(QStringLiteral("weston.log"))});
    weston_.setProcessChannelMode(QProcess::MergedChannels);
    weston_.setStandardOutputFile(runtime_.filePath(QStringLiteral("weston.out")));
    watch_.start(weston_);
    if (!weston_.waitForStarted(5000))
        return QStringLiteral("weston did not start: ") + weston_.errorString();
    // weston names the display once it listens there for X clients.
    const QRegularExpression listening(QStringLiteral("xserver listening on display (:[0-9]+)"));
    const bool named = QTest::qWaitFor(
        [&] {
            const auto m = listening.match(log());
            if (m.hasMatch())
                xDisplay_ = m.captured(1).toLatin1();
            return m.hasMatch() || weston_.state() == QProcess::NotRunning;
        },
        10000);
    if (!named || xDisplay_.isEmpty())
        return QStringLiteral("weston gave no X display:\n") + log();
    return {};
}

void WaylandSession::enter(QProcessEnvironment& env) const {
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_SOCKET", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), kSocket);
    env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(xDisplay_));
}

QString WaylandSession::log() const {
    QString text;
    for (const char* name : {"weston.log", "weston.out"}) {
        QFile f(runtime_.filePath(QString::fromLatin1(name)));
        if (f.open(QIODevice::ReadOnly))
            text += QString::fromLocal8Bit(f.readAll());
    }
    return text;
}

}  // namespace testsupport

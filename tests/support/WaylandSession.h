#pragma once
// A Wayland desktop session of the test's own: weston on its headless backend, listening on a
// socket in a runtime folder of its own, with its Xwayland on an X display of its own (weston
// takes the first free number and starts the server when a client first connects). Stopped,
// with what it started, when the object goes or the test process dies.
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include "support/ServerWatch.h"
#include "support/TestEnv.h"

namespace testsupport {

class WaylandSession {
public:
    ~WaylandSession();
    // Empty once the compositor listens and has named its X display; else what went wrong.
    QString start();
    // The X display of its Xwayland (":N").
    QByteArray xDisplay() const { return xDisplay_; }
    // A program's environment changed to a desktop session's in this one: WAYLAND_DISPLAY, the
    // runtime folder, XDG_SESSION_TYPE=wayland and DISPLAY set; no platform chosen.
    void enter(QProcessEnvironment& env) const;
    // What the compositor wrote, for a failure message.
    QString log() const;

private:
    // Made with mode 0700, as a runtime folder must be, on a short path for weston's socket.
    QTemporaryDir runtime_{serverDirPattern(QStringLiteral("wayland"))};
    QProcess weston_;
    QByteArray xDisplay_;
    bool madeXSocketDir_ = false;
    ServerWatch watch_;
};

}  // namespace testsupport

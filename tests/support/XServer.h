#pragma once
// An X server of the test's own: Xvfb on a display number it finds free itself, listening on no
// network, stopped as a session's end stops it, also when the test process dies. Also a display
// number that no server answers.
#include <QByteArray>
#include <QProcess>
#include <QString>

#include "support/ServerWatch.h"

namespace testsupport {

class XServer {
public:
    ~XServer();
    // Empty once the server takes clients; else what went wrong. With an authority file, the
    // server lets in only the clients that show one of its cookies.
    QString start(const QString& authority = {});
    // ":N" once started.
    QByteArray display() const { return display_; }
    // Ends the server (SIGTERM, as a logout does); its socket and lock file go with it.
    void stop();

private:
    QProcess xvfb_;
    QByteArray display_;
    ServerWatch watch_;
};

// ":N" where no X server answers, for a DISPLAY left over from a session that has gone.
QByteArray unansweredDisplay();

}  // namespace testsupport

#include "support/XServer.h"

#include <QFile>
#include <QStandardPaths>

#include "support/TestEnv.h"
#include "support/XDisplay.h"

namespace testsupport {

XServer::~XServer() { stop(); }

QString XServer::start(const QString& authority) {
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        return QStringLiteral("Xvfb is not installed (Debian: xvfb)");
    // Xvfb takes the first free display number and writes it to the descriptor once clients
    // can connect, so two tests never race for a number.
    xvfb_.setProgram(QStringLiteral("Xvfb"));
    xvfb_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1024x768x24")});
    if (!authority.isEmpty())
        xvfb_.setArguments(xvfb_.arguments() << QStringLiteral("-auth") << authority);
    xvfb_.setStandardErrorFile(QProcess::nullDevice());
    watch_.start(xvfb_);
    if (!xvfb_.waitForStarted(5000))
        return QStringLiteral("Xvfb did not start: ") + xvfb_.errorString();
    QByteArray number;
    while (!number.endsWith('\n') && xvfb_.waitForReadyRead(10000))
        number += xvfb_.readAllStandardOutput();
    number = number.trimmed();
    if (number.isEmpty())
        return QStringLiteral("Xvfb named no display");
    display_ = ':' + number;
    return {};
}

void XServer::stop() { watch_.stop(xvfb_); }

QByteArray unansweredDisplay() {
    // Far above the numbers servers take for themselves from 0 or 99 up.
    for (int n = 700; n < 800; ++n) {
        const QByteArray display = ':' + QByteArray::number(n);
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) ||
            QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
            continue;
        if (!XDisplay(display).connected())
            return display;
    }
    return {};
}

}  // namespace testsupport

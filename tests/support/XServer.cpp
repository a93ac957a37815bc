#include "support/XServer.h"

#include <QFile>

#include "support/XDisplay.h"

namespace testsupport {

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

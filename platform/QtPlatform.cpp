#include "platform/QtPlatform.h"

QString qtPlatformFor(const QProcessEnvironment& env) {
    if (!env.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        return {};
    if (env.value(QStringLiteral("DISPLAY")).isEmpty())
        return {};
    return QStringLiteral("xcb;wayland");
}

void chooseQtPlatform() {
    const QString platform = qtPlatformFor(QProcessEnvironment::systemEnvironment());
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform.toLatin1());
}

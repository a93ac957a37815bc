#include "platform/QtPlatform.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <atomic>
#include <cerrno>  // program_invocation_short_name
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/Journal.h"
#include "platform/Program.h"
#include "platform/X11.h"

namespace {

QtMessageHandler gQtHandler = nullptr;
QLoggingCategory::CategoryFilter gQtFilter = nullptr;
// The categories whose warnings we hear although the user's logging rules silence them: Qt tells
// of a broken display only in a warning, then ends the process.
std::mutex gSilencedMutex;
std::set<std::string> gSilenced;
// The environment as the program was started in, before QT_QPA_PLATFORM was set for it.
QProcessEnvironment gStartEnvironment;
// Qt is opening its platform: from chooseQtPlatform until the application's first start-up
// routine, which Qt runs once the platform is open.
std::atomic<bool> gOpening = false;
// What the X server at DISPLAY said when the program asked it first.
x11::Greeting gXGreeting;

QString where(const QProcessEnvironment& env, const char* variable, const char* server) {
    const QString value = env.value(QString::fromLatin1(variable));
    if (value.isEmpty())
        return QStringLiteral("%1 is not set").arg(QLatin1String(variable));
    if (gXGreeting.refused && qstrcmp(variable, "DISPLAY") == 0)
        return QStringLiteral("the X server at DISPLAY=%1 refused the program (%2)").arg(value, gXGreeting.reason);
    return QStringLiteral("no %1 answers at %2=%3").arg(QLatin1String(server), QLatin1String(variable), value);
}

// Whether a Wayland compositor takes connections where the Wayland library looks for one.
bool waylandAnswers(const QProcessEnvironment& env) {
    if (!env.value(QStringLiteral("WAYLAND_SOCKET")).isEmpty())
        return true;  // a connection handed over already
    QString path = env.value(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"));
    if (!path.startsWith(u'/')) {
        const QString runtime = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
        if (runtime.isEmpty())
            return false;
        path = runtime + u'/' + path;
    }
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool answers = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answers;
}

// What the program says when Qt can open none of the platforms: that it needs a graphical
// desktop session, and where it looked for one.
QString noDesktopSentence(const QString& program, const QProcessEnvironment& env) {
    const QString chosen = env.value(QStringLiteral("QT_QPA_PLATFORM"));
    if (!chosen.isEmpty())
        return QStringLiteral("%1 needs a graphical desktop session, and the platform QT_QPA_PLATFORM=%2 could not "
                              "be opened.")
            .arg(program, chosen);
    return QStringLiteral("%1 needs a graphical desktop session, and none could be reached: %2, and %3.")
        .arg(program, where(env, "DISPLAY", "X server"), where(env, "WAYLAND_DISPLAY", "Wayland compositor"));
}

[[noreturn]] void noDesktop();

// The platform to ask Qt for, where the user chose none: the X server at DISPLAY where it lets
// the program in, else the Wayland compositor where one answers. Where neither does, the program
// says so at once, before Qt says its own lines about plugins that could not be loaded.
QString reachablePlatform(const QProcessEnvironment& env, const QString& platform) {
    if (!env.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        return platform;
    const QString display = env.value(QStringLiteral("DISPLAY"));
    if (!display.isEmpty()) {
        gXGreeting = x11::greet(display.toLocal8Bit());
        if (gXGreeting.admitted)
            return platform;
    }
    if (!waylandAnswers(env))
        noDesktop();
    return display.isEmpty() ? platform : QStringLiteral("wayland");
}

[[noreturn]] void noDesktop() {
    const QString sentence = noDesktopSentence(QString::fromLocal8Bit(program_invocation_short_name),
                                               gStartEnvironment);
    std::fprintf(stderr, "%s\n", qPrintable(sentence));
    journal::write(QStringLiteral("fatal"), {QStringLiteral("display"), sentence});
    EndProgram(1);
}

// Qt ends the process right after saying this: its connection to the display has broken.
bool displayConnectionBroken(const QString& message) {
    const QString platform = QGuiApplication::platformName();
    if (platform == u"xcb")
        return x11::connectionBroken();
    // The Wayland plugin gives no handle on its connection to ask; it says one of two sentences
    // on a broken one, both starting so, and exits right after.
    if (platform.startsWith(u"wayland"))
        return message.startsWith(QLatin1String("The Wayland connection "));
    return false;
}

// Where Qt's platform plugins warn: the general category, and the platforms' own.
bool tellsOfTheDisplay(const char* category) {
    return std::strcmp(category, "default") == 0 || std::strncmp(category, "qt.qpa.", 7) == 0;
}

bool silenced(const char* category) {
    if (!category)
        return false;
    const std::lock_guard lock(gSilencedMutex);
    return gSilenced.count(category) != 0;
}

// Qt calls it with each category as it is made and whenever the rules change.
void hearDisplayWarnings(QLoggingCategory* category) {
    if (gQtFilter)
        gQtFilter(category);
    if (!tellsOfTheDisplay(category->categoryName()))
        return;
    {
        const std::lock_guard lock(gSilencedMutex);
        if (category->isWarningEnabled())
            gSilenced.erase(category->categoryName());
        else
            gSilenced.insert(category->categoryName());
    }
    category->setEnabled(QtWarningMsg, true);
}

void listenToQt(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Qt aborts after a fatal message; while it opens its platform the one fatal is that it
    // could open none.
    if (type == QtFatalMsg && gOpening)
        noDesktop();
    if (!(type == QtWarningMsg && silenced(context.category)))
        gQtHandler(type, context, message);
    if ((type == QtWarningMsg || type == QtCriticalMsg) && !gOpening && QCoreApplication::instance() &&
        displayConnectionBroken(message))
        DisplayLost(message);
}

}  // namespace

QString qtPlatformFor(const QProcessEnvironment& env) {
    if (!env.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        return {};
    if (env.value(QStringLiteral("DISPLAY")).isEmpty())
        return {};
    return QStringLiteral("xcb;wayland");
}

void chooseQtPlatform() {
    gStartEnvironment = QProcessEnvironment::systemEnvironment();
    const QString platform = reachablePlatform(gStartEnvironment, qtPlatformFor(gStartEnvironment));
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform.toLatin1());
    gOpening = true;
    qAddPreRoutine([] { gOpening = false; });
    if (!gQtHandler) {
        gQtHandler = qInstallMessageHandler(listenToQt);
        gQtFilter = QLoggingCategory::installFilter(hearDisplayWarnings);
    }
}

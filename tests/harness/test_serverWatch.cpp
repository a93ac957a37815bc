// The servers a test starts (support/ServerWatch) end with the test process also when it dies
// without ending them, killed or crashed, and take their files in /tmp with them: else a server
// holds the test's output and ctest waits out its timeout, and the machine fills with servers.
// The test runs its own program once more as a helper that starts one server of each kind, then
// kills it.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <unistd.h>

#include "support/CupsServer.h"
#include "support/SilentPrintServer.h"
#include "support/SoundServer.h"
#include "support/TestEnv.h"
#include "support/WaylandSession.h"
#include "support/XDisplay.h"
#include "support/XServer.h"

using namespace testsupport;

namespace {

// Set in the helper's environment.
const char kHolding[] = "KESTROW_HOLD_SERVERS";

// What the helper says on its output: a file of a server's, one a line, then that all are up.
const QByteArray kPath = "path ";
const QByteArray kReady = "ready\n";

// The server programs, as /proc names them, that the helper starts.
const char* const kServers[] = {"cupsd", "pulseaudio", "Xvfb", "openbox", "twm", "weston", "Xwayland"};

void say(const QByteArray& line) {
    fputs(line.constData(), stdout);
    fflush(stdout);
}

// The files of an X server on display ":N": its socket, and its lock where it took one (Xvfb
// takes none when it chooses the number itself).
void sayXFiles(const QByteArray& display) {
    const QByteArray n = display.mid(1);
    for (const QByteArray& file : {"/tmp/.X11-unix/X" + n, "/tmp/.X" + n + "-lock"})
        if (QFileInfo::exists(QString::fromLocal8Bit(file)))
            say(kPath + file + '\n');
}

// In the helper: one server of each kind up, its files named; then it waits to be killed (or
// for the end of its input, should the test go first).
void holdServers() {
    CupsServer cups;
    ASSERT_TRUE(cups.started());
    say(kPath + QFileInfo(cups.socket()).path().toLocal8Bit() + '\n');

    SilentPrintServer silent;
    ASSERT_TRUE(silent.started());
    say(kPath + QFileInfo(silent.address()).path().toLocal8Bit() + '\n');

    ASSERT_TRUE(useOwnSoundServer());
    say(kPath + QFileInfo(QString::fromLocal8Bit(qgetenv("PULSE_SERVER")).mid(5)).path().toLocal8Bit() + '\n');

    // A window manager of each kind, each on an X server of its own.
    XServer openboxScreen, twmScreen;
    WindowManager openbox(WindowManager::Openbox), twm(WindowManager::Twm);
    for (auto [screen, manager] : {std::pair{&openboxScreen, &openbox}, std::pair{&twmScreen, &twm}}) {
        const QString failed = screen->start();
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
        sayXFiles(screen->display());
        qputenv("DISPLAY", screen->display());
        XDisplay x(screen->display());
        ASSERT_TRUE(manager->start(x));
    }

    WaylandSession wayland;
    const QString failed = wayland.start();
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    QProcessEnvironment env;
    wayland.enter(env);
    say(kPath + env.value(QStringLiteral("XDG_RUNTIME_DIR")).toLocal8Bit() + '\n');
    // Its Xwayland starts for the first X client.
    XDisplay xwayland(wayland.xDisplay());
    ASSERT_TRUE(xwayland.connected()) << wayland.log().toStdString();
    sayXFiles(wayland.xDisplay());

    say(kReady);
    char c;
    while (::read(STDIN_FILENO, &c, 1) > 0) {
    }
}

// A process as /proc shows it; none once it has ended (a zombie waits only for its reaping).
struct Process {
    qint64 parent = 0;
    QString name;
};

std::optional<Process> process(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    // pid (name) state parent ...: the name may hold spaces and parentheses.
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    const QList<QByteArray> rest = line.mid(close + 2).split(' ');
    if (close < 0 || rest.size() < 2 || rest[0] == "Z")
        return std::nullopt;
    const qsizetype open = line.indexOf('(');
    return Process{rest[1].toLongLong(), QString::fromLocal8Bit(line.mid(open + 1, close - open - 1))};
}

// Every process below pid, with its name.
std::map<qint64, QString> descendants(qint64 pid) {
    std::map<qint64, Process> all;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 id = entry.toLongLong(&number);
        if (number)
            if (auto p = process(id))
                all[id] = *p;
    }
    std::map<qint64, QString> below;
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [id, p] : all)
            if ((p.parent == pid || below.count(p.parent)) && !below.count(id)) {
                below[id] = p.name;
                grew = true;
            }
    }
    return below;
}

// What of the helper's is still there: its processes that run, its files, and anything in its
// TMPDIR but Qt's runtime folder.
QStringList leftOver(const std::map<qint64, QString>& processes, const QStringList& paths, const QString& tmpdir) {
    QStringList left;
    for (const auto& [pid, name] : processes)
        if (process(pid))
            left << QStringLiteral("process %1 (%2)").arg(pid).arg(name);
    for (const QString& path : paths)
        if (QFileInfo::exists(path))
            left << path;
    for (const QString& entry : QDir(tmpdir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        if (!entry.startsWith(QStringLiteral("runtime-")))
            left << tmpdir + u'/' + entry;
    return left;
}

TEST(ServersOfATest, EndWithItAndTakeTheirFilesWhenItIsKilled) {
    if (qEnvironmentVariableIsSet(kHolding)) {
        holdServers();
        return;
    }
    TempDir tmpdir;
    QProcess helper;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kHolding), QStringLiteral("1"));
    // Where the servers' temporary files go that are not in a folder of their own.
    env.insert(QStringLiteral("TMPDIR"), tmpdir.path());
    helper.setProcessEnvironment(env);
    helper.setProgram(QCoreApplication::applicationFilePath());
    helper.setArguments({QStringLiteral("--gtest_filter=ServersOfATest.EndWithItAndTakeTheirFilesWhenItIsKilled")});
    helper.start();
    ASSERT_TRUE(helper.waitForStarted(10000)) << helper.errorString().toStdString();
    QByteArray said;
    QElapsedTimer t;
    t.start();
    while (!said.contains(kReady) && t.elapsed() < 120000 && helper.waitForReadyRead(1000))
        said += helper.readAllStandardOutput();
    const std::map<qint64, QString> processes = descendants(helper.processId());
    QStringList paths;
    for (const QByteArray& line : said.split('\n'))
        if (line.startsWith(kPath))
            paths << QString::fromLocal8Bit(line.mid(kPath.size()));

    // Had the helper not brought everything up, the check below would pass on nothing.
    EXPECT_TRUE(said.contains(kReady)) << "the helper did not bring its servers up:\n"
                                       << said.toStdString() << helper.readAllStandardError().toStdString();
    QStringList running;
    for (const auto& [pid, name] : processes)
        running << name;
    for (const char* server : kServers)
        EXPECT_TRUE(running.contains(QString::fromLatin1(server)))
            << server << " is not among the helper's processes: " << running.join(u' ').toStdString();
    for (const QString& path : paths)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString() << " was not there while the servers ran";

    ::kill(pid_t(helper.processId()), SIGKILL);
    ASSERT_TRUE(helper.waitForFinished(10000));
    t.restart();
    // Each server is given a few seconds to end by itself before it is killed.
    const bool gone = QTest::qWaitFor([&] { return leftOver(processes, paths, tmpdir.path()).isEmpty(); }, 15000);
    const QStringList left = leftOver(processes, paths, tmpdir.path());
    EXPECT_TRUE(gone) << "left " << t.elapsed() << " ms after the test process was killed:\n"
                      << left.join(u'\n').toStdString();

    // Nothing stays behind a failure either.
    for (const auto& [pid, name] : processes)
        if (process(pid))
            ::kill(pid_t(pid), SIGKILL);
    for (const QString& path : paths) {
        if (QFileInfo(path).isDir())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
}

}  // namespace

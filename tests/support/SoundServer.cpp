/*
 * Runs one pulseaudio daemon for the whole test program in a temporary folder under /tmp, and lets
 * tests use it, stop it, restart it and freeze it. A single Server is made on the first
 * useOwnSoundServer call. Its start() writes the client settings and the daemon's environment
 * once, then calls launch(). restartOwnSoundServer and useOwnSoundServer call launch() again
 * later, so the socket path stays the same. The process-wide PULSE_* variables are set only after
 * the first launch answers, and pactl and parec reach the daemon through them. HeldSoundServer
 * freezes the daemon with SIGSTOP, and a helper thread resumes it when the object is released or
 * time runs out.
 */
#include "support/SoundServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <thread>

#include "support/ServerWatch.h"
#include "support/TestEnv.h"

namespace testsupport {
namespace {

// The null sink's name: launch loads it, useOwnSoundServer checks that pactl lists it, and
// startRecording records its monitor.
const QString kSink = QStringLiteral("kestrow_null");

struct Server {
    QTemporaryDir dir{serverDirPattern(QStringLiteral("sound"))};
    QProcess daemon;
    ServerWatch watch;

    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QString log() const {
        QFile f(file("log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }
    // Empty once it listens; else what went wrong.
    QString start();
    // Starts the daemon on the socket start() set up; empty once it listens.
    QString launch();
};

// The program's one server: null until the first useOwnSoundServer, and reset by the post routine
// while the application is torn down.
std::unique_ptr<Server> gServer;

QString Server::start() {
    const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (pulseaudio.isEmpty())
        return QStringLiteral("pulseaudio is not installed (Debian: pulseaudio): the real sound tests need a "
                              "sound server of their own");
    if (!dir.isValid())
        return QStringLiteral("no folder for the sound server: ") + dir.errorString();
    watch.remove(dir.path());
    QFile conf(file("client.conf"));
    // A client that loses this server must not start one of its own in the machine's folders.
    if (!conf.open(QIODevice::WriteOnly) || conf.write("autospawn = no\n") < 0)
        return QStringLiteral("cannot write ") + conf.fileName();
    conf.close();

    // Its settings, state and cookie in its folder, not in the user's home; no session bus to
    // announce itself on.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "PULSE_SERVER", "PULSE_COOKIE"})
        env.remove(QString::fromLatin1(name));
    // Every folder the daemon reads settings from or writes state to resolves to the one temporary
    // folder, alongside client.conf, the socket and the log.
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH"})
        env.insert(QString::fromLatin1(name), dir.path());
    env.insert(QStringLiteral("PULSE_CLIENTCONFIG"), file("client.conf"));
    daemon.setProcessEnvironment(env);
    daemon.setProgram(pulseaudio);
    // On failure, start returns before PULSE_SERVER is touched, so this process's clients keep
    // whatever they were given before.
    if (const QString failed = launch(); !failed.isEmpty())
        return failed;

    // Set in this process only after the daemon answers; the QProcesses started afterwards (pactl,
    // parec, programs under test) inherit them, because none of them is given its own environment.
    qputenv("PULSE_SERVER", ("unix:" + file("native")).toLocal8Bit());
    qputenv("PULSE_COOKIE", file("cookie").toLocal8Bit());
    qputenv("PULSE_CLIENTCONFIG", file("client.conf").toLocal8Bit());
    return {};
}

// --daemonize=no keeps the daemon as the QProcess's own child, so state() and the watch follow the
// real process. The idle and exit options keep it up with no clients, and -n loads no default
// script, so only the two modules named here exist. auth-anonymous=1 lets clients in without a
// cookie.
QString Server::launch() {
    // It lasts as long as the program: the watch ends it should the program die without
    // stopping it.
    daemon.setArguments({QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                         QStringLiteral("--disallow-exit"), QStringLiteral("-n"),
                         QStringLiteral("--load=module-null-sink sink_name=") + kSink,
                         QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + file("native"),
                         QStringLiteral("--log-target=file:") + file("log")});
    daemon.setStandardOutputFile(QProcess::nullDevice());
    daemon.setStandardErrorFile(QProcess::nullDevice());
    watch.start(daemon);
    // waitForStarted only tells that the program was executed; readiness is judged by the socket
    // below.
    if (!daemon.waitForStarted(5000))
        return QStringLiteral("pulseaudio did not start: ") + daemon.errorString();
    // The socket comes last, once the sink is there.
    const bool listens = QTest::qWaitFor(
        [&] {
            // Each probe is a fresh connection with a 200 ms timeout. The lambda also returns true
            // once the daemon has died, so a crash ends the wait early instead of after 20 s; the
            // check after the wait tells the two cases apart.
            QLocalSocket probe;
            probe.connectToServer(file("native"));
            return probe.waitForConnected(200) || daemon.state() == QProcess::NotRunning;
        },
        20000);
    if (!listens || daemon.state() == QProcess::NotRunning)
        return QStringLiteral("pulseaudio did not come up on %1:\n%2").arg(file("native"), log());
    return {};
}

// While the application still exists: the server goes with the folder it used.
void stopOwnServer() {
    // Runs while QCoreApplication still exists; reset then destroys the QTemporaryDir, deleting
    // the folder with its socket and log.
    if (gServer)
        gServer->watch.stop(gServer->daemon);
    gServer.reset();
}

// What pactl (pulseaudio-utils) says to the arguments, asking the test's server; a failure
// saying why when it cannot be asked.
::testing::AssertionResult pactl(const QStringList& arguments, QString* said) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pactl"));
    if (program.isEmpty())
        return ::testing::AssertionFailure() << "pactl is not installed (Debian: pulseaudio-utils): the test asks "
                                                "the sound server with it";
    QProcess p;
    p.start(program, arguments);
    // A timeout, a crash and a nonzero exit all take this branch. The kill and the wait make sure
    // pactl is not left running when p is destroyed at return.
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished(3000);
        return ::testing::AssertionFailure() << "pactl " << arguments.join(' ').toStdString()
                                             << " failed: " << p.readAllStandardError().toStdString();
    }
    *said = QString::fromLocal8Bit(p.readAllStandardOutput());
    return ::testing::AssertionSuccess();
}

}  // namespace

::testing::AssertionResult useOwnSoundServer() {
    // A function-local static, so the lambda runs once per program and its result is kept: a
    // failed first start is reported by every later call, without a retry.
    static const QString failed = [] {
        gServer = std::make_unique<Server>();
        // Registered before start(), so a daemon that launched but failed the later checks is
        // still stopped at teardown.
        qAddPostRoutine(stopOwnServer);
        return gServer->start();
    }();
    if (!failed.isEmpty())
        return ::testing::AssertionFailure() << failed.toStdString();
    // A test that called stopOwnSoundServer without restarting leaves the daemon stopped; the next
    // user relaunches it on the same socket, with the environment unchanged.
    if (gServer->daemon.state() == QProcess::NotRunning) {
        if (const QString again = gServer->launch(); !again.isEmpty())
            return ::testing::AssertionFailure() << again.toStdString();
    }
    QString sinks;
    // Going through pactl shows that a client reaches the daemon via PULSE_SERVER, not only that
    // the socket accepts a connection.
    if (auto asked = pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")}, &sinks); !asked)
        return asked;
    if (!sinks.contains(kSink))
        return ::testing::AssertionFailure() << "the test's sound server runs, but has no sink " << kSink.toStdString()
                                             << ":\n"
                                             << gServer->log().toStdString();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult stopOwnSoundServer() {
    if (!gServer)
        return ::testing::AssertionFailure() << "the test's sound server was never started";
    gServer->watch.stop(gServer->daemon);
    if (gServer->daemon.state() != QProcess::NotRunning)
        return ::testing::AssertionFailure() << "the test's sound server does not stop";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult restartOwnSoundServer() {
    if (!gServer)
        return ::testing::AssertionFailure() << "the test's sound server was never started";
    if (gServer->daemon.state() != QProcess::NotRunning)
        return ::testing::AssertionFailure() << "the test's sound server still runs";
    if (const QString failed = gServer->launch(); !failed.isEmpty())
        return ::testing::AssertionFailure() << failed.toStdString();
    return ::testing::AssertionSuccess();
}

// Shared by the HeldSoundServer and its release thread: mutex guards done, and released wakes the
// thread early. pid stays 0 and thread stays empty when there was nothing running to hold.
struct HeldSoundServer::Watch {
    pid_t pid = 0;
    std::mutex mutex;
    std::condition_variable released;
    bool done = false;
    std::thread thread;
};

namespace {

// Whether the process has stopped: the state in /proc/<pid>/stat, after the name in brackets.
bool hasStopped(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The last ')' is used because the command name in brackets may itself contain ')' or spaces;
    // the state letter sits two bytes after it. Example: "42 (pulse)x) T 1" gives the second ')',
    // and +2 reaches 'T'.
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && close + 2 < line.size() && line[close + 2] == 'T';
}

}  // namespace

HeldSoundServer::HeldSoundServer(double atMost) : watch_(std::make_unique<Watch>()) {
    if (!gServer || gServer->daemon.state() != QProcess::Running) {
        ADD_FAILURE() << "no sound server of the test's own runs to be held";
        return;
    }
    watch_->pid = pid_t(gServer->daemon.processId());
    ::kill(watch_->pid, SIGSTOP);
    // The signal takes effect soon, not at once.
    for (int i = 0; i < 200 && !hasStopped(watch_->pid); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The loop above polls up to 200 times, 5 ms apart (about one second), before this check is
    // made.
    EXPECT_TRUE(hasStopped(watch_->pid)) << "the sound server did not stop on SIGSTOP";
    // A raw pointer is captured because the Watch is owned by watch_, and the destructor joins the
    // thread before watch_ is destroyed.
    Watch* w = watch_.get();
    w->thread = std::thread([w, atMost] {
        std::unique_lock lock(w->mutex);
        // Returns when done is set or when atMost seconds pass (2.5 gives 2.5 s); either way, the
        // following kill resumes the daemon once.
        w->released.wait_for(lock, std::chrono::duration<double>(atMost), [w] { return w->done; });
        ::kill(w->pid, SIGCONT);
    });
}

HeldSoundServer::~HeldSoundServer() {
    // The thread is not joinable when the constructor returned early for want of a running server.
    // done is set under the lock before notify, so the thread cannot miss it between testing the
    // predicate and starting to wait.
    if (watch_->thread.joinable()) {
        {
            std::lock_guard lock(watch_->mutex);
            watch_->done = true;
        }
        watch_->released.notify_all();
        watch_->thread.join();
    }
}

int ownSoundServerStreams() {
    QString inputs;
    if (auto asked = pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")}, &inputs);
        !asked) {
        ADD_FAILURE() << asked.message();
        return -1;
    }
    // One sink input per non-empty line of the short listing; empty output gives 0.
    return int(inputs.split('\n', Qt::SkipEmptyParts).size());
}

::testing::AssertionResult startRecording(QProcess& rec) {
    const QString parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
    if (parec.isEmpty())
        return ::testing::AssertionFailure() << "parec is not installed (Debian: pulseaudio-utils): the test "
                                                "listens to the sound server's output with it";
    // Reads the null sink's monitor source, so it hears whatever is played into that sink; the 20
    // ms latency makes the data arrive in small chunks.
    rec.start(parec, {QStringLiteral("--device=") + kSink + QStringLiteral(".monitor"), QStringLiteral("--format=s16le"),
                      QStringLiteral("--channels=1"), QStringLiteral("--rate=%1").arg(kRecordingRate),
                      QStringLiteral("--latency-msec=20")});
    if (!rec.waitForStarted(5000))
        return ::testing::AssertionFailure() << "parec does not start: " << rec.errorString().toStdString();
    // It may take a while to connect on a busy machine.
    if (!QTest::qWaitFor([&] { return rec.bytesAvailable() > 0 || rec.state() != QProcess::Running; }, 10000) ||
        rec.bytesAvailable() == 0)
        return ::testing::AssertionFailure() << "parec records nothing from the output's monitor: "
                                             << rec.readAllStandardError().toStdString();
    // Drops the bytes that came in while waiting, so what the caller reads starts here.
    rec.readAllStandardOutput();
    return ::testing::AssertionSuccess();
}

}  // namespace testsupport

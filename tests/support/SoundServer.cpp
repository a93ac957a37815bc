#include "support/SoundServer.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>
#include <QMediaDevices>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "support/ServerWatch.h"
#include "support/TestEnv.h"

namespace testsupport {
namespace {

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
};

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
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH"})
        env.insert(QString::fromLatin1(name), dir.path());
    env.insert(QStringLiteral("PULSE_CLIENTCONFIG"), file("client.conf"));
    daemon.setProcessEnvironment(env);
    daemon.setProgram(pulseaudio);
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
    if (!daemon.waitForStarted(5000))
        return QStringLiteral("pulseaudio did not start: ") + daemon.errorString();
    // The socket comes last, once the sink is there.
    const bool listens = QTest::qWaitFor(
        [&] {
            QLocalSocket probe;
            probe.connectToServer(file("native"));
            return probe.waitForConnected(200) || daemon.state() == QProcess::NotRunning;
        },
        20000);
    if (!listens || daemon.state() == QProcess::NotRunning)
        return QStringLiteral("pulseaudio did not come up on %1:\n%2").arg(file("native"), log());

    qputenv("PULSE_SERVER", ("unix:" + file("native")).toLocal8Bit());
    qputenv("PULSE_COOKIE", file("cookie").toLocal8Bit());
    qputenv("PULSE_CLIENTCONFIG", file("client.conf").toLocal8Bit());
    return {};
}

// While the application still exists: the server goes with the folder it used.
void stopOwnServer() {
    if (gServer)
        gServer->watch.stop(gServer->daemon);
    gServer.reset();
}

}  // namespace

::testing::AssertionResult useOwnSoundServer() {
    static const QString failed = [] {
        gServer = std::make_unique<Server>();
        qAddPostRoutine(stopOwnServer);
        return gServer->start();
    }();
    if (!failed.isEmpty())
        return ::testing::AssertionFailure() << failed.toStdString();
    if (QMediaDevices::audioOutputs().isEmpty())
        return ::testing::AssertionFailure() << "the test's sound server runs, but this process finds no audio "
                                                "output on it:\n"
                                             << gServer->log().toStdString();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult startRecording(QProcess& rec) {
    const QString parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
    if (parec.isEmpty())
        return ::testing::AssertionFailure() << "parec is not installed (Debian: pulseaudio-utils): the test "
                                                "listens to the sound server's output with it";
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
    rec.readAllStandardOutput();
    return ::testing::AssertionSuccess();
}

}  // namespace testsupport

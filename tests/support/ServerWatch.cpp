#include "support/ServerWatch.h"

#include <QCoreApplication>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "support/TestEnv.h"

namespace testsupport {
namespace {

// The watcher reads what it is to do a line at a time: "pid N", "remove PATH", "rmdir PATH",
// "ended" once the test has stopped its server, and "done" when the test needs it no more. Its
// input ends without "done" when the test process has gone: it then ends the server and removes
// what it was told to.
const char kWatcher[] = R"(
nl='
'
IFS=$nl
set -f
pids='' removed='' emptied=''
while IFS=' ' read -r what arg; do
  case $what in
  pid) pids=$pids$arg$nl ;;
  remove) removed=$removed$arg$nl ;;
  rmdir) emptied=$emptied$arg$nl ;;
  ended) pids='' ;;
  done) exit 0 ;;
  esac
done
# A zombie has ended: it only waits for its new parent to reap it.
running() {
  for pid in $pids; do
    state=$(sed -n 's/^State:[[:space:]]*\(.\).*/\1/p' "/proc/$pid/status" 2>/dev/null)
    [ -n "$state" ] && [ "$state" != Z ] && return 0
  done
  return 1
}
wait_for_servers() {
  tries=0
  while running && [ "$tries" -lt "$1" ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
}
for pid in $pids; do kill -TERM "$pid" 2>/dev/null; done
wait_for_servers 50
for pid in $pids; do kill -KILL "$pid" 2>/dev/null; done
wait_for_servers 20
[ -z "$removed" ] || rm -rf -- $removed
[ -z "$emptied" ] || rmdir -- $emptied 2>/dev/null
exit 0
)";

}  // namespace

ServerWatch::~ServerWatch() {
    if (watcher_.state() == QProcess::NotRunning)
        return;
    tell("done");
    watcher_.closeWriteChannel();
    if (!watcher_.waitForFinished(5000))
        watcher_.kill();
}

void ServerWatch::start(QProcess& server) {
    if (QCoreApplication::instance() && QThread::currentThread() != QCoreApplication::instance()->thread())
        ADD_FAILURE() << "a server is started from a thread other than the main one: it would end with that thread";
    const pid_t test = ::getpid();
    server.setChildProcessModifier([test] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The test process died before the signal was asked for.
        if (::getppid() != test)
            ::_exit(1);
    });
    server.start();
    if (const qint64 pid = server.processId())
        tell("pid " + QByteArray::number(pid));
}

void ServerWatch::stop(QProcess& server) {
    stopServer(server);
    // Its number may go to another process: it is no longer the watcher's to end.
    if (watcher_.state() != QProcess::NotRunning)
        tell("ended");
}

void ServerWatch::remove(const QString& path) { tell("remove " + path.toLocal8Bit()); }

void ServerWatch::removeIfEmpty(const QString& folder) { tell("rmdir " + folder.toLocal8Bit()); }

void ServerWatch::tell(const QByteArray& line) {
    if (watcher_.state() == QProcess::NotRunning) {
        watcher_.setProgram(QStringLiteral("sh"));
        watcher_.setArguments({QStringLiteral("-c"), QString::fromLatin1(kWatcher)});
        // Holding none of the test's output, and in a session of its own: a Ctrl+C or a hang-up
        // that ends the test does not end what cleans up after it.
        watcher_.setStandardOutputFile(QProcess::nullDevice());
        watcher_.setStandardErrorFile(QProcess::nullDevice());
        watcher_.setChildProcessModifier([] { ::setsid(); });
        watcher_.start();
        if (!watcher_.waitForStarted(5000)) {
            ADD_FAILURE() << "the watcher of a test's server did not start: " << watcher_.errorString().toStdString();
            return;
        }
    }
    watcher_.write(line + '\n');
    watcher_.waitForBytesWritten(5000);
}

}  // namespace testsupport

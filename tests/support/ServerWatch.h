#pragma once
// A server the test starts goes with the test process, also when that process dies without
// ending it (killed, crashed): else it runs on, holding the test's output, so that ctest waits out
// its whole timeout, and its files stay in /tmp. Started here, the server gets SIGTERM when the
// test process dies; a watcher, a small process of its own that sees the test process go, then
// gives it a few seconds to end, kills it if it has not, and removes the server's files.
#include <QByteArray>
#include <QProcess>
#include <QString>

namespace testsupport {

class ServerWatch {
public:
    ServerWatch() = default;
    // The test is done with its server (stopped, its files removed by their owners): the watcher
    // goes, leaving everything as it is.
    ~ServerWatch();
    ServerWatch(const ServerWatch&) = delete;
    ServerWatch& operator=(const ServerWatch&) = delete;

    // Starts the server as QProcess::start() does, to end with this process. From the main
    // thread: the signal comes when the thread that started the server ends.
    void start(QProcess& server);
    // Ends the server as a session ends it (stopServer), and the watcher forgets it.
    void stop(QProcess& server);
    // Removed, with all it holds, once the server has gone after the test process.
    void remove(const QString& path);
    // Removed once the server has gone after the test process, where it is empty then.
    void removeIfEmpty(const QString& folder);

private:
    void tell(const QByteArray& line);

    QProcess watcher_;
};

}  // namespace testsupport

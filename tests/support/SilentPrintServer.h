#pragma once
// A print server that takes connections and never answers, as a hung one does (a stopped
// daemon, a network that drops packets): it listens on a socket of its own, accepts every
// connection, then neither reads nor writes. Put in front of a real server (CupsServer), it
// passes everything on both ways instead, except that a connection goes silent at its first
// request of the one IPP operation it holds: a server that answers some questions and not
// others. While it lives, libcups in this process and the tools it runs talk to it.
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include "support/PrintClients.h"
#include "support/ServerWatch.h"

namespace testsupport {

class SilentPrintServer {
public:
    enum Kind { LocalSocket, Tcp };

    // Silent on a socket path of its own, or on 127.0.0.1 at a free port.
    explicit SilentPrintServer(Kind kind = LocalSocket);
    // In front of the server listening at realSocket, holding the requests of heldOperation.
    SilentPrintServer(const QString& realSocket, int heldOperation);
    ~SilentPrintServer();
    SilentPrintServer(const SilentPrintServer&) = delete;
    SilentPrintServer& operator=(const SilentPrintServer&) = delete;

    // Check it before use: a test failure says why when it could not listen.
    bool started() const { return started_; }
    // As CUPS_SERVER names it: the socket's path, or 127.0.0.1:<port>.
    QString address() const { return address_; }
    // The connections it has taken, and the requests it held, so far.
    int connections() const { return connections_; }
    int held() const { return held_; }

private:
    void listen(Kind kind);
    void pointClientsHere();
    void serve();

    QTemporaryDir dir_;
    ServerWatch watch_;  // removes the folder should the test process die
    QString realSocket_;
    int heldOperation_ = -1;
    QString address_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    std::thread thread_;
    std::atomic<int> connections_ = 0;
    std::atomic<int> held_ = 0;
    std::optional<PrintClients> clients_;  // pointed here once it listens
    bool started_ = false;
};

class ScriptedDialogs;

// Runs a print (a menu item chosen, say) that must fail for want of an answer from the print
// server: it is over within our wait for the server and a margin, not the minute a request
// libcups waits by itself, and it ends in one box, the print-failure message, which the dialogs
// answer OK.
void expectFailedPrintWithinTheWait(ScriptedDialogs& dialogs, const std::function<void()>& print);

}  // namespace testsupport

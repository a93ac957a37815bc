#pragma once
// A print server that takes connections and never answers, as a hung one does (a stopped
// daemon, a network that drops packets): it listens on a socket of its own, accepts every
// connection, then neither reads nor writes. Put in front of a real server (CupsServer), it
// passes everything on both ways instead, as a slow or failing server would: each answer may
// come late, and one request may never be answered, either in silence or by an answer that
// trickles in a byte at a time and never ends (a server that dies or is restarted mid-job). The
// request is picked by its place among all the requests the relay has seen, or by its IPP
// operation. While it lives, libcups in this process and the tools it runs talk to it.
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include "support/PrintClients.h"
#include "support/ServerWatch.h"

namespace testsupport {

// How a relay in front of a real server lags.
struct Lag {
    enum Hang { Silent, Trickle };
    int delayMs = 0;         // every answer held back this long
    int hangAt = -1;         // the request (0 for the first the relay sees) never answered; -1 for none
    int hangOperation = -1;  // every request of this IPP operation never answered; -1 for none
    Hang hang = Silent;
};

class SilentPrintServer {
public:
    enum Kind { LocalSocket, Tcp };

    // Silent on a socket path of its own, or on 127.0.0.1 at a free port.
    explicit SilentPrintServer(Kind kind = LocalSocket);
    // In front of the server listening at realSocket, lagging as lag says.
    SilentPrintServer(const QString& realSocket, Lag lag);
    ~SilentPrintServer();
    SilentPrintServer(const SilentPrintServer&) = delete;
    SilentPrintServer& operator=(const SilentPrintServer&) = delete;

    // Check it before use: a test failure says why when it could not listen.
    bool started() const { return started_; }
    // As CUPS_SERVER names it: the socket's path, or 127.0.0.1:<port>.
    QString address() const { return address_; }
    // The connections it has taken, those still open, the requests it has seen and those it
    // left unanswered, so far.
    int connections() const { return connections_; }
    int openConnections() const { return open_; }
    int requests() const { return requests_; }
    int held() const { return held_; }

private:
    void listen(Kind kind);
    void pointClientsHere();
    void serve();

    QTemporaryDir dir_;
    ServerWatch watch_;  // removes the folder should the test process die
    QString realSocket_;
    Lag lag_;
    QString address_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    std::thread thread_;
    std::atomic<int> connections_ = 0;
    std::atomic<int> open_ = 0;
    std::atomic<int> requests_ = 0;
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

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
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <optional>
#include <ostream>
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

class CupsServer;
class ScriptedDialogs;

// One way a print server lags, and how a print under it ends. A print asks two questions as it
// begins (CUPS-Get-Default, CUPS-Get-Printers), then makes its job (Create-Job) and sends its
// document (Send-Document): requests 0 to 3.
struct LagCase {
    enum Ending { Printed, FailedBeforeDrawing, FailedAfterDrawing };
    const char* name;
    Lag lag;
    Ending ending;
};
void PrintTo(const LagCase& c, std::ostream* os);

// Every answer late; and besides, each of the four requests in turn never answered, in silence
// or by an answer that never ends.
extern const LagCase kLagCases[9];

// While it lives, each wait on the print server ends at a short limit, so that a print test
// whose server hangs costs little.
class ShortPrintWaits {
public:
    ShortPrintWaits();
    ~ShortPrintWaits();
    ShortPrintWaits(const ShortPrintWaits&) = delete;
    ShortPrintWaits& operator=(const ShortPrintWaits&) = delete;
};

// A print of `pages` pages to the queue, the default of the server, with the server behind a
// relay that lags as the case says (under the wait limit in force): it is over within the
// limit, the answers' delay and a margin; once it is, no worker or connection is left; it is
// journaled (printLines: the journal's print lines so far) as printed only when the server took
// the whole document, otherwise as failed and said in the print-failure box, which the dialogs
// answer; and the server holds no job left unfilled.
void expectPrintUnderLag(CupsServer& server, const QString& queue, const LagCase& c, ScriptedDialogs& dialogs,
                         const std::function<QStringList()>& printLines, int pages, const std::function<void()>& print);

// The threads of this process.
int threadCount();

// Runs a print (a menu item chosen, say) that must fail for want of an answer from the print
// server: it is over within our wait for the server and a margin, not the minute a request
// libcups waits by itself, and it ends in one box, the print-failure message, which the dialogs
// answer OK.
void expectFailedPrintWithinTheWait(ScriptedDialogs& dialogs, const std::function<void()>& print);

}  // namespace testsupport

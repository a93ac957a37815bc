// The real printer device against a real print server that the test starts itself: each job
// goes to the default printer of the moment it starts (the user's own where the server has it,
// else the server's), on its paper; a queue that refuses jobs is reported as a failed print, and
// with no printer the user is told so. A server that lags, hangs, trickles or cannot be reached
// makes a failed print within our limits, never a hung program, a job sent elsewhere, a job
// left unfilled on the server or a worker left behind.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>
#include <arpa/inet.h>
#include <cups/cups.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <netinet/in.h>
#include <ostream>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "platform/Printer.h"
#include "support/CupsServer.h"
#include "support/JournalFile.h"
#include "support/ScriptedDialogs.h"
#include "support/SilentPrintServer.h"
#include "support/TestEnv.h"

using testsupport::CupsServer;
using testsupport::JournalFile;
using testsupport::LagCase;
using testsupport::PrintClients;
using testsupport::ScopedDialogs;
using testsupport::SilentPrintServer;

namespace {

bool nothing(CupsServer&) { return true; }

// One print job as the windows print: the check for a printer, a line of text, the end; what
// happens meanwhile runs after the drawing, before the job is sent.
bool printLine(const QString& text, const std::function<void()>& meanwhile = {}) {
    if (!printerReady())
        return false;
    Printer& p = printer();
    p.setScaleMode(Printer::Pixels);
    p.setFace(QStringLiteral("Arial"), false, 14);
    p.Print(text);
    if (meanwhile)
        meanwhile();
    return p.EndDoc();
}

// One print job as the windows print: the check for a printer, a line of text, the end.
struct Step {
    std::function<bool(CupsServer&)> change;  // what the teacher did before it
    QString text;
    enum Outcome { Printed, Refused, NoPrinter } outcome;
    QString queue;                                      // Printed: where the text must arrive
    std::function<bool(CupsServer&)> during = nothing;  // after the drawing, before the job is sent
};

struct Scenario {
    const char* name;
    std::vector<Step> steps;
};

std::function<bool(CupsServer&)> newDefault(const QString& queue) {
    return [queue](CupsServer& s) { return s.addDefaultQueue(queue); };
}
std::function<bool(CupsServer&)> defaultTo(const QString& queue) {
    return [queue](CupsServer& s) { return s.setDefault(queue); };
}
std::function<bool(CupsServer&)> accepting(const QString& queue, bool on) {
    return [queue, on](CupsServer& s) { return s.setAccepting(queue, on); };
}
// The user's own default, in ~/.cups/lpoptions as `lpoptions -d` writes it, or in LPDEST.
std::function<bool(CupsServer&)> lpoptionsDefault(const QString& queue) {
    return [queue](CupsServer&) {
        QFile f(QDir::homePath() + QStringLiteral("/.cups/lpoptions"));
        return QDir().mkpath(QDir::homePath() + QStringLiteral("/.cups")) && f.open(QIODevice::WriteOnly) &&
               f.write(QStringLiteral("Default %1\n").arg(queue).toUtf8()) > 0;
    };
}
std::function<bool(CupsServer&)> lpdest(const QString& queue) {
    return [queue](CupsServer&) { return qputenv("LPDEST", queue.toUtf8()); };
}

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

const Scenario kScenarios[] = {
    {"AcceptingThenRefusing",
     {{newDefault("classroom"), "Printed while accepting", Step::Printed, "classroom"},
      {accepting("classroom", false), "Sent while refusing", Step::Refused, {}},
      {accepting("classroom", true), "Printed once more", Step::Printed, "classroom"},
      {nothing, "Refused while drawn", Step::Refused, {}, accepting("classroom", false)},
      {accepting("classroom", true), "Printed at last", Step::Printed, "classroom"}}},
    {"NoPrinterThenOneSetUp",
     {{nothing, "Nowhere to go", Step::NoPrinter, {}},
      {newDefault("office"), "First after setting up", Step::Printed, "office"}}},
    {"DefaultChangesWhileRunning",
     {{newDefault("upstairs"), "Printed upstairs", Step::Printed, "upstairs"},
      {newDefault("downstairs"), "Printed downstairs", Step::Printed, "downstairs"},
      {defaultTo("upstairs"), "Upstairs again", Step::Printed, "upstairs"}}},
    {"NoDefaultTakesTheFirstPrinter",
     {{[](CupsServer& s) { return s.addQueue("zebra") && s.addQueue("alpha"); }, "The first by name", Step::Printed,
       "alpha"},
      {defaultTo("zebra"), "The default once set", Step::Printed, "zebra"}}},
    // A user's default that names a queue the server no longer has gives way to the server's.
    {"AStaleUserDefaultGivesWayToTheServers",
     {{[](CupsServer& s) { return s.addQueue("alpha") && s.addDefaultQueue("beta"); }, "The server's own default",
       Step::Printed, "beta"},
      {lpoptionsDefault("gone"), "Past a stale lpoptions", Step::Printed, "beta"},
      {lpdest("lost"), "Past a stale LPDEST", Step::Printed, "beta"},
      {lpdest("alpha"), "The user's own default", Step::Printed, "alpha"},
      {lpoptionsDefault("alpha"), "The user's own default once more", Step::Printed, "alpha"}}},
    {"AStaleUserDefaultWithNoServerDefaultTakesTheFirst",
     {{[](CupsServer& s) { return s.addQueue("zebra") && s.addQueue("alpha") && lpdest("gone")(s); },
       "The first by name", Step::Printed, "alpha"}}},
};

class PrintServer : public ::testing::TestWithParam<Scenario> {
protected:
    void SetUp() override {
        qunsetenv("KESTROW_PRINT");
        ASSERT_TRUE(server_.started());
        journal_.start();
    }
    void TearDown() override { journal_.stop(); }

    bool printJob(const Step& step) {
        return printLine(step.text, [&] { EXPECT_TRUE(step.during(server_)); });
    }

    CupsServer server_;
    JournalFile journal_;
};

TEST_P(PrintServer, EachJobGoesToTheDefaultPrinterOfItsMomentOrIsReported) {
    std::map<QString, int> jobs;  // per queue, the jobs it has taken
    QStringList printLines;
    QStringList boxTitles;
    for (const Step& step : GetParam().steps) {
        SCOPED_TRACE(step.text.toStdString());
        ASSERT_TRUE(step.change(server_));
        ScopedDialogs dialogs;
        if (step.outcome != Step::Printed)
            dialogs.answer(mb::OK);

        EXPECT_EQ(printJob(step), step.outcome == Step::Printed);

        if (step.outcome == Step::Printed)
            printLines << QStringLiteral("print\t%1\t1").arg(step.queue);
        else if (step.outcome == Step::Refused)
            printLines << QStringLiteral("print\tfailed\t1");
        EXPECT_EQ(journal_.of(QStringLiteral("print")), printLines);

        const auto boxes = dialogs.msgBoxes();
        if (step.outcome == Step::Printed) {
            EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].title, step.outcome == Step::Refused ? "Printing" : "No printer");
            if (step.outcome == Step::Refused) {
                EXPECT_TRUE(boxes[0].text.startsWith("The printer could not print this."))
                    << boxes[0].text.toStdString();
            }
        }

        if (step.outcome == Step::Printed) {
            ++jobs[step.queue];
            EXPECT_EQ(server_.printedText(step.queue).simplified(), step.text);
        }
        ASSERT_TRUE(server_.waitUntilIdle());
        // Nothing reaches a queue but the jobs printed on it.
        for (const auto& [queue, count] : jobs)
            EXPECT_EQ(server_.jobCount(queue), count) << queue.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, PrintServer, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

// A server that takes the connection and never answers, on a socket or on the loopback
// network: each print fails within our wait, said and journaled as failed, and nothing but a
// job's beginning asks the server, not even making the printer.
class SilentServer : public ::testing::TestWithParam<SilentPrintServer::Kind> {};

TEST_P(SilentServer, EachPrintFailsWithinTheWaitAndNothingElseAsks) {
    qunsetenv("KESTROW_PRINT");
    testsupport::ShortPrintWaits waits;
    SilentPrintServer server(GetParam());
    ASSERT_TRUE(server.started());
    JournalFile journal;
    journal.start();
    ScopedDialogs dialogs;
    testsupport::expectFailedPrintWithinTheWait(dialogs, [&] {
        Printer& p = printer();
        EXPECT_GT(p.ScaleWidth(), 0);
        EXPECT_FALSE(p.isAvailable()) << "no job has begun on a printer";
        EXPECT_EQ(server.connections(), 0) << "the printer asked the server outside a job's beginning";
        EXPECT_FALSE(printLine(QStringLiteral("Never sent")));
    });
    testsupport::expectFailedPrintWithinTheWait(dialogs, [&] { EXPECT_FALSE(printLine(QStringLiteral("Nor this"))); });
    EXPECT_GE(server.connections(), 2);
    // A print that never began drew no page.
    EXPECT_EQ(journal.of(QStringLiteral("print")), QStringList(2, QStringLiteral("print\tfailed\t0")));
    journal.stop();
}

INSTANTIATE_TEST_SUITE_P(Kinds, SilentServer, ::testing::Values(SilentPrintServer::LocalSocket, SilentPrintServer::Tcp),
                         [](const auto& info) {
                             return std::string(info.param == SilentPrintServer::Tcp ? "Tcp" : "LocalSocket");
                         });

// A server that answers which printers there are but not which one is the default (it hangs
// between the two questions, or answers the second too late): the job goes nowhere rather than
// to the first printer, and once the server answers both, to the default printer.
TEST(PrintServerHoldingTheDefault, AJobGoesToTheDefaultOfItsMomentOrNowhere) {
    qunsetenv("KESTROW_PRINT");
    CupsServer server;
    ASSERT_TRUE(server.started());
    ASSERT_TRUE(server.addQueue(QStringLiteral("alpha")));  // the first printer by name
    ASSERT_TRUE(server.addDefaultQueue(QStringLiteral("beta")));
    JournalFile journal;
    journal.start();
    ScopedDialogs dialogs;
    {
        SilentPrintServer holding(server.socket(), testsupport::Lag{0, -1, IPP_OP_CUPS_GET_DEFAULT});
        ASSERT_TRUE(holding.started());
        testsupport::expectFailedPrintWithinTheWait(dialogs,
                                                    [] { EXPECT_FALSE(printLine(QStringLiteral("Sent too soon"))); });
        EXPECT_GE(holding.held(), 1) << "the default was never asked";
    }
    EXPECT_TRUE(printLine(QStringLiteral("Sent to the default")));
    EXPECT_EQ(dialogs.msgBoxes().size(), 1u);
    EXPECT_EQ(server.printedText(QStringLiteral("beta")).simplified(), QStringLiteral("Sent to the default"));
    EXPECT_EQ(server.jobCount(QStringLiteral("beta")), 1);
    EXPECT_EQ(server.jobCount(QStringLiteral("alpha")), 0);
    EXPECT_EQ(journal.of(QStringLiteral("print")),
              (QStringList{QStringLiteral("print\tfailed\t0"), QStringLiteral("print\tbeta\t1")}));
    journal.stop();
}

// A print against a server that lags, hangs or trickles at each request in turn: over within
// the limits, journaled as printed only when the server took the document, no job left unfilled
// and nothing left running.
class LaggingServer : public ::testing::TestWithParam<LagCase> {
protected:
    void SetUp() override {
        qunsetenv("KESTROW_PRINT");
        ASSERT_TRUE(server_.started());
        ASSERT_TRUE(server_.addDefaultQueue(QStringLiteral("classroom")));
        journal_.start();
    }
    void TearDown() override { journal_.stop(); }

    CupsServer server_;
    JournalFile journal_;
    testsupport::ShortPrintWaits waits_;
};

TEST_P(LaggingServer, APrintEndsWithinTheLimitsAndLeavesNothingBehind) {
    ScopedDialogs dialogs;
    // Whatever printing starts once (fonts, the PDF writer) is there before the count.
    ASSERT_TRUE(printLine(QStringLiteral("Warming up")));
    testsupport::expectPrintUnderLag(
        server_, QStringLiteral("classroom"), GetParam(), dialogs, [&] { return journal_.of(QStringLiteral("print")); },
        1, [] { printLine(QStringLiteral("Under a lagging server")); });
    if (GetParam().ending == LagCase::Printed) {
        EXPECT_EQ(server_.printedText(QStringLiteral("classroom")).simplified(),
                  QStringLiteral("Under a lagging server"));
    }
}

INSTANTIATE_TEST_SUITE_P(EachRequest, LaggingServer, ::testing::ValuesIn(testsupport::kLagCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A print server that the settings name but that cannot be reached (its name does not resolve,
// or nobody listens there) is a failed print, said and journaled, not a missing printer.
class UnreachableServer : public ::testing::TestWithParam<const char*> {};

TEST_P(UnreachableServer, IsAFailedPrint) {
    qunsetenv("KESTROW_PRINT");
    testsupport::TempDir home;
    // A port of the loopback network that turns every connection down: bound, not listening.
    const int bound = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(addr);
    ASSERT_TRUE(bound >= 0 && ::bind(bound, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
                ::getsockname(bound, reinterpret_cast<sockaddr*>(&addr), &size) == 0);
    const QString address = QString::fromLatin1(GetParam())
                                .replace(QStringLiteral("<port>"), QString::number(ntohs(addr.sin_port)))
                                .replace(QStringLiteral("<folder>"), home.path());
    {
        PrintClients clients(address, home.path());
        JournalFile journal;
        journal.start();
        ScopedDialogs dialogs;
        testsupport::expectFailedPrintWithinTheWait(dialogs, [] { EXPECT_FALSE(printerReady()); });
        EXPECT_EQ(journal.of(QStringLiteral("print")), QStringList{QStringLiteral("print\tfailed\t0")});
        journal.stop();
    }
    ::close(bound);
}

INSTANTIATE_TEST_SUITE_P(Servers, UnreachableServer,
                         ::testing::Values("kestrow-print-server.invalid", "127.0.0.1:<port>", "<folder>/no-server"),
                         [](const auto& info) {
                             return std::string(info.index == 0   ? "NameDoesNotResolve"
                                                : info.index == 1 ? "PortTurnsItDown"
                                                                  : "NoSocketThere");
                         });

// A machine with no print server of its own, and none named in its settings, has no printer.
TEST(NoPrintServer, OnTheMachineIsNoPrinter) {
    qunsetenv("KESTROW_PRINT");
    testsupport::TempDir home;
    PrintClients clients(QString(), home.path());
    // Where libcups looks for the machine's own server: its socket, else the local network port.
    http_t* own = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 1000, nullptr);
    if (own || QString::fromLocal8Bit(cupsServer()) != u"localhost") {
        httpClose(own);
        GTEST_SKIP() << "this machine has a print server of its own (" << cupsServer() << ")";
    }
    JournalFile journal;
    journal.start();
    ScopedDialogs dialogs;
    dialogs.answer(mb::OK);
    EXPECT_FALSE(printerReady());
    const auto boxes = dialogs.msgBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "No printer");
    EXPECT_TRUE(journal.of(QStringLiteral("print")).isEmpty());
    journal.stop();
}

// A job is drawn on the paper of its queue, within the margins the queue cannot print in.
TEST(PrintServerPaper, AJobIsDrawnOnItsQueuesPaper) {
    qunsetenv("KESTROW_PRINT");
    CupsServer server;
    ASSERT_TRUE(server.started());
    struct Paper {
        QString queue;
        QString pageSize;  // the queue's default
        QSizeF points;     // the sheet
    } papers[] = {{QStringLiteral("a4"), QStringLiteral("A4"), {595.28, 841.89}},
                  {QStringLiteral("letter"), QStringLiteral("Letter"), {612, 792}}};
    ScopedDialogs dialogs;
    for (const Paper& paper : papers) {
        SCOPED_TRACE(paper.queue.toStdString());
        ASSERT_TRUE(server.addDefaultQueue(paper.queue));
        ASSERT_TRUE(server.setPageSize(paper.queue, paper.pageSize));
        ASSERT_TRUE(printerReady());
        Printer& p = printer();
        p.setScaleMode(Printer::Pixels);
        // The queue's printable area: a quarter inch in from each edge, at 600 pixels an inch
        // (to the point).
        EXPECT_NEAR(p.ScaleWidth(), (paper.points.width() - 36) / 72 * 600, 600 / 72);
        EXPECT_NEAR(p.ScaleHeight(), (paper.points.height() - 36) / 72 * 600, 600 / 72);
        p.Print(QStringLiteral("On its paper"));
        ASSERT_TRUE(p.EndDoc());
        ASSERT_TRUE(server.waitUntilIdle());
        const QSizeF sheet = testsupport::pdfPageSize(server.output(paper.queue));
        EXPECT_NEAR(sheet.width(), paper.points.width(), 1);
        EXPECT_NEAR(sheet.height(), paper.points.height(), 1);
    }
}

// The server lists its queues in a printcap of its own: the machine's, which the desktop's print
// dialogs read, stays as it was.
TEST(PrintServerAlone, ListsItsQueuesInAPrintcapOfItsOwn) {
    const QString machines = QStringLiteral("/run/cups/printcap");
    auto state = [&] {
        const QFileInfo f(machines);
        return f.exists() ? QStringLiteral("%1 bytes, changed %2")
                                .arg(f.size())
                                .arg(f.lastModified().toString(Qt::ISODateWithMs))
                          : QStringLiteral("none");
    };
    const QString before = state();
    {
        CupsServer server;
        ASSERT_TRUE(server.started());
        ASSERT_TRUE(server.addQueue(QStringLiteral("ownqueue")));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                QFile f(server.printcap());
                return f.open(QIODevice::ReadOnly) && f.readAll().contains("\nownqueue|");
            },
            10000))
            << server.printcap().toStdString() << " does not list the queue";
    }
    EXPECT_EQ(state(), before) << machines.toStdString();
}

}  // namespace

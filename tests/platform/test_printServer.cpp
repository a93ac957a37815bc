// The real printer device against a real print server that the test starts itself: each job
// goes to the default printer of the moment it starts, a queue that refuses jobs is reported as
// a failed print, and with no printer the user is told so. A server that does not answer in
// time makes a failed print, never a hung program nor a job sent elsewhere.
#include <QFileInfo>
#include <QTest>
#include <cups/cups.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <vector>

#include "platform/Printer.h"
#include "support/CupsServer.h"
#include "support/JournalFile.h"
#include "support/ScriptedDialogs.h"
#include "support/SilentPrintServer.h"
#include "support/TestEnv.h"

using testsupport::CupsServer;
using testsupport::JournalFile;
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

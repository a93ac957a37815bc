// The real printer device against a real print server that the test starts itself: each job
// goes to the default printer of the moment it starts, a queue that refuses jobs is reported as
// a failed print, and with no printer the user is told so.
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <vector>

#include "platform/Printer.h"
#include "support/CupsServer.h"
#include "support/JournalFile.h"
#include "support/ScriptedDialogs.h"

using testsupport::CupsServer;
using testsupport::JournalFile;
using testsupport::ScopedDialogs;

namespace {

bool nothing(CupsServer&) { return true; }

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
        if (!printerReady())
            return false;
        Printer& p = printer();
        p.setScaleMode(Printer::Pixels);
        p.setFace(QStringLiteral("Arial"), false, 14);
        p.Print(step.text);
        EXPECT_TRUE(step.during(server_));
        return p.EndDoc();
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

}  // namespace

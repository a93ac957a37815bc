// Printing the tracking log, all of it or the selected part, on a recording printer.
#include <QAction>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "TeacherFixture.h"
#include "menu/frmLog.h"
#include "platform/Mouse.h"
#include "platform/Printer.h"
#include "support/CupsServer.h"
#include "support/Press.h"
#include "support/RecordingPrinter.h"
#include "support/SilentPrintServer.h"

using testsupport::choose;

using teachertest::logFile;
using teachertest::TeacherTest;
using testsupport::showWindow;
using Op = testsupport::RecordingPrinter::Op;

namespace {

const QString kLog = QStringLiteral(
    "Kestrow Readers - Log File\r\n\r\n=====\r\nLog for Anna\r\n9:00 am.  Reading  2 mins\r\n=====\r\n"
    "Log for Bob\r\n10:00 am.  Writing  3 mins\r\n");

class LogPrintTest : public TeacherTest {
protected:
    // Runs the shared teacher setup first, then writes a user list of Anna and Bob and turns
    // tracking on, so every test here starts with a log viewer that has users and tracking.
    void SetUp() override {
        TeacherTest::SetUp();
        dir.write(QStringLiteral("USERS.DAT"), teachertest::usersFile({"Anna", "Bob"}));
        GlobalSettings.TrackingOn = 1;
    }
    // Writes LOG.DAT before showing the window, because the viewer reads the file when it is
    // shown; a log written afterwards would not appear in the box.
    frmLog* openLog(const QString& log) {
        dir.write(QStringLiteral("LOG.DAT"), logFile(log));
        return showWindow<frmLog>();
    }
    // Selects from the start of `from` to the end of `to` in the box's plain text. The cursor is
    // first moved to the start, then moved with KeepAnchor so the start stays as the anchor. For
    // example, "Log for Anna" to "2 mins" covers two whole lines of kLog.
    void select(frmLog* l, const QString& from, const QString& to) {
        const QString box = l->txtlog->toPlainText();
        QTextCursor c = l->txtlog->textCursor();
        c.setPosition(int(box.indexOf(from)));
        c.setPosition(int(box.indexOf(to) + to.size()), QTextCursor::KeepAnchor);
        l->txtlog->setTextCursor(c);
    }
};

TEST_F(LogPrintTest, PrintAllPutsTheHeaderThenEveryLineIndented) {
    testsupport::ScopedPrinter printer(600, 4760, 6800);
    frmLog* l = openLog(kLog);
    // The first print goes through the menu action directly. The mouse pointer must be back to the
    // default afterwards, however the print ended.
    l->mnuPrintall->trigger();
    EXPECT_EQ(mouse::pointer(), mouse::Default);
    ASSERT_EQ(printer.documents().size(), 1u);
    const auto t = printer.documents()[0].texts();
    const QStringList pieces = kLog.split("\r\n");  // the last piece, after the last line end, is empty
    // kLog splits into 9 pieces: the title line, a blank, "=====", Anna's two lines, "=====",
    // Bob's two lines and the final empty piece. Each piece is one text, and the header comes
    // before them, so there are 10 texts in all.
    ASSERT_EQ(t.size(), size_t(1 + pieces.size()));

    const Op& header = t[0];
    EXPECT_EQ(header.text.trimmed(), "Kestrow Readers");
    EXPECT_EQ(header.fontName, "Arial");
    EXPECT_DOUBLE_EQ(header.fontSize, 8);
    EXPECT_DOUBLE_EQ(header.y, 0);
    // The printer is switched to pixels and to the header's font, so that TextHeight and TextWidth
    // measure in the same units and font as the recorded header.
    printer.setScaleMode(Printer::Pixels);  // what was recorded is in printer pixels
    printer.setFontName("Arial");
    printer.setFontSize(8);
    const double headerLine = printer.TextHeight("K");
    const double blank = printer.TextWidth(" ");
    // These two checks hold the header's padded width between ScaleWidth minus two blanks and
    // ScaleWidth minus one blank. The 1e-6 allows for rounding.
    EXPECT_GT(printer.TextWidth(header.text), printer.ScaleWidth() - 2 * blank - 1e-6);
    EXPECT_LE(printer.TextWidth(header.text), printer.ScaleWidth() - blank + 1e-6);

    printer.setFontName("Courier New");
    printer.setFontSize(12);
    const double line = printer.TextHeight("K");
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const Op& o = t[size_t(i + 1)];
        SCOPED_TRACE(pieces[i].toStdString());
        // Every piece of the log is printed after a six-space indent, including the empty ones.
        EXPECT_EQ(o.text, "      " + pieces[i]);
        EXPECT_EQ(o.fontName, "Courier New");
        EXPECT_DOUBLE_EQ(o.fontSize, 12);
        EXPECT_DOUBLE_EQ(o.x, 0);
        // Two empty lines below the header, then a line each.
        EXPECT_NEAR(o.y, headerLine + (2 + i) * line, 1e-6);
    }
}

TEST_F(LogPrintTest, ALongLogRunsOnToNewPagesWithTheHeaderOnTheFirstOnly) {
    QString log = QStringLiteral("Kestrow Readers - Log File\r\n\r\n");
    for (int i = 1; i <= 150; ++i)
        log += QStringLiteral("9:%1 am.  Reading  1 mins\r\n").arg(i % 60, 2, 10, QChar(u'0'));
    testsupport::ScopedPrinter printer(300, 2380, 3400);
    frmLog* l = openLog(log);
    choose(l->mnuPrintall);
    ASSERT_EQ(printer.documents().size(), 1u);
    const auto& doc = printer.documents()[0];
    const auto t = doc.texts();
    // The title, a blank, 150 entries and the empty piece after the last line end make 153 pieces,
    // plus the header.
    ASSERT_EQ(t.size(), size_t(1 + 152 + 1));
    printer.setScaleMode(Printer::Pixels);
    printer.setFontName("Courier New");
    printer.setFontSize(12);
    const double line = printer.TextHeight("K");
    EXPECT_GE(doc.pages, 2);
    int headers = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        headers += t[i].text.trimmed() == "Kestrow Readers";
        // The bottom of every line, its y plus one Courier New 12 line, must not pass 3400, the
        // third number given to this printer.
        EXPECT_LE(t[i].y + line, 3400 + 1e-6) << i;
        // Pages only ever advance by one, and the first text on a new page sits at y 0.
        if (i > 0 && t[i].page != t[i - 1].page) {
            EXPECT_EQ(t[i].page, t[i - 1].page + 1);
            EXPECT_DOUBLE_EQ(t[i].y, 0) << "a new page starts at the top";
        }
    }
    EXPECT_EQ(headers, 1);
    // The last text is on the last page, so no empty page is counted after it.
    EXPECT_EQ(t.back().page, doc.pages);
}

TEST_F(LogPrintTest, PrintSelectionPrintsOnlyTheSelectedLinesOrWarns) {
    testsupport::ScopedPrinter printer;
    frmLog* l = openLog(kLog);
    // The OK answer is queued before the action, so the "No text selected" box it raises is
    // dismissed.
    boxes.answer(mb::OK);
    l->mnuPrintsel->trigger();
    EXPECT_TRUE(printer.documents().empty());
    auto shown = boxes.msgBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "No text selected");

    select(l, "Log for Anna", "2 mins");
    l->mnuPrintsel->trigger();
    ASSERT_EQ(printer.documents().size(), 1u);
    std::vector<QString> lines = printer.documents()[0].lines();
    // Only the two selected lines are printed. They follow lines()[0], which is not checked here.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "      Log for Anna");
    EXPECT_EQ(lines[2], "      9:00 am.  Reading  2 mins");
}

TEST_F(LogPrintTest, NoPrinterIsToldAndNothingPrints) {
    testsupport::ScopedPrinter printer;
    printer.setAvailable(false);
    frmLog* l = openLog(kLog);
    boxes.answer(mb::OK);
    choose(l->mnuPrintall);
    EXPECT_TRUE(printer.documents().empty());
    // With no printer available, not even an empty page is started.
    EXPECT_EQ(printer.pageCount(), 0);
    const auto shown = boxes.msgBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "No printer");
    EXPECT_EQ(mouse::pointer(), mouse::Default);
}

// The real printer device on a print server that takes the connection and never answers: the
// print fails within our wait with the print-failure message, and the window goes on.
TEST_F(LogPrintTest, APrintServerThatNeverAnswersIsAFailedPrintAndTheWindowGoesOn) {
    frmLog* l = openLog(kLog);
    testsupport::SilentPrintServer server;
    ASSERT_TRUE(server.started());
    testsupport::expectFailedPrintWithinTheWait(boxes, [&] { choose(l->mnuPrintall); });
    EXPECT_EQ(mouse::pointer(), mouse::Default);
    // The failed print is journaled with the word "failed" and a 0.
    EXPECT_EQ(journalOf("print"), QStringList{"print\tfailed\t0"});
    // The recording printer is set up only after the failure. The first print therefore went to
    // the real device, and this second print proves the window still prints afterwards.
    testsupport::ScopedPrinter printer;
    choose(l->mnuPrintall);
    EXPECT_EQ(printer.documents().size(), 1u);
}

// The log on the real printer device, with the print server behind a relay that lags, and hangs
// or trickles at each request in turn: the viewer waits no longer than the limits, and the
// outcome is journaled and said.
class LogPrintUnderLag : public LogPrintTest, public ::testing::WithParamInterface<testsupport::LagCase> {};

TEST_P(LogPrintUnderLag, TheLogEndsWithinTheLimits) {
    testsupport::CupsServer server;
    ASSERT_TRUE(server.started());
    ASSERT_TRUE(server.addDefaultQueue(QStringLiteral("classroom")));
    frmLog* l = openLog(kLog);
    testsupport::ShortPrintWaits waits;
    // A first print runs before any lag is set up. It must reach the "classroom" queue and be
    // journaled once, and this is the entry expectPrintUnderLag is given to compare against.
    choose(l->mnuPrintall);
    ASSERT_EQ(journalOf("print"), QStringList{"print\tclassroom\t1"});
    testsupport::expectPrintUnderLag(
        server, QStringLiteral("classroom"), GetParam(), boxes, [&] { return journalOf("print"); }, 1,
        [&] { choose(l->mnuPrintall); });
    EXPECT_EQ(mouse::pointer(), mouse::Default);
    // The printed text is checked only for the ending where the print got through. "Log for Bob"
    // is the last entry in kLog, so finding it means the whole log reached the server.
    if (GetParam().ending == testsupport::LagCase::Printed) {
        EXPECT_TRUE(server.printedText(QStringLiteral("classroom")).contains("Log for Bob"));
    }
}

// Each instance is named by its lag case's name field.
INSTANTIATE_TEST_SUITE_P(EachRequest, LogPrintUnderLag, ::testing::ValuesIn(testsupport::kLagCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The tracking window: the log shown and edited in the box, tracking on and off, finding a
// user's part, the clipboard items, and what OK writes (or keeps) in LOG.DAT and GLOBSET.DAT.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include "TeacherFixture.h"
#include "core/Catalogue.h"
#include "menu/LogView.h"
#include "menu/frmLog.h"
#include "platform/Controls.h"
#include "support/Press.h"

using testsupport::choose;
using testsupport::click;
using testsupport::pullDown;

using teachertest::logFile;
using teachertest::NamePicker;
using teachertest::settle;
using teachertest::TeacherTest;
using testsupport::showWindow;

namespace {

// The log every test starts from. Anna's section comes before Ann's, so finding Ann must pass over
// a heading that only begins with "Ann", and a lower-case "ann" section follows. The box shows
// each "\r\n" as one line break, which is why positions are taken from toPlainText while logText()
// is compared with kLog itself.
const QString kLog = QStringLiteral(
    "Kestrow Readers - Log File\r\n\r\n=====\r\nLog for Anna\r\n9:00 am.  Reading  2 mins\r\n=====\r\n"
    "Log for Ann\r\n10:00 am.  Writing  3 mins\r\n=====\r\nLog for ann\r\n");

class LogTest : public TeacherTest {
protected:
    // Each test starts with four users, the log above, and tracking on in memory only; the stored
    // settings keep the fixture's 0, so a test can tell whether OK wrote them.
    void SetUp() override {
        TeacherTest::SetUp();
        dir.write(QStringLiteral("USERS.DAT"), teachertest::usersFile({"Ann", "Anna", "Bob", "Teacher"}));
        dir.write(QStringLiteral("LOG.DAT"), logFile(kLog));
        GlobalSettings.TrackingOn = 1;
    }
    // A fresh window is shown on each call, so a test that opens it more than once unloads it in
    // between.
    frmLog* openLog() { return showWindow<frmLog>(); }
    // Positions count the box's plain text, where a line break is one character; the anchor stays
    // at from and the cursor ends at to.
    void select(frmLog* l, int from, int to) {
        QTextCursor c = l->txtlog->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        l->txtlog->setTextCursor(c);
    }
    // Returns the common state of the five menu headings and fails the test when they differ, so
    // one call checks both that they agree and whether they are on.
    static bool headingsEnabled(frmLog* l) {
        bool all = true, any = false;
        for (QMenu* m : {l->mnuPrint, l->mnuFindHead, l->mnuEdit, l->mnuRestoreHead, l->mnuClearHead}) {
            all = all && m->menuAction()->isEnabled();
            any = any || m->menuAction()->isEnabled();
        }
        EXPECT_EQ(all, any) << "the five headings go together";
        return all;
    }
};

}  // namespace

TEST_F(LogTest, LoadingShowsTheLogAndTheTrackingSetting) {
    // Only 1 counts as on: 2 shows the log hidden and the off option set, just as 0 does.
    for (int16_t tracking : {int16_t(1), int16_t(0), int16_t(2)}) {
        GlobalSettings.TrackingOn = tracking;
        frmLog* l = openLog();
        EXPECT_EQ(l->caption(), QStringLiteral("Tracking"));
        EXPECT_EQ(l->logText(), kLog);
        EXPECT_EQ(l->optEnable->Value() != 0, tracking == 1);
        EXPECT_EQ(l->optDisable->Value() != 0, tracking != 1);
        EXPECT_EQ(l->txtlog->isVisible(), tracking == 1);
        EXPECT_EQ(headingsEnabled(l), tracking == 1);
        EXPECT_TRUE(l->Label2->text().startsWith("When tracking is ENABLED, a log (shown above)"));
        // A log of this size opens without any message box.
        EXPECT_TRUE(boxes.calls().empty());
        l->Unload();
    }
}

TEST_F(LogTest, ALogNearTheLimitAsksForSomeToBeDeleted) {
    // 25000 is the edge, counting the header: a log of exactly that length opens quietly, one
    // character more brings the note.
    for (int length : {25000, 25001}) {
        const QString log = LogHeader() + QString(length - LogHeader().size(), u'x');
        dir.write(QStringLiteral("LOG.DAT"), logFile(log));
        if (length > 25000)
            boxes.answer(mb::OK);
        frmLog* l = openLog();
        ASSERT_EQ(boxes.msgBoxes().size(), length > 25000 ? 1u : 0u) << length;
        if (length > 25000) {
            EXPECT_EQ(boxes.msgBoxes()[0].title, QStringLiteral("Log too long"));
            EXPECT_EQ(boxes.msgBoxes()[0].text,
                      QStringLiteral("The amount of text in the log is near the limit.\r\n\r\nPlease delete some of it."));
            EXPECT_EQ(boxes.msgBoxes()[0].style, mb::OKOnly + mb::Information);
        }
        l->Unload();
        boxes.clear();
    }
}

TEST_F(LogTest, ClearRestoreAndOk) {
    frmLog* l = openLog();
    // Clearing leaves only the header; restoring brings back the log as it was loaded.
    choose(l->mnuClear);
    EXPECT_EQ(l->logText(), QStringLiteral("Kestrow Readers - Log File\r\n\r\n"));
    choose(l->mnuRestore);
    EXPECT_EQ(l->logText(), kLog);
    EXPECT_EQ(storedLog(), kLog) << "nothing is written before OK";
    choose(l->mnuClear);
    click(l->cmdOK);
    EXPECT_TRUE(l->isUnloaded());
    EXPECT_EQ(storedLog(), QStringLiteral("Kestrow Readers - Log File\r\n\r\n"));
    // The file holds the header alone, in the form logFile gives it, so the cleared sessions are
    // gone from disk too.
    EXPECT_EQ(dir.read(QStringLiteral("LOG.DAT")), logFile(LogHeader())) << "no cleared session stays on disk";
    EXPECT_EQ(LogText, LogHeader());
    EXPECT_EQ(storedGlobal().TrackingOn, 1);
}

TEST_F(LogTest, SwitchingTrackingOffHidesTheLogButOkStillSavesIt) {
    frmLog* l = openLog();
    // The first seven characters are removed while the log is shown, to see the edit survive
    // hiding and showing.
    select(l, 0, 7);
    l->txtlog->textCursor().removeSelectedText();
    l->optDisable->click();
    EXPECT_FALSE(l->txtlog->isVisible());
    EXPECT_FALSE(headingsEnabled(l));
    EXPECT_EQ(GlobalSettings.TrackingOn, 1) << "only OK changes the setting";
    l->optEnable->click();
    EXPECT_TRUE(l->txtlog->isVisible());
    EXPECT_EQ(l->logText(), kLog.mid(7)) << "the edited text comes back unchanged";
    l->optDisable->click();
    click(l->cmdOK);
    // OK writes both the switch to off and the edited text, though the box was hidden when it was
    // clicked.
    EXPECT_EQ(storedGlobal().TrackingOn, 0);
    EXPECT_EQ(storedLog(), kLog.mid(7));
}

TEST_F(LogTest, FindingAUsersPart) {
    // The current user is set apart from any name searched for, to check that finding leaves it
    // unchanged.
    gUserName = QStringLiteral("Teacher");
    frmLog* l = openLog();
    const QString box = l->txtlog->toPlainText();
    {
        NamePicker ann(QStringLiteral("Ann"));
        choose(l->mnuFind);
        settle();
        EXPECT_EQ(ann.requests, QStringList({"Find which name?"}));
    }
    // Ann's own heading, not Anna's, which comes first and begins with the same letters.
    EXPECT_EQ(l->txtlog->textCursor().position(), box.indexOf(QStringLiteral("Log for Ann\n")));
    // Finding only moves the cursor to the heading; it selects nothing.
    EXPECT_FALSE(l->txtlog->textCursor().hasSelection());
    EXPECT_EQ(gUserName, QStringLiteral("Teacher"));

    {
        NamePicker anna(QStringLiteral("Anna"));
        choose(l->mnuFind);
        settle();
    }
    EXPECT_EQ(l->txtlog->textCursor().position(), box.indexOf(QStringLiteral("Log for Anna")));

    // Bob is a user with no section, so the "Not found" box comes; its answer is queued first.
    boxes.answer(mb::OK);
    {
        NamePicker bob(QStringLiteral("Bob"));
        choose(l->mnuFind);
        settle();
    }
    ASSERT_EQ(boxes.msgBoxes().size(), 1u);
    EXPECT_EQ(boxes.msgBoxes()[0].title, QStringLiteral("Not found"));
    EXPECT_EQ(boxes.msgBoxes()[0].text, QStringLiteral("No log entries can be found for this user."));
    EXPECT_EQ(boxes.msgBoxes()[0].style, mb::OKOnly + mb::Information);
}

TEST_F(LogTest, ClipboardItems) {
    frmLog* l = openLog();
    // With the clipboard emptied, Paste starts disabled when the Edit menu is pulled down.
    QApplication::clipboard()->clear();
    pullDown(l->mnuEdit);
    EXPECT_FALSE(l->mnuPaste->isEnabled());

    // Copy and Cut with nothing selected each bring one box and leave the text as it was.
    boxes.answer(mb::OK).answer(mb::OK);
    choose(l->mnuCopy);
    choose(l->mnuCut);
    ASSERT_EQ(boxes.msgBoxes().size(), 2u);
    EXPECT_EQ(boxes.msgBoxes()[0].title, QStringLiteral("No text selected"));
    EXPECT_TRUE(boxes.msgBoxes()[0].text.startsWith("There is no selected text!\r\n\r\nUse the mouse"));
    EXPECT_EQ(l->logText(), kLog);

    const int start = int(l->txtlog->toPlainText().indexOf(QStringLiteral("=====")));
    // In the box the heading and its line end take 19 characters (6 for "=====\n", 13 for "Log for
    // Anna\n"); on the clipboard the line ends come back as "\r\n".
    select(l, start, start + 19);  // "=====\nLog for Anna\n"
    choose(l->mnuCopy);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("=====\r\nLog for Anna\r\n"));
    pullDown(l->mnuEdit);
    EXPECT_TRUE(l->mnuPaste->isEnabled());
    choose(l->mnuCut);
    EXPECT_EQ(l->logText(), QString(kLog).remove(QStringLiteral("=====\r\nLog for Anna\r\n")));
    // The cut text is pasted at the very end of the log.
    QTextCursor c = l->txtlog->textCursor();
    c.movePosition(QTextCursor::End);
    l->txtlog->setTextCursor(c);
    choose(l->mnuPaste);
    EXPECT_EQ(l->logText(), QString(kLog).remove(QStringLiteral("=====\r\nLog for Anna\r\n")) +
                                QStringLiteral("=====\r\nLog for Anna\r\n"));
}

TEST_F(LogTest, AnUnreadableLogIsNeitherShownNorOverwritten) {
    // A folder named LOG.DAT stands where the file was, so the log cannot be opened.
    QFile::remove(dir.file(QStringLiteral("LOG.DAT")));
    QDir().mkpath(dir.file(QStringLiteral("LOG.DAT/inside")));
    boxes.answer(mb::OK);
    frmLog* l = openLog();
    ASSERT_EQ(boxes.msgBoxes().size(), 1u);
    EXPECT_EQ(boxes.msgBoxes()[0].title, QStringLiteral("Log error"));
    EXPECT_EQ(boxes.msgBoxes()[0].text,
              "It was not possible to open the log file\r\n" + MakeFilePath(gProgramRoot, QStringLiteral("LOG.DAT")));
    // The tracking option is still shown set (-1) while the log itself stays hidden.
    EXPECT_EQ(l->optEnable->Value(), -1) << "the setting is still shown";
    EXPECT_FALSE(l->txtlog->isVisible());
    EXPECT_FALSE(headingsEnabled(l));
    click(l->cmdOK);
    EXPECT_TRUE(l->isUnloaded());
    // OK still writes the setting (1 from memory) but makes no try at the log, as a failed write
    // would bring a second box.
    EXPECT_EQ(boxes.msgBoxes().size(), 1u) << "no attempt to write the log";
    EXPECT_EQ(storedGlobal().TrackingOn, 1);
}

// Text pasted or typed past what LOG.DAT holds: the teacher is told that it is too long and by how
// much, and the text stays on screen to be shortened.
TEST_F(LogTest, ALogTooLongToWriteStaysOnScreen) {
    // Two ways past the limit: 33000 characters pasted onto the short log, or two letters typed
    // onto a log that is already LogCapacity long.
    enum How { Pasted, Typed };
    for (const How how : {Pasted, Typed}) {
        SCOPED_TRACE(how == Pasted ? "pasted" : "typed");
        // Typed: a log already as long as it may be, and two letters more.
        const QString loaded = how == Pasted ? kLog : LogHeader() + QString(LogCapacity - LogHeader().size(), u'x');
        dir.write(QStringLiteral("LOG.DAT"), logFile(loaded));
        // At LogCapacity the log is past 25000, so opening it brings the near-the-limit note
        // first.
        if (how == Typed)
            boxes.answer(mb::OK);  // the near-the-limit note on opening
        frmLog* l = openLog();
        l->txtlog->setFocus();
        l->txtlog->moveCursor(QTextCursor::End);
        if (how == Pasted) {
            QApplication::clipboard()->setText(QString(33000, u'x'));
            QTest::keyClick(l->txtlog, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(l->txtlog, QStringLiteral("ab"));
        }
        const QString edited = l->logText();
        // The counts hold the line ends as two characters each, as logText gives them.
        ASSERT_EQ(edited.size(), how == Pasted ? kLog.size() + 33000 : LogCapacity + 2);
        boxes.clear();
        boxes.answer(mb::OK);
        // Switching tracking off before OK shows that the refusal keeps the setting unsaved too.
        click(l->optDisable);
        click(l->cmdOK);
        ASSERT_EQ(boxes.msgBoxes().size(), 1u);
        EXPECT_EQ(boxes.msgBoxes()[0].title, QStringLiteral("Log too long"));
        // How far over is the edited length less LogCapacity: typed, LogCapacity + 2 less
        // LogCapacity gives 2.
        const QString over = how == Pasted ? QString::number(kLog.size() + 33000 - LogCapacity) + " characters"
                                           : QStringLiteral("2 characters");
        EXPECT_EQ(boxes.msgBoxes()[0].text,
                  "The text in the log is too long to be saved.\r\n\r\nThe log can hold at most 32,765 characters, "
                  "each line break counting as two.  This text is " +
                      over + " too long.\r\n\r\nPlease delete some of it, then click OK again.");
        EXPECT_FALSE(l->isUnloaded());
        // A refused OK writes nothing: the stored log, the stored setting and the setting in
        // memory all stay as they were.
        EXPECT_EQ(storedLog(), loaded);
        EXPECT_EQ(storedGlobal().TrackingOn, 0) << "untouched: as the fixture wrote it";
        EXPECT_EQ(GlobalSettings.TrackingOn, 1);
        // Tracking is still switched off on screen, which hides the log and its menus: the teacher
        // switches it back on to see the edits again and undo them.
        EXPECT_FALSE(headingsEnabled(l));
        click(l->optEnable);
        EXPECT_TRUE(l->txtlog->isVisible());
        EXPECT_EQ(l->logText(), edited) << "the text is kept";
        choose(l->mnuRestore);
        // Restore still holds the log as first loaded, not the text that was refused.
        EXPECT_EQ(l->logText(), loaded) << "undo still goes back to the log as loaded";
        l->Unload();
        boxes.clear();
    }
}

TEST_F(LogTest, LayoutAndMenus) {
    frmLog* l = openLog();
    // The expected places are given in twips and turned into pixels here, allowing one pixel
    // either way for rounding.
    const int tx = screen::twipsPerPixelX(), ty = screen::twipsPerPixelY();
    const QRect r = l->txtlog->geometry();
    EXPECT_NEAR(r.left(), 2280.0 / tx, 1);
    EXPECT_NEAR(r.top(), 120.0 / ty, 1);
    EXPECT_NEAR(r.width(), 7140.0 / tx, 1);
    EXPECT_NEAR(r.height(), 4335.0 / ty, 1);
    EXPECT_NEAR(l->optDisable->geometry().top(), 840.0 / ty, 1) << "relative to its frame";
    EXPECT_NEAR(l->txtlog->font().pointSizeF(), 9, 0.01);
    EXPECT_TRUE(l->cmdOK->font().bold());
    EXPECT_EQ(l->mnuCut->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
    EXPECT_EQ(l->mnuPrintall->text(), QStringLiteral("Print &all"));
    // The top "Menu" heading stays disabled.
    EXPECT_FALSE(l->mnuMenu->isEnabled());
}

// The teacher options screen: the road from the main menu and back, the password kept until
// the screen closes, the activity line of each visit, and the screens it opens over itself.
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "TeacherFixture.h"
#include "core/Password.h"
#include "core/Session.h"
#include "core/frmPass.h"
#include "menu/frmLog.h"
#include "menu/frmSettings.h"
#include "menu/frmUsers.h"
#include "platform/Controls.h"
#include "platform/GraphicalButton.h"
#include "platform/Help.h"
#include "platform/Lang.h"
#include "support/Press.h"

using testsupport::choose;
using testsupport::click;

using teachertest::findForm;
using teachertest::settle;
using teachertest::TeacherTest;
using teachertest::WhenShown;

namespace {

// Types keys into the password dialog in edit mode: text (after clearing the box) then Enter,
// or Esc when text is null.
struct PasswordTyping {
    // The watcher fires each time a frmPass form is shown, so one PasswordTyping object handles
    // every showing of the dialog while it is alive. The lambda captures this and the typed
    // pointer, so both must stay valid until the dialog has been dealt with. The tests ensure this
    // by keeping the object in scope across click and settle.
    explicit PasswordTyping(const char* typed)
        : watcher(QStringLiteral("frmPass"), [this, typed](Form* f) {
              auto* p = static_cast<frmPass*>(f);
              // Records the box's contents before any key is pressed, so shownText holds what the
              // dialog was prefilled with, with one entry per showing.
              shownText << p->Text1->Text();
              if (!typed) {
                  QTest::keyClick(p->Text1, Qt::Key_Escape);
                  return;
              }
              // Moves the cursor to the end first so that each Backspace removes a character until
              // the box is empty, whatever text it was prefilled with.
              QTest::keyClick(p->Text1, Qt::Key_End);
              while (!p->Text1->Text().isEmpty())
                  QTest::keyClick(p->Text1, Qt::Key_Backspace);
              // The typed bytes go through the same key handling as a user's keys, so any
              // filtering the box does (such as dropping the "-", " " and "!" of "a-b c!")
              // applies.
              QTest::keyClicks(p->Text1, QString::fromLatin1(typed));
              QTest::keyClick(p->Text1, Qt::Key_Return);
          }) {}
    // One string per showing of the dialog, in order. It is declared before watcher, so it is
    // built before the callback can fire and destroyed after it.
    QStringList shownText;
    WhenShown watcher;
};

}  // namespace

// Opening the options screen unloads the menu, sets the TeacherOptions activity and hands the main
// frame the screen's own menu bar. Going back, by button or by menu item, reloads the menu, clears
// the activity and appends one activity-log line per visit.
TEST_F(TeacherTest, FromTheMenuAndBackAgain) {
    frmOption* o = openOptions();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(gActivity, activity::TeacherOptions);
    EXPECT_EQ(frmKest::instance()->caption(), QStringLiteral("Kestrow"));
    EXPECT_EQ(shownMenu(), nullptr);  // the menu was unloaded
    EXPECT_EQ(o->caption(), QStringLiteral("Options"));
    EXPECT_EQ(frmKest::instance()->menuBarInUse(), o->menuBar());
    EXPECT_EQ(o->Label5->text(),
              QStringLiteral("This screen is intended for use by teachers.\r\nA password may be set to prevent "
                             "unauthorised access."));
    EXPECT_EQ(mouse::pointer(), mouse::Default);

    // Clicking cmdMenu leaves the screen. The checks below read the shared state that the return
    // to the menu must restore.
    click(o->cmdMenu);
    settle();
    EXPECT_TRUE(o == nullptr || findForm(QStringLiteral("frmOption")) == nullptr);
    EXPECT_NE(shownMenu(), nullptr);
    EXPECT_EQ(gActivity, activity::None);
    EXPECT_EQ(frmKest::instance()->caption(), QStringLiteral("Kestrow Menu"));
    // The log line for a visit has three leading spaces and a CRLF ending. It is written when the
    // visit ends, not when it starts.
    EXPECT_EQ(gActivityLog, QStringLiteral("   Teacher options\r\n"));

    // The File menu's item goes the same way; each visit adds its own line.
    click(shownMenu()->cmdTeacher);
    settle();
    frmOption* again = shownOptions();
    ASSERT_NE(again, nullptr);
    // The mnuMenu item has the same effect as cmdMenu. The log grows by a second identical line
    // instead of replacing the first.
    choose(again->mnuMenu);
    settle();
    EXPECT_NE(shownMenu(), nullptr);
    EXPECT_EQ(gActivityLog, QStringLiteral("   Teacher options\r\n   Teacher options\r\n"));
}

// Each case sets a stored clear password, runs the dialog once per entry in edits, and then closes
// the screen. For example, {"", {"ONE", "two"}} shows "" the first time and "ONE" the second time,
// and stores "TWO". {"SECRET", {"SECRET"}} changes nothing, so nothing is written.
TEST_F(TeacherTest, ThePasswordIsStoredOnceWhenTheScreenClosesAndOnlyWhenChanged) {
    struct Case {
        const char* stored;
        std::vector<const char*> edits;  // nullptr: Esc
        bool written;
        const char* result;  // the clear password stored afterwards
    } cases[] = {
        {"SECRET", {}, false, "SECRET"},
        {"SECRET", {nullptr}, false, "SECRET"},
        {"SECRET", {"SECRET"}, false, "SECRET"},
        {"", {"abc12"}, true, "ABC12"},
        {"SECRET", {""}, true, ""},
        {"", {"ONE", "two"}, true, "TWO"},
        {"", {"a-b c!"}, true, "ABC"},  // only letters and digits reach the box
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh state, so that a file written by one case cannot be
        // counted as written by the next.
        closeAllWindowsAndReset();
        applyCatalogue();
        gUserName = QStringLiteral("Teacher");
        // The clear password of the case goes into the settings in scrambled form, and opening the
        // screen must recover it into gOldPassword.
        GlobalSettings.Password.setText(ScramblePassword(QString::fromLatin1(c.stored), 8));
        // Sets the baseline that globalUntouched() is checked against, both before the screen
        // closes and after it.
        markGlobalOnDisk();
        frmOption* o = openOptions();
        ASSERT_NE(o, nullptr) << c.stored;
        EXPECT_EQ(gOldPassword, QString::fromLatin1(c.stored));
        QStringList shown;
        QString expectedShown = QString::fromLatin1(c.stored);
        QStringList expectedShownList;
        // expectedShown follows the text the dialog should open with. It starts as the stored
        // password, each accepted entry replaces it, and an Esc (null entry) leaves it as it was.
        for (const char* e : c.edits) {
            expectedShownList << expectedShown;
            PasswordTyping typing(e);
            click(o->cmdPass);
            settle();
            shown << typing.shownText;
            // Mirrors what the box keeps of the keys. For example, "a-b c!" becomes "A-B C!" in
            // upper case and then "ABC" after dropping everything but A-Z and 0-9.
            if (e)
                expectedShown = lang::UCase(QString::fromLatin1(e)).remove(QRegularExpression("[^A-Z0-9]"));
        }
        EXPECT_EQ(shown, expectedShownList) << "a second edit starts from the first one's text";
        EXPECT_TRUE(globalUntouched()) << "nothing is written before the screen closes";
        click(o->cmdMenu);
        settle();
        // The global file is written only when the final password differs from the stored one. An
        // Esc, or retyping the same password, leaves it untouched.
        EXPECT_EQ(!globalUntouched(), c.written) << c.stored;
        // Both the file and the in-memory password are compared after lang::Trim, so surrounding
        // spaces do not count.
        EXPECT_EQ(lang::Trim(ClearPassword(storedGlobal().Password)), QString::fromLatin1(c.result)) << c.stored;
        EXPECT_EQ(lang::Trim(CurrentPassword()), QString::fromLatin1(c.result));
    }
}

// A blank password is stored when the screen closes, and after that another user reaches the
// screen from the menu without a password prompt.
TEST_F(TeacherTest, AfterTheBlankPasswordNobodyIsAsked) {
    GlobalSettings.Password.setText(ScramblePassword(QStringLiteral("SECRET"), 8));
    gUserName = QStringLiteral("Teacher");
    frmOption* o = openOptions();
    ASSERT_NE(o, nullptr);
    PasswordTyping typing("");
    click(o->cmdPass);
    settle();
    click(o->cmdMenu);
    settle();
    gUserName = QStringLiteral("Ann");
    // If a password dialog does appear, this watcher aborts it so the test cannot hang, and
    // count() reports that it appeared.
    WhenShown pass(QStringLiteral("frmPass"), [](Form* f) { click(static_cast<frmPass*>(f)->cmdAbort); });
    click(shownMenu()->cmdTeacher);
    settle();
    EXPECT_EQ(pass.count(), 0);
    EXPECT_NE(shownOptions(), nullptr);
}

namespace {

// The teacher's options screen open with tracking on, and NEWPW chosen as the new password.
class NewPasswordTest : public TeacherTest {
protected:
    // Tracking is switched on so the visit is written to LOG.DAT. Returns nullptr if the screen
    // did not open. NEWPW is only typed here, and it reaches the file only when the screen closes.
    frmOption* optionsWithNewPassword() {
        GlobalSettings.TrackingOn = 1;
        gUserName = QStringLiteral("Teacher");
        frmOption* o = openOptions();
        if (!o)
            return nullptr;
        // The typing helper must outlive the settle() below, which is where the dialog is shown
        // and answered.
        PasswordTyping typing("NEWPW");
        click(o->cmdPass);
        settle();
        return o;
    }
};

}  // namespace

// Exiting from this screen ends the program with status 0 by throwing ProgramEnded, and still
// stores the pending password and writes the session log with the visit line.
TEST_F(NewPasswordTest, ExitStillStoresThePasswordAndLogsTheVisitWithTheSession) {
    // A fixed session text is set so the log that is written comes from a known state.
    gSessionText = QStringLiteral("9:00 am, 10 December 2026.  ");
    frmOption* o = optionsWithNewPassword();
    ASSERT_NE(o, nullptr);
    // choose() must throw. If it returns, the program did not end and the test fails at once.
    try {
        choose(o->mnuExit);
        FAIL() << "the program did not end";
    } catch (const ProgramEnded& e) {
        EXPECT_EQ(e.status, 0);
    }
    EXPECT_EQ(ClearPassword(storedGlobal().Password), QStringLiteral("NEWPW"));
    const QString log = QString::fromLatin1(dir.read(QStringLiteral("LOG.DAT")));
    EXPECT_TRUE(log.contains(QStringLiteral("Log for Teacher"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("   Teacher options\r\n"))) << log.toStdString();
}

// The display has gone with the screen open and a new password chosen: the password is stored
// with the session, before any window is touched.
TEST_F(NewPasswordTest, ALostDisplayStillStoresThePasswordWithTheSession) {
    // WriteSessionBeforeWindows stands for the lost display: it must store NEWPW and the log
    // without any window being asked to close.
    ASSERT_NE(optionsWithNewPassword(), nullptr);
    WriteSessionBeforeWindows();
    EXPECT_EQ(ClearPassword(storedGlobal().Password), QStringLiteral("NEWPW"));
    const QString log = QString::fromLatin1(dir.read(QStringLiteral("LOG.DAT")));
    // Checks the order: the header line, a blank line, a line ending in the zero-minute session
    // time, and then the visit's line immediately after it.
    EXPECT_TRUE(log.contains(QRegularExpression(QStringLiteral("Log for Teacher\r\n\r\n[^\r]*Session time: 0 minutes\\."
                                                               "\r\n   Teacher options\r\n"))))
        << log.toStdString();
}

// Each screen opened from the options screen comes back to it: Settings by Cancel, Users by OK and
// the log by OK. The menu stays unloaded and the options screen stays visible throughout.
TEST_F(TeacherTest, TheScreensItOpensComeBackToIt) {
    frmOption* o = openOptions();
    ASSERT_NE(o, nullptr);

    click(o->cmdTeacher);
    settle();
    auto* settings = qobject_cast<frmSettings*>(activeChild());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(gActivity, activity::TeacherSettings);
    // While Settings is open the frame uses its menu bar, and on Cancel the options screen's menu
    // bar is restored.
    EXPECT_EQ(frmKest::instance()->menuBarInUse(), settings->menuBar());
    EXPECT_EQ(mouse::pointer(), mouse::Default);
    click(settings->cmdCancel);
    settle();
    EXPECT_EQ(activeChild(), o);
    EXPECT_EQ(frmKest::instance()->menuBarInUse(), o->menuBar());

    click(o->cmdUsers);
    settle();
    auto* users = qobject_cast<frmUsers*>(activeChild());
    ASSERT_NE(users, nullptr);
    click(users->cmdOK);
    settle();
    EXPECT_EQ(activeChild(), o);

    click(o->cmdTracking);
    settle();
    auto* log = qobject_cast<frmLog*>(activeChild());
    ASSERT_NE(log, nullptr);
    click(log->cmdOK);
    settle();
    EXPECT_EQ(activeChild(), o);
    EXPECT_EQ(shownMenu(), nullptr);
    EXPECT_TRUE(o->isVisible());
}

TEST_F(TeacherTest, OptionsLayoutAndHelp) {
    frmOption* o = openOptions();
    ASSERT_NE(o, nullptr);
    // Inside the frame the scale follows the client area; the controls stand at their design
    // rectangles times that scale.
    const int tx = screen::twipsPerPixelX(), ty = screen::twipsPerPixelY();
    // Positions are design twips scaled and divided by twips per pixel. For example, at scale 1
    // with 15 twips per pixel, the 480-twip left edge is 32 pixels.
    const QRect r = o->cmdTracking->geometry();
    EXPECT_NEAR(r.left(), 480 * gScaleX / tx, 1);
    EXPECT_NEAR(r.top(), 4800 * gScaleY / ty, 1);
    EXPECT_NEAR(r.width(), 2175 * gScaleX / tx, 1);
    EXPECT_NEAR(o->Label7->geometry().height(), 855 * gScaleY / ty, 1);
    // The label's design size of 13.5 points is scaled by gScale and never falls below 1 point.
    EXPECT_NEAR(o->Label5->font().pointSizeF(), std::max(1.0, 13.5 * gScale), 0.1);
    EXPECT_TRUE(o->cmdPass->font().bold());

    // The local help page carries the anchor that the screen's help item must jump to.
    dir.write(QStringLiteral("Reader.html"),
              QByteArray("<html><body><h1 id=\"topic-170\">Teacher options</h1></body></html>"));
    choose(o->mnuHelpLocal);
    settle();
    EXPECT_EQ(help::shownAnchor(), QStringLiteral("topic-170"));
    EXPECT_EQ(o->mnuHelpLocal->shortcut(), QKeySequence(Qt::Key_F1));
    // Closes the help window if one opened, so it does not stay behind after the test.
    if (QWidget* w = help::window())
        w->close();
}

TEST_F(TeacherTest, TheScreenBeneathHearsNoKeys) {
    frmOption* o = openOptions();
    ASSERT_NE(o, nullptr);
    // Covered, its buttons' access keys (Alt+P for the password) would still work: it is
    // switched off until the screen over it is gone.
    click(o->cmdUsers);
    settle();
    auto* users = qobject_cast<frmUsers*>(activeChild());
    ASSERT_NE(users, nullptr);
    // While Users covers the screen, the whole screen is disabled, so its button access keys
    // cannot fire underneath.
    EXPECT_FALSE(o->isEnabled());
    EXPECT_FALSE(o->cmdPass->isEnabled());
    EXPECT_TRUE(users->isEnabled());
    click(users->cmdOK);
    settle();
    EXPECT_TRUE(o->isEnabled());
    EXPECT_TRUE(o->cmdPass->isEnabled());

    // The same for the menu under the book choice, whose own buttons keep their settings.
    click(o->cmdMenu);
    settle();
    frmMenu* menu = shownMenu();
    ASSERT_NE(menu, nullptr);
    // readOn records the menu's own setting of the Read button, which re-enabling the menu must
    // restore rather than switch on.
    const bool readOn = menu->cmdRead->isEnabled();
    click(menu->cmdBook);
    settle();
    EXPECT_FALSE(menu->isEnabled());
    // The book-choice form is whatever child is active. Calling Unload() closes it directly,
    // without pressing any of its buttons.
    Form* choose = activeChild();
    ASSERT_NE(choose, nullptr);
    choose->Unload();
    settle();
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_EQ(menu->cmdRead->isEnabled(), readOn);
}

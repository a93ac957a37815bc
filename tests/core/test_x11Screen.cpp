// The programs on a real X server, with and without a window manager: who has the keys, pressed
// on the server's keyboard as a person presses them, the frame maximised at every start, and a
// logout while a print waits on a print server. The whole program runs on a virtual X server of
// its own (tests/CMakeLists.txt).
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <csignal>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "StartupFixture.h"
#include "core/Catalogue.h"
#include "platform/Printer.h"
#include "support/CupsServer.h"
#include "support/JournalFile.h"
#include "support/SilentPrintServer.h"
#include "support/StartedGlobals.h"
#include "support/XDisplay.h"

using startuptest::copySampleInstallation;
using testsupport::WindowManager;
using testsupport::XDisplay;

namespace {

// A real program on the test's X server, started in a copy of the sample installation.
class OnX11 : public ::testing::Test, protected testsupport::RealProgram {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.connected()) << "no X server: these tests run under xvfb-run";
        ASSERT_TRUE(testsupport::sampleInstallationIsBuilt());
        copySampleInstallation(inst);
    }
    void TearDown() override { endProgram(); }

    void start(const QString& name) {
        placeProgram(name, inst.path());
        QProcessEnvironment env = program.processEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        program.setProcessEnvironment(env);
        program.start();
        ASSERT_TRUE(program.waitForStarted(10000));
    }
    // The reading program at its main menu, the name asked at its start answered by keys.
    void startKestrowToTheMenu() {
        start(QStringLiteral("Kestrow"));
        ASSERT_TRUE(x.waitForFocus(QStringLiteral("What is your name?"))) << x.focusTitle().toStdString();
        x.press(Qt::Key_Down);
        x.press(Qt::Key_Return);
        ASSERT_TRUE(waitForLine(QStringLiteral("show\tfrmMenu"), 20000)) << journal().toStdString();
        ASSERT_TRUE(x.waitForKeysToStay(QStringLiteral("Kestrow Menu"))) << x.focusTitle().toStdString();
    }
    QString journal() const { return journalLines().join(u'\n'); }
    // A key that makes the program journal a line, the line.
    ::testing::AssertionResult answers(const QString& line) {
        if (waitForLine(line, 10000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no " << line.toStdString() << "; the keys are with \""
                                             << x.focusTitle().toStdString() << "\"\n"
                                             << journal().toStdString();
    }

    XDisplay x;
    testsupport::SettingsFolder inst;
};

class WithoutAWindowManager : public OnX11 {
protected:
    void SetUp() override {
        OnX11::SetUp();
        ASSERT_FALSE(x.windowManagerRuns());
    }
};

}  // namespace

// The teacher's word square opens with a notice that no window of the program opened: once it
// is closed, the square has the keys.
TEST_F(WithoutAWindowManager, TheSquaresStartNoticeLeavesTheKeysWithTheSquare) {
    start(QStringLiteral("kestsqrt"));
    ASSERT_TRUE(x.waitForFocus(QStringLiteral("Tavlorin generator"))) << x.focusTitle().toStdString();
    x.press(Qt::Key_Return);
    ASSERT_TRUE(answers(QStringLiteral("msgbox\tTavlorin generator")));
    EXPECT_TRUE(x.waitForFocus(QStringLiteral("Tavlorin Generator - ["))) << x.focusTitle().toStdString();
    // File > Open, the first item of the menu its access key opens, asks for a word list.
    x.press(Qt::Key_F, Qt::AltModifier);
    x.press(Qt::Key_Return);
    EXPECT_TRUE(answers(QStringLiteral("show\tfrmGetfile")));
}

// A modal window opened straight after another one closed (a name refused after the input box),
// then closed: its opener has the keys, access keys and menus included.
TEST_F(WithoutAWindowManager, ARefusalAfterTheInputBoxLeavesTheKeysWithItsOpener) {
    startKestrowToTheMenu();
    x.press(Qt::Key_O, Qt::AltModifier);  // Teacher options: no password is set
    ASSERT_TRUE(answers(QStringLiteral("show\tfrmOption")));
    x.press(Qt::Key_U, Qt::AltModifier);
    ASSERT_TRUE(answers(QStringLiteral("show\tfrmUsers")));
    // Add: past the two options and the list.
    for (int i = 0; i < 4; ++i)
        x.press(Qt::Key_Tab);
    x.press(Qt::Key_Space);
    ASSERT_TRUE(x.waitForFocus(QStringLiteral("New user"))) << x.focusTitle().toStdString();
    x.type(QStringLiteral("Ann"));
    x.press(Qt::Key_Return);
    ASSERT_TRUE(answers(QStringLiteral("inputbox\tNew user")));
    ASSERT_TRUE(x.waitForFocus(QStringLiteral("Illegal name"))) << x.focusTitle().toStdString();
    x.press(Qt::Key_Return);
    ASSERT_TRUE(answers(QStringLiteral("msgbox\tIllegal name")));
    EXPECT_TRUE(x.waitForFocus(QStringLiteral("Kestrow"))) << x.focusTitle().toStdString();
    // File > Exit, the first item that can be chosen there.
    x.press(Qt::Key_F, Qt::AltModifier);
    x.press(Qt::Key_Return);
    EXPECT_TRUE(answers(QStringLiteral("exit\t0")));
}

// The same over the file dialog: Save As over a story that is there, No, Escape.
TEST_F(WithoutAWindowManager, SaveAsRefusedOverAStoryLeavesTheKeysWithTheBook) {
    inst.dir.write(QStringLiteral("TEXT/MINE.TXT"), "\"Pip@s story\"\r\n");
    startKestrowToTheMenu();
    x.press(Qt::Key_W, Qt::AltModifier);
    ASSERT_TRUE(answers(QStringLiteral("show\tfrmBook")));
    ASSERT_TRUE(x.waitForFocus(QStringLiteral("Kestrow Writing"))) << x.focusTitle().toStdString();
    x.press(Qt::Key_F, Qt::AltModifier);
    x.press(Qt::Key_A);
    ASSERT_TRUE(x.waitForFocus(QStringLiteral("Save As"))) << x.focusTitle().toStdString();
    const auto dialog = x.focusWindow();
    x.type(QStringLiteral("MINE"));
    x.press(Qt::Key_Return);
    // The question whether to replace it, titled as the dialog is; after No, the dialog again.
    const auto keysLeave = [this](std::uint32_t from) {
        return QTest::qWaitFor([&] { return x.focusWindow() != 0 && x.focusWindow() != from; }, 10000);
    };
    ASSERT_TRUE(keysLeave(dialog)) << x.focusTitle().toStdString();
    const auto question = x.focusWindow();
    x.press(Qt::Key_N, Qt::AltModifier);
    ASSERT_TRUE(keysLeave(question)) << x.focusTitle().toStdString();
    ASSERT_EQ(x.focusTitle(), QStringLiteral("Save As"));
    x.press(Qt::Key_Escape);
    EXPECT_TRUE(x.waitForFocus(QStringLiteral("Kestrow Writing"))) << x.focusTitle().toStdString();
    x.press(Qt::Key_F, Qt::AltModifier);
    x.press(Qt::Key_M);
    // The book window goes back to the menu: the menu's start-up line is in the journal already.
    EXPECT_TRUE(answers(QStringLiteral("unload\tfrmBook")));
    EXPECT_EQ(inst.dir.read(QStringLiteral("TEXT/MINE.TXT")), QByteArray("\"Pip@s story\"\r\n"));
}

// A logout while a print waits on a print server that has stopped answering, as the job's
// beginning asks which queue (request 1) or as its document goes (request 3): the program gives
// the print up at once, with no box for nobody to answer, cancels the job it made, and ends
// within our limit on a wait with the session logged.
class SigtermWhileAPrintWaits : public WithoutAWindowManager, public ::testing::WithParamInterface<int> {};

TEST_P(SigtermWhileAPrintWaits, EndsWithinTheLimitAndLogsTheSession) {
    testsupport::CupsServer server;
    ASSERT_TRUE(server.started());
    ASSERT_TRUE(server.addDefaultQueue(QStringLiteral("classroom")));
    const QString logBefore = testsupport::logFileText(inst.dir.read(QStringLiteral("LOG.DAT")));
    {
        // The program is started pointed at the relay, which hangs at that request.
        testsupport::SilentPrintServer relay(server.socket(), testsupport::Lag{0, GetParam()});
        ASSERT_TRUE(relay.started());
        startKestrowToTheMenu();
        x.press(Qt::Key_W, Qt::AltModifier);
        ASSERT_TRUE(answers(QStringLiteral("show\tfrmBook")));
        ASSERT_TRUE(x.waitForFocus(QStringLiteral("Kestrow Writing"))) << x.focusTitle().toStdString();
        x.press(Qt::Key_P, Qt::AltModifier);
        x.press(Qt::Key_S);  // Story
        ASSERT_TRUE(QTest::qWaitFor([&] { return relay.held() == 1; }, 10000)) << relay.requests() << " requests\n"
                                                                               << journal().toStdString();
        QElapsedTimer t;
        t.start();
        ASSERT_EQ(::kill(pid_t(program.processId()), SIGTERM), 0);
        ASSERT_TRUE(program.waitForFinished(30000)) << journal().toStdString();
        // At once, not when the wait under way would have ended.
        EXPECT_LT(t.elapsed(), kPrintServerWaitMs / 2) << "the print held the program";
    }
    EXPECT_EQ(program.exitCode(), 0);
    const QStringList lines = journalLines();
    EXPECT_TRUE(lines.filter(QStringLiteral("msgbox\tPrinting")).isEmpty()) << journal().toStdString();
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^print\t"))),
              QStringList{QStringLiteral("print\tfailed\t%1").arg(GetParam() < 2 ? 0 : 1)});
    EXPECT_EQ(lines.last(), QStringLiteral("exit\t0"));
    const QString log = testsupport::logFileText(inst.dir.read(QStringLiteral("LOG.DAT")));
    EXPECT_TRUE(log.startsWith(logBefore) && log.mid(logBefore.size()).contains(QStringLiteral("Session time:")))
        << log.mid(logBefore.size()).toStdString();
    EXPECT_EQ(server.openJobs(), 0) << "the job given up was left on the server unfilled";
}

INSTANTIATE_TEST_SUITE_P(Requests, SigtermWhileAPrintWaits, ::testing::Values(1, 3), [](const auto& info) {
    return std::string(info.param == 1 ? "AskingTheQueue" : "SendingTheDocument");
});

namespace {

// A window of the program's own opened over the main menu and closed, by keys.
struct OurWindow {
    std::string name;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> open;
    QString title;  // the whole title of the window, once it has the keys
    Qt::Key close;
};

void PrintTo(const OurWindow& w, std::ostream* os) { *os << w.name; }

const OurWindow kHelpWindow{
    "help", {{Qt::Key_F1, Qt::NoModifier}}, QStringLiteral("Kestrow Readers - Help"), Qt::Key_Escape};
// Help > About: the modal About box, closed by its OK button.
const OurWindow kAboutBox{
    "about", {{Qt::Key_H, Qt::AltModifier}, {Qt::Key_A, Qt::NoModifier}}, QStringLiteral("Kestrow"), Qt::Key_Return};

// Whether a window manager hands the keys back itself when a window of the program's closes
// (openbox), leaves them to no window at all (twm) or there is none, the program's window below
// has them, with the pointer resting where it is.
class ClosingOnX11 : public OnX11 {
protected:
    // The reading program at its main menu under that manager, the pointer put there before
    // the start and left there.
    void startUnder(WindowManager::Kind kind, QPoint pointer) {
        wm = std::make_unique<WindowManager>(kind);
        ASSERT_TRUE(wm->start(x));
        x.movePointer(pointer.x(), pointer.y());
        startKestrowToTheMenu();
    }
    // On the name asked at the start.
    static QPoint onTheNameDialog() { return QGuiApplication::primaryScreen()->geometry().center(); }
    // On the frame, maximised or where it is placed when its manager does not maximise it
    // (twm), and below and left of the name dialog, the help window and the About box.
    static QPoint besideTheDialogs() {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        return {screen.left() + screen.width() / 5, screen.top() + screen.height() * 4 / 5};
    }
    // Left of the frame where it is not maximised: on the desktop under twm.
    static QPoint leftOfThePlacedFrame() {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        return {screen.left() + screen.width() / 8, screen.center().y()};
    }
    // The window opened, and the keys with it.
    void open(const OurWindow& w) {
        for (const auto& [key, modifiers] : w.open)
            x.press(key, modifiers);
        ASSERT_TRUE(QTest::qWaitFor([&] { return x.focusTitle() == w.title; }, 10000))
            << x.focusTitle().toStdString() << '\n'
            << journal().toStdString();
    }
    std::unique_ptr<WindowManager> wm;
};

}  // namespace

class ClosingOurWindow : public ClosingOnX11,
                         public ::testing::WithParamInterface<std::tuple<WindowManager::Kind, OurWindow>> {};

TEST_P(ClosingOurWindow, LeavesTheKeysWithTheMenu) {
    const auto& [kind, window] = GetParam();
    startUnder(kind, onTheNameDialog());
    const QPoint frame = besideTheDialogs();
    x.movePointer(frame.x(), frame.y());
    open(window);
    x.press(window.close);
    EXPECT_TRUE(x.waitForKeysToStay(QStringLiteral("Kestrow Menu"))) << x.focusTitle().toStdString();
    x.press(Qt::Key_R, Qt::AltModifier);
    EXPECT_TRUE(answers(QStringLiteral("show\tfrmBook")));
}

INSTANTIATE_TEST_SUITE_P(
    Managers, ClosingOurWindow,
    ::testing::Combine(::testing::Values(WindowManager::None, WindowManager::Openbox, WindowManager::Twm),
                       ::testing::Values(kHelpWindow, kAboutBox)),
    [](const auto& info) { return WindowManager::name(std::get<0>(info.param)) + '_' + std::get<1>(info.param).name; });

class ClosingUnderEachManager : public ClosingOnX11, public ::testing::WithParamInterface<WindowManager::Kind> {};

// The frame shows once the name asked at the start has been answered; the pointer, never on
// the dialog, rests on the frame or beside it on the desktop: no manager hands the keys on as
// the pointer comes onto a window.
TEST_P(ClosingUnderEachManager, TheNameAskedAtTheStartLeavesTheKeysWithTheMenu) {
    startUnder(GetParam(), leftOfThePlacedFrame());
    x.press(Qt::Key_R, Qt::AltModifier);
    EXPECT_TRUE(answers(QStringLiteral("show\tfrmBook")));
}

// Another program's window has the keys when the help window is closed from outside: they stay
// there.
TEST_P(ClosingUnderEachManager, AnotherProgramKeepsTheKeys) {
    startUnder(GetParam(), onTheNameDialog());
    open(kHelpWindow);
    const auto help = x.focusWindow();
    const auto other = x.openOtherWindow(QStringLiteral("Another program"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return x.viewable(other); }, 10000));
    x.giveKeys(other);
    ASSERT_TRUE(x.waitForFocus(QStringLiteral("Another program"))) << x.focusTitle().toStdString();
    x.close(help);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !x.viewable(help); }, 10000));
    QTest::qWait(1000);
    EXPECT_EQ(x.focusTitle(), QStringLiteral("Another program"));
}

INSTANTIATE_TEST_SUITE_P(Managers, ClosingUnderEachManager,
                         ::testing::Values(WindowManager::None, WindowManager::Openbox, WindowManager::Twm),
                         [](const auto& info) { return WindowManager::name(info.param); });

// With a window manager the program never takes the keys by itself: a teacher who turns to
// another program keeps the keys there.
TEST_F(OnX11, UnderAWindowManagerAnotherProgramKeepsTheKeys) {
    WindowManager wm;
    ASSERT_TRUE(wm.start(x));
    inst.global.UserNameFlags = 0;  // straight to the menu
    inst.writeGlobal();
    start(QStringLiteral("Kestrow"));
    ASSERT_TRUE(waitForLine(QStringLiteral("show\tfrmMenu"), 20000)) << journal().toStdString();
    ASSERT_TRUE(x.waitForFocus(QStringLiteral("Kestrow Menu"))) << x.focusTitle().toStdString();
    const auto other = x.openOtherWindow(QStringLiteral("Another program"));
    x.activate(other);
    ASSERT_TRUE(x.waitForFocus(QStringLiteral("Another program"))) << x.focusTitle().toStdString();
    QTest::qWait(1000);
    EXPECT_EQ(x.focusTitle(), QStringLiteral("Another program"));
}

// The frame asks to be maximised as it is shown, and its first activation can come before the
// window manager has done it: a size the activation gave the frame then would undo it (one
// start in ten came up at the restored size).
class FrameOnX11 : public testsupport::WindowTest {};

TEST_F(FrameOnX11, AWindowManagerMaximisesTheFrameWhateverItsFirstActivationFinds) {
    XDisplay x;
    ASSERT_TRUE(x.connected()) << "no X server: these tests run under xvfb-run";
    WindowManager wm;
    ASSERT_TRUE(wm.start(x));
    startuptest::Installation inst;
    inst.global.UserNameFlags = 0;
    inst.global.SpeechDisabled = -1;
    inst.global.TrackingOn = 0;
    inst.writeGlobal();
    SetStartupArguments(inst.path(), QString());
    SetStartupGlobals();
    LoadGlobalSettings();
    BuildBookCatalogue({QStringLiteral("ONE.DAT")});
    registry::setMainMenuOpener([] {});
    auto* frame = new frmKest;
    frame->Show();
    const QRect shown = frame->geometry();
    // The posted first activation, before any answer of the window manager's is read.
    QCoreApplication::sendPostedEvents(frame, QEvent::MetaCall);
    ASSERT_EQ(gShellReady, -1);
    EXPECT_EQ(frame->geometry(), shown) << "the first activation sized a frame that the window manager maximises";
    const QRect screen = frame->screen()->availableGeometry();
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->isMaximized() && frame->frameGeometry() == screen; }, 5000))
        << "state " << int(frame->windowState()) << ", frame at " << frame->frameGeometry().x() << ','
        << frame->frameGeometry().y() << ' ' << frame->frameGeometry().width() << 'x'
        << frame->frameGeometry().height();
}

namespace {

// The book window's menus, opened by their access keys with the pointer resting on the frame
// where the File menu drops down: the menu then lies under the pointer, which a manager whose
// focus follows the pointer (twm) takes for the pointer leaving the window.
class BookMenusOnX11 : public ClosingOnX11 {
protected:
    void startTheBookUnder(WindowManager::Kind kind) {
        startUnder(kind, onTheNameDialog());
        x.press(Qt::Key_R, Qt::AltModifier);
        ASSERT_TRUE(answers(QStringLiteral("show\tfrmBook")));
        ASSERT_TRUE(x.waitForKeysToStay(QStringLiteral("Kestrow Reading"))) << x.focusTitle().toStdString();
        // Below the menu bar's first title, whatever the height of the bar: where the menu opens.
        const QRect frame = x.placeOf(x.focusWindow());
        x.movePointer(frame.left() + 24, frame.top() + 36);
    }
    // The File menu opened by Alt+F, under the pointer, and open still once the toolkit's wait
    // for keys gone astray (a tenth of a second) is out.
    ::testing::AssertionResult fileMenuOpens() {
        x.press(Qt::Key_F, Qt::AltModifier);
        if (!QTest::qWaitFor([&] { return x.popupOf(program.processId()) != 0; }, 5000))
            return ::testing::AssertionFailure() << "no menu opened";
        const auto menu = x.popupOf(program.processId());
        if (!x.pointerOver(menu))
            return ::testing::AssertionFailure() << "the menu opened beside the pointer, not under it";
        QTest::qWait(kOpenStillMs);
        if (x.popupOf(program.processId()) != menu)
            return ::testing::AssertionFailure()
                   << "the menu closed again at once; the keys are with \"" << x.focusTitle().toStdString() << '"';
        return ::testing::AssertionSuccess();
    }
    static constexpr int kOpenStillMs = 300;
};

}  // namespace

class BookMenusUnderEachManager : public BookMenusOnX11, public ::testing::WithParamInterface<WindowManager::Kind> {};

// Each press opens the menu and it stays open, and the keys choose from it.
TEST_P(BookMenusUnderEachManager, AltFOpensTheFileMenuEveryTime) {
    startTheBookUnder(GetParam());
    for (int press = 1; press <= 20; ++press) {
        ASSERT_TRUE(fileMenuOpens()) << "press " << press;
        x.press(Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return x.popupOf(program.processId()) == 0; }, 5000)) << "press " << press;
    }
    ASSERT_TRUE(fileMenuOpens());
    x.press(Qt::Key_M);  // To menu, which closes the book
    EXPECT_TRUE(answers(QStringLiteral("unload\tfrmBook")));
}

INSTANTIATE_TEST_SUITE_P(Managers, BookMenusUnderEachManager,
                         ::testing::Values(WindowManager::None, WindowManager::Openbox, WindowManager::Twm),
                         [](const auto& info) { return WindowManager::name(info.param); });

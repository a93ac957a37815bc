// The three programs and their display: where there is none to be had they say so and end with
// status 1; when it goes away while a session is under way (the desktop logs out, the X server
// or the compositor ends) the session reaches LOG.DAT as it does on SIGTERM. The servers are the
// test's own (support/XServer, support/WaylandSession).
#include <QRegularExpression>
#include <QTest>
#include <memory>
#include <ostream>
#include <string>

#include "StartupFixture.h"
#include "support/JournalFile.h"
#include "support/SilentPrintServer.h"
#include "support/WaylandSession.h"
#include "support/XDisplay.h"
#include "support/XServer.h"

namespace {

using startuptest::workingWindowShown;

// The variables through which a program finds a desktop session, all cleared; the runtime
// folder an empty one of the test's.
void leaveNoDesktop(QProcessEnvironment& env, const QString& runtime) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE",
                             "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
}

// Where a program is started with no display to be had.
enum class NoDesktop {
    NothingSet,         // a console, ssh without X forwarding
    NobodyAnswers,      // DISPLAY and WAYLAND_DISPLAY left over from a session that has gone
    ChosenWaylandGone,  // the user asked for Wayland, and no compositor runs
    XRefuses,           // another user's X server, or the session's cookie lost
};

std::string name(NoDesktop where) {
    switch (where) {
    case NoDesktop::NothingSet: return "NothingSet";
    case NoDesktop::NobodyAnswers: return "NobodyAnswers";
    case NoDesktop::ChosenWaylandGone: return "ChosenWaylandGone";
    case NoDesktop::XRefuses: return "XRefuses";
    }
    return {};
}
void PrintTo(NoDesktop where, std::ostream* os) { *os << name(where); }

class WithNoDisplay : public ::testing::TestWithParam<std::tuple<const char*, NoDesktop>>,
                      protected testsupport::RealProgram {
protected:
    void TearDown() override { endProgram(); }

    startuptest::ProgramsInstallation inst;
    testsupport::TempDir runtime;
    testsupport::XServer x;
};

TEST_P(WithNoDisplay, TheProgramSaysItNeedsADesktopAndEndsWithStatusOne) {
    const auto [programName, where] = GetParam();
    const QString which = QString::fromLatin1(programName);
    placeProgram(which, inst.path());
    QProcessEnvironment env = program.processEnvironment();
    leaveNoDesktop(env, runtime.path());
    QByteArray display;
    if (where == NoDesktop::NobodyAnswers) {
        display = testsupport::unansweredDisplay();
        ASSERT_FALSE(display.isEmpty()) << "no display number free";
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"));
        env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    } else if (where == NoDesktop::ChosenWaylandGone) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    } else if (where == NoDesktop::XRefuses) {
        // The server knows one cookie; the program shows none.
        const QString cookies = runtime.file(QStringLiteral("server-cookies"));
        QProcess xauth;
        xauth.start(QStringLiteral("xauth"), {QStringLiteral("-q"), QStringLiteral("-f"), cookies, QStringLiteral("add"),
                                              QStringLiteral(":0"), QStringLiteral("."),
                                              QStringLiteral("0123456789abcdef0123456789abcdef")});
        ASSERT_TRUE(xauth.waitForFinished(10000) && xauth.exitCode() == 0) << "xauth (Debian: xauth) failed";
        const QString failed = x.start(cookies);
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
        display = x.display();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        env.insert(QStringLiteral("XAUTHORITY"), runtime.file(QStringLiteral("no-cookies")));
    }
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.start();
    ASSERT_TRUE(program.waitForFinished(30000));
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "killed by a signal:\n" << said.toStdString();
    EXPECT_EQ(program.exitCode(), 1);
    const QStringList sentence = said.split(u'\n').filter(which + QStringLiteral(" needs a graphical desktop session"));
    EXPECT_EQ(sentence.size(), 1) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("Reinstalling"))) << said.toStdString();
    if (where != NoDesktop::ChosenWaylandGone) {
        // Nothing of Qt's about plugins it could not load, nor the X library's words, comes first.
        EXPECT_TRUE(said.startsWith(sentence.value(0))) << said.toStdString();
    }
    if (!display.isEmpty()) {
        EXPECT_TRUE(sentence.value(0).contains(QStringLiteral("DISPLAY=") + QString::fromLatin1(display)))
            << "it says where it looked: " << said.toStdString();
    }
    const QString refused = QStringLiteral("the X server at DISPLAY=%1 refused the program (").arg(display);
    EXPECT_EQ(sentence.value(0).contains(refused), where == NoDesktop::XRefuses) << said.toStdString();
    const QStringList lines = journalLines();
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^fatal\tdisplay\t"))).size(), 1)
        << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.value(lines.size() - 1), QStringLiteral("exit\t1"));
}

INSTANTIATE_TEST_SUITE_P(Programs, WithNoDisplay,
                         ::testing::Combine(::testing::Values("Kestrow", "kestsqrt", "KESTSQR"),
                                            ::testing::Values(NoDesktop::NothingSet, NoDesktop::NobodyAnswers,
                                                              NoDesktop::ChosenWaylandGone, NoDesktop::XRefuses)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" + name(std::get<1>(info.param));
                         });

// The display server a session runs on.
enum class Server { X, Wayland };
std::string name(Server server) { return server == Server::X ? "X" : "Wayland"; }
void PrintTo(Server server, std::ostream* os) { *os << name(server); }

// Whether Qt says what it sees of its display, or the user's logging rules keep it quiet.
enum class QtWarnings { Said, Quiet };
std::string name(QtWarnings warnings) { return warnings == QtWarnings::Said ? "" : "_QtQuiet"; }

class OnADisplayServer : public testsupport::RealProgram {
protected:
    // Starts the server and the program on it, as a desktop session starts it.
    void startOnServer(Server server, const QString& which, QtWarnings warnings = QtWarnings::Said) {
        startIn(inst.path(), server, which, warnings);
    }
    void startIn(const QString& folder, Server server, const QString& which, QtWarnings warnings) {
        placeProgram(which, folder);
        QProcessEnvironment env = program.processEnvironment();
        leaveNoDesktop(env, runtime.path());
        if (warnings == QtWarnings::Quiet)
            env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=false;*.info=false;*.warning=false"));
        if (server == Server::X) {
            const QString failed = x.start();
            ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
            env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(x.display()));
        } else {
            wayland = std::make_unique<testsupport::WaylandSession>();
            const QString failed = wayland->start();
            ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
            wayland->enter(env);
            // Qt's Wayland plugin, as the user may choose it.
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        }
        program.setProcessEnvironment(env);
        program.start();
        ASSERT_TRUE(program.waitForStarted(10000));
    }
    void stopServer(Server server) {
        if (server == Server::X)
            x.stop();
        else
            wayland.reset();
    }

    void checkDisplayLostOnceAndExitOne() {
        const QStringList lines = journalLines();
        EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^fatal\tdisplay\t"))).size(), 1)
            << lines.join(u'\n').toStdString();
        EXPECT_EQ(lines.value(lines.size() - 1), QStringLiteral("exit\t1"));
    }

    startuptest::ProgramsInstallation inst;
    testsupport::TempDir runtime;
    testsupport::XServer x;
    std::unique_ptr<testsupport::WaylandSession> wayland;
};

class DisplayGoesAway : public ::testing::TestWithParam<std::tuple<Server, const char*, QtWarnings>>,
                        protected OnADisplayServer {
protected:
    void TearDown() override { endProgram(); }
};

TEST_P(DisplayGoesAway, TheSessionIsLoggedAsOnSigterm) {
    const auto [server, programName, warnings] = GetParam();
    const QString which = QString::fromLatin1(programName);
    ASSERT_NO_FATAL_FAILURE(startOnServer(server, which, warnings));
    ASSERT_TRUE(waitForLine(workingWindowShown(which), 30000)) << journalLines().join(u'\n').toStdString();

    stopServer(server);
    ASSERT_TRUE(program.waitForFinished(20000)) << journalLines().join(u'\n').toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);

    // The entry the frame's unload writes, with the word-square program's one activity line.
    const QString activity = which == u"Kestrow" ? QString() : QStringLiteral("   Word squares {31}  0 mins\\r\\n");
    const QRegularExpression expected(
        QStringLiteral("^Kestrow Readers - Log File\\r\\n\\r\\n=====\\r\\nLog for Unknown\\r\\n\\r\\n"
                       "[0-9]{1,2}:[0-5][0-9] (am|pm), [0-9]{1,2} [A-Z][a-z]+ [0-9]{4}"
                       "\\.  Session time: 0 minutes\\.\\r\\n") +
        activity + QStringLiteral("\\r\\n$"));
    const QString log = inst.storedLog();
    EXPECT_TRUE(expected.match(log).hasMatch()) << log.toStdString();

    checkDisplayLostOnceAndExitOne();
}

INSTANTIATE_TEST_SUITE_P(Sessions, DisplayGoesAway,
                         ::testing::Combine(::testing::Values(Server::X, Server::Wayland),
                                            ::testing::Values("Kestrow", "KESTSQR"),
                                            ::testing::Values(QtWarnings::Said, QtWarnings::Quiet)),
                         [](const auto& info) {
                             return name(std::get<0>(info.param)) + "_" + std::get<1>(info.param) +
                                    name(std::get<2>(info.param));
                         });

// The X server ends while the program is busy with no time for its windows: a page printed to a
// print server that never answers. The child's session, with the book still open, reaches the
// log all the same, and no box is put up for nobody on the way out.
class DisplayGoesAwayWhileBusy : public ::testing::Test, protected OnADisplayServer {
protected:
    void TearDown() override { endProgram(); }

    testsupport::SettingsFolder sample;
};

TEST_F(DisplayGoesAwayWhileBusy, ThePrintingChildsSessionIsLogged) {
    ASSERT_TRUE(testsupport::sampleInstallationIsBuilt());
    startuptest::copySampleInstallation(sample);
    testsupport::SilentPrintServer silent;
    ASSERT_TRUE(silent.started());
    ASSERT_NO_FATAL_FAILURE(startIn(sample.path(), Server::X, QStringLiteral("Kestrow"), QtWarnings::Said));
    testsupport::XDisplay keys(x.display());
    ASSERT_TRUE(keys.connected());
    ASSERT_TRUE(keys.waitForFocus(QStringLiteral("What is your name?"))) << keys.focusTitle().toStdString();
    keys.press(Qt::Key_Down);
    keys.press(Qt::Key_Return);
    ASSERT_TRUE(waitForLine(QStringLiteral("show\tfrmMenu"), 20000)) << journalLines().join(u'\n').toStdString();
    ASSERT_TRUE(keys.waitForKeysToStay(QStringLiteral("Kestrow Menu"))) << keys.focusTitle().toStdString();
    keys.press(Qt::Key_R, Qt::AltModifier);
    ASSERT_TRUE(waitForLine(QStringLiteral("show\tfrmBook"), 20000)) << journalLines().join(u'\n').toStdString();
    ASSERT_TRUE(keys.waitForKeysToStay(QStringLiteral("Kestrow Reading"))) << keys.focusTitle().toStdString();
    // Print > Text only: the program waits on the print server.
    keys.press(Qt::Key_P, Qt::AltModifier);
    keys.press(Qt::Key_T);
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent.connections() > 0; }, 10000)) << "the print never began";

    x.stop();
    ASSERT_TRUE(program.waitForFinished(20000)) << journalLines().join(u'\n').toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    const QRegularExpression expected(
        QStringLiteral("=====\\r\\nLog for Ann\\r\\n\\r\\n(.*\\r\\n)*"
                       "[0-9]{1,2}:[0-5][0-9] (am|pm), [0-9]{1,2} [A-Z][a-z]+ [0-9]{4}"
                       "\\.  Session time: [0-9]+ minutes?\\.\\r\\n   Reading     [^\\r]* [0-9]+ mins?\\r\\n"));
    const QString log = sample.storedLog();
    EXPECT_TRUE(expected.match(log).hasMatch()) << log.toStdString();
    checkDisplayLostOnceAndExitOne();
    const QStringList lines = journalLines();
    const qsizetype lost = lines.indexOf(QRegularExpression(QStringLiteral("^fatal\tdisplay\t.*")));
    ASSERT_GE(lost, 0);
    EXPECT_TRUE(lines.mid(lost).filter(QRegularExpression(QStringLiteral("^(msgbox|inputbox)\t"))).isEmpty())
        << lines.join(u'\n').toStdString();
}

}  // namespace

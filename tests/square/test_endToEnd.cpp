// The real kestsqrt and KESTSQR in a fixture folder: each starts to its word-square window and
// on SIGTERM closes as its close box would; only the pupil edition writes its session.
#include <QFile>
#include <QRegularExpression>
#include <csignal>
#include <gtest/gtest.h>

#include "core/Settings.h"
#include "support/JournalFile.h"
#include "support/TestEnv.h"

namespace {

// One edition per parameter, run as a child process from a folder of its own; the test body uses
// the process and journal helpers of RealProgram (program, waitForLine, journalLines, endProgram).
class RealSquareProgram : public ::testing::TestWithParam<const char*>, protected testsupport::RealProgram {
protected:
    QString programName() const { return QString::fromLatin1(GetParam()); }

    void SetUp() override {
        placeProgram(programName(), dir.path());
        // A fatal failure while placing the program ends SetUp here, and gtest then skips the test
        // body.
        if (HasFatalFailure())
            return;
        GlobalSettingsRecord global;
        global.TrackingOn = 1;
        dir.write(QStringLiteral("GLOBSET.DAT"), global.encode());
        ActivitySettingsRecord teacher;
        teacher.SquareFlags = 6;
        dir.write(QStringLiteral("TEACHER.DAT"), teacher.encode());
        dir.write(QStringLiteral("USERS.DAT"), testsupport::usersFile({QStringLiteral("Ann")}));
        // Two zero bytes: the tests read the log from its third byte on, so a log the program
        // never wrote to reads as empty.
        dir.write(QStringLiteral("LOG.DAT"), QByteArray(2, 0));
        testsupport::writeSquareProgramFiles(dir);
        // The teacher notice is the one box on the way.
        dir.write(QStringLiteral("answers.txt"), "OK\n");
        // The answers file is named in the child's environment, so it must be set here, before
        // start().
        QProcessEnvironment env = program.processEnvironment();
        env.insert(QStringLiteral("KESTROW_ANSWERS"), dir.file(QStringLiteral("answers.txt")));
        program.setProcessEnvironment(env);
    }
    void TearDown() override { endProgram(); }
    bool teacherEdition() const { return programName() == u"kestsqrt"; }
    // Starts the program, waits for its word-square window (and the teacher edition's notice),
    // sends SIGTERM and waits for the end.
    void startThenTerminate() {
        // The waits are 10 s to start, 30 s for the window, 10 s for the notice and 15 s to end; a
        // failed wait prints the journal so far.
        program.start();
        ASSERT_TRUE(program.waitForStarted(10000));
        ASSERT_TRUE(waitForLine(QStringLiteral("show\tfrmSquare"), 30000)) << journalLines().join(u'\n').toStdString();
        if (teacherEdition()) {
            ASSERT_TRUE(waitForLine(QStringLiteral("msgbox\tTavlorin generator\tPlease note"), 10000))
                << journalLines().join(u'\n').toStdString();
        }
        // kill() returns 0 once the signal is sent; the program's clean ending is checked by
        // waitForFinished below.
        ASSERT_EQ(::kill(pid_t(program.processId()), SIGTERM), 0);
        ASSERT_TRUE(program.waitForFinished(15000)) << journalLines().join(u'\n').toStdString();
    }

    testsupport::TempDir dir;
};

}  // namespace

TEST_P(RealSquareProgram, StartsToTheSquareAndEndsOnSigterm) {
    ASSERT_NO_FATAL_FAILURE(startThenTerminate());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    const QStringList lines = journalLines();
    // indexOf gives -1 for a missing line, so GE 0 checks that a line is there; if frmSqbig never
    // unloads, the LT check fails too.
    const auto at = [&lines](const QString& l) { return lines.indexOf(l); };
    EXPECT_GE(at(QStringLiteral("unload\tfrmSplash")), 0);
    EXPECT_GE(at(QStringLiteral("unload\tfrmSquare")), 0);
    EXPECT_LT(at(QStringLiteral("unload\tfrmSquare")), at(QStringLiteral("unload\tfrmSqbig")));
    EXPECT_EQ(lines.last(), QStringLiteral("exit\t0"));

    const QString log = QString::fromLatin1(dir.read(QStringLiteral("LOG.DAT")).mid(2));
    if (teacherEdition()) {
        EXPECT_TRUE(log.isEmpty()) << log.toStdString();
    } else {
        // After "Word squares" come 31 spaces and then one or two more, then the minutes, with
        // "min" or "mins".
        const QRegularExpression expected(QStringLiteral(
            "Log for Unknown\\r\\n\\r\\n.*\\.  Session time: [0-9]+ minutes?\\.\\r\\n   Word squares {31} {1,2}[0-9]+ mins?\\r\\n"));
        EXPECT_TRUE(expected.match(log).hasMatch()) << log.toStdString();
    }
}

// A logout while the log is long: the pupil's session goes in, and the program ends at once with
// no note for the teacher left waiting.
TEST_P(RealSquareProgram, WithALongLogEndsOnSigtermWithoutANote) {
    // 26001 characters make the long log that this test needs.
    const QString before = QString(26001, u'x');
    dir.write(QStringLiteral("LOG.DAT"), testsupport::logFile(before));
    ASSERT_NO_FATAL_FAILURE(startThenTerminate());
    EXPECT_EQ(program.exitCode(), 0);
    const QStringList lines = journalLines();
    // filter matches every line containing "msgbox"; the teacher edition's notice is its one box.
    EXPECT_EQ(lines.filter(QStringLiteral("msgbox")).size(), teacherEdition() ? 1 : 0)
        << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("exit\t0"));
    const QString log = testsupport::logFileText(dir.read(QStringLiteral("LOG.DAT")));
    if (teacherEdition())
        EXPECT_EQ(log, before);
    else
        EXPECT_TRUE(log.startsWith(before + QStringLiteral("\r\n=====\r\nLog for Unknown\r\n\r\n")) &&
                    log.contains(QStringLiteral("   Word squares")))
            << log.right(300).toStdString();
}

TEST_P(RealSquareProgram, AMissingTeachersRecordIsFatal) {
    // Without the teacher's record, the program ends at start-up with code 1 and never shows a
    // window.
    QFile::remove(dir.file(QStringLiteral("TEACHER.DAT")));
    program.start();
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 1);
    const QStringList lines = journalLines();
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^fatal\tsettingload\t.*TEACHER.DAT$"))).size(), 1)
        << lines.join(u'\n').toStdString();
    // The pattern "\\\\r" becomes the regex \\r, which matches a backslash followed by r. The
    // journal therefore holds the message's line breaks as those two characters each.
    EXPECT_FALSE(lines.filter(QRegularExpression(QStringLiteral("^msgbox\tTavlorin\tFatal error\\.\\\\r\\\\n.*\tcritical\t"))).isEmpty())
        << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("exit\t1"));
}

// Both names run every test; teacherEdition() tells the two apart by the lower-case name.
INSTANTIATE_TEST_SUITE_P(BothEditions, RealSquareProgram, ::testing::Values("kestsqrt", "KESTSQR"));

// The three programs started in a Wayland desktop session, as GNOME and KDE start them: with no
// platform chosen they run through the session's Xwayland, where they place their own windows,
// and on the compositor itself where the DISPLAY they are given answers no more. The session is
// the test's own (support/WaylandSession).
#include <QFile>
#include <QTest>

#include "StartupFixture.h"
#include "support/JournalFile.h"
#include "support/WaylandSession.h"
#include "support/XDisplay.h"
#include "support/XServer.h"

namespace {

class InAWaylandSession : public ::testing::TestWithParam<const char*>, protected testsupport::RealProgram {
protected:
    void TearDown() override { endProgram(); }

    startuptest::ProgramsInstallation inst;
    testsupport::WaylandSession session;
};

TEST_P(InAWaylandSession, TheProgramsWindowsAreOnItsXwayland) {
    const QString failed = session.start();
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    placeProgram(QString::fromLatin1(GetParam()), inst.path());
    QProcessEnvironment env = program.processEnvironment();
    session.enter(env);
    program.setProcessEnvironment(env);
    program.start();
    ASSERT_TRUE(program.waitForStarted(10000));

    testsupport::XDisplay x(session.xDisplay());
    ASSERT_TRUE(x.connected()) << "no Xwayland on " << session.xDisplay().toStdString() << '\n'
                               << session.log().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return x.hasWindowOf(program.processId()); }, 20000))
        << GetParam() << " showed no window on Xwayland " << session.xDisplay().toStdString() << "; its journal:\n"
        << journalLines().join(u'\n').toStdString();
}

// Xwayland gone, or a DISPLAY left over from another session: the program comes up on the
// compositor, through Qt's Wayland plugin.
TEST_P(InAWaylandSession, WithADisplayNobodyAnswersTheProgramComesUpOnWayland) {
    const QString failed = session.start();
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    const QByteArray stale = testsupport::unansweredDisplay();
    ASSERT_FALSE(stale.isEmpty()) << "no display number free";
    const QString which = QString::fromLatin1(GetParam());
    placeProgram(which, inst.path());
    QProcessEnvironment env = program.processEnvironment();
    session.enter(env);
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(stale));
    program.setProcessEnvironment(env);
    program.start();
    ASSERT_TRUE(program.waitForStarted(10000));

    EXPECT_TRUE(waitForLine(startuptest::workingWindowShown(which), 30000))
        << GetParam() << " did not come up with DISPLAY " << stale.toStdString() << "; its journal:\n"
        << journalLines().join(u'\n').toStdString();
    QFile maps(QStringLiteral("/proc/%1/maps").arg(program.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_TRUE(maps.readAll().contains("/platforms/libqwayland")) << "not on Qt's Wayland plugin";
}

INSTANTIATE_TEST_SUITE_P(Programs, InAWaylandSession, ::testing::Values("Kestrow", "kestsqrt", "KESTSQR"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace

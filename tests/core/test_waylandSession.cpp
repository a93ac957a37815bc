// The three programs started in a Wayland desktop session, as GNOME and KDE start them: with no
// platform chosen they run through the session's Xwayland, where they place their own windows.
// The session is the test's own (support/WaylandSession).
#include <QTest>

#include "StartupFixture.h"
#include "support/JournalFile.h"
#include "support/WaylandSession.h"
#include "support/XDisplay.h"

namespace {

class InAWaylandSession : public ::testing::TestWithParam<const char*>, protected testsupport::RealProgram {
protected:
    void TearDown() override { endProgram(); }

    startuptest::Installation inst;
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

INSTANTIATE_TEST_SUITE_P(Programs, InAWaylandSession, ::testing::Values("Kestrow", "kestsqrt", "KESTSQR"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace

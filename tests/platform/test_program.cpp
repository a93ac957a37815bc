#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/Journal.h"
#include "platform/Program.h"
#include "support/JournalFile.h"
#include "support/TestEnv.h"

namespace {

TEST(EndProgram, JournalsTheExitAndRunsTheHandler) {
    testsupport::TempDir dir;
    qputenv("KESTROW_JOURNAL", dir.file("journal.txt").toLocal8Bit());
    journal::reset();
    int status = -1;
    try {
        EndProgram(3);
    } catch (const ProgramEnded& e) {
        status = e.status;
    }
    qunsetenv("KESTROW_JOURNAL");
    journal::reset();
    EXPECT_EQ(status, 3);
    EXPECT_TRUE(dir.read("journal.txt").endsWith("\texit\t3\n")) << dir.read("journal.txt").toStdString();
}

TEST(EndProgramDeathTest, TheDefaultHandlerEndsTheProcessWithTheStatus) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setEndHandler(nullptr);
            EndProgram(7);
        },
        ::testing::ExitedWithCode(7), "");
    // A handler that returns does not keep the program alive.
    EXPECT_EXIT(
        {
            setEndHandler([](int) {});
            EndProgram(1);
        },
        ::testing::ExitedWithCode(1), "");
}

TEST(TerminationHandler, SigtermAndSigintCallTheCallbackOnceOnTheGuiThread) {
    int calls = 0;
    QThread* thread = nullptr;
    installTerminationHandler([&](int) {
        ++calls;
        thread = QThread::currentThread();
    });
    // The signal arrives on another thread, as it may in a real run.
    std::thread([] { ::raise(SIGTERM); }).join();
    ::raise(SIGINT);
    EXPECT_EQ(calls, 0) << "the callback must not run inside the signal handler";
    waitYielding(2.0, [&] { return calls > 0; });
    waitYielding(0.05);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(thread, qApp->thread());
}

// A wait that processes no events sees the signal before the GUI thread has run the callback.
TEST(TerminationHandler, ASignalIsPendingAtOnceAndRequestedOnceTheGuiThreadHasIt) {
    bool called = false;
    installTerminationHandler([&](int) { called = true; });
    EXPECT_FALSE(TerminationPending());
    std::thread([] { ::raise(SIGHUP); }).join();
    EXPECT_TRUE(TerminationPending());
    EXPECT_FALSE(TerminationRequested());
    EXPECT_FALSE(called);
    waitYielding(2.0, [&] { return called; });
    EXPECT_TRUE(called);
    EXPECT_TRUE(TerminationRequested());
    // A new handler starts from a program nobody has asked to end.
    installTerminationHandler([](int) {});
    EXPECT_FALSE(TerminationPending());
}

// A hang-up (the terminal or the desktop session going away) ends the program as SIGTERM does.
TEST(TerminationHandler, EachEndingSignalCallsTheCallbackOnTheGuiThread) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(::strsignal(signal));
        int calls = 0;
        QThread* thread = nullptr;
        installTerminationHandler([&](int) {
            ++calls;
            thread = QThread::currentThread();
        });
        std::thread([signal] { ::raise(signal); }).join();
        waitYielding(2.0, [&] { return calls > 0; });
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(thread, qApp->thread());
    }
}

// Started under nohup the hang-up is ignored on purpose, and stays so.
TEST(TerminationHandler, AnIgnoredHangUpStaysIgnored) {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before = {};
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, &before), 0);
    installTerminationHandler([](int) { ADD_FAILURE() << "an ignored hang-up must not end the program"; });
    struct sigaction now = {};
    ::sigaction(SIGHUP, &before, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
}

// Qt ends the process as soon as DisplayLost returns: on the GUI thread the program's end runs
// within the call, with status 1; the journal says why.
TEST(DisplayLost, OnTheGuiThreadTheEndRunsWithinTheCall) {
    testsupport::JournalFile journalFile;
    journalFile.start();
    std::vector<int> statuses;
    bool askedNoQuestion = false;
    installTerminationHandler([&](int status) {
        statuses.push_back(status);
        askedNoQuestion = TerminationRequested() && DisplayGone();
    });
    DisplayLost(QStringLiteral("The X11 connection broke"));
    EXPECT_EQ(statuses, std::vector<int>{1});
    EXPECT_TRUE(askedNoQuestion);
    // Qt may say it twice, and a signal may come too: the end runs once.
    DisplayLost(QStringLiteral("The X11 connection broke"));
    ::raise(SIGTERM);
    waitYielding(0.1);
    EXPECT_EQ(statuses, std::vector<int>{1});
    EXPECT_EQ(journalFile.of(QStringLiteral("fatal")),
              QStringList{QStringLiteral("fatal\tdisplay\tThe X11 connection broke")});
    journalFile.stop();
    installTerminationHandler(nullptr);
    EXPECT_FALSE(DisplayGone());
}

// On a broken display any window call may end the process: what the program keeps (its session)
// is kept first, once, before the end touches a window; a signal's end keeps nothing this way.
TEST(DisplayLost, WhatTheProgramKeepsIsKeptBeforeTheEndOnce) {
    std::vector<std::string> order;
    setDisplayLossKeeper([&] { order.push_back("keep"); });
    installTerminationHandler([&](int) { order.push_back("end"); });
    ::raise(SIGTERM);
    waitYielding(2.0, [&] { return !order.empty(); });
    EXPECT_EQ(order, std::vector<std::string>{"end"});

    order.clear();
    installTerminationHandler([&](int) { order.push_back("end"); });
    DisplayLost(QStringLiteral("The X11 connection broke"));
    DisplayLost(QStringLiteral("The X11 connection broke"));
    EXPECT_EQ(order, (std::vector<std::string>{"keep", "end"}));
    setDisplayLossKeeper(nullptr);
    installTerminationHandler(nullptr);
}

// Qt's Wayland plugin may see the compositor go on a thread of its own: the end runs on the GUI
// thread, and that thread is held until it is over.
TEST(DisplayLost, OnAnotherThreadItWaitsForTheEndOnTheGuiThread) {
    std::atomic<bool> returned = false;
    bool returnedBeforeTheEnd = true;
    QThread* thread = nullptr;
    installTerminationHandler([&](int status) {
        EXPECT_EQ(status, 1);
        thread = QThread::currentThread();
        // The end takes a while, as writing the log may.
        QThread::msleep(100);
        returnedBeforeTheEnd = returned;
    });
    std::thread lost([&] {
        DisplayLost(QStringLiteral("The Wayland connection broke. Did the Wayland compositor die?"));
        returned = true;
    });
    waitYielding(5.0, [&] { return thread != nullptr; });
    lost.join();
    installTerminationHandler(nullptr);
    EXPECT_EQ(thread, qApp->thread());
    EXPECT_FALSE(returnedBeforeTheEnd);
}

}  // namespace

#pragma once
// How a program ends: a normal end exits 0, a fatal error 1. The handler is replaceable so
// tests can see the end without the process going away.
#include <QString>
#include <functional>

struct ProgramEnded {
    int status;
};

// Journals "exit <status>", runs the end handler (by default: flush and exit the process).
[[noreturn]] void EndProgram(int status);

// The handler must not return (the test one throws ProgramEnded); nullptr restores the default.
void setEndHandler(std::function<void(int)> handler);

// SIGTERM, SIGINT and SIGHUP (unless SIGHUP is ignored, as under nohup) call onTerminate(0) on
// the GUI thread, and the display going away (DisplayLost) onTerminate(1); once in all. The
// program then closes as its close box would.
void installTerminationHandler(std::function<void(int status)> onTerminate);

// True once a termination signal has reached the GUI thread, or the display has gone: nobody is
// there to answer a question.
bool TerminationRequested();

// True from the moment a termination signal arrives, before the GUI thread has come to it, or
// once the display has gone: a wait that processes no events (a print job's) stops on it, so
// that the program can end within its limit.
bool TerminationPending();

// Qt's connection to the display has broken, and Qt ends the process as soon as this returns;
// `what` is what Qt said of it. Journals "fatal display <what>", then runs onTerminate(1) on the
// GUI thread at once: called on another thread, it wakes the GUI thread and holds this one until
// the end there is over (or a time limit has passed). Nothing to run, or an end already under
// way on this thread: returns at once.
void DisplayLost(const QString& what);

// True once the display has gone, even before Qt has said so: no window can be shown any more.
bool DisplayGone();

// What the program keeps when its display goes away (its session, written to the log): run once,
// on the GUI thread, before onTerminate touches any window, since on a broken display any window
// call may end the process. Also run when the process ends on a broken display without a word
// that reached DisplayLost (the user's logging rules keep Qt quiet, or the X library ends it).
void setDisplayLossKeeper(std::function<void()> keep);

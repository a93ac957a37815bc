#pragma once
// A print job as the print server sees it: the question it begins with (which queue, whether it
// takes jobs, its paper) and the job itself (made, its document sent, the answer read). Each
// runs on a worker, on a connection of our own; every wait on the server (to connect, from a
// request to the end of its answer, for the server to take a piece of the document) ends at our
// limit, where the connection is closed, however the server lags or trickles. The calling thread
// waits for the worker with the busy cursor and processes no events meanwhile; it gives the
// exchange up as soon as the program is to end (TerminationPending).
#include <QByteArray>
#include <QPageLayout>
#include <QString>

namespace printjob {

enum class Outcome {
    Done,       // the server answered; for a job, it took the whole document
    NoPrinter,  // the server answered with no queue, or the machine has no print server at all
    Failed,     // no answer within the limit, a server named in the settings out of reach, or a refusal
    GivenUp,    // the program is to end: nothing more is asked, and nothing is said
};

// What a job begins with.
struct Question {
    Outcome outcome = Outcome::Failed;
    QString queue;           // the default queue of the moment, when Done
    bool accepting = false;  // whether it takes jobs now
    QPageLayout page;        // its paper and the margins it cannot print in
};

// The queue a job goes to: the user's default (LPDEST, PRINTER, lpoptions) where the server has
// it, else the server's default, else its first queue.
Question askServer();

// The document (PDF) as one job on the queue. Done only when the server has taken all of it; a
// job made but not filled is cancelled where the server can still be reached.
Outcome sendJob(const QString& queue, const QString& title, const QByteArray& pdf);

}  // namespace printjob

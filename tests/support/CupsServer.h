#pragma once
// A print server of the test's own: cupsd with its own configuration, spool, cache, logs and
// printcap in a temporary folder, listening on a socket there. While it lives, libcups in this process and the
// tools it runs talk to it and to nothing of the machine's own; its queues print into files in
// its folder. Ending it, or the test process, stops cupsd and removes the folder, so nothing stays
// configured.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

#include "support/PrintClients.h"
#include "support/ServerWatch.h"

namespace testsupport {

class CupsServer {
public:
    // Starts cupsd; a test failure says why when it cannot (a missing tool, a server that does
    // not come up). Check started() before using it.
    CupsServer();
    ~CupsServer();
    CupsServer(const CupsServer&) = delete;
    CupsServer& operator=(const CupsServer&) = delete;

    bool started() const { return started_; }
    QString socket() const;

    // A queue that prints whatever it is sent into output(name), enabled and accepting jobs.
    bool addQueue(const QString& name);
    bool setAccepting(const QString& name, bool accepting);
    bool setDefault(const QString& name);
    // The paper the queue prints on unless told otherwise: "A4" (as it is made) or "Letter".
    bool setPageSize(const QString& name, const QString& size);
    // A new queue made the default printer, accepting jobs or not.
    bool addDefaultQueue(const QString& name, bool accepting = true);
    QString output(const QString& queue) const;
    // The list of queues that cupsd writes for the older printing tools.
    QString printcap() const;
    // Once every job is done: the text of what the queue printed last (pdfText).
    QString printedText(const QString& queue);
    // Waits until the server has no job left to do (each one printed, failed or cancelled).
    bool waitUntilIdle();
    // The jobs the queue has taken, done or not.
    int jobCount(const QString& queue);
    // The jobs on any queue not done yet (printing, or waiting for their documents).
    int openJobs();
    QString errorLog() const;

private:
    bool writeConfiguration();
    bool run(const QString& tool, const QStringList& args, QString* out = nullptr);
    // How many jobs lpstat lists; -1 when it fails.
    int jobsListed(const QStringList& lpstatArgs);
    QString file(const QString& relative) const;

    QTemporaryDir dir_;
    QProcess cupsd_;
    std::optional<PrintClients> clients_;  // pointed here once the server is set up
    bool started_ = false;
    ServerWatch watch_;
};

}  // namespace testsupport

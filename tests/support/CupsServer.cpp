/*
 * Runs a private cupsd for the tests, with its configuration, spool, logs, filter and PPD all
 * written into a temporary folder and listening only on a socket there. The constructor checks
 * that the tools exist, writes the configuration, tells watch_ to remove the folder, points the
 * print clients at the socket, then starts cupsd through watch_ and polls the socket until it
 * answers. The queue and job methods all go through run(), which calls a CUPS command-line tool
 * and records a test failure when it does not exit with 0. Job counts are the number of lines
 * lpstat prints, and waitUntilIdle polls them.
 */
#include "support/CupsServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <cups/cups.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "support/TestEnv.h"

namespace testsupport {

namespace {

// The administration tools live in sbin, which a user's PATH often leaves out.
QString findTool(const QString& name) {
    // Without a path list, findExecutable searches PATH; only if that fails are the two sbin
    // folders tried. An empty result means the tool is nowhere, which the constructor reports as
    // not installed.
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return path;
}

// A printer that takes PDF and passes it on unchanged, so what the program sent arrives in the
// queue's file as it was sent. The filter is the one program it needs.
QByteArray ppd(const QString& filter) {
    // The %1 in the cupsFilter line becomes the filter's path, so the server sends application/pdf
    // through that one program at cost 0. A4 is the default until setPageSize picks Letter.
    return QStringLiteral("*PPD-Adobe: \"4.3\"\n"
                          "*FormatVersion: \"4.3\"\n"
                          "*FileVersion: \"1.0\"\n"
                          "*LanguageVersion: English\n"
                          "*LanguageEncoding: ISOLatin1\n"
                          "*PCFileName: \"TESTFILE.PPD\"\n"
                          "*Manufacturer: \"Test\"\n"
                          "*Product: \"(Test file printer)\"\n"
                          "*ModelName: \"Test file printer\"\n"
                          "*ShortNickName: \"Test file printer\"\n"
                          "*NickName: \"Test file printer\"\n"
                          "*PSVersion: \"(3010.000) 0\"\n"
                          "*LanguageLevel: \"3\"\n"
                          "*ColorDevice: True\n"
                          "*DefaultColorSpace: RGB\n"
                          "*FileSystem: False\n"
                          "*Throughput: \"1\"\n"
                          "*LandscapeOrientation: Plus90\n"
                          "*TTRasterizer: Type42\n"
                          "*cupsVersion: 2.4\n"
                          "*cupsFilter: \"application/pdf 0 %1\"\n"
                          "*OpenUI *PageSize/Media Size: PickOne\n"
                          "*OrderDependency: 10 AnySetup *PageSize\n"
                          "*DefaultPageSize: A4\n"
                          "*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
                          "*PageSize Letter/Letter: \"<</PageSize[612 792]>>setpagedevice\"\n"
                          "*CloseUI: *PageSize\n"
                          "*OpenUI *PageRegion: PickOne\n"
                          "*OrderDependency: 10 AnySetup *PageRegion\n"
                          "*DefaultPageRegion: A4\n"
                          "*PageRegion A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
                          "*PageRegion Letter/Letter: \"<</PageSize[612 792]>>setpagedevice\"\n"
                          "*CloseUI: *PageRegion\n"
                          "*DefaultImageableArea: A4\n"
                          "*ImageableArea A4/A4: \"18 18 577 824\"\n"
                          "*ImageableArea Letter/Letter: \"18 18 594 774\"\n"
                          "*DefaultPaperDimension: A4\n"
                          "*PaperDimension A4/A4: \"595 842\"\n"
                          "*PaperDimension Letter/Letter: \"612 792\"\n"
                          "*DefaultResolution: 300dpi\n")
        .arg(filter)
        .toLatin1();
}

bool writeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions mode = {}) {
    QFile f(path);
    // A short write counts as a failure, the same as a file that cannot be opened.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    // An empty mode keeps the permissions the file was created with; otherwise the result depends
    // on whether they could be set.
    return mode == QFileDevice::Permissions() || f.setPermissions(mode);
}

// rwxr-xr-x
const QFileDevice::Permissions kOpenToAll = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                            QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::ExeOther;

}  // namespace

// Every early return leaves started_ false, and the recorded failure says which step stopped it.
CupsServer::CupsServer() : dir_(serverDirPattern(QStringLiteral("cups"))) {
    const QString cupsd = findTool(QStringLiteral("cupsd"));
    if (cupsd.isEmpty()) {
        ADD_FAILURE() << "cupsd is not installed (package cups-daemon): the printing tests need a print server";
        return;
    }
    // These are the tools that run() calls later, so one clear failure here replaces a failure on
    // every later call.
    for (const char* tool : {"lpadmin", "cupsaccept", "cupsreject", "lpstat"}) {
        if (findTool(QString::fromLatin1(tool)).isEmpty()) {
            ADD_FAILURE() << tool << " is not installed (packages cups-client, cups-daemon)";
            return;
        }
    }
    if (!dir_.isValid() || !writeConfiguration()) {
        ADD_FAILURE() << "cannot write the print server's folder " << dir_.path().toStdString() << ": "
                      << dir_.errorString().toStdString();
        return;
    }

    // The folder is registered before cupsd starts, so it is removed even if the test process dies
    // while the server is starting.
    watch_.remove(dir_.path());
    // The clients are redirected before any tool runs, so lpadmin and lpstat, which inherit this
    // environment, reach this server and not the machine's own.
    clients_.emplace(socket(), file(QStringLiteral("home")));

    cupsd_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    cupsd_.setProgram(cupsd);
    // -f keeps cupsd in the foreground, so the process QProcess tracks is the server itself and
    // can be stopped. -c and -s name the two files that writeConfiguration wrote.
    cupsd_.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), file(QStringLiteral("root/cupsd.conf")),
                         QStringLiteral("-s"), file(QStringLiteral("root/cups-files.conf"))});
    // watch_ starts the process and passes its pid to the watcher, which ends it if the test
    // process goes away.
    watch_.start(cupsd_);
    if (!cupsd_.waitForStarted(10000)) {
        ADD_FAILURE() << "cupsd did not start: " << cupsd_.errorString().toStdString();
        return;
    }
    QElapsedTimer t;
    t.start();
    // The loop ends early if cupsd exits. Each try waits up to 200 ms to connect and then sleeps
    // 50 ms, so there are about 80 tries in the 20 seconds.
    while (t.elapsed() < 20000 && cupsd_.state() == QProcess::Running) {
        QLocalSocket probe;
        probe.connectToServer(socket());
        if (probe.waitForConnected(200)) {
            started_ = true;
            return;
        }
        QThread::msleep(50);
    }
    // The error log is appended because cupsd writes its reason there and not to the forwarded
    // stderr.
    ADD_FAILURE() << "cupsd did not come up on " << socket().toStdString() << "\n" << errorLog().toStdString();
}

// The clients are pointed back at what they had once the server has gone.
CupsServer::~CupsServer() { watch_.stop(cupsd_); }

// For example, file("out/q.prn") is the temporary folder's path followed by /out/q.prn.
QString CupsServer::file(const QString& relative) const { return dir_.path() + u'/' + relative; }
QString CupsServer::socket() const { return file(QStringLiteral("cups.sock")); }
QString CupsServer::output(const QString& queue) const { return file(QStringLiteral("out/") + queue + ".prn"); }
QString CupsServer::printcap() const { return file(QStringLiteral("state/printcap")); }
QString CupsServer::errorLog() const {
    QFile f(file(QStringLiteral("log/error_log")));
    // This is empty when the log cannot be opened, for example before cupsd has written it.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Makes every folder that the two configuration files name, then writes cupsd.conf,
// cups-files.conf, the filter and the PPD. The first failure returns false, and the constructor
// reports it.
bool CupsServer::writeConfiguration() {
    for (const char* sub : {"root", "spool/tmp", "cache", "state", "log", "home", "out", "filter"})
        if (!QDir().mkpath(file(QString::fromLatin1(sub))))
            return false;
    // As root, cupsd runs the filter as its own unprivileged user, which must reach it.
    const bool root = geteuid() == 0;
    if (root && !(QFile::setPermissions(dir_.path(), kOpenToAll) &&
                  QFile::setPermissions(file(QStringLiteral("filter")), kOpenToAll)))
        return false;

    // The three log paths go into cups-files.conf, next to the other paths.
    const QString logs = QStringLiteral("ErrorLog %1\nAccessLog %2\nPageLog %3\n")
                             .arg(file(QStringLiteral("log/error_log")), file(QStringLiteral("log/access_log")),
                                  file(QStringLiteral("log/page_log")));
    // Its state files, the printcap among them, written at once rather than half a minute later.
    const QByteArray conf = (QStringLiteral("Listen %1\nLogLevel debug\nBrowsing Off\nWebInterface No\n"
                                            "DirtyCleanInterval 0\n"
                                            "DefaultAuthType None\n"
                                            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                            "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                            "</Policy>\n")
                                 .arg(socket()))
                                .toUtf8();
    // cupsd refuses to run its programs as root; there it takes its own default user.
    const QString user = QString::fromLocal8Bit(getpwuid(geteuid())->pw_name);
    // When not running as root, User and Group name the current effective user and group, and
    // SystemGroup names that same group in both cases.
    const QString group = QString::fromLocal8Bit(getgrgid(getegid())->gr_name);
    const QString owner = root ? QString() : QStringLiteral("User %1\nGroup %2\n").arg(user, group);
    const QByteArray files = (owner +
                              QStringLiteral(
                                  "SystemGroup %1\nFileDevice Yes\nServerRoot %2\nRequestRoot %3\nTempDir %4\n"
                                  "CacheDir %5\nStateDir %6\nPrintcap %7\n")
                                  .arg(group, file(QStringLiteral("root")), file(QStringLiteral("spool")),
                                       file(QStringLiteral("spool/tmp")), file(QStringLiteral("cache")),
                                       file(QStringLiteral("state")), printcap()) +
                              logs)
                                 .toUtf8();
    // A CUPS filter receives its input file as its sixth argument when there is one, and otherwise
    // reads stdin. cat copies the input unchanged to the file: device.
    const QString filter = file(QStringLiteral("filter/passthrough"));
    // The PPD is written last because it embeds the filter's path. Each step runs only if the one
    // before it succeeded.
    return writeFile(file(QStringLiteral("root/cupsd.conf")), conf) &&
           writeFile(file(QStringLiteral("root/cups-files.conf")), files) &&
           writeFile(filter, "#!/bin/sh\n[ -n \"$6\" ] && exec cat \"$6\"\nexec cat\n", kOpenToAll) &&
           writeFile(file(QStringLiteral("root/test.ppd")), ppd(filter));
}

bool CupsServer::run(const QString& tool, const QStringList& args, QString* out) {
    QProcess p;
    p.start(findTool(tool), args);
    // The process must finish within 20 seconds, exit normally and return 0. A crash, a timeout or
    // a nonzero code all count as failure.
    const bool ok = p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    const QString output = QString::fromLocal8Bit(p.readAllStandardOutput());
    if (!ok)
        ADD_FAILURE() << tool.toStdString() << ' ' << args.join(u' ').toStdString()
                      << " failed: " << p.readAllStandardError().toStdString();
    // out is filled even when the tool failed, with whatever it printed.
    if (out)
        *out = output;
    return ok;
}

// cupsd opens the path after "file:" as it stands, without decoding it: the server's folder
// under /tmp needs no encoding.
bool CupsServer::addQueue(const QString& name) {
    return run(QStringLiteral("lpadmin"),
               {QStringLiteral("-p"), name, QStringLiteral("-v"), QStringLiteral("file://") + output(name),
                QStringLiteral("-P"), file(QStringLiteral("root/test.ppd")), QStringLiteral("-E")});
}

bool CupsServer::setAccepting(const QString& name, bool accepting) {
    return run(accepting ? QStringLiteral("cupsaccept") : QStringLiteral("cupsreject"), {name});
}

bool CupsServer::setDefault(const QString& name) {
    return run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name});
}

// size must be a PageSize that the PPD defines: A4 or Letter.
bool CupsServer::setPageSize(const QString& name, const QString& size) {
    return run(QStringLiteral("lpadmin"),
               {QStringLiteral("-p"), name, QStringLiteral("-o"), QStringLiteral("PageSize=") + size});
}

bool CupsServer::addDefaultQueue(const QString& name, bool accepting) {
    // If accepting is true, the last step is skipped. If it is false, cupsreject runs. The result
    // is false at the first step that fails.
    return addQueue(name) && setDefault(name) && (accepting || setAccepting(name, false));
}

QString CupsServer::printedText(const QString& queue) {
    if (!waitUntilIdle())
        return QStringLiteral("<the print server did not finish its jobs>");
    return pdfText(output(queue));
}

int CupsServer::jobsListed(const QStringList& lpstatArgs) {
    QString out;
    if (!run(QStringLiteral("lpstat"), lpstatArgs, &out))
        return -1;
    // lpstat prints one line per job. For example, two jobs give 2, no output gives 0, and a
    // failed lpstat gives -1 before anything is counted.
    return int(out.split(u'\n', Qt::SkipEmptyParts).size());
}

int CupsServer::jobCount(const QString& queue) {
    // "-W all" adds completed jobs to the list, and "-o queue" limits it to that queue.
    return jobsListed({QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), queue});
}

int CupsServer::openJobs() { return jobsListed({QStringLiteral("-o")}); }

bool CupsServer::waitUntilIdle() {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30000) {
        // The loop polls every 100 ms for up to 30 seconds. A result of 0 means idle (true), and
        // -1 means lpstat failed (false).
        const int open = openJobs();
        if (open <= 0)
            return open == 0;
        QThread::msleep(100);
    }
    return false;
}

}  // namespace testsupport

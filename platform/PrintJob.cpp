#include "platform/PrintJob.h"

#include <QDir>
#include <QFile>
#include <QMarginsF>
#include <QPageSize>
#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cups/cups.h>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/Mouse.h"
#include "platform/Printer.h"
#include "platform/Program.h"

namespace printjob {
namespace {

using Clock = std::chrono::steady_clock;

std::atomic<int> gWaitLimitMs = kPrintServerWaitMs;

// A document goes to the server in pieces of this size, each of which must be taken in time.
constexpr qsizetype kPieceBytes = 64 * 1024;
// How often the waiting thread looks whether the program is to end.
constexpr auto kLookEvery = std::chrono::milliseconds(20);
// Besides the waits, a worker only builds and reads messages.
constexpr auto kWorkerSlack = std::chrono::seconds(1);

// Paper for a queue that names none, and margins for one that names no margins: A4 with a
// quarter inch all round, which any printer can print within.
constexpr int kA4Width = 21000;  // hundredths of a millimetre, as IPP gives sizes
constexpr int kA4Length = 29700;
constexpr int kDefaultMargin = 635;

// What the worker and the waiting thread share: when the wait under way must end, and the
// socket of the connection it waits on, so that the waiting thread can close it at that moment.
class Watch {
public:
    // ---- the worker's side ----

    // A wait begins; it may last the limit, or nothing once nobody waits for the worker.
    void beginWait(int socket) {
        std::lock_guard lock(m_);
        deadline_ = Clock::now() + (abandoned_ ? Clock::duration::zero() : std::chrono::milliseconds(gWaitLimitMs));
        socket_ = socket;
        cancelConnect_ = abandoned_ ? 1 : 0;
    }
    void endWait() {
        std::lock_guard lock(m_);
        deadline_ = Clock::time_point::max();
        socket_ = -1;
    }
    // Within the wait under way, libcups may have connected anew.
    bool inTime(int socket) {
        std::lock_guard lock(m_);
        const bool inTime = Clock::now() < deadline_;
        if (inTime)
            socket_ = socket;
        return inTime;
    }
    // httpConnect2 gives the connection up once this is set.
    int* cancelConnect() { return &cancelConnect_; }
    // The program is to end: the worker asks nothing more but to cancel a job it made.
    bool stopped() const {
        std::lock_guard lock(m_);
        return stopped_;
    }
    void finish() {
        std::lock_guard lock(m_);
        over_ = true;
        changed_.notify_all();
    }

    // ---- the waiting thread's side ----

    // Until the worker is over: each wait that runs past its deadline has its connection shut,
    // which ends any read or write on it at once; when the program is to end, so does the wait
    // under way. False when the worker is not over by bound.
    bool waitOver(Clock::time_point bound) {
        std::unique_lock lock(m_);
        while (!over_) {
            const auto now = Clock::now();
            if (!stopped_ && TerminationPending()) {
                stopped_ = true;
                deadline_ = now;
            }
            if (now >= deadline_)
                endWaitNow();
            if (now >= bound) {
                stopped_ = abandoned_ = true;
                deadline_ = now;
                endWaitNow();
                return false;
            }
            changed_.wait_until(lock, std::min({deadline_, bound, now + kLookEvery}));
        }
        return true;
    }

private:
    void endWaitNow() {
        cancelConnect_ = 1;
        if (socket_ >= 0)
            ::shutdown(socket_, SHUT_RDWR);
        socket_ = -1;
    }

    mutable std::mutex m_;
    std::condition_variable changed_;
    Clock::time_point deadline_ = Clock::time_point::max();
    int socket_ = -1;
    int cancelConnect_ = 0;
    bool stopped_ = false;
    bool abandoned_ = false;  // the waiting thread has gone on without the worker
    bool over_ = false;
};

// libcups asks this whenever a wait on our connection has had no data for the limit; 0 ends it.
int stillInTime(http_t* http, void* watch) { return static_cast<Watch*>(watch)->inTime(httpGetFd(http)) ? 1 : 0; }

// The print server as the settings of this moment name it. libcups keeps these per thread: the
// thread that prints is told them, and the worker takes them over.
struct Server {
    std::string host;
    int port = 0;
    http_encryption_t encryption = HTTP_ENCRYPTION_IF_REQUESTED;
    // Named in the settings (CUPS_SERVER, or ServerName in client.conf), rather than the one
    // libcups falls back to when the machine has none of its own.
    bool named = false;
};

QString serverRoot() {
    const QString root = qEnvironmentVariable("CUPS_SERVERROOT");
    return root.isEmpty() ? QStringLiteral("/etc/cups") : root;
}

// What the last line of a libcups settings file that starts with the keyword says ("" for
// none): its first word after the keyword.
QString setting(const QString& path, QByteArrayView keyword) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString value;
    while (!f.atEnd()) {
        const QList<QByteArray> words = f.readLine().simplified().split(' ');
        if (words.size() >= 2 && words[0].compare(keyword, Qt::CaseInsensitive) == 0)
            value = QString::fromLocal8Bit(words[1]);
    }
    return value;
}

QString userFile(const QString& name) { return QDir::homePath() + QStringLiteral("/.cups/") + name; }

Server thisServer() {
    Server s;
    s.host = cupsServer();
    s.port = ippPort();
    s.encryption = cupsEncryption();
    s.named = !qEnvironmentVariable("CUPS_SERVER").isEmpty() ||
              !setting(userFile(QStringLiteral("client.conf")), "ServerName").isEmpty() ||
              !setting(serverRoot() + QStringLiteral("/client.conf"), "ServerName").isEmpty();
    return s;
}

// The user's own default queue, as libcups takes it: LPDEST, PRINTER (unless "lp"), then the
// user's lpoptions, then the machine's; an instance's name leads to its queue.
QString userDefault() {
    QString name = qEnvironmentVariable("LPDEST");
    if (name.isEmpty() && qEnvironmentVariable("PRINTER") != u"lp")
        name = qEnvironmentVariable("PRINTER");
    if (name.isEmpty())
        name = setting(userFile(QStringLiteral("lpoptions")), "Default");
    if (name.isEmpty())
        name = setting(serverRoot() + QStringLiteral("/lpoptions"), "Default");
    return name.section(u'/', 0, 0);
}

// Our connection to the server on the worker: every wait on it watched.
class Connection {
public:
    Connection(const Server& server, Watch& watch) : watch_(watch) {
        // Nobody is there to answer a password prompt for this thread: a server that asks gets none.
        cupsSetPasswordCB2([](const char*, http_t*, const char*, const char*, void*) -> const char* { return nullptr; },
                           nullptr);
        cupsSetServer(server.host.c_str());
        ippSetPort(server.port);
        cupsSetEncryption(server.encryption);
        // The connection is encrypted, where the settings ask so, once our waits are watched.
        const http_encryption_t plain = server.encryption == HTTP_ENCRYPTION_NEVER ? HTTP_ENCRYPTION_NEVER
                                                                                   : HTTP_ENCRYPTION_IF_REQUESTED;
        watch_.beginWait(-1);
        http_ = httpConnect2(server.host.c_str(), server.port, nullptr, AF_UNSPEC, plain, 1, gWaitLimitMs,
                             watch_.cancelConnect());
        if (http_) {
            // Some of libcups' reads (the rest of an answer that comes in pieces) give up after
            // this long without asking stillInTime: anything shorter than the limit would fail a
            // server that answers in time. The waiting thread ends each wait at its deadline.
            httpSetTimeout(http_, gWaitLimitMs / 1000.0, stillInTime, &watch_);
            if (server.encryption == HTTP_ENCRYPTION_REQUIRED || server.encryption == HTTP_ENCRYPTION_ALWAYS)
                refused_ = httpEncryption(http_, server.encryption) != 0;
        }
        if (!ended())
            close();
    }
    ~Connection() { close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool open() const { return http_ != nullptr; }
    // It could not be made for a reason of the server's own, in time: no such host, no server
    // listening there, or an encryption it refuses.
    bool turnedDown() const { return !http_ && !lateOrStopped_; }

    // The request answered in time (whatever its status), or nullptr.
    ipp_t* ask(ipp_t* request, const char* resource) {
        watch_.beginWait(httpGetFd(http_));
        ipp_t* answer = cupsDoRequest(http_, request, resource);
        if (!ended()) {
            ippDelete(answer);
            return nullptr;
        }
        return answer;
    }

    // The document sent as the job's one document, piece by piece, each piece taken in time,
    // and the server's answer: whether it took it all.
    bool send(const QString& queue, int job, const QString& title, const QByteArray& pdf) {
        const QByteArray name = queue.toUtf8();
        watch_.beginWait(httpGetFd(http_));
        bool ok = cupsStartDocument(http_, name.constData(), job, title.toUtf8().constData(), CUPS_FORMAT_PDF, 1) ==
                  HTTP_STATUS_CONTINUE;
        ok = ended() && ok;
        for (qsizetype at = 0; ok && at < pdf.size() && !watch_.stopped(); at += kPieceBytes) {
            watch_.beginWait(httpGetFd(http_));
            ok = cupsWriteRequestData(http_, pdf.constData() + at, size_t(std::min(kPieceBytes, pdf.size() - at))) ==
                 HTTP_STATUS_CONTINUE;
            ok = ended() && ok;
        }
        if (!ok || watch_.stopped())
            return false;
        watch_.beginWait(httpGetFd(http_));
        const ipp_status_t status = cupsFinishDocument(http_, name.constData());
        return ended() && status <= IPP_STATUS_OK_EVENTS_COMPLETE;
    }

private:
    // The wait under way is over; whether it was within the limit. A connection that was not
    // goes: its server may be in the middle of an answer.
    bool ended() {
        const bool inTime = watch_.inTime(http_ ? httpGetFd(http_) : -1);
        watch_.endWait();
        if (!inTime)
            lateOrStopped_ = true;
        if (!inTime || refused_)
            close();
        return inTime && http_;
    }
    void close() {
        watch_.endWait();
        if (http_)
            httpClose(http_);
        http_ = nullptr;
    }

    Watch& watch_;
    http_t* http_ = nullptr;
    bool refused_ = false;
    bool lateOrStopped_ = false;
};

struct IppFree {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppFree>;

// The paper of a queue, from its default media (size and margins, in hundredths of a
// millimetre): the collection where it gives one, else the size its name stands for, else A4.
QPageLayout paperOf(ipp_attribute_t* mediaCol, ipp_attribute_t* media) {
    int width = 0;
    int length = 0;
    std::optional<QMarginsF> margins;
    if (ipp_t* col = mediaCol ? ippGetCollection(mediaCol, 0) : nullptr) {
        if (ipp_attribute_t* size = ippFindAttribute(col, "media-size", IPP_TAG_BEGIN_COLLECTION)) {
            ipp_t* dims = ippGetCollection(size, 0);
            ipp_attribute_t* x = ippFindAttribute(dims, "x-dimension", IPP_TAG_INTEGER);
            ipp_attribute_t* y = ippFindAttribute(dims, "y-dimension", IPP_TAG_INTEGER);
            width = x ? ippGetInteger(x, 0) : 0;
            length = y ? ippGetInteger(y, 0) : 0;
        }
        ipp_attribute_t* sides[4];
        int at = 0;
        for (const char* side : {"media-left-margin", "media-top-margin", "media-right-margin", "media-bottom-margin"})
            sides[at++] = ippFindAttribute(col, side, IPP_TAG_INTEGER);
        if (std::all_of(std::begin(sides), std::end(sides), [](ipp_attribute_t* a) { return a != nullptr; }))
            margins = QMarginsF(ippGetInteger(sides[0], 0), ippGetInteger(sides[1], 0), ippGetInteger(sides[2], 0),
                                ippGetInteger(sides[3], 0)) /
                      100.0;
    }
    if ((width <= 0 || length <= 0) && media) {
        const char* name = ippGetString(media, 0, nullptr);
        pwg_media_t* pwg = name ? pwgMediaForPWG(name) : nullptr;
        if (!pwg && name)
            pwg = pwgMediaForLegacy(name);
        width = pwg ? pwg->width : 0;
        length = pwg ? pwg->length : 0;
    }
    if (width <= 0 || length <= 0) {
        width = kA4Width;
        length = kA4Length;
    }
    const QMarginsF usual(kDefaultMargin / 100.0, kDefaultMargin / 100.0, kDefaultMargin / 100.0,
                          kDefaultMargin / 100.0);
    return QPageLayout(QPageSize(QSizeF(width / 100.0, length / 100.0), QPageSize::Millimeter, QString(),
                                 QPageSize::ExactMatch),
                       QPageLayout::Portrait, margins.value_or(usual), QPageLayout::Millimeter);
}

struct Listed {
    QString name;
    bool accepting = true;
    QPageLayout page;
};

// The queues of a CUPS-Get-Printers answer, in its order.
std::vector<Listed> queuesIn(ipp_t* answer) {
    std::vector<Listed> queues;
    QString name;
    bool accepting = true;
    ipp_attribute_t* mediaCol = nullptr;
    ipp_attribute_t* media = nullptr;
    auto endOfQueue = [&] {
        if (!name.isEmpty())
            queues.push_back({name, accepting, paperOf(mediaCol, media)});
        name.clear();
        accepting = true;
        mediaCol = media = nullptr;
    };
    for (ipp_attribute_t* a = ippFirstAttribute(answer); a; a = ippNextAttribute(answer)) {
        const char* attr = ippGetName(a);
        if (ippGetGroupTag(a) != IPP_TAG_PRINTER || !attr) {
            endOfQueue();
            continue;
        }
        const std::string_view n(attr);
        if (n == "printer-name")
            name = QString::fromUtf8(ippGetString(a, 0, nullptr));
        else if (n == "printer-is-accepting-jobs")
            accepting = ippGetBoolean(a, 0) != 0;
        else if (n == "media-col-default")
            mediaCol = a;
        else if (n == "media-default")
            media = a;
    }
    endOfQueue();
    return queues;
}

Question question(const Server& server, const QString& userDefaultQueue, Watch& watch) {
    Question q;
    Connection c(server, watch);
    if (!c.open()) {
        // A machine with no print server of its own: nothing names one, and libcups' last
        // resort, the local network port, has nobody listening.
        const bool noServer = c.turnedDown() && !server.named && server.host == "localhost";
        q.outcome = noServer ? Outcome::NoPrinter : Outcome::Failed;
        return q;
    }
    static const char* const printerName[] = {"printer-name"};
    Ipp request(ippNewRequest(IPP_OP_CUPS_GET_DEFAULT));
    ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr, printerName);
    const Ipp defaultAnswer(c.ask(request.release(), "/"));
    if (!defaultAnswer || watch.stopped())
        return q;
    QString serverDefault;
    if (ippGetStatusCode(defaultAnswer.get()) <= IPP_STATUS_OK_EVENTS_COMPLETE) {
        if (ipp_attribute_t* a = ippFindAttribute(defaultAnswer.get(), "printer-name", IPP_TAG_NAME))
            serverDefault = QString::fromUtf8(ippGetString(a, 0, nullptr));
    }

    static const char* const wanted[] = {"printer-name", "printer-is-accepting-jobs", "media-col-default",
                                         "media-default"};
    request.reset(ippNewRequest(IPP_OP_CUPS_GET_PRINTERS));
    ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(wanted)),
                  nullptr, wanted);
    const Ipp listAnswer(c.ask(request.release(), "/"));
    if (!listAnswer || watch.stopped())
        return q;
    const ipp_status_t status = ippGetStatusCode(listAnswer.get());
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE && status != IPP_STATUS_ERROR_NOT_FOUND)
        return q;  // the server answered no
    const std::vector<Listed> queues = queuesIn(listAnswer.get());
    auto named = [&](const QString& name) {
        return std::find_if(queues.begin(), queues.end(),
                            [&](const Listed& l) { return l.name.compare(name, Qt::CaseInsensitive) == 0; });
    };
    auto it = userDefaultQueue.isEmpty() ? queues.end() : named(userDefaultQueue);
    if (it == queues.end() && !serverDefault.isEmpty())
        it = named(serverDefault);
    if (it == queues.end())
        it = queues.begin();
    if (it == queues.end()) {
        q.outcome = Outcome::NoPrinter;
        return q;
    }
    q.outcome = Outcome::Done;
    q.queue = it->name;
    q.accepting = it->accepting;
    q.page = it->page;
    return q;
}

// A request about a queue's jobs, as the owner of the job asks it, and where it goes.
Ipp jobRequest(ipp_op_t operation, const QString& queue) {
    Ipp request(ippNewRequest(operation));
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     queue.toUtf8().constData());
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}
std::string resourceOf(const QString& queue) { return "/printers/" + queue.toStdString(); }

// Cancels a job that was made but not filled, on a connection of its own: the one the job
// went on may be shut.
void cancel(const Server& server, const QString& queue, int job, Watch& watch) {
    Connection c(server, watch);
    if (!c.open())
        return;
    Ipp request = jobRequest(IPP_OP_CANCEL_JOB, queue);
    ippAddInteger(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    ippDelete(c.ask(request.release(), resourceOf(queue).c_str()));
}

Outcome send(const Server& server, const QString& queue, const QString& title, const QByteArray& pdf, Watch& watch) {
    int job = 0;
    bool sent = false;
    {
        Connection c(server, watch);
        if (!c.open())
            return watch.stopped() ? Outcome::GivenUp : Outcome::Failed;
        Ipp request = jobRequest(IPP_OP_CREATE_JOB, queue);
        if (!title.isEmpty())
            ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr,
                         title.toUtf8().constData());
        const Ipp made(c.ask(request.release(), resourceOf(queue).c_str()));
        if (made && ippGetStatusCode(made.get()) <= IPP_STATUS_OK_EVENTS_COMPLETE) {
            if (ipp_attribute_t* id = ippFindAttribute(made.get(), "job-id", IPP_TAG_INTEGER))
                job = ippGetInteger(id, 0);
        }
        if (job > 0 && !watch.stopped())
            sent = c.send(queue, job, title, pdf);
    }
    if (sent)
        return Outcome::Done;
    if (job > 0)
        cancel(server, queue, job, watch);
    return watch.stopped() ? Outcome::GivenUp : Outcome::Failed;
}

// Runs the exchange on a worker while this thread waits, with the busy cursor, until it is over:
// no longer than its waits allow, each at most the limit. Nothing when it was not over in time
// (the program is to end, or the worker overran).
template <class Result>
std::optional<Result> onWorker(int waits, std::function<Result(const Server&, Watch&)> exchange) {
    const Server server = thisServer();
    auto watch = std::make_shared<Watch>();
    auto result = std::make_shared<std::optional<Result>>();
    std::thread worker;
    try {
        worker = std::thread([=] {
            *result = exchange(server, *watch);
            watch->finish();
        });
    } catch (const std::system_error&) {
        return std::nullopt;
    }
    const int pointer = mouse::pointer();
    mouse::setPointer(mouse::Hourglass);
    const bool over = watch->waitOver(Clock::now() + waits * std::chrono::milliseconds(gWaitLimitMs) + kWorkerSlack);
    mouse::setPointer(pointer);
    if (!over) {
        // Its waits end at their limits all the same, and it holds all it uses.
        worker.detach();
        return std::nullopt;
    }
    worker.join();
    return *result;
}

}  // namespace

Question askServer() {
    const Question givenUp{Outcome::GivenUp, {}, false, {}};
    if (TerminationPending())
        return givenUp;
    const QString mine = userDefault();
    // To connect, and the two questions.
    const auto q = onWorker<Question>(3, [mine](const Server& s, Watch& w) { return question(s, mine, w); });
    if (TerminationPending())
        return givenUp;
    return q.value_or(Question{});
}

Outcome sendJob(const QString& queue, const QString& title, const QByteArray& pdf) {
    if (TerminationPending())
        return Outcome::GivenUp;
    // To connect, to make the job, to start the document, each piece, the answer; then to
    // connect and cancel.
    const int waits = 6 + int((pdf.size() + kPieceBytes - 1) / kPieceBytes);
    const auto outcome = onWorker<Outcome>(waits, [queue, title, pdf](const Server& s, Watch& w) {
        return send(s, queue, title, pdf, w);
    });
    if (!outcome)
        return TerminationPending() ? Outcome::GivenUp : Outcome::Failed;
    return *outcome;
}

}  // namespace printjob

int printServerWaitMs() { return printjob::gWaitLimitMs; }

void setPrintServerWaitMs(int ms) { printjob::gWaitLimitMs = ms > 0 ? ms : kPrintServerWaitMs; }

#include "support/SilentPrintServer.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <cups/cups.h>
#include <deque>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/Printer.h"
#include "support/CupsServer.h"
#include "support/LocalSocket.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

namespace testsupport {

namespace {


// Every IPP request's operation attributes begin with the charset; the operation's two bytes
// stand six bytes before it, ahead of the request id and the group tag.
const QByteArray kCharset = QByteArray("\x01\x47\x00\x12"
                                       "attributes-charset",
                                       22);

using Clock = std::chrono::steady_clock;

// How often a trickling answer brings its next byte.
constexpr auto kTrickleStep = std::chrono::milliseconds(50);
// An answer that begins as any other and never ends: a header line after another.
const QByteArray kTrickleStart = QByteArrayLiteral("HTTP/1.1 200 OK\r\n");
const QByteArray kTrickleLine = QByteArrayLiteral("X-Wait: 1\r\n");

// One connection taken: silent (no upstream), passed on, or passed on until one of its requests
// went unanswered.
struct Link {
    enum State { Passing, Holding, Trickling };
    int client = -1;
    int upstream = -1;
    State state = Passing;
    QByteArray sent;  // what the client sent, to find its requests in
    qsizetype scanned = 0;
    std::deque<std::pair<Clock::time_point, QByteArray>> answers;  // held back until their time
    Clock::time_point nextByte;                                    // of a trickling answer
    qsizetype trickled = 0;
};

// The next byte of a trickling answer.
char trickleByte(qsizetype at) {
    if (at < kTrickleStart.size())
        return kTrickleStart[at];
    return kTrickleLine[(at - kTrickleStart.size()) % kTrickleLine.size()];
}

void closeLink(Link& link) {
    for (int* fd : {&link.client, &link.upstream}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

bool sendAll(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

}  // namespace

SilentPrintServer::SilentPrintServer(Kind kind) : dir_(serverDirPattern(QStringLiteral("silent"))) {
    listen(kind);
}

SilentPrintServer::SilentPrintServer(const QString& realSocket, Lag lag)
    : dir_(serverDirPattern(QStringLiteral("silent"))), realSocket_(realSocket), lag_(lag) {
    listen(LocalSocket);
}

void SilentPrintServer::listen(Kind kind) {
    if (!dir_.isValid() || ::pipe2(wake_, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "cannot make the silent print server's folder or pipe";
        return;
    }
    watch_.remove(dir_.path());
    if (kind == LocalSocket) {
        // A short path: a socket's name holds at most 107 bytes.
        const QString path = dir_.path() + QStringLiteral("/s");
        QString failed;
        listener_ = listenAt(path, failed);
        if (listener_ < 0) {
            ADD_FAILURE() << failed.toStdString();
            return;
        }
        address_ = path;
    } else {
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(addr);
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &size) != 0) {
            ADD_FAILURE() << "cannot bind a socket on 127.0.0.1: " << strerror(errno);
            return;
        }
        address_ = QStringLiteral("127.0.0.1:%1").arg(ntohs(addr.sin_port));
        if (::listen(listener_, 64) != 0) {
            ADD_FAILURE() << "cannot listen on " << address_.toStdString() << ": " << strerror(errno);
            return;
        }
    }
    thread_ = std::thread([this] { serve(); });
    pointClientsHere();
    started_ = true;
}

void SilentPrintServer::pointClientsHere() {
    QDir().mkpath(dir_.path() + QStringLiteral("/home"));
    clients_.emplace(address_, dir_.path() + QStringLiteral("/home"));
}

SilentPrintServer::~SilentPrintServer() {
    if (thread_.joinable()) {
        const char stop = 0;
        if (::write(wake_[1], &stop, 1) == 1)
            thread_.join();
        else
            thread_.detach();
    }
    for (int fd : {listener_, wake_[0], wake_[1]})
        if (fd >= 0)
            ::close(fd);
}

void SilentPrintServer::serve() {
    std::vector<Link> links;
    for (;;) {
        // The wake pipe, the listener, then the ends of each link: a client is watched for its
        // requests while they pass, else only for going away; the real server while it answers.
        std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
        std::vector<std::pair<size_t, bool>> ends;  // per polled link end: the link, and whether it is the client's
        std::optional<Clock::time_point> due;       // the next answer or trickled byte to send
        auto dueBy = [&](Clock::time_point t) { due = due ? std::min(*due, t) : t; };
        for (size_t i = 0; i < links.size(); ++i) {
            const Link& l = links[i];
            const bool passing = l.upstream >= 0 && l.state == Link::Passing;
            fds.push_back({l.client, short(passing ? POLLIN | POLLRDHUP : POLLRDHUP), 0});
            ends.emplace_back(i, true);
            if (passing) {
                fds.push_back({l.upstream, POLLIN, 0});
                ends.emplace_back(i, false);
            }
            if (!l.answers.empty())
                dueBy(l.answers.front().first);
            if (l.state == Link::Trickling)
                dueBy(l.nextByte);
        }
        int timeout = -1;
        if (due)
            timeout = int(std::max<qint64>(0,
                                           std::chrono::ceil<std::chrono::milliseconds>(*due - Clock::now()).count()));
        if (::poll(fds.data(), fds.size(), timeout) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents)
            break;
        if (fds[1].revents & POLLIN) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                ++connections_;
                Link link;
                link.client = client;
                if (!realSocket_.isEmpty() && (link.upstream = connectTo(realSocket_)) < 0)
                    closeLink(link);  // the real server is gone: so is the connection
                else
                    links.push_back(link);
            }
        }
        for (size_t k = 2; k < fds.size(); ++k) {
            Link& link = links[ends[k - 2].first];
            if (!fds[k].revents || link.client < 0)
                continue;
            const bool fromClient = ends[k - 2].second;
            if (fromClient && !(fds[k].events & POLLIN)) {
                closeLink(link);  // silent or unanswered, and the client has gone
                continue;
            }
            if (!fromClient && link.state != Link::Passing)
                continue;
            char buffer[16384];
            const ssize_t n = ::read(fromClient ? link.client : link.upstream, buffer, sizeof(buffer));
            if (n <= 0 && !fromClient && !link.answers.empty()) {
                // The real server has closed the connection: the client hears so once its
                // answers have come.
                ::close(link.upstream);
                link.upstream = -1;
                continue;
            }
            if (n <= 0) {
                closeLink(link);
                continue;
            }
            if (!fromClient) {
                if (lag_.delayMs > 0)
                    link.answers.emplace_back(Clock::now() + std::chrono::milliseconds(lag_.delayMs),
                                              QByteArray(buffer, n));
                else if (!sendAll(link.client, buffer, n))
                    closeLink(link);
                continue;
            }
            link.sent.append(buffer, n);
            for (qsizetype at; link.state == Link::Passing && (at = link.sent.indexOf(kCharset, link.scanned)) >= 0;) {
                link.scanned = at + 1;
                const int operation = at >= 6 ? (uchar(link.sent[at - 6]) << 8) | uchar(link.sent[at - 5]) : -1;
                // Requests count in the order the relay sees them, over all its connections.
                const bool hang = requests_++ == lag_.hangAt || operation == lag_.hangOperation;
                if (hang) {
                    ++held_;
                    link.state = lag_.hang == Lag::Trickle ? Link::Trickling : Link::Holding;
                    link.nextByte = Clock::now();
                }
            }
            if (link.state == Link::Passing && !sendAll(link.upstream, buffer, n))
                closeLink(link);
        }
        const auto now = Clock::now();
        for (Link& link : links) {
            while (link.client >= 0 && !link.answers.empty() && link.answers.front().first <= now) {
                const QByteArray answer = link.answers.front().second;
                link.answers.pop_front();
                if (!sendAll(link.client, answer.constData(), answer.size()))
                    closeLink(link);
            }
            if (link.client >= 0 && link.upstream < 0 && link.answers.empty() && !realSocket_.isEmpty())
                closeLink(link);
            if (link.client >= 0 && link.state == Link::Trickling && link.nextByte <= now) {
                const char byte = trickleByte(link.trickled++);
                link.nextByte = now + kTrickleStep;
                if (!sendAll(link.client, &byte, 1))
                    closeLink(link);
            }
        }
        std::erase_if(links, [](const Link& l) { return l.client < 0; });
        open_ = int(links.size());
    }
    for (Link& link : links)
        closeLink(link);
    open_ = 0;
}

void PrintTo(const LagCase& c, std::ostream* os) { *os << c.name; }

namespace {
// How late every answer of a lagging server comes, and how long any one wait may last in a test
// where it lags: a hang costs a second, and every answer late still comes well in time.
constexpr int kLateMs = 300;
constexpr int kShortWaitMs = 1000;
}  // namespace

const LagCase kLagCases[9] = {
    {"EveryAnswerLate", {kLateMs}, LagCase::Printed},
    {"SilentAtTheDefault", {kLateMs, 0}, LagCase::FailedBeforeDrawing},
    {"SilentAtTheQueues", {kLateMs, 1}, LagCase::FailedBeforeDrawing},
    {"SilentAtTheJob", {kLateMs, 2}, LagCase::FailedAfterDrawing},
    {"SilentAtTheDocument", {kLateMs, 3}, LagCase::FailedAfterDrawing},
    {"TrickleAtTheDefault", {kLateMs, 0, -1, Lag::Trickle}, LagCase::FailedBeforeDrawing},
    {"TrickleAtTheQueues", {kLateMs, 1, -1, Lag::Trickle}, LagCase::FailedBeforeDrawing},
    {"TrickleAtTheJob", {kLateMs, 2, -1, Lag::Trickle}, LagCase::FailedAfterDrawing},
    {"TrickleAtTheDocument", {kLateMs, 3, -1, Lag::Trickle}, LagCase::FailedAfterDrawing},
};

ShortPrintWaits::ShortPrintWaits() { setPrintServerWaitMs(kShortWaitMs); }
ShortPrintWaits::~ShortPrintWaits() { setPrintServerWaitMs(0); }

int threadCount() {
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

void expectPrintUnderLag(CupsServer& server, const QString& queue, const LagCase& c, ScriptedDialogs& dialogs,
                         const std::function<QStringList()>& printLines, int pages,
                         const std::function<void()>& print) {
    const qsizetype journaled = printLines().size();
    const size_t shown = dialogs.msgBoxes().size();
    const bool printed = c.ending == LagCase::Printed;
    if (!printed)
        dialogs.answer(mb::OK);
    {
        SilentPrintServer relay(server.socket(), c.lag);
        ASSERT_TRUE(relay.started());
        const int threads = threadCount();
        QElapsedTimer t;
        t.start();
        print();
        // Each of the four answers late, one wait given up, and the margin of a busy machine.
        EXPECT_LT(t.elapsed(), printServerWaitMs() + 4 * c.lag.delayMs + 1500) << "the print waited past its limits";
        if (c.lag.hangAt >= 0) {
            EXPECT_EQ(relay.held(), 1) << "the print never came to request " << c.lag.hangAt;
        }
        t.restart();
        while ((relay.openConnections() > 0 || threadCount() > threads) && t.elapsed() < 1000)
            QThread::msleep(10);
        EXPECT_EQ(relay.openConnections(), 0) << "a connection to the print server outlived the print";
        EXPECT_LE(threadCount(), threads) << "a worker outlived the print";
    }
    const QString line = printed ? QStringLiteral("print\t%1\t%2").arg(queue).arg(pages)
                                 : QStringLiteral("print\tfailed\t%1")
                                       .arg(c.ending == LagCase::FailedAfterDrawing ? pages : 0);
    EXPECT_EQ(printLines().mid(journaled), QStringList{line});
    const auto boxes = dialogs.msgBoxes();
    ASSERT_EQ(boxes.size(), shown + (printed ? 0 : 1));
    if (!printed) {
        EXPECT_EQ(boxes.back().title, "Printing");
        EXPECT_TRUE(boxes.back().text.startsWith("The printer could not print this."))
            << boxes.back().text.toStdString();
    }
    // A job given up was cancelled before the print was over; one printed may still be at work.
    if (!printed) {
        EXPECT_EQ(server.openJobs(), 0) << "the server holds a job that will never be filled";
    }
    EXPECT_TRUE(server.waitUntilIdle());
}

void expectFailedPrintWithinTheWait(ScriptedDialogs& dialogs, const std::function<void()>& print) {
    dialogs.answer(mb::OK);
    const size_t shown = dialogs.msgBoxes().size();
    QElapsedTimer t;
    t.start();
    print();
    EXPECT_LT(t.elapsed(), printServerWaitMs() + 5000) << "the print waited on the print server";
    const auto boxes = dialogs.msgBoxes();
    ASSERT_EQ(boxes.size(), shown + 1);
    EXPECT_EQ(boxes.back().title, "Printing");
    EXPECT_TRUE(boxes.back().text.startsWith("The printer could not print this.")) << boxes.back().text.toStdString();
}

}  // namespace testsupport

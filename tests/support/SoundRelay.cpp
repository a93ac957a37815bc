#include "support/SoundRelay.h"

#include <QFile>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "support/LocalSocket.h"
#include "support/TestEnv.h"

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;

// The protocol's frames: a header of five big-endian 32-bit words, the first the length of
// what follows. A message that carries descriptors carries them on its frame's first byte.
constexpr qsizetype kHeader = 20;
constexpr int kMaxDescriptors = 16;

struct Frame {
    QByteArray bytes;
    std::vector<int> descriptors;
};

void closeAll(std::vector<int>& descriptors) {
    for (int fd : descriptors)
        ::close(fd);
    descriptors.clear();
}

// One way of a connection, read a frame at a time: never past the end of the frame being
// read, so that the descriptors of the next one are not taken with it.
class FrameReader {
public:
    ~FrameReader() { closeAll(current_.descriptors); }

    // Reads what is there into `frames`; false at the end of the stream or on an error.
    bool read(int fd, std::vector<Frame>& frames) {
        for (;;) {
            const qsizetype have = current_.bytes.size();
            const qsizetype want = have < kHeader ? kHeader - have : kHeader + length_ - have;
            char buffer[65536];
            iovec part{buffer, size_t(std::min<qsizetype>(want, qsizetype(sizeof buffer)))};
            alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred)) + CMSG_SPACE(sizeof(int) * kMaxDescriptors)];
            msghdr message{};
            message.msg_iov = &part;
            message.msg_iovlen = 1;
            message.msg_control = control;
            message.msg_controllen = sizeof control;
            const ssize_t n = ::recvmsg(fd, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
            if (n == 0)
                return false;
            if (n < 0)
                return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
            for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
                if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS)
                    continue;
                const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
                for (size_t i = 0; i < count; ++i) {
                    int received;
                    memcpy(&received, CMSG_DATA(c) + i * sizeof(int), sizeof received);
                    current_.descriptors.push_back(received);
                }
            }
            current_.bytes.append(buffer, n);
            if (current_.bytes.size() == kHeader) {
                uint32_t length;
                memcpy(&length, current_.bytes.constData(), sizeof length);
                length_ = ntohl(length);
            }
            if (current_.bytes.size() == kHeader + length_) {
                frames.push_back(std::move(current_));
                current_ = {};
                length_ = 0;
            }
        }
    }

private:
    Frame current_;
    qsizetype length_ = 0;
};

// Sends the frame whole, its descriptors on its first byte; false when the other side has gone.
bool send(int fd, Frame& frame) {
    qsizetype sent = 0;
    bool ok = true;
    while (ok && sent < frame.bytes.size()) {
        iovec part{frame.bytes.data() + sent, size_t(frame.bytes.size() - sent)};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxDescriptors)] = {};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        if (sent == 0 && !frame.descriptors.empty()) {
            const size_t size = sizeof(int) * frame.descriptors.size();
            message.msg_control = control;
            message.msg_controllen = CMSG_SPACE(size);
            cmsghdr* c = CMSG_FIRSTHDR(&message);
            c->cmsg_level = SOL_SOCKET;
            c->cmsg_type = SCM_RIGHTS;
            c->cmsg_len = CMSG_LEN(size);
            memcpy(CMSG_DATA(c), frame.descriptors.data(), size);
        }
        const ssize_t n = ::sendmsg(fd, &message, MSG_NOSIGNAL);
        if (n > 0)
            sent += n;
        else if (n < 0 && errno != EINTR)
            ok = false;
    }
    closeAll(frame.descriptors);
    return ok;
}

struct Link {
    int client = -1;
    int server = -1;
    FrameReader fromClient, fromServer;
    // The connection to be ended: nothing of the server's yet, its first frame passed (the
    // rest held back), the client heard after it (ended at `end`).
    enum Stage { Passing, AwaitingServer, HoldingServer, ClientHeard } stage = Passing;
    Clock::time_point end;
    std::vector<Frame> held;

    ~Link() {
        for (Frame& f : held)
            closeAll(f.descriptors);
        for (int fd : {client, server})
            if (fd >= 0)
                ::close(fd);
    }
};

}  // namespace

SoundRelay::SoundRelay() : dir_(serverDirPattern(QStringLiteral("relay"))) {
    const QByteArray current = qgetenv("PULSE_SERVER");
    if (!current.startsWith("unix:")) {
        failed_ = QStringLiteral("no sound server of the test's own to relay to (PULSE_SERVER=%1)")
                      .arg(QString::fromLocal8Bit(current));
        return;
    }
    if (!dir_.isValid()) {
        failed_ = QStringLiteral("no folder for the relay: ") + dir_.errorString();
        return;
    }
    server_ = current.mid(5);
    const QString path = dir_.filePath(QStringLiteral("s"));
    listener_ = listenAt(path, failed_);
    wake_ = ::eventfd(0, EFD_CLOEXEC);
    if (listener_ < 0 || wake_ < 0) {
        if (failed_.isEmpty())
            failed_ = QStringLiteral("no eventfd for the relay");
        return;
    }
    savedServer_ = current;
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(path));
    thread_ = std::thread([this] { run(); });
}

SoundRelay::~SoundRelay() {
    if (thread_.joinable()) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
        thread_.join();
    }
    if (!savedServer_.isEmpty())
        qputenv("PULSE_SERVER", savedServer_);
    for (int fd : {listener_, wake_})
        if (fd >= 0)
            ::close(fd);
}

void SoundRelay::run() {
    std::vector<std::unique_ptr<Link>> links;
    bool first = true;
    for (;;) {
        std::vector<pollfd> watched{{wake_, POLLIN, 0}, {listener_, POLLIN, 0}};
        int timeout = -1;
        for (const auto& link : links) {
            watched.push_back({link->client, POLLIN, 0});
            watched.push_back({link->server, POLLIN, 0});
            if (link->stage == Link::ClientHeard) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(link->end - Clock::now());
                const int ms = int(std::max<long long>(0, left.count()));
                timeout = timeout < 0 ? ms : std::min(timeout, ms);
            }
        }
        if (::poll(watched.data(), watched.size(), timeout) < 0 && errno != EINTR)
            return;
        if (watched[0].revents)
            return;
        if (watched[1].revents & POLLIN) {
            auto link = std::make_unique<Link>();
            link->client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            link->server = connectTo(QFile::decodeName(server_));
            if (link->client >= 0 && link->server >= 0) {
                // Each side takes shared memory only from a peer of its own user, known by the
                // credentials on what it receives: the relay's own go with all it sends.
                const int on = 1;
                for (int fd : {link->client, link->server})
                    ::setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on);
                if (first)
                    link->stage = Link::AwaitingServer;
                first = false;
                links.push_back(std::move(link));
            }
        }
        for (size_t i = 0; i < links.size(); ++i) {
            Link& link = *links[i];
            const pollfd* fromClient = nullptr;
            const pollfd* fromServer = nullptr;
            for (const pollfd& p : watched) {
                if (p.fd == link.client)
                    fromClient = &p;
                if (p.fd == link.server)
                    fromServer = &p;
            }
            bool open = true;
            if (fromClient && fromClient->revents) {
                std::vector<Frame> frames;
                open = link.fromClient.read(link.client, frames);
                for (Frame& f : frames)
                    open = send(link.server, f) && open;
                if (!frames.empty() && link.stage == Link::HoldingServer) {
                    // Time for the server to answer it, held back like the rest.
                    link.stage = Link::ClientHeard;
                    link.end = Clock::now() + std::chrono::milliseconds(100);
                }
            }
            if (open && fromServer && fromServer->revents) {
                std::vector<Frame> frames;
                open = link.fromServer.read(link.server, frames);
                for (Frame& f : frames) {
                    if (link.stage == Link::Passing || link.stage == Link::AwaitingServer) {
                        open = send(link.client, f) && open;
                        if (link.stage == Link::AwaitingServer)
                            link.stage = Link::HoldingServer;
                    } else {
                        link.held.push_back(std::move(f));
                    }
                }
            }
            if (link.stage == Link::ClientHeard && Clock::now() >= link.end) {
                // What the client writes from now on fails; what it reads is the rest, then
                // the end of the connection.
                ::shutdown(link.client, SHUT_RD);
                for (Frame& f : link.held)
                    send(link.client, f);
                link.held.clear();
                cut_ = true;
                open = false;
            }
            if (!open) {
                links.erase(links.begin() + qsizetype(i));
                --i;
            }
        }
    }
}

}  // namespace testsupport

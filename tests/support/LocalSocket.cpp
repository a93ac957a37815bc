/*
 * Builds a Unix socket address from a path and opens either a connected client socket or a bound,
 * listening server socket. Both return -1 on failure and close any descriptor they opened.
 */
#include "support/LocalSocket.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

bool localAddress(const QString& path, sockaddr_un& addr) {
    addr = {};
    addr.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // Names as long as sun_path or longer are refused, so the name always ends in a zero byte left
    // by the zeroing above.
    if (size_t(name.size()) >= sizeof(addr.sun_path))
        return false;
    memcpy(addr.sun_path, name.constData(), size_t(name.size()));
    return true;
}

int connectTo(const QString& path) {
    sockaddr_un addr;
    if (!localAddress(path, addr))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // If socket() fails, fd is already -1 and is returned as it is.
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int listenAt(const QString& path, QString& failed) {
    sockaddr_un addr;
    if (!localAddress(path, addr)) {
        failed = QStringLiteral("the socket path %1 is too long").arg(path);
        return -1;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The backlog is 64. errno is read for the message before close() can change it.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(fd, 64) != 0) {
        failed = QStringLiteral("cannot listen at %1: %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace testsupport

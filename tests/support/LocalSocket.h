#pragma once
// Unix stream sockets at a path, for the servers and relays the tests run in-process.
#include <QString>
#include <sys/un.h>

namespace testsupport {

// The address of a socket path; false when the path is too long for one.
bool localAddress(const QString& path, sockaddr_un& addr);
// A connected socket (close-on-exec), or -1.
int connectTo(const QString& path);
// A socket bound and listening at the path (close-on-exec), or -1 with why in `failed`.
int listenAt(const QString& path, QString& failed);

}  // namespace testsupport

#pragma once
// A way to the test's sound server (support/SoundServer) that ends the first connection made
// through it as the server sets that connection up, as a server does that goes away just after a
// client has come: the server's answer to the client's authentication passes, and so does what
// the client sends next; then the relay stops taking what the client writes, hands on the rest
// of what the server had sent, and closes the connection. The client's answers to that rest
// fail. Every later connection passes untouched, with the descriptors its messages carry.
// PULSE_SERVER points at the relay while the object lives.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

namespace testsupport {

class SoundRelay {
public:
    SoundRelay();
    ~SoundRelay();
    SoundRelay(const SoundRelay&) = delete;
    SoundRelay& operator=(const SoundRelay&) = delete;

    // Empty once it listens; else why it does not.
    const QString& failed() const { return failed_; }
    // Whether it has ended the first connection.
    bool cut() const { return cut_; }

private:
    void run();

    QTemporaryDir dir_;
    QByteArray server_;  // the path of the server's socket
    QByteArray savedServer_;
    QString failed_;
    int listener_ = -1;
    int wake_ = -1;  // an eventfd: the relay is to end
    std::atomic<bool> cut_ = false;
    std::thread thread_;
};

}  // namespace testsupport

#pragma once
// A sound server of the test program's own: pulseaudio with one null sink, in a folder of its own
// under /tmp, which this process and the tools it starts reach and nothing else does (its
// PULSE_SERVER, cookie and client settings point there). Started by the first test that needs it
// and stopped when the program ends. The tests of a server that goes away, comes late or hangs
// stop, start and hold that same server, on the same socket.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

// Starts the server on the first call, and again when a test left it stopped; fails, saying why (a missing package by its name), when
// it does not run or does not answer with its sink.
::testing::AssertionResult useOwnSoundServer();

// Stops the server as a session stops it (SIGTERM, so that it takes its socket away) and waits
// until it has gone; the clients connected to it lose it.
::testing::AssertionResult stopOwnSoundServer();
// Starts it again on the same socket, once it has gone, and waits until it answers.
::testing::AssertionResult restartOwnSoundServer();

// Holds the server still (SIGSTOP) while the object lives, as a hung server: it takes the
// connection but answers nothing. It goes on (SIGCONT) when the object goes, or by itself after
// `atMost` seconds, so that a test of a program that waits for it does not wait for ever.
class HeldSoundServer {
public:
    explicit HeldSoundServer(double atMost);
    ~HeldSoundServer();
    HeldSoundServer(const HeldSoundServer&) = delete;
    HeldSoundServer& operator=(const HeldSoundServer&) = delete;

private:
    struct Watch;
    std::unique_ptr<Watch> watch_;
};

// How many playback streams the server has (its sink inputs, as pactl lists them); -1, with
// a failure added, when it cannot be asked.
int ownSoundServerStreams();

// KESTROW_AUDIO as the programs start, while the object lives: unset, so that the real device
// is chosen (the test main sets it to "null").
class AudioSwitchedOn {
public:
    AudioSwitchedOn() : saved_(qgetenv("KESTROW_AUDIO")) { qunsetenv("KESTROW_AUDIO"); }
    ~AudioSwitchedOn() { qputenv("KESTROW_AUDIO", saved_); }
    AudioSwitchedOn(const AudioSwitchedOn&) = delete;
    AudioSwitchedOn& operator=(const AudioSwitchedOn&) = delete;

private:
    QByteArray saved_;
};

// Records what reaches the server's output with parec (pulseaudio-utils), 16-bit mono at
// kRecordingRate, from the moment it returns: the recording has begun and what came before is
// dropped. Fails, saying why (a missing package by its name), when it cannot.
constexpr int kRecordingRate = 22050;
::testing::AssertionResult startRecording(QProcess& rec);

}  // namespace testsupport

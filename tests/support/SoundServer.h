#pragma once
// A sound server of the test program's own: pulseaudio with one null sink, in a folder of its own
// under /tmp, which this process and the tools it starts reach and nothing else does (its
// PULSE_SERVER, cookie and client settings point there). Started by the first test that needs it
// and stopped when the program ends, since Qt's audio stays with the server it first reached.
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

namespace testsupport {

// Starts the server on the first call; fails, saying why (a missing package by its name), when
// it does not run or this process finds no audio output on it.
::testing::AssertionResult useOwnSoundServer();

// Records what reaches the server's output with parec (pulseaudio-utils), 16-bit mono at
// kRecordingRate, from the moment it returns: the recording has begun and what came before is
// dropped. Fails, saying why (a missing package by its name), when it cannot.
constexpr int kRecordingRate = 22050;
::testing::AssertionResult startRecording(QProcess& rec);

}  // namespace testsupport

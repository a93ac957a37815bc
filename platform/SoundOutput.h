#pragma once
// The program's connection to the sound server, with libpulse (PulseAudio, or PipeWire's
// PulseAudio service), run on a thread of its own: nothing here waits on the server on the
// caller's thread. The connection is made at the first sound, and made again by the first
// sound that finds it gone, so a server that starts late or comes back is heard at the next
// sound. A sound that cannot start within kStartLimit is not played at all (its device keeps
// the time without it), and one that has played out leaves no stream on the server.
#include <QByteArray>
#include <cstdint>

namespace soundout {

// How long a sound may take to start on the server before it is given up.
constexpr double kStartLimit = 0.4;

// 16-bit little-endian samples, interleaved, played from the byte `from` (a frame's start).
struct Sound {
    QByteArray samples;
    int rate = 0;
    int channels = 0;
    qsizetype from = 0;
};

// 0 is never a sound's.
using Id = std::uint64_t;

// Hands the sound to the server and returns at once.
Id play(Sound sound);
// Silences the sound at once; nothing when it has ended.
void stop(Id id);
// Waits, without processing events, until the sound has ended (played out, stopped, or given
// up), for `seconds` at most; false when that time ran out first.
bool waitEnded(Id id, double seconds);

}  // namespace soundout

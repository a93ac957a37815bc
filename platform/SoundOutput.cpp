#include "platform/SoundOutput.h"

#include <pulse/pulseaudio.h>

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <cerrno>  // program_invocation_short_name
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace soundout {
namespace {

using Clock = std::chrono::steady_clock;

// The server's buffer for a stream: short, so that a sound starts soon after Play; the data
// is all in memory, so a short buffer cannot run dry for want of it.
constexpr pa_usec_t kBufferUsec = 40 * 1000;
// A started sound that has not played out this long after its length is cut: the server hung
// meanwhile, and what it would play after that would come late.
constexpr double kEndLimit = 1.0;

Clock::duration seconds(double s) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

struct Command {
    enum Kind { Play, Stop, Quit };
    explicit Command(Kind k) : kind(k) {}
    Kind kind;
    Id id = 0;
    Sound sound;
    Clock::time_point deadline;
};

class Output;

// One sound on its way to the server. Lives on the sound thread; its stream's callbacks point
// at it, and are cleared before it goes.
struct Playback {
    Output* output = nullptr;
    Id id = 0;
    Sound sound;
    qsizetype next = 0;  // the next byte to write
    // Until the stream is ready: when it must have started; then: when it must have ended.
    Clock::time_point deadline;
    pa_stream* stream = nullptr;
    pa_operation* drain = nullptr;
};

std::atomic<bool> gOutputAlive = false;

class Output {
public:
    Output() {
        const QByteArray name = QCoreApplication::instance() ? QCoreApplication::applicationName().toUtf8()
                                                             : QByteArray();
        name_ = name.isEmpty() ? QByteArray(program_invocation_short_name) : name;
        wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        thread_ = std::thread([this] { run(); });
        gOutputAlive = true;
    }

    ~Output() {
        gOutputAlive = false;
        post(Command(Command::Quit));
        thread_.join();
        if (wake_ >= 0)
            ::close(wake_);
    }

    Id play(Sound sound) {
        Command c(Command::Play);
        c.sound = std::move(sound);
        c.deadline = Clock::now() + seconds(kStartLimit);
        {
            std::lock_guard lock(mutex_);
            c.id = nextId_++;
            // A thread that could not run has ended every sound at once.
            if (gone_)
                return c.id;
            live_.insert(c.id);
        }
        const Id id = c.id;
        post(std::move(c));
        return id;
    }

    void stop(Id id) {
        {
            std::lock_guard lock(mutex_);
            if (!live_.count(id))
                return;
        }
        Command c(Command::Stop);
        c.id = id;
        post(std::move(c));
    }

    bool waitEnded(Id id, double limit) {
        std::unique_lock lock(mutex_);
        return ended_.wait_for(lock, seconds(limit), [&] { return !live_.count(id); });
    }

private:
    void post(Command c) {
        {
            std::lock_guard lock(mutex_);
            if (gone_)
                return;
            commands_.push_back(std::move(c));
        }
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
    }

    // ---- The sound thread from here on.

    void run() {
        loop_ = pa_mainloop_new();
        if (!loop_ || wake_ < 0) {
            failAll();
            return;
        }
        pa_mainloop_api* api = pa_mainloop_get_api(loop_);
        pa_io_event* woken = api->io_new(
            api, wake_, PA_IO_EVENT_INPUT,
            [](pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void*) {
                uint64_t count;
                [[maybe_unused]] const ssize_t n = ::read(fd, &count, sizeof count);
            },
            nullptr);
        while (!quit_) {
            takeCommands();
            expire();
            if (quit_)
                break;
            if (pa_mainloop_prepare(loop_, timeoutUsec()) < 0 || pa_mainloop_poll(loop_) < 0 ||
                pa_mainloop_dispatch(loop_) < 0)
                break;
        }
        while (!playbacks_.empty())
            finish(*playbacks_.begin()->second);
        for (pa_stream* s : orphans_) {
            pa_stream_set_state_callback(s, nullptr, nullptr);
            pa_stream_unref(s);
        }
        orphans_.clear();
        dropContext();
        api->io_free(woken);
        pa_mainloop_free(loop_);
        failAll();
    }

    // Whatever is still asked of a thread that is ending has ended.
    void failAll() {
        std::lock_guard lock(mutex_);
        gone_ = true;
        commands_.clear();
        live_.clear();
        ended_.notify_all();
    }

    void takeCommands() {
        std::deque<Command> commands;
        {
            std::lock_guard lock(mutex_);
            commands.swap(commands_);
        }
        for (Command& c : commands) {
            switch (c.kind) {
            case Command::Quit: quit_ = true; break;
            case Command::Stop:
                if (auto it = playbacks_.find(c.id); it != playbacks_.end())
                    finish(*it->second);
                break;
            case Command::Play: start(c); break;
            }
        }
    }

    void start(Command& c) {
        if (c.sound.from >= c.sound.samples.size()) {
            ended(c.id);
            return;
        }
        connect();
        const pa_context_state_t state = context_ ? pa_context_get_state(context_) : PA_CONTEXT_FAILED;
        if (!PA_CONTEXT_IS_GOOD(state)) {
            ended(c.id);
            return;
        }
        auto p = std::make_unique<Playback>();
        p->output = this;
        p->id = c.id;
        p->sound = std::move(c.sound);
        p->next = p->sound.from;
        p->deadline = c.deadline;
        Playback& playback = *p;
        playbacks_.emplace(c.id, std::move(p));
        // Otherwise it waits for the connection.
        if (state == PA_CONTEXT_READY)
            openStream(playback);
    }

    // Sounds past their time: not started within the start limit, or not ended long after
    // their length.
    void expire() {
        const Clock::time_point now = Clock::now();
        std::vector<Playback*> late;
        for (auto& [id, p] : playbacks_)
            if (now >= p->deadline)
                late.push_back(p.get());
        for (Playback* p : late)
            finish(*p);
    }

    int timeoutUsec() const {
        if (playbacks_.empty())
            return -1;
        Clock::time_point first = Clock::time_point::max();
        for (const auto& [id, p] : playbacks_)
            first = std::min(first, p->deadline);
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(first - Clock::now()).count();
        return int(std::clamp<long long>(left, 0, 60 * 1000 * 1000));
    }

    // Makes the connection when there is none, or the one there is has failed. One that is
    // still being made is left to go on.
    void connect() {
        if (context_ && PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)))
            return;
        dropContext();
        // Without shared memory the server sets up no shared ring buffer for the connection:
        // libpulse spins for good, on this thread, when a connection dies while it switches to
        // one (a server that goes away just as it has answered a new connection).
        pa_proplist* properties = pa_proplist_new();
        pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, name_.constData());
        pa_proplist_sets(properties, PA_PROP_CONTEXT_FORCE_DISABLE_SHM, "yes");
        context_ = pa_context_new_with_proplist(pa_mainloop_get_api(loop_), nullptr, properties);
        pa_proplist_free(properties);
        if (!context_)
            return;
        pa_context_set_state_callback(
            context_, [](pa_context* c, void* self) { static_cast<Output*>(self)->contextChanged(c); }, this);
        // A server that is not there is not started for us: the session starts its own.
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            tellLost();
            dropContext();
        }
    }

    void dropContext() {
        if (!context_)
            return;
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }

    void contextChanged(pa_context* c) {
        const pa_context_state_t state = pa_context_get_state(c);
        if (state != PA_CONTEXT_READY && PA_CONTEXT_IS_GOOD(state))
            return;
        if (state == PA_CONTEXT_READY)
            told_ = false;
        else
            tellLost();
        // The sounds that waited for the connection start now, or end with it; those with a
        // stream on it hear from the stream.
        std::vector<Playback*> waiting;
        for (auto& [id, p] : playbacks_)
            if (!p->stream)
                waiting.push_back(p.get());
        const Clock::time_point now = Clock::now();
        for (Playback* p : waiting) {
            if (state == PA_CONTEXT_READY && now < p->deadline)
                openStream(*p);
            else
                finish(*p);
        }
    }

    // One line for a server that is not there or has gone, until one answers again.
    void tellLost() {
        if (told_)
            return;
        told_ = true;
        std::fprintf(stderr, "%s: no sound server answers; sounds are silent until one does\n",
                     program_invocation_short_name);
    }

    void openStream(Playback& p) {
        const pa_sample_spec format{PA_SAMPLE_S16LE, uint32_t(p.sound.rate), uint8_t(p.sound.channels)};
        if (!pa_sample_spec_valid(&format)) {
            std::fprintf(stderr, "%s: the sound server cannot play %d Hz, %d channel(s); silent\n",
                         program_invocation_short_name, p.sound.rate, p.sound.channels);
            finish(p);
            return;
        }
        p.stream = pa_stream_new(context_, "sound", &format, nullptr);
        if (!p.stream) {
            finish(p);
            return;
        }
        pa_stream_set_state_callback(
            p.stream,
            [](pa_stream*, void* p) { static_cast<Playback*>(p)->output->streamChanged(*static_cast<Playback*>(p)); },
            &p);
        pa_stream_set_write_callback(
            p.stream,
            [](pa_stream*, size_t bytes, void* p) {
                static_cast<Playback*>(p)->output->feed(*static_cast<Playback*>(p), bytes);
            },
            &p);
        pa_buffer_attr buffer;
        buffer.maxlength = uint32_t(-1);
        buffer.tlength = uint32_t(pa_usec_to_bytes(kBufferUsec, &format));
        buffer.prebuf = uint32_t(-1);
        buffer.minreq = uint32_t(-1);
        buffer.fragsize = uint32_t(-1);
        if (pa_stream_connect_playback(p.stream, nullptr, &buffer, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0)
            finish(p);
    }

    void streamChanged(Playback& p) {
        const pa_stream_state_t state = pa_stream_get_state(p.stream);
        if (state == PA_STREAM_READY) {
            // Later than its start limit it is not played: its device has kept the time without it.
            const Clock::time_point now = Clock::now();
            if (now >= p.deadline) {
                finish(p);
                return;
            }
            const double rest = double(p.sound.samples.size() - p.next) / (2.0 * p.sound.channels * p.sound.rate);
            p.deadline = now + seconds(rest + kEndLimit);
        } else if (!PA_STREAM_IS_GOOD(state)) {
            finish(p);
        }
    }

    void feed(Playback& p, size_t bytes) {
        const qsizetype n = std::min<qsizetype>(qsizetype(bytes), p.sound.samples.size() - p.next);
        if (n > 0) {
            pa_stream_write(p.stream, p.sound.samples.constData() + p.next, size_t(n), nullptr, 0, PA_SEEK_RELATIVE);
            p.next += n;
        }
        if (p.next < p.sound.samples.size() || p.drain)
            return;
        // All written: the stream ends once the server has played it out, so that the output
        // can sleep.
        pa_stream_set_write_callback(p.stream, nullptr, nullptr);
        p.drain = pa_stream_drain(
            p.stream,
            [](pa_stream*, int, void* p) {
                auto* playback = static_cast<Playback*>(p);
                pa_operation_unref(playback->drain);
                playback->drain = nullptr;
                playback->output->finish(*playback);
            },
            &p);
    }

    // The sound ends: its stream leaves the server (at once when it is there, as soon as it is
    // when the server has not yet made it) and its playback goes.
    void finish(Playback& p) {
        if (p.drain) {
            pa_operation_cancel(p.drain);
            pa_operation_unref(p.drain);
            p.drain = nullptr;
        }
        if (pa_stream* s = p.stream) {
            p.stream = nullptr;
            pa_stream_set_state_callback(s, nullptr, nullptr);
            pa_stream_set_write_callback(s, nullptr, nullptr);
            const pa_stream_state_t state = pa_stream_get_state(s);
            if (state == PA_STREAM_CREATING) {
                orphan(s);
            } else {
                if (state == PA_STREAM_READY)
                    pa_stream_disconnect(s);
                pa_stream_unref(s);
            }
        }
        const Id id = p.id;
        playbacks_.erase(id);
        ended(id);
    }

    void ended(Id id) {
        std::lock_guard lock(mutex_);
        live_.erase(id);
        ended_.notify_all();
    }

    // A stream the server has yet to make is taken away as soon as it is made.
    void orphan(pa_stream* s) {
        orphans_.insert(s);
        pa_stream_set_state_callback(
            s,
            [](pa_stream* s, void* self) {
                auto* output = static_cast<Output*>(self);
                const pa_stream_state_t state = pa_stream_get_state(s);
                if (state == PA_STREAM_READY) {
                    pa_stream_disconnect(s);
                } else if (!PA_STREAM_IS_GOOD(state)) {
                    pa_stream_set_state_callback(s, nullptr, nullptr);
                    output->orphans_.erase(s);
                    pa_stream_unref(s);
                }
            },
            this);
    }

    // Shared with the callers' threads, under mutex_.
    std::mutex mutex_;
    std::condition_variable ended_;
    std::deque<Command> commands_;
    std::set<Id> live_;  // sounds not yet ended
    Id nextId_ = 1;
    bool gone_ = false;  // the sound thread has ended

    QByteArray name_;
    int wake_ = -1;  // an eventfd: a command is waiting
    std::thread thread_;

    // The sound thread's own.
    pa_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    std::map<Id, std::unique_ptr<Playback>> playbacks_;
    std::set<pa_stream*> orphans_;
    bool told_ = false;  // the lost server has been told
    bool quit_ = false;
};

Output& output() {
    static Output o;
    return o;
}

}  // namespace

Id play(Sound sound) { return output().play(std::move(sound)); }

void stop(Id id) {
    // A device that outlives the program's end finds the thread gone with its sounds.
    if (id != 0 && gOutputAlive)
        output().stop(id);
}

bool waitEnded(Id id, double seconds) {
    if (id == 0 || !gOutputAlive)
        return true;
    return output().waitEnded(id, seconds);
}

}  // namespace soundout

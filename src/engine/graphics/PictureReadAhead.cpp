#include "engine/graphics/PictureReadAhead.h"

#include "engine/graphics/hcDXTexture.h"

#include <algorithm>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

namespace picture_read_ahead {
namespace {

struct Entry
{
    std::string path;
    bool started = false;
    bool done = false;
    bool decoded = false;
    gfx::Size announced;
    gfx::Image image;
};

struct State
{
    std::mutex mutex;
    std::condition_variable changed;
    // A list: the worker keeps a reference to the entry it decodes while others are added and removed.
    std::list<Entry> entries;
    bool stopping = false;
    std::thread worker;

    // A read-ahead nobody stopped ends with the process: its worker is stopped and joined, not left running.
    ~State()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        if (worker.joinable()) worker.join();
    }
};

State& Shared()
{
    static State state;
    return state;
}

// Decodes the entries not started yet, in order, and waits for more until stopped.
void Work(State& state)
{
    std::unique_lock<std::mutex> lock(state.mutex);
    for (;;) {
        auto next = std::find_if(state.entries.begin(), state.entries.end(), [](const Entry& e) { return !e.started; });
        if (state.stopping) return;
        if (next == state.entries.end()) {
            state.changed.wait(lock);
            continue;
        }
        Entry& entry = *next;
        entry.started = true;
        const std::string path = entry.path;
        lock.unlock();
        gfx::Size announced;
        gfx::Image image;
        const bool decoded = hcDXTexture::ReadPictureFile(path, announced, image) == gfx::Result::Ok;
        lock.lock();
        entry.done = true;
        entry.decoded = decoded;
        entry.announced = announced;
        entry.image = std::move(image);
        state.changed.notify_all();
    }
}

} // namespace

void Start(std::vector<std::string> paths)
{
    Stop();
    Queue(std::move(paths));
}

void Queue(std::vector<std::string> paths)
{
    State& state = Shared();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.stopping = false;
        // Pictures of an earlier list that this one does not name go, unless the worker is on one just now.
        state.entries.remove_if([&](const Entry& e) {
            const bool wanted = std::find(paths.begin(), paths.end(), e.path) != paths.end();
            return !wanted && (!e.started || e.done);
        });
        for (std::string& path : paths) {
            const bool listed = std::any_of(state.entries.begin(), state.entries.end(),
                                            [&](const Entry& e) { return e.path == path; });
            if (listed) continue;
            state.entries.emplace_back();
            state.entries.back().path = std::move(path);
        }
        if (state.entries.empty() || state.worker.joinable()) {
            state.changed.notify_all();
            return;
        }
    }
    state.worker = std::thread(Work, std::ref(state));
}

void Stop()
{
    State& state = Shared();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.stopping = true;
    }
    state.changed.notify_all();
    if (state.worker.joinable()) state.worker.join();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.entries.clear();
}

bool Take(const std::string& path, gfx::Size& announced, gfx::Image& image)
{
    State& state = Shared();
    std::unique_lock<std::mutex> lock(state.mutex);
    for (auto it = state.entries.begin(); it != state.entries.end(); ++it) {
        Entry& entry = *it;
        if (entry.path != path) continue;
        // Behind others the worker has still to decode: the load reads the file itself sooner.
        const bool nextUp = std::none_of(state.entries.begin(), it, [](const Entry& e) { return !e.started; });
        if (!entry.started && !nextUp) {
            state.entries.erase(it);
            return false;
        }
        state.changed.wait(lock, [&] { return entry.done; });
        const bool decoded = entry.decoded;
        if (decoded) {
            announced = entry.announced;
            image = std::move(entry.image);
        }
        // Taken (or unreadable): a later load of the same file reads it again.
        state.entries.erase(it);
        return decoded;
    }
    return false;
}

Status Look(const std::string& path)
{
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    for (const Entry& entry : state.entries) {
        if (entry.path != path) continue;
        if (!entry.done) return Status::Pending;
        return entry.decoded ? Status::Ready : Status::NotListed;
    }
    return Status::NotListed;
}

} // namespace picture_read_ahead

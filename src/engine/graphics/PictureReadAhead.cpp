#include "engine/graphics/PictureReadAhead.h"

#include "engine/graphics/hcDXTexture.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace picture_read_ahead {
namespace {

struct Entry
{
    std::string path;
    bool done = false;
    bool decoded = false;
    gfx::Size announced;
    gfx::Image image;
};

struct State
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Entry> entries;
    bool stopping = false;
    std::thread worker;

    // A read-ahead nobody stopped ends with the process: its worker is stopped and joined, not left running.
    ~State()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        if (worker.joinable()) worker.join();
    }
};

State& Shared()
{
    static State state;
    return state;
}

void Work(State& state)
{
    for (size_t i = 0;; ++i) {
        std::string path;
        {
            std::lock_guard<std::mutex> lock(state.mutex);
            if (state.stopping || i >= state.entries.size()) return;
            path = state.entries[i].path;
        }
        gfx::Size announced;
        gfx::Image image;
        const bool decoded = hcDXTexture::ReadPictureFile(path, announced, image) == gfx::Result::Ok;
        {
            std::lock_guard<std::mutex> lock(state.mutex);
            Entry& entry = state.entries[i];
            entry.done = true;
            entry.decoded = decoded;
            entry.announced = announced;
            entry.image = std::move(image);
        }
        state.changed.notify_all();
    }
}

} // namespace

void Start(std::vector<std::string> paths)
{
    Stop();
    State& state = Shared();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.stopping = false;
        for (std::string& path : paths) {
            state.entries.emplace_back();
            state.entries.back().path = std::move(path);
        }
    }
    if (!state.entries.empty()) state.worker = std::thread(Work, std::ref(state));
}

void Stop()
{
    State& state = Shared();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.stopping = true;
    }
    if (state.worker.joinable()) state.worker.join();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.entries.clear();
}

bool Take(const std::string& path, gfx::Size& announced, gfx::Image& image)
{
    State& state = Shared();
    std::unique_lock<std::mutex> lock(state.mutex);
    for (Entry& entry : state.entries) {
        if (entry.path != path || (entry.done && !entry.decoded)) continue;
        state.changed.wait(lock, [&] { return entry.done; });
        if (!entry.decoded) return false;
        announced = entry.announced;
        image = std::move(entry.image);
        // Taken: a later load of the same file reads it again.
        entry.decoded = false;
        return true;
    }
    return false;
}

} // namespace picture_read_ahead

// The table is filled by name from the opened libraries (the header's call macros never apply here: no name
// of theirs is followed by a parenthesis in this file).
#include "platform/media/FfmpegLibrary.h"

#include "platform/os/SharedLibrary.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace platform::media::ffmpeg {
namespace {

#define TESSIVO_STRING(x) #x
#define TESSIVO_SONAME(library, major) "lib" #library ".so." TESSIVO_STRING(major)

// The libraries by the major version the program was built against, dependencies first.
struct Library
{
    const char* soname;
    void* handle = nullptr;
};
Library g_avutil{TESSIVO_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR)};
Library g_swresample{TESSIVO_SONAME(swresample, LIBSWRESAMPLE_VERSION_MAJOR)};
Library g_swscale{TESSIVO_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR)};
Library g_avcodec{TESSIVO_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR)};
Library g_avformat{TESSIVO_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR)};

Calls g_calls;
std::atomic<bool> g_loaded{false};
std::string g_error;

bool Open(Library& library)
{
    // Bound lazily: the libraries bring in many more (codecs, their own dependencies), and binding every
    // symbol of all of them up front costs far more time and dirty pages than the few calls made ever use.
    library.handle = platform::os::OpenLibrary(library.soname, g_error);
    return library.handle != nullptr;
}

bool Resolve(Library& library, const char* name, void*& slot)
{
    slot = platform::os::LibraryFunction(library.handle, library.soname, name, g_error);
    return slot != nullptr;
}

bool LoadAll()
{
    for (Library* library : {&g_avutil, &g_swresample, &g_swscale, &g_avcodec, &g_avformat})
        if (!Open(*library)) return false;
    Calls calls;
    // Each slot is a function pointer of the function's own type; dlsym gives it as an object pointer.
#define TESSIVO_FFMPEG_RESOLVE(library, name)                                                                      \
    {                                                                                                              \
        void* address = nullptr;                                                                                   \
        if (!Resolve(g_##library, #name, address)) return false;                                                   \
        calls.name = reinterpret_cast<decltype(calls.name)>(address);                                              \
    }
    TESSIVO_FFMPEG_CALLS(TESSIVO_FFMPEG_RESOLVE)
#undef TESSIVO_FFMPEG_RESOLVE
    g_calls = calls;
    return true;
}

std::once_flag g_once;

} // namespace

bool Load(std::string* err)
{
    std::call_once(g_once, [] { g_loaded = LoadAll(); });
    if (!g_loaded && err != nullptr) *err = "FFmpeg is not available (" + g_error + ")";
    return g_loaded;
}

bool Loaded() { return g_loaded; }

void LoadInBackground()
{
    // Joined at exit: a load still going when the process ends is waited for, not cut off inside dlopen.
    struct Worker
    {
        std::thread thread;
        ~Worker()
        {
            if (thread.joinable()) thread.join();
        }
    };
    static Worker worker{std::thread([] { Load(nullptr); })};
}

const Calls& Get() { return g_calls; }

} // namespace platform::media::ffmpeg

// The stand-alone runner: plays a novel in its own window, or headless as the test driver.
#include "engine/core/hcDebug.h"
#include "platform/exe/ResourceTable.h"
#include "runner/GameLoader.h"
#include "runner/GameLocator.h"
#include "runner/HeadlessDriver.h"
#include "runner/RenderThreads.h"
#include "runner/RunnerLog.h"
#include "runner/RunnerOptions.h"
#include "runner/RunnerWindow.h"
#include "runner/Transcript.h"

#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

int Play(const RunnerOptions& options)
{
    Transcript transcript;
    if (!options.transcript.empty() && !transcript.Open(options.transcript)) {
        std::fprintf(stderr, "Runner: unable to write the transcript %s\n", options.transcript.c_str());
        return kExitLoadFailed;
    }
    if (!options.shotsFolder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.shotsFolder, ec);
    }
    RunnerLog log(options.debug, options.headless ? &transcript : nullptr);
    GameLocation location;
    GameLoader loader;
    std::string error;
    if (!LocateGame(options.path, platform::exe::SelfExecutablePath(), location, error) || !loader.Open(location, error)) {
        LogError(hcDebug::Get(), "%s", error.c_str());
        return kExitLoadFailed;
    }
    const hcPoint canvas = loader.GetCanvasSize();
    LimitSoftwareRenderThreads(canvas.x, canvas.y);
    if (!options.headless && !HasDisplay()) {
        LogError(hcDebug::Get(), "No display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set); "
                                 "use --headless to play without one");
        return kExitLoadFailed;
    }
    if (options.headless) return HeadlessDriver(options, transcript).Run(loader);
    return RunInWindow(options, loader);
}

} // namespace

int main(int argc, char** argv)
{
    RunnerOptions options;
    std::string error;
    if (!ParseRunnerArguments(std::vector<std::string>(argv, argv + argc), options, error)) {
        std::fprintf(stderr, "Runner: %s\n%s", error.c_str(), kRunnerUsage);
        return kExitUsage;
    }
    // One malloc arena for all threads: the start's worker threads (fonts, the first page's picture) would
    // each get an arena of their own that keeps its pages, about 2 MB more at the peak.
    mallopt(M_ARENA_MAX, 1);
    const int status = Play(options);
    hcDebug::Destroy();
    return status;
}

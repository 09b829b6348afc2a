#pragma once
// Runs the runner's own application in the test's process on an off-screen host, for tests that look at
// its state while it plays.
#include "engine/core/hcDebug.h"
#include "platform/gfx/SurfaceHost.h"
#include "platform/media/AudioOutput.h"
#include "runner/GameLoader.h"
#include "runner/GameLocator.h"
#include "runner/RunnerApplication.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace runnertest {

// Opens the game at `path` as the runner at `ownPath` would, starts playing it, lets `work` see the
// application and ends it again.
inline void PlayInProcess(const std::string& path, const std::string& ownPath,
                          const std::function<void(RunnerApplication&)>& work)
{
    GameLocation location;
    std::string error;
    ASSERT_TRUE(LocateGame(path, ownPath, location, error)) << error;
    GameLoader loader;
    ASSERT_TRUE(loader.Open(location, error)) << error;
    const hcPoint canvas = loader.GetCanvasSize();
    std::unique_ptr<gfx::SurfaceHost> host = gfx::CreateHeadlessHost({canvas.x, canvas.y}, &error);
    ASSERT_NE(host, nullptr) << error;
    {
        RunnerApplication app;
        ASSERT_TRUE(app.Start(host.get(), loader, std::make_unique<platform::media::NullAudioOutput>(), error)) << error;
        work(app);
    }
    hcDebug::Destroy();
}

} // namespace runnertest

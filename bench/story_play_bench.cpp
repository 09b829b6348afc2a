// A 200-line novel played headless from start to end through the story player (fixed 1/60 s frames, a click
// whenever a line waits for the reader), against the same scene drawn for the same number of frames without
// the player. Counters: frames per second of wall time, and milliseconds from the start to the first line.
#include "engine/core/hcXML.h"
#include "engine/input/hcInputManager.h"
#include "platform/gfx/SurfaceHost.h"
#include "story/app/tesApplication.h"
#include "story/model/tesChapter.h"
#include "story/model/tesProjectFile.h"
#include "story/model/tesProjectManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

constexpr float kFrameSeconds = 1.0f / 60;
constexpr int kPages = 20;
constexpr int kLinesPerPage = 10;

std::string NovelMarkup()
{
    std::string text = R"(<Project type="Tessivo Visual Novel" version="1.5" name="Bench"><Settings canvas-size="800,600"/><Story>)";
    for (int chapter = 0; chapter < 2; ++chapter) {
        text += "<Chapter name=\"C" + std::to_string(chapter) + "\">";
        for (int page = 0; page < kPages / 2; ++page) {
            // Each line is shown in the page's dialogue text and waits there for the reader's click.
            text += "<Page name=\"P" + std::to_string(page) + "\"><Scene><Layer name=\"Stage\">"
                    "<SystemText name=\"Line\" font=\"DejaVu Sans\" size=\"700,80\"><Traits><ShowDialogue/></Traits>"
                    "</SystemText></Layer></Scene>";
            for (int line = 0; line < kLinesPerPage; ++line)
                text += "<Action type=\"say\" who=\"mira\" phrase=\"Line " + std::to_string(line) + "\"/>";
            text += "</Page>";
        }
        text += "</Chapter>";
    }
    return text + "</Story></Project>";
}

class BenchApplication : public tesApplication
{
public:
    bool Start(gfx::SurfaceHost* host)
    {
        EngineSettings settings;
        SetViewportSize(settings.width, settings.height);
        if (!Init(host, settings, false, false)) return false;
        hcXML xml;
        return xml.Parse(NovelMarkup()) && tesProjectFile::Read(&xml, &GetStoryManager());
    }
    void Step()
    {
        Update(kFrameSeconds);
        DrawFrame();
    }
    tesStoryPlayer* Player() { return GetStoryManager().GetStoryPlayer(); }
};

// Plays the novel to its end; returns the frames it took and the seconds until the first line waited.
long PlayToTheEnd(BenchApplication& app, double& firstLineSeconds)
{
    const auto start = std::chrono::steady_clock::now();
    firstLineSeconds = -1;
    app.PlayFromStart();
    long frames = 0;
    while (app.Player()->IsPlaying()) {
        app.Step();
        ++frames;
        if (!app.Player()->IsWaitingForReader()) continue;
        if (firstLineSeconds < 0)
            firstLineSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        hcInputManager::Get()->DispatchEvent(hcInputManager::kLeftUp, 0, 0);
    }
    return frames;
}

void BM_PlayNovelHeadless(benchmark::State& state)
{
    auto host = gfx::CreateHeadlessHost({800, 600}, nullptr);
    BenchApplication app;
    if (!host || !app.Start(host.get())) {
        state.SkipWithError("no headless device");
        return;
    }
    long frames = 0;
    double firstLine = 0;
    for (auto _ : state) frames += PlayToTheEnd(app, firstLine);
    state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["ms_to_first_line"] = firstLine * 1000.0;
    state.counters["frames"] = double(frames) / double(state.iterations());
}

void BM_DrawSameSceneWithoutPlayer(benchmark::State& state)
{
    auto host = gfx::CreateHeadlessHost({800, 600}, nullptr);
    BenchApplication app;
    if (!host || !app.Start(host.get())) {
        state.SkipWithError("no headless device");
        return;
    }
    double firstLine = 0;
    const long framesPerPlay = PlayToTheEnd(app, firstLine);
    app.GetStoryManager().SelectPage(app.GetStoryManager().GetChapter(0)->GetPage(0), nullptr);
    long frames = 0;
    for (auto _ : state) {
        for (long i = 0; i < framesPerPlay; ++i) app.Step();
        frames += framesPerPlay;
    }
    state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_PlayNovelHeadless)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawSameSceneWithoutPlayer)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// One runner frame over 1,000 instant object actions (set text, set colour without a fade, show/hide of no
// time, change state) on a scene of 1,000 named objects, against one runner frame over 1,000 label actions.
// The ratio is the cost of finding a named object and changing it, over the runner's own stepping.
#include "engine/core/hcXML.h"
#include "platform/gfx/SurfaceHost.h"
#include "story/actions/tesActionList.h"
#include "story/actions/tesStoryContextStack.h"
#include "story/app/tesApplication.h"
#include "story/model/tesChapter.h"
#include "story/model/tesProjectFile.h"
#include "story/model/tesProjectManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Generates a scene and a list of actions that fit together by number, loads the scene into a
// headless application and times a story runner that goes through the whole list in one update.
// The two benchmarks differ only in the action text they pass to RunnerFrame; the label run loads
// the same scene, so the setup is equal on both sides.
constexpr int kCount = 1000;

// Texts, images and sets in turn, each named after its kind and number.
std::string SceneMarkup()
{
    std::string text = R"(<Project type="Tessivo Visual Novel" version="1.5" name="Bench"><Settings canvas-size="800,600"/>)"
                       R"(<Story><Chapter name="C"><Page name="P" uid="10"><Scene><Layer name="L" uid="1">)";
    // The remainder of i by 4 picks the kind: 0 a text, 1 and 2 an image, 3 a set. ObjectActions
    // uses the same remainders, so the two must change together. Object o6 is an image and gets
    // showhide; o7 is a set and gets change_state to B, its second state.
    for (int i = 0; i < kCount; ++i) {
        const std::string n = std::to_string(i);
        if (i % 4 == 0) text += "<Text name=\"o" + n + "\" text=\"x\"/>";
        else if (i % 4 == 3) text += "<Set name=\"o" + n + "\"><State name=\"A\"/><State name=\"B\"/></Set>";
        else text += "<Image name=\"o" + n + "\" size=\"10,10\"/>";
    }
    return text + "</Layer></Scene></Page></Chapter></Story></Project>";
}

std::string ObjectActions()
{
    std::string text;
    for (int i = 0; i < kCount; ++i) {
        const std::string object = "object=\"o" + std::to_string(i) + "\"";
        if (i % 4 == 0) text += "<Action type=\"settext\" " + object + " phrase=\"Score\"/>";
        else if (i % 4 == 1) text += "<Action type=\"setcolor\" " + object + " color=\"#FF8000\"/>";
        else if (i % 4 == 2) text += "<Action type=\"showhide\" " + object + " show=\"true\" time=\"0\"/>";
        else text += "<Action type=\"change_state\" " + object + " state=\"2\" desc=\"B\"/>";
    }
    return text;
}

std::string Labels()
{
    std::string text;
    for (int i = 0; i < kCount; ++i) text += "<Action type=\"label\" name=\"l" + std::to_string(i) + "\"/>";
    return text;
}

class BenchApplication : public tesApplication
{
public:
    // The order matters: Init comes before the project is read into the story manager, and the
    // page can be selected only once the project has put it there. False means that a step failed
    // or that the page gave no current scene.
    bool Start(gfx::SurfaceHost* host)
    {
        EngineSettings settings;
        SetViewportSize(settings.width, settings.height);
        if (!Init(host, settings, false, false)) return false;
        hcXML xml;
        if (!xml.Parse(SceneMarkup()) || !tesProjectFile::Read(&xml, &GetStoryManager())) return false;
        GetStoryManager().SelectPage(GetStoryManager().GetChapter(0)->GetPage(0), nullptr);
        return GetStoryManager().GetCurrentScene() != nullptr;
    }
};

void RunnerFrame(benchmark::State& state, const std::string& actions)
{
    // Declared before the application, which receives its raw pointer, so that it is destroyed
    // after it.
    auto host = gfx::CreateHeadlessHost({800, 600}, nullptr);
    BenchApplication app;
    hcXML xml;
    tesActionList list;
    // The tests stop at the first failure, so a null host is not dereferenced and the actions are
    // not parsed without a running application.
    if (!host || !app.Start(host.get()) || !xml.ParseBody("Page", actions) || !list.Read(&xml)) {
        state.SkipWithError("no headless stage");
        return;
    }
    tesStoryContextStack runner;
    for (auto _ : state) {
        // The runner is restarted on the same list, but the scene is not reset: from the second
        // iteration on the actions set values that the objects already have.
        runner.Start(&list, 1);
        runner.Update(0.016f);
        // The timing stands for the full list only if one update completes it; an empty runner and
        // a finished one both count as done.
        if (!runner.IsEmpty() && !runner.IsFinished()) state.SkipWithError("the actions did not finish in one frame");
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    // The runner was started with a pointer to the list, so it lets go before the list is emptied.
    runner.Clear();
    list.Clear();
}

void BM_InstantObjectActionsFrame(benchmark::State& state) { RunnerFrame(state, ObjectActions()); }
void BM_LabelActionsFrame(benchmark::State& state) { RunnerFrame(state, Labels()); }

BENCHMARK(BM_InstantObjectActionsFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LabelActionsFrame)->Unit(benchmark::kMicrosecond);

} // namespace

// The editor's scene view under a virtual display (run it under xvfb-run). An idle editor frame of a page of
// 200 objects (nothing changed, so nothing is drawn) and a drawn editor frame against the same page drawn on
// the headless device; and 1,000 mouse moves sent through the scene view against the same moves dispatched
// to the input manager directly. The ratios EditorIdleFrame / HeadlessFrame, EditorDrawnFrame / HeadlessFrame
// and MovesThroughCanvas / DirectDispatch are the editor's cost on top of the engine.
#include "EditorBench.h"
#include "editor/app/EditorApp.h"
#include "editor/app/RootFolder.h"
#include "editor/frame/EditorStartup.h"
#include "editor/frame/GameWindow.h"
#include "editor/frame/TopWindow.h"
#include "engine/core/hcDebug.h"
#include "engine/input/hcInputManager.h"
#include "platform/gfx/SurfaceHost.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::string PageProject()
{
    std::string objects;
    for (int i = 0; i < 200; ++i)
        objects += "<Image name=\"o" + std::to_string(i) + "\" position=\"" + std::to_string((i * 37) % 780) + "," +
                   std::to_string((i * 53) % 580) + "\" size=\"20,20\" color=\"#" +
                   (i % 2 ? std::string("C08040") : std::string("4080C0")) + "\" uid=\"" + std::to_string(100 + i) +
                   "\"/>";
    return BenchProjectText("Bench", "<Chapter name=\"C\"><Page name=\"P\" uid=\"10\" color=\"#203040\"><Scene>"
                                     "<Layer name=\"L\" uid=\"11\">" +
                                         objects + "</Layer></Scene></Page></Chapter>");
}

// A root folder with the project, made once.
BenchFolder& TheRoot()
{
    static BenchFolder root("tessivo-editor-bench", PageProject());
    return root;
}

// The editor started on the page; null (and the reason in the state) without a display or device.
struct Editor
{
    TopWindow* top = nullptr;
    explicit Editor(benchmark::State& state)
    {
        top = StartBenchEditor(TheRoot().folder);
        if (top == nullptr) {
            state.SkipWithError("the editor did not start");
            return;
        }
        top->SetClientSize(1024, 768);
        for (int i = 0; i < 20; ++i) wxYield();
    }
    ~Editor()
    {
        delete top;
        DropEditorSettings();
    }
};

void HeadlessFrame(benchmark::State& state)
{
    std::unique_ptr<gfx::SurfaceHost> host = gfx::CreateHeadlessHost(gfx::Size{1024, 768}, nullptr);
    if (!host) return state.SkipWithError("no off-screen GL context");
    auto app = std::make_unique<EditorApp>();
    if (!app->Start(host.get()) || !app->OpenProject((TheRoot().folder / "Bench.tes").string()))
        return state.SkipWithError("the page did not open on the headless device");
    app->SetViewportSize(1024, 768);
    for (auto _ : state) {
        app->ForceRedraw();
        app->IdleFrame();
    }
    app.reset();
}

void EditorIdleFrame(benchmark::State& state)
{
    Editor editor(state);
    if (editor.top == nullptr) return;
    EditorApp& app = editor.top->GetApp();
    app.IdleFrame();
    for (auto _ : state) app.IdleFrame();
}

void EditorDrawnFrame(benchmark::State& state)
{
    Editor editor(state);
    if (editor.top == nullptr) return;
    EditorApp& app = editor.top->GetApp();
    for (auto _ : state) {
        app.ForceRedraw();
        app.IdleFrame();
    }
}

void MovesThroughCanvas(benchmark::State& state)
{
    Editor editor(state);
    if (editor.top == nullptr) return;
    GameWindow* view = editor.top->GetSceneView();
    wxMouseEvent move(wxEVT_MOTION);
    move.SetEventObject(view);
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i) {
            move.SetPosition(wxPoint(i % 1000, i % 700));
            view->ProcessWindowEvent(move);
        }
}

void DirectDispatch(benchmark::State& state)
{
    Editor editor(state);
    if (editor.top == nullptr) return;
    hcInputManager* input = hcInputManager::Get();
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i) input->DispatchEvent(hcInputManager::kMouseMove, i % 1000 - 512, i % 700 - 384);
}

} // namespace

BENCHMARK(HeadlessFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(EditorIdleFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(EditorDrawnFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(MovesThroughCanvas)->Unit(benchmark::kMicrosecond);
BENCHMARK(DirectDispatch)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return RunEditorBenchmarks(argc, argv); }

// Start-up of the editor under a virtual display (run it under xvfb-run): the main window built, the engine
// started, the project opened and the first frame drawn, then the window closed. StartWithExitWorkspace
// restores a stored exit workspace (a split story notebook, the console shown, the scene view floating);
// StartWithEmptySettings has no settings file. The ratio StartWithExitWorkspace / StartWithEmptySettings is
// the cost of restoring the layout.
#include "EditorBench.h"
#include "editor/app/EditorApp.h"
#include "editor/frame/EditorStartup.h"
#include "editor/frame/MainFrame.h"
#include "editor/frame/NovelTabPane.h"
#include "editor/frame/TopWindow.h"
#include "editor/frame/tesAuiNotebook.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Root
{
    fs::path folder;
    explicit Root(const std::string& name) : folder(fs::temp_directory_path() / name)
    {
        fs::create_directories(folder / "Assets");
        fs::create_directories(folder / "Config");
        std::ofstream(folder / "Bench.tes")
            << BenchProjectText("Bench", "<Chapter name=\"C\"><Page name=\"P\" uid=\"10\" color=\"#203040\"><Scene>"
                                         "<Layer name=\"L\" uid=\"11\"/></Scene></Page></Chapter>");
    }
    ~Root()
    {
        std::error_code error;
        fs::remove_all(folder, error);
    }
};

TopWindow* Start(const Root& root)
{
    const std::string folder = root.folder.string();
    if (chdir(folder.c_str()) != 0) return nullptr;
    return StartEditor({folder, folder + "/tessivo", folder + "/Bench.tes"});
}

void StartAndDraw(benchmark::State& state, const Root& root)
{
    for (auto _ : state) {
        TopWindow* top = Start(root);
        if (top == nullptr) return state.SkipWithError("the editor did not start");
        top->GetApp().ForceRedraw();
        top->GetApp().IdleFrame();
        delete top;
        DropEditorSettings();
        wxYield();
    }
}

Root& EmptyRoot()
{
    static Root root("tessivo-startup-bench-empty");
    return root;
}

Root& WorkspaceRoot()
{
    static Root root("tessivo-startup-bench-workspace");
    return root;
}

// Stores an exit workspace in the second root's settings file.
void PrepareWorkspace()
{
    TopWindow* top = Start(WorkspaceRoot());
    if (top == nullptr) return;
    MainFrame* panel = top->GetMainFrame();
    panel->GetStoryWindow()->GetNotebook()->Split(2, wxRIGHT);
    panel->TogglePane(MainFrame::kSlotConsole);
    panel->SetSceneViewDetached(true);
    panel->SaveExitLayout();
    SaveEditorSettings();
    delete top;
    DropEditorSettings();
    wxYield();
}

void StartWithEmptySettings(benchmark::State& state) { StartAndDraw(state, EmptyRoot()); }

void StartWithExitWorkspace(benchmark::State& state) { StartAndDraw(state, WorkspaceRoot()); }

} // namespace

BENCHMARK(StartWithEmptySettings)->Unit(benchmark::kMillisecond);
BENCHMARK(StartWithExitWorkspace)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunEditorBenchmarks(argc, argv, &PrepareWorkspace); }

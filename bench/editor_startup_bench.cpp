// Start-up of the editor under a virtual display (run it under xvfb-run): the main window built, the engine
// started, the project opened and the first frame drawn, then the window closed. StartWithExitWorkspace
// restores a stored exit workspace (a split story notebook, the console shown, the scene view floating);
// StartWithEmptySettings has no settings file. The ratio StartWithExitWorkspace / StartWithEmptySettings is
// the cost of restoring the layout. For scale, on the sample novel: the editor started to its first drawn frame
// (StartSampleInEditor) against the runner launched as a process in its window to the frame showing the first
// line (RunnerLaunchToFirstLine). The ratios are printed at the end.
#include "EditorBench.h"
#include "editor/app/EditorApp.h"
#include "editor/frame/EditorStartup.h"
#include "editor/frame/MainFrame.h"
#include "editor/frame/NovelTabPane.h"
#include "editor/frame/TopWindow.h"
#include "editor/frame/tesAuiNotebook.h"
#include "TessivoRootDir.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A folder with a one-page project.
struct Root : BenchFolder
{
    explicit Root(const std::string& name)
        : BenchFolder(name, BenchProjectText("Bench", "<Chapter name=\"C\"><Page name=\"P\" uid=\"10\" "
                                                      "color=\"#203040\"><Scene><Layer name=\"L\" uid=\"11\"/>"
                                                      "</Scene></Page></Chapter>"))
    {
    }
};

// Mean seconds per iteration of each benchmark, for the ratios.
std::map<std::string, double> g_seconds;

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void StartAndDraw(benchmark::State& state, const char* name, const Root& root, const std::string& project = "")
{
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TopWindow* top = nullptr;
        if (project.empty()) {
            top = StartBenchEditor(root.folder);
        } else if (chdir(root.folder.c_str()) == 0) {
            top = StartEditor({root.folder.string(), (root.folder / "tessivo").string(), project});
        }
        if (top == nullptr) return state.SkipWithError("the editor did not start");
        top->GetApp().ForceRedraw();
        top->GetApp().IdleFrame();
        total += Seconds(start);
        delete top;
        DropEditorSettings();
        wxYield();
    }
    g_seconds[name] = total / double(state.iterations());
}

Root& EmptyRoot()
{
    static Root root("tessivo-startup-bench-empty");
    return root;
}

// A root whose library is the staged one (the sample's pictures).
Root& SampleRoot()
{
    static Root root("tessivo-startup-bench-sample");
    static const bool linked = [] {
        std::error_code error;
        fs::remove(root.folder / "Assets", error);
        fs::create_directory_symlink(TESSIVO_ROOT_DIR "/Assets", root.folder / "Assets", error);
        return !error;
    }();
    (void)linked;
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
    TopWindow* top = StartBenchEditor(WorkspaceRoot().folder);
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

void StartWithEmptySettings(benchmark::State& state) { StartAndDraw(state, "StartWithEmptySettings", EmptyRoot()); }

void StartWithExitWorkspace(benchmark::State& state) { StartAndDraw(state, "StartWithExitWorkspace", WorkspaceRoot()); }

void StartSampleInEditor(benchmark::State& state)
{
    StartAndDraw(state, "StartSampleInEditor", SampleRoot(), TESSIVO_ROOT_DIR "/Projects/Sample/Sample.tes");
}

// The runner as a process in its window, traced (TESSIVO_FRAME_TRACE): from the spawn to the frame showing
// the sample's first line.
void RunnerLaunchToFirstLine(benchmark::State& state)
{
    const std::string runner = TESSIVO_ROOT_DIR "/Runner";
    const std::string sample = TESSIVO_ROOT_DIR "/Projects/Sample/Sample.tes";
    setenv("TESSIVO_FRAME_TRACE", "1", 1);
    double total = 0;
    for (auto _ : state) {
        int ends[2];
        if (pipe(ends) != 0) return state.SkipWithError("no pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], 2);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        const char* argv[] = {runner.c_str(), sample.c_str(), nullptr};
        pid_t pid = 0;
        const auto start = std::chrono::steady_clock::now();
        const int spawned = posix_spawn(&pid, runner.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        if (spawned != 0) {
            close(ends[0]);
            return state.SkipWithError("the runner did not start");
        }
        FILE* trace = fdopen(ends[0], "r");
        char line[512];
        bool shown = false;
        while (!shown && std::fgets(line, sizeof line, trace) != nullptr) {
            const std::string text(line);
            shown = text.rfind("frame-trace", 0) == 0 && text.find(" line") != std::string::npos;
        }
        total += Seconds(start);
        kill(pid, SIGTERM);
        std::fclose(trace);
        waitpid(pid, nullptr, 0);
        if (!shown) return state.SkipWithError("the runner showed no line");
    }
    unsetenv("TESSIVO_FRAME_TRACE");
    g_seconds["RunnerLaunchToFirstLine"] = total / double(state.iterations());
}

} // namespace

BENCHMARK(StartWithEmptySettings)->Unit(benchmark::kMillisecond);
BENCHMARK(StartWithExitWorkspace)->Unit(benchmark::kMillisecond);
BENCHMARK(StartSampleInEditor)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(RunnerLaunchToFirstLine)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    const int status = RunEditorBenchmarks(argc, argv, &PrepareWorkspace);
    const auto ratio = [](const std::string& a, const std::string& b) {
        const auto x = g_seconds.find(a), y = g_seconds.find(b);
        if (x != g_seconds.end() && y != g_seconds.end() && y->second > 0)
            std::printf("%s / %s = %.2f\n", a.c_str(), b.c_str(), x->second / y->second);
    };
    ratio("StartWithExitWorkspace", "StartWithEmptySettings");
    ratio("StartSampleInEditor", "RunnerLaunchToFirstLine");
    ratio("StartWithEmptySettings", "RunnerLaunchToFirstLine");
    return status;
}

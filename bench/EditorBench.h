#pragma once
// Shared by the editor benchmarks: the text of a generated project file, a project folder to start the editor
// in, the story loader's reading of a story text (the baseline of several ratios), and a main that starts the
// toolkit (under a virtual display) around the benchmarks, since the editor's windows need it.
#include "editor/frame/EditorStartup.h"
#include "engine/core/hcXML.h"
#include "story/model/tesStoryManager.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/window.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

// The first window of type T in `window`'s tree (the window itself included), or null.
template <typename T> T* FindWindowOfType(wxWindow* window)
{
    if (auto* found = dynamic_cast<T*>(window)) return found;
    for (wxWindow* child : window->GetChildren())
        if (T* found = FindWindowOfType<T>(child)) return found;
    return nullptr;
}

// A project file named `name` on an 800 x 600 canvas whose "Story" element holds `story`.
inline std::string BenchProjectText(const std::string& name, const std::string& story)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Project type=\"Tessivo Visual Novel\" version=\"1.5\" "
           "name=\"" +
           name + "\" uid=\"5\"><Settings canvas-size=\"800,600\"/><Story>" + story + "</Story></Project>\n";
}

// A folder named `name` in the system's temporary folder laid out as the editor starts in one ("Assets",
// "Config" and the project file "Bench.tes" holding `project`), removed with its content at the end.
struct BenchFolder
{
    std::filesystem::path folder;
    BenchFolder(const std::string& name, const std::string& project)
        : folder(std::filesystem::temp_directory_path() / name)
    {
        std::filesystem::create_directories(folder / "Assets");
        std::filesystem::create_directories(folder / "Config");
        std::ofstream(folder / "Bench.tes") << project;
    }
    ~BenchFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
};

// The editor started as the program started in `folder` on its "Bench.tes" would be; null when it does not.
inline TopWindow* StartBenchEditor(const std::filesystem::path& folder)
{
    const std::string path = folder.string();
    if (chdir(path.c_str()) != 0) return nullptr;
    return StartEditor({path, path + "/tessivo", path + "/Bench.tes"});
}

// Each iteration parses a story text and reads it with the story manager, as a project's story is loaded.
inline void ReadStoryText(benchmark::State& state, const std::string& text)
{
    tesStoryManager story;
    for (auto _ : state) {
        hcXML xml;
        xml.Parse(text);
        story.Read(&xml);
        benchmark::DoNotOptimize(story.GetChapterCount());
    }
}

class EditorBenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

// Starts the toolkit, calls `prepare` (when given), runs the benchmarks and stops the toolkit; the program's
// exit status.
inline int RunEditorBenchmarks(int argc, char** argv, void (*prepare)() = nullptr)
{
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new EditorBenchApp());
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "the toolkit does not start (run under xvfb-run)\n");
        return 1;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr());
    if (prepare != nullptr) prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}

#pragma once
// Shared by the editor benchmarks: the text of a generated project file, and a main that starts the toolkit
// (under a virtual display) around the benchmarks, since the editor's windows need it.
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/window.h>

#include <cstdio>
#include <string>

// A project file named `name` on an 800 x 600 canvas whose "Story" element holds `story`.
// The first window of type T in `window`'s tree (the window itself included), or null.
template <typename T> T* FindWindowOfType(wxWindow* window)
{
    if (auto* found = dynamic_cast<T*>(window)) return found;
    for (wxWindow* child : window->GetChildren())
        if (T* found = FindWindowOfType<T>(child)) return found;
    return nullptr;
}

inline std::string BenchProjectText(const std::string& name, const std::string& story)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Project type=\"Tessivo Visual Novel\" version=\"1.5\" "
           "name=\"" +
           name + "\" uid=\"5\"><Settings canvas-size=\"800,600\"/><Story>" + story + "</Story></Project>\n";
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

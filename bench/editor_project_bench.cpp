// The editor's project life cycle and test play on a headless device. A generated project of 500 pages:
// OpenProject500 against ParseXml500 (the same file parsed by hcXML), SaveProject500 (atomic) against
// SaveXml500 (hcXML::Save of the same document), PlayStart500 (safety copy, story snapshot, first page
// built) against OpenProject500. On the sample novel: SampleF5ToFirstFrame (play from the start and its first
// frame drawn) and SamplePageChange (the next page entered and drawn), each against one 60 Hz frame (16.7 ms).
#include "EditorBench.h"
#include "editor/app/EditorApp.h"
#include "editor/app/RootFolder.h"
#include "engine/core/hcXML.h"
#include "platform/gfx/SurfaceHost.h"
#include "story/model/tesChapter.h"
#include "TessivoRootDir.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string LargeProject()
{
    std::string story;
    for (int c = 0; c < 10; ++c) {
        story += "<Chapter name=\"Chapter " + std::to_string(c) + "\">";
        for (int p = 0; p < 50; ++p) {
            const int page = c * 50 + p;
            const std::string uid = std::to_string(10 + page * 10);
            story += "<Page name=\"Page " + std::to_string(page) + "\" uid=\"" + uid + "\" color=\"#203040\"><Scene>";
            story += "<Layer name=\"Scene layer\" uid=\"" + std::to_string(100000 + page) + "\">";
            for (int o = 0; o < 6; ++o)
                story += "<Image name=\"o" + std::to_string(o) + "\" position=\"" + std::to_string(o * 40) +
                         ",20\" size=\"30,30\" color=\"#C08040\" uid=\"" + std::to_string(200000 + page * 10 + o) + "\"/>";
            story += "</Layer></Scene>";
            for (int a = 0; a < 8; ++a)
                story += "<Action type=\"setvar\" op=\"=\" variable=\"v" + std::to_string(a) + "\" value=\"" +
                         std::to_string(page) + "\"/>";
            story += "<Action type=\"wait\" infinite=\"true\"/></Page>";
        }
        story += "</Chapter>";
    }
    return BenchProjectText("Large", story);
}

// Where the main thread's wall time goes, per timed step: on a core (cpu_ms), waiting for a core
// (runq_ms: other programs on a loaded machine) and blocked (blocked_ms: disk writes, waits for the
// renderer's threads). Read from the thread's scheduler statistics.
class ThreadTime
{
public:
    void Start()
    {
        m_wall = std::chrono::steady_clock::now();
        Read(m_cpu, m_queue);
    }
    void Stop()
    {
        long long cpu = 0, queue = 0;
        Read(cpu, queue);
        const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_wall).count();
        m_total[0] += wall;
        m_total[1] += double(cpu - m_cpu) / 1e6;
        m_total[2] += double(queue - m_queue) / 1e6;
    }
    void Report(benchmark::State& state) const
    {
        const auto average = benchmark::Counter::kAvgIterations;
        state.counters["cpu_ms"] = benchmark::Counter(m_total[1], average);
        state.counters["runq_ms"] = benchmark::Counter(m_total[2], average);
        state.counters["blocked_ms"] = benchmark::Counter(m_total[0] - m_total[1] - m_total[2], average);
    }

private:
    static void Read(long long& cpu, long long& queue)
    {
        cpu = queue = 0;
        if (FILE* file = std::fopen("/proc/thread-self/schedstat", "r")) {
            if (std::fscanf(file, "%lld %lld", &cpu, &queue) != 2) cpu = queue = 0;
            std::fclose(file);
        }
    }

    std::chrono::steady_clock::time_point m_wall;
    long long m_cpu = 0, m_queue = 0;
    double m_total[3] = {0, 0, 0};
};

// A root folder with the large project and the staged library (for the sample's pictures), made once.
struct Root
{
    fs::path folder = fs::temp_directory_path() / ("tessivo-project-bench-" + std::to_string(getpid()));
    Root()
    {
        fs::create_directories(folder / "Config");
        fs::create_directories(folder / "Temp");
        std::error_code error;
        fs::create_directory_symlink(fs::path(TESSIVO_ROOT_DIR) / "Assets", folder / "Assets", error);
        std::ofstream(folder / "Large.tes") << LargeProject();
        SetRootFolder(folder.string() + "/");
    }
    ~Root()
    {
        std::error_code error;
        fs::remove_all(folder, error);
    }
    std::string Path(const std::string& name) const { return (folder / name).string(); }
};

Root& TheRoot()
{
    static Root root;
    return root;
}

// The editor application on a headless device with a project open; null (and the reason given) otherwise.
struct HeadlessEditor
{
    std::unique_ptr<gfx::SurfaceHost> host;
    std::unique_ptr<EditorApp> app;
    HeadlessEditor(benchmark::State& state, const std::string& project)
    {
        host = gfx::CreateHeadlessHost(gfx::Size{1024, 768}, nullptr);
        if (!host) {
            state.SkipWithError("no off-screen GL context");
            return;
        }
        app = std::make_unique<EditorApp>();
        if (!app->Start(host.get())) {
            state.SkipWithError("no device");
            app.reset();
            return;
        }
        app->SetViewportSize(1024, 768);
        if (!app->OpenProject(project)) {
            state.SkipWithError("the project did not open");
            app.reset();
        }
    }
};

void ParseXml500(benchmark::State& state)
{
    const std::string path = TheRoot().Path("Large.tes");
    for (auto _ : state) {
        hcXML xml;
        benchmark::DoNotOptimize(xml.Load(path));
    }
}

void OpenProject500(benchmark::State& state)
{
    HeadlessEditor editor(state, TheRoot().Path("Large.tes"));
    if (!editor.app) return;
    for (auto _ : state) benchmark::DoNotOptimize(editor.app->OpenProject(TheRoot().Path("Large.tes")));
}

void SaveXml500(benchmark::State& state)
{
    HeadlessEditor editor(state, TheRoot().Path("Large.tes"));
    if (!editor.app) return;
    hcXML xml("Project");
    editor.app->WriteProject(&xml);
    const std::string path = TheRoot().Path("Plain.tes");
    for (auto _ : state) benchmark::DoNotOptimize(xml.Save(path));
}

void SaveProject500(benchmark::State& state)
{
    HeadlessEditor editor(state, TheRoot().Path("Large.tes"));
    if (!editor.app) return;
    const std::string path = TheRoot().Path("Saved.tes");
    for (auto _ : state)
        if (!editor.app->SaveProject(path)) return state.SkipWithError("the project was not saved");
}

void PlayStart500(benchmark::State& state)
{
    HeadlessEditor editor(state, TheRoot().Path("Large.tes"));
    if (!editor.app) return;
    EditorApp& app = *editor.app;
    for (auto _ : state) {
        if (!app.PlayFromStart()) return state.SkipWithError("play did not start");
        state.PauseTiming();
        app.GetStoryManager().GetStoryPlayer()->Stop();
        state.ResumeTiming();
    }
}

// The bundled sample novel's project file. Built with append: GCC 12 warns falsely (-Warray-bounds) on a
// temporary string joined with operator+ here.
std::string SampleProject()
{
    return std::string(TESSIVO_ROOT_DIR).append("/Projects/Sample/Sample.tes");
}

void SampleF5ToFirstFrame(benchmark::State& state)
{
    const std::string sample = SampleProject();
    HeadlessEditor editor(state, sample);
    if (!editor.app) return;
    EditorApp& app = *editor.app;
    app.LoadAssetFolder(RootPath("Assets"));
    app.OpenProject(sample);
    ThreadTime time;
    for (auto _ : state) {
        time.Start();
        if (!app.PlayFromStart()) return state.SkipWithError("play did not start");
        app.ForceRedraw();
        app.IdleFrame();
        time.Stop();
        state.PauseTiming();
        app.GetStoryManager().GetStoryPlayer()->Stop();
        state.ResumeTiming();
    }
    time.Report(state);
}

void SamplePageChange(benchmark::State& state)
{
    const std::string sample = SampleProject();
    HeadlessEditor editor(state, sample);
    if (!editor.app) return;
    EditorApp& app = *editor.app;
    app.LoadAssetFolder(RootPath("Assets"));
    app.OpenProject(sample);
    tesStoryManager& story = app.GetStoryManager();
    tesPage* pages[2] = {story.GetChapter(0)->GetPage(0), story.GetChapter(0)->GetPage(1)};
    if (!app.PlayFromStart()) return state.SkipWithError("play did not start");
    int next = 1;
    ThreadTime time;
    for (auto _ : state) {
        time.Start();
        story.GetStoryPlayer()->ChangePage(pages[next], true);
        app.ForceRedraw();
        app.IdleFrame();
        time.Stop();
        next = 1 - next;
    }
    story.GetStoryPlayer()->Stop();
    time.Report(state);
}

} // namespace

BENCHMARK(ParseXml500)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenProject500)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveXml500)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveProject500)->Unit(benchmark::kMillisecond);
BENCHMARK(PlayStart500)->Unit(benchmark::kMillisecond);
BENCHMARK(SampleF5ToFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(SamplePageChange)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunEditorBenchmarks(argc, argv, [] { TheRoot(); });
}

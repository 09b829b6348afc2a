// Page pictures. Rendering one 64 x 48 picture of the edited page (what every scene change costs) against
// one full editor frame of the same page of 200 objects on the headless device; and reading 500 stored
// pictures from project text against parsing the same text without decoding them. The ratios PageThumbnail
// / EditorFrame and LoadThumbnails / ParseOnly are the pictures' cost.
#include "editor/app/EditorApp.h"
#include "editor/app/ThumbnailManager.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcContainer.h"
#include "platform/gfx/SurfaceHost.h"
#include "story/model/tesChapter.h"
#include "story/model/tesPage.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// The positions step through the canvas by 37 and 53 and wrap at 780 and 580, so each 20 x 20
// image lies wholly inside 800 x 600: object 30 stands at 1110 % 780 = 330 and 1590 % 580 = 430.
// The object uids run from 100 to 299, clear of the project's 5, the page's 10 and the layer's 11.
std::string PageProject()
{
    std::string objects;
    for (int i = 0; i < 200; ++i)
        objects += "<Image name=\"o" + std::to_string(i) + "\" position=\"" + std::to_string((i * 37) % 780) + "," +
                   std::to_string((i * 53) % 580) + "\" size=\"20,20\" uid=\"" + std::to_string(100 + i) + "\"/>";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Project type=\"Tessivo Visual Novel\" version=\"1.5\" "
           "name=\"Bench\" uid=\"5\"><Settings canvas-size=\"800,600\"/><Story><Chapter name=\"C\">"
           "<Page name=\"P\" uid=\"10\" color=\"#203040\"><Scene><Layer name=\"L\" uid=\"11\">" +
           objects + "</Layer></Scene></Page></Chapter></Story></Project>\n";
}

// 500 stored pictures under a project root.
std::string ThumbnailProject()
{
    ThumbnailPicture picture;
    for (uint32_t i = 0; i < ThumbnailPicture::kBytes; ++i) picture.rgb[i] = static_cast<uint8_t>(i * 13);
    // A scratch node encodes the bytes once, and its text is then repeated in all 500 entries. The
    // stored form thus comes from hcXML itself and needs no second encoder here.
    hcXML one("T");
    one.SetBinary(picture.rgb.data(), ThumbnailPicture::kBytes);
    const std::string hex = one.GetText();
    std::string text = "<Project><Thumbnails>";
    // Uids 10 to 509 are distinct, which gives the 500 pictures that LoadThumbnails counts at its
    // end.
    for (int uid = 10; uid < 510; ++uid)
        text += "<Thumbnail uid=\"" + std::to_string(uid) + "\"><![CDATA[" + hex + "]]></Thumbnail>";
    return text + "</Thumbnails></Project>";
}

// The editor application on a headless 1024 x 768 device with the page open; null without a device.
struct Editor
{
    fs::path file = fs::temp_directory_path() / "tessivo-thumbnail-bench.tes";
    // Declared before the application, which keeps using this host through a plain pointer, so the
    // host is destroyed after it.
    std::unique_ptr<gfx::SurfaceHost> host = gfx::CreateHeadlessHost(gfx::Size{1024, 768}, nullptr);
    std::unique_ptr<EditorApp> app;

    explicit Editor(benchmark::State& state)
    {
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before OpenProject reads it.
        std::ofstream(file) << PageProject();
        if (!host) {
            state.SkipWithError("no off-screen GL context");
            return;
        }
        app = std::make_unique<EditorApp>();
        if (!app->Start(host.get()) || !app->OpenProject(file.string())) {
            // A null app is the only sign of failure a caller gets; each benchmark tests it before
            // touching the page.
            app.reset();
            state.SkipWithError("the page did not open on the headless device");
            return;
        }
        app->SetViewportSize(1024, 768);
        app->GetStoryManager().SelectPage(Page(), nullptr);
    }
    ~Editor()
    {
        // The application goes first, while its host and its project file still exist.
        app.reset();
        // With an error code, a failed removal is ignored instead of throwing out of the
        // destructor.
        std::error_code error;
        fs::remove(file, error);
    }
    // Needs a started app with the project open; the generated project has exactly one chapter
    // with one page.
    tesPage* Page() { return app->GetStoryManager().GetChapter(0)->GetPage(0); }
};

void EditorFrame(benchmark::State& state)
{
    Editor editor(state);
    if (!editor.app) return;
    for (auto _ : state) {
        editor.app->ForceRedraw();
        editor.app->IdleFrame();
    }
}

// Renders from the scene root of the running editor, where the constructor has selected the page,
// so no page has to be loaded inside the timing.
void PageThumbnail(benchmark::State& state)
{
    Editor editor(state);
    if (!editor.app) return;
    tesPage* page = editor.Page();
    for (auto _ : state)
        ThumbnailManager::Get()->RenderThumbnail(editor.app->GetSceneRoot(), page->GetBackground(), 10, 64, 48, nullptr);
}

// Renders from the page object instead of the editor's live scene root, at the same 64 x 48 size,
// so the two results can be compared directly.
void PageThumbnailFromCopy(benchmark::State& state)
{
    Editor editor(state);
    if (!editor.app) return;
    tesPage* page = editor.Page();
    for (auto _ : state) ThumbnailManager::Get()->RenderPageThumbnail(page, 64, 48, nullptr, true);
}

// The tree is built and destroyed inside the timing, just as in LoadThumbnails, so the two differ
// only by the call that reads the pictures.
void ParseOnly(benchmark::State& state)
{
    const std::string text = ThumbnailProject();
    for (auto _ : state) {
        hcXML xml;
        benchmark::DoNotOptimize(xml.Parse(text));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void LoadThumbnails(benchmark::State& state)
{
    const std::string text = ThumbnailProject();
    for (auto _ : state) {
        hcXML xml;
        xml.Parse(text);
        ReadProjectThumbnails(&xml, nullptr);
    }
    // Each iteration reads the same uids again, so the count must be 500 however many iterations
    // ran.
    if (ThumbnailManager::Get()->GetCount() != 500) state.SkipWithError("the pictures were not all read");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    // The library may call this function several times while it looks for an iteration count;
    // dropping the manager makes each call start without pictures.
    ThumbnailManager::DestroyInstance();
}

} // namespace

BENCHMARK(EditorFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(PageThumbnail)->Unit(benchmark::kMicrosecond);
BENCHMARK(PageThumbnailFromCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadThumbnails)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Takes the library's own flags out of argv, so it has to run before the benchmarks are chosen
    // and started.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

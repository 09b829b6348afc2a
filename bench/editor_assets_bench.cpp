// The asset library pane. Rebuilding "All assets" from 5,000 asset definitions (reading the definitions'
// records, sorting them into folders, filling the tree) against parsing the same library markup; and the
// information window's thumbnail of a 4000 x 3000 JPEG against reading and decoding the file alone. The ratios
// RebuildAllAssets / ParseLibrary and JpegThumbnail / JpegDecode are the pane's cost.
#include "EditorBench.h"
#include "editor/app/ImageHandlers.h"
#include "editor/panes/assets/AssetThumbnail.h"
#include "editor/panes/assets/wxAssetBrowser.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcResourceKinds.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "story/model/tesObjectFactory.h"
#include "engine/core/hcXML.h"
#include "platform/os/ReadFile.h"

#include <wx/frame.h>
#include <wx/image.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// LibraryText picks the kind with i % 8 and the class with (i / 8) % 8, so the kind changes with
// each asset and the class with each block of eight. Asset 10 is an Image (10 % 8 = 2) with class
// background (10 / 8 = 1), and every pairing of the two tables comes round after 64 assets.
const char* const kKinds[] = {"Texture", "Audio", "Image", "Button", "Font", "Prefab", "Script", "Text"};
const char* const kClasses[] = {"", "background", "actor", "bgm", "effect", "", "vocal", ""};

std::string LibraryText()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Resources>\n";
    for (int i = 0; i < 5000; ++i) {
        const char* kind = kKinds[i % 8];
        const char* cls = kClasses[(i / 8) % 8];
        // The moduli 40 and 7 share no factor, so the filters name 280 different group and sub
        // pairs, with 17 or 18 assets in each. Asset 100 lands in "Group 20\Sub 2".
        text += std::string("    <") + kind + " name=\"Asset " + std::to_string(i) + "\" source=\"Assets\\Lib\\a" +
                std::to_string(i) + ".png\" filter=\"Group " + std::to_string(i % 40) + "\\Sub " +
                std::to_string(i % 7) + "\">";
        if (*cls != '\0') text += std::string("<Meta class=\"") + cls + "\" author=\"Bench\"/>";
        text += std::string("</") + kind + ">\n";
    }
    return text + "</Resources>\n";
}

const std::string& Library()
{
    // Built on the first call and kept until exit, so both benchmarks parse the same bytes.
    static const std::string text = LibraryText();
    return text;
}

void ParseLibrary(benchmark::State& state)
{
    for (auto _ : state) {
        hcXML xml;
        benchmark::DoNotOptimize(xml.Parse(Library()));
    }
}
BENCHMARK(ParseLibrary)->Unit(benchmark::kMillisecond);

void RebuildAllAssets(benchmark::State& state)
{
    hcXML xml;
    xml.Parse(Library());
    hcAssetManager* assets = hcAssetManager::Get();
    // The asset manager is shared by the whole process, so both catalogues are emptied first;
    // definitions left from elsewhere would add to the work and could hide a shortfall in the
    // count below.
    assets->ClearDefinitions(hcAssetManager::kBothCatalogues, false);
    assets->AddDefinitions(&xml, "Assets/Bench.tml", true, 0, 0);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Bench", wxDefaultPosition, wxSize(300, 600));
    auto* browser = new wxDefaultAssetBrowser(frame, 1);
    frame->Show();
    // What the pane does on every change of the library.
    for (auto _ : state) browser->Rebuild(RecordsOfDefinitions());
    state.counters["items"] = double(browser->GetModel().Size());
    // Checked after the loop so that it costs no measured time. A short list would make the pane
    // look faster than it is.
    if (browser->GetModel().Size() < 5000) state.SkipWithError("the definitions were not all listed");
    frame->Destroy();
    assets->ClearDefinitions(hcAssetManager::kBothCatalogues, false);
}
BENCHMARK(RebuildAllAssets)->Unit(benchmark::kMillisecond);

struct Jpeg
{
    // Members are initialised in declaration order, so folder must stay above file, which is built
    // from it.
    fs::path folder = fs::temp_directory_path() / "tessivo-assets-bench";
    fs::path file = folder / "Big.jpg";
    Jpeg()
    {
        fs::create_directories(folder);
        // wxImage can write a JPEG only once a handler for that type is registered, so this has to
        // come before SaveFile.
        EnsureImageHandlers();
        wxImage image(4000, 3000);
        unsigned char* rgb = image.GetData();
        for (int y = 0; y < 3000; ++y)
            for (int x = 0; x < 4000; ++x) {
                // The wxImage buffer holds three bytes per pixel with no padding between rows.
                // Pixel x = 2, y = 1 starts at byte (4000 + 2) * 3 = 12006.
                unsigned char* p = rgb + (size_t(y) * 4000 + x) * 3;
                // The cast keeps the low eight bits: x = 100, y = 50 gives 750, stored as 238. The
                // picture therefore varies all over instead of being one flat colour.
                p[0] = static_cast<unsigned char>(x * 7 + y);
                p[1] = static_cast<unsigned char>(y * 3);
                p[2] = static_cast<unsigned char>((x ^ y) & 0xFF);
            }
        image.SaveFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_JPEG);
    }
    ~Jpeg()
    {
        // With an error code remove_all reports a failed deletion instead of throwing, which would
        // end the program from inside a destructor.
        std::error_code error;
        fs::remove_all(folder, error);
    }
};

const Jpeg& BigJpeg()
{
    // Both JPEG benchmarks call this before their loops, so encoding the picture is never timed.
    // The folder is removed when the static is destroyed at exit.
    static const Jpeg jpeg;
    return jpeg;
}

void JpegDecode(benchmark::State& state)
{
    const Jpeg& jpeg = BigJpeg();
    for (auto _ : state) {
        std::string bytes;
        platform::os::ReadWholeFile(jpeg.file.string(), kMaxThumbnailFileBytes, bytes);
        auto image = gfx::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        if (!image) state.SkipWithError("no picture");
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(JpegDecode)->Unit(benchmark::kMillisecond);

void JpegThumbnail(benchmark::State& state)
{
    const Jpeg& jpeg = BigJpeg();
    for (auto _ : state) {
        // The file was written as Big.jpg. On a case-sensitive file system the loader finds it
        // only by matching names without regard to case, and that lookup is part of the time.
        auto picture = LoadThumbnailFile(jpeg.folder.string(), "big.JPG");
        if (!picture) state.SkipWithError("no thumbnail");
        benchmark::DoNotOptimize(picture);
    }
}
BENCHMARK(JpegThumbnail)->Unit(benchmark::kMillisecond);

} // namespace

// The kinds and tags the library's elements are accepted under, as the application registers them.
void RegisterKinds()
{
    RegisterBuiltInResourceKinds();
    hcObjectTagRegistry::RegisterBuiltInTags();
    ObjectTypeRegistration();
}

int main(int argc, char** argv) { return RunEditorBenchmarks(argc, argv, RegisterKinds); }

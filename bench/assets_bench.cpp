// Loading an asset library of 2 000 definitions (500 textures, 500 each of shapes, animations and audio) and
// creating its 500 textures through the asset manager on an off-screen device, against decoding the same
// 500 image files alone (the floor: reading and decoding, no library, no device).
#include <epoxy/gl.h>

#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcResourceKinds.h"
#include "engine/assets/hcTexture.h"
#include "engine/core/hcDebug.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/SurfaceHost.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Sets both how many image files are written and how many names the benchmark asks for, "T0" to
// "T499".
constexpr int kTextures = 500;
// Counted per kind: 500 textures and 3 * 500 others make the 2000 definitions.
constexpr int kOthers = 500;

// Writes the image files and the definitions file that names them. `images` holds the full paths
// for DecodeOnly, while the definitions carry sources relative to `root`.
struct Library
{
    std::filesystem::path root;
    std::string file;
    std::vector<std::string> images;

    Library()
    {
        root = std::filesystem::temp_directory_path() / "tessivo-assets-bench";
        // The folder name is fixed, so files left by a run that was cut short are cleared first.
        // It also means two runs at the same time would share the folder.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Assets" / "Textures");
        std::string markup = "<Resources>\n";
        for (int i = 0; i < kTextures; ++i) {
            gfx::Image image;
            image.w = 32;
            image.h = 32;
            image.rgba.resize(32 * 32 * 4);
            // Bytes climb by 7 and start 13 higher for each picture, modulo 256: picture 0 begins
            // 0, 7, 14 and picture 1 begins 13, 20, 27. Picture 256 repeats picture 0, as 256 * 13
            // wraps to 0.
            for (size_t k = 0; k < image.rgba.size(); ++k) image.rgba[k] = uint8_t(k * 7 + i * 13);
            const std::vector<uint8_t> png = gfx::EncodePng(image);
            const std::filesystem::path path = root / "Assets" / "Textures" / ("t" + std::to_string(i) + ".png");
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
            images.push_back(path.string());
            markup += "<Texture name=\"T" + std::to_string(i) + "\" source=\"Assets\\Textures\\t" + std::to_string(i) + ".png\"/>\n";
        }
        for (int i = 0; i < kOthers; ++i) {
            const std::string n = std::to_string(i);
            markup += "<Shape name=\"S" + n + "\" type=\"fan\"><Point coord=\"0,0,0\"/><Point coord=\"1,0,0\"/><Point coord=\"1,1,0\"/></Shape>\n";
            markup += "<Animation name=\"A" + n + "\" time=\"1\"><Frame rect=\"0,0,16,16\"/><Frame rect=\"16,0,16,16\"/></Animation>\n";
            // No audio files are written; the benchmark loads these definitions but asks for
            // textures only.
            markup += "<Audio name=\"M" + n + "\" source=\"Assets\\Audio\\m" + n + ".ogg\"><Meta class=\"Effect\"/></Audio>\n";
        }
        markup += "</Resources>\n";
        file = (root / "Assets" / "Library.tml").string();
        std::ofstream(file) << markup;
    }
    ~Library() { std::filesystem::remove_all(root); }
};

Library& TheLibrary()
{
    static Library library;
    return library;
}

void LibraryAndTextures(benchmark::State& state)
{
    Library& library = TheLibrary();
    // Sends the log into the library's folder, which is removed at the end of the program.
    hcDebug::Reopen((library.root / "bench.log").string());
    std::unique_ptr<gfx::SurfaceHost> host = gfx::CreateHeadlessHost(gfx::Size{64, 64}, nullptr);
    if (!host || !hcDirectXDevice::Get()->Initialize(host.get(), false, false, false, 64, 64)) {
        state.SkipWithError("no off-screen device");
        return;
    }
    // Done before the first definitions file is loaded.
    RegisterBuiltInResourceKinds();
    for (auto _ : state) {
        // Fetched anew on each pass, because the previous pass destroyed the manager and an older
        // pointer would dangle.
        hcAssetManager* manager = hcAssetManager::Get();
        // The texture sources are relative, so the root has to be set before any texture is
        // created.
        manager->SetRootFolder(library.root.string());
        manager->LoadDefinitionsFile(library.file, 0);
        for (int i = 0; i < kTextures; ++i) benchmark::DoNotOptimize(manager->GetTextureByName("T" + std::to_string(i)));
        // Waits until the driver has finished all queued commands, so the uploads fall inside the
        // measured time.
        glFinish();
        // The tear-down is left out of the timing, yet it must happen on each pass, or the next
        // one would find the textures already loaded.
        state.PauseTiming();
        hcAssetManager::Destroy();
        state.ResumeTiming();
    }
    // The device goes before the host it was initialized with.
    hcDirectXDevice::Destroy();
    host.reset();
    hcDebug::Destroy();
}

void DecodeOnly(benchmark::State& state)
{
    Library& library = TheLibrary();
    for (auto _ : state) {
        for (const std::string& path : library.images) {
            std::ifstream in(path, std::ios::binary);
            // The extra parentheses around the first argument keep the line from being read as a
            // function declaration.
            const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            benchmark::DoNotOptimize(gfx::DecodeImage(bytes.data(), bytes.size()));
        }
    }
}

} // namespace

BENCHMARK(LibraryAndTextures)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeOnly)->Unit(benchmark::kMillisecond);

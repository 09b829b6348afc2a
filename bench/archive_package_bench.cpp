// Game packages: writing the package of a story that uses 100 MB of asset files against a plain ZipWriter
// archive of the same files (the package's own work on top: the index, the splash pictures, resolving each
// source below the root).
#include "engine/assets/hcAssetManager.h"
#include "engine/core/hcXML.h"
#include "packaging/PackageWriter.h"
#include "packaging/ProjectLoading.h"
#include "packaging/ZipWriter.h"
#include "story/app/tesApplication.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 25;
constexpr size_t kFileBytes = 4u << 20; // 25 x 4 MB = 100 MB

// A root folder with the asset files, and a story whose one page shows every one of them.
struct PackageRoot
{
    PackageRoot()
    {
        folder = fs::temp_directory_path() / ("tessivo_package_bench_" + std::to_string(::getpid()));
        fs::create_directories(folder / "Assets" / "Pictures");
        std::string resources, images;
        uint32_t noise = 1;
        std::vector<char> bytes(kFileBytes);
        for (int i = 0; i < kFiles; ++i) {
            // Picture-like bytes: smooth runs with some noise, so that deflate has real work to do.
            for (size_t b = 0; b < bytes.size(); ++b) {
                noise = noise * 1664525u + 1013904223u;
                bytes[b] = char(((b / 64) & 0xFF) + ((noise >> 28) & 0x7));
            }
            const std::string name = "Assets/Pictures/picture" + std::to_string(i) + ".png";
            std::ofstream(folder / name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
            files.push_back(name);
            resources += "<Texture name=\"P" + std::to_string(i) + "\" source=\"Assets\\Pictures\\picture" +
                         std::to_string(i) + ".png\"/>";
            images += "<Image name=\"i" + std::to_string(i) + "\" texture=\"P" + std::to_string(i) + "\"/>";
        }
        hcXML project;
        project.Parse("<Project type=\"Tessivo Visual Novel\" version=\"1.5\" name=\"Bench\"><Resources>" + resources +
                      "</Resources><Story><Chapter name=\"C\"><Page name=\"P\" uid=\"100\"><Scene><Layer name=\"L\">" +
                      images + "</Layer></Scene></Page></Chapter></Story></Project>");
        tesProjectLoading::ReadProject(app, &project);
    }
    ~PackageRoot() { fs::remove_all(folder); }

    tesApplication app;
    fs::path folder;
    std::vector<std::string> files;
};

PackageRoot& Root()
{
    static PackageRoot root;
    return root;
}

// The baseline: the same asset files zipped and committed by ZipWriter alone.
void BM_ZipWriterSameFiles(benchmark::State& state)
{
    PackageRoot& root = Root();
    const std::string path = (root.folder / "plain.zip").string();
    for (auto _ : state) {
        ZipWriter zip;
        for (const std::string& file : root.files) zip.AddFile(file, (root.folder / file).string());
        if (!zip.Commit(path)) state.SkipWithError("commit failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFiles * int64_t(kFileBytes));
    fs::remove(path);
}

void BM_WritePackage(benchmark::State& state)
{
    PackageRoot& root = Root();
    const std::string path = (root.folder / "game.tsz").string();
    tesPackageWriter::Options options;
    options.rootFolder = root.folder.string();
    for (auto _ : state) {
        tesPackageWriter::Report report;
        if (!tesPackageWriter::WritePackage(root.app.GetStoryManager(), path, options, report))
            state.SkipWithError("package incomplete");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFiles * int64_t(kFileBytes));
    fs::remove(path);
}

} // namespace

BENCHMARK(BM_ZipWriterSameFiles)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WritePackage)->Unit(benchmark::kMillisecond)->Iterations(3);

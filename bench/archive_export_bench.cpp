// Stand-alone export: a game whose 200 MB package is compiled into the program (the runner copied, the table
// written with "ARCHIVE", the icon and "CONTENT", everything renamed into place) against a plain copy of the
// same bytes. The package itself is handed over as a link to a file made once, so only the export's own work
// is measured.
#include "packaging/StandaloneExport.h"
#include "platform/exe/IconGroup.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr size_t kPackageBytes = 200u << 20;

struct ExportRoot
{
    ExportRoot()
    {
        folder = fs::temp_directory_path() / ("tessivo_export_bench_" + std::to_string(::getpid()));
        fs::create_directories(folder / "root");
        // A small program with the default icon group, as the staged runner has.
        std::ofstream(folder / "root" / "Runner", std::ios::binary) << std::string(1 << 20, 'r');
        platform::exe::IconFile icon;
        platform::exe::IconImage image;
        image.width = image.height = 32;
        image.bytes.assign(4096, 7);
        icon.images.push_back(image);
        platform::exe::WriteIconGroup((folder / "root" / "Runner").string(), platform::exe::ResourceName::Id(110),
                                      platform::exe::kLanguageUserDefault, icon);
        const std::vector<uint8_t> iconBytes = platform::exe::WriteIconFile(icon);
        std::ofstream(folder / "game.ico", std::ios::binary)
            .write(reinterpret_cast<const char*>(iconBytes.data()), std::streamsize(iconBytes.size()));
        std::vector<char> bytes(1 << 20);
        uint32_t noise = 1;
        std::ofstream package(folder / "package.tsz", std::ios::binary);
        for (size_t written = 0; written < kPackageBytes; written += bytes.size()) {
            for (char& b : bytes) b = char((noise = noise * 1664525u + 1013904223u) >> 24);
            package.write(bytes.data(), std::streamsize(bytes.size()));
        }
    }
    ~ExportRoot() { fs::remove_all(folder); }
    fs::path folder;
};

ExportRoot& Root()
{
    static ExportRoot root;
    return root;
}

void BM_PlainCopy(benchmark::State& state)
{
    ExportRoot& root = Root();
    const fs::path copy = root.folder / "copy.tsz";
    for (auto _ : state) {
        if (!fs::copy_file(root.folder / "package.tsz", copy, fs::copy_options::overwrite_existing))
            state.SkipWithError("copy failed");
        // The export flushes what it writes to the disk before renaming it into place: so does the copy.
        const int fd = ::open(copy.c_str(), O_RDONLY);
        if (fd < 0 || ::fsync(fd) != 0) state.SkipWithError("flush failed");
        if (fd >= 0) ::close(fd);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPackageBytes));
    fs::remove(copy);
}

void BM_ExportWithContent(benchmark::State& state)
{
    ExportRoot& root = Root();
    tesStandaloneExport::Settings settings;
    settings.rootFolder = (root.folder / "root").string();
    settings.outputFolder = (root.folder / "Build").string();
    settings.name = "Game";
    settings.iconFile = (root.folder / "game.ico").string();
    settings.compileContent = true;
    settings.writePackage = [&root](const std::string& path) {
        std::error_code ec;
        fs::create_hard_link(root.folder / "package.tsz", path, ec);
        return !ec;
    };
    for (auto _ : state)
        if (!tesStandaloneExport::Export(settings).ok) state.SkipWithError("export failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPackageBytes));
    fs::remove_all(root.folder / "Build");
}

BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ExportWithContent)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

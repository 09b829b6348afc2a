// Reading a 200-entry package (4 KiB to 1 MiB per entry) through the archived asset provider against
// libzip's own reads of the same entries, and the package read in place from a program's resources
// against the same package as a file.
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcResourceKinds.h"
#include "packaging/ZipWriter.h"
#include "packaging/tesArchive.h"
#include "packaging/tesArchivedAssetProvider.h"
#include "platform/exe/ResourceTable.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <unistd.h>
#include <zip.h>

namespace fs = std::filesystem;

namespace {

// At least two entries are needed: the size formula below divides by kEntries - 1.
constexpr int kEntries = 200;

// The constructor writes one package twice, as Bench.tsz and as the "CONTENT" resource of a copied
// program, so both provider benchmarks read the same bytes. `names` keeps the entries in the order
// they were added, and every benchmark walks it in that order.
struct Package
{
    Package()
    {
        folder = fs::temp_directory_path() / ("tessivo_archive_bench_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        file = (folder / "Bench.tsz").string();
        program = (folder / "Bench").string();
        // The fixed seed gives the same bytes on every run, so timings from separate runs can be
        // compared.
        std::mt19937 random(7);
        std::string index = "<Project><Resources>";
        ZipWriter writer;
        for (int i = 0; i < kEntries; ++i) {
            // Sizes spread evenly on a log scale from 4 KiB to 1 MiB; half random bytes, half repeats, so
            // entries deflate about as pictures and sounds do.
            const size_t size = size_t(4096.0 * std::pow(256.0, i / double(kEntries - 1)));
            std::vector<uint8_t> bytes(size);
            // Odd positions hold b >> 4, which stays the same for 16 positions (0 up to b = 15, 1
            // up to b = 31) and wraps to 0 at b = 4096.
            for (size_t b = 0; b < size; ++b) bytes[b] = b % 2 == 0 ? uint8_t(random()) : uint8_t(b >> 4);
            totalBytes += size;
            const std::string name = "Asset" + std::to_string(i);
            names.push_back(name);
            // The index spells the path with backslashes, the archive entry below with forward
            // slashes; apart from that the two must agree or the asset cannot be found.
            index += "<Texture name='" + name + "' source='Assets\\Data\\" + name + ".bin'/>";
            writer.Add("Assets/Data/" + name + ".bin", std::move(bytes));
        }
        index += "</Resources></Project>";
        writer.Add("index.xml", index);
        // The package has to be complete on disk here, because PutFile below takes it by path.
        writer.Commit(file);
        fs::copy_file("/bin/true", program, fs::copy_options::overwrite_existing);
        platform::exe::ResourceUpdater update;
        update.Begin(program);
        update.PutFile(platform::exe::kResourceRawData, "CONTENT", 0, file);
        update.Commit();
    }
    ~Package() { fs::remove_all(folder); }

    fs::path folder;
    std::string file;
    std::string program;
    std::vector<std::string> names;
    // Sum of the unpacked sizes, without the index. All benchmarks report throughput from it, so
    // their figures count the same bytes.
    int64_t totalBytes = 0;
};

Package& ThePackage()
{
    // Built on the first call, which each benchmark makes before its timed loop, then shared until
    // the program ends and the folder is removed.
    static Package package;
    return package;
}

void ReadThroughProvider(benchmark::State& state, bool inPlace)
{
    Package& package = ThePackage();
    RegisterBuiltInResourceKinds();
    // Drops a manager left by an earlier run of this function, so that the new provider goes into
    // a fresh one.
    hcAssetManager::Destroy();
    auto* provider = new tesArchivedAssetProvider();
    hcAssetManager::Get()->SetExternalAssetProvider(provider);
    if (inPlace) {
        auto* archive = new tesArchive();
        archive->OpenFromResource("CONTENT", package.program);
        provider->AddArchive(archive, 0);
    } else {
        provider->LoadArchive(package.file, 0);
    }
    for (auto _ : state) {
        for (const std::string& name : package.names) {
            // The asset is released at the end of each pass, so the time covers opening, reading
            // and letting go; `data` is only used while the asset is alive.
            std::unique_ptr<hcExternalAsset> asset(provider->OpenAsset(name));
            uint8_t* data = nullptr;
            uint32_t size = 0;
            if (!asset || !asset->Open(data, size)) state.SkipWithError("read failed");
            benchmark::DoNotOptimize(data);
        }
    }
    state.SetBytesProcessed(state.iterations() * package.totalBytes);
    // Comes after the last use of `provider`, which was handed to this manager.
    hcAssetManager::Destroy();
}

void BM_ProviderReadsPackageFile(benchmark::State& state) { ReadThroughProvider(state, false); }
void BM_ProviderReadsContentInPlace(benchmark::State& state) { ReadThroughProvider(state, true); }

// The baseline: libzip reading the same entries into a buffer, with no lookup, checks or bookkeeping.
void BM_RawZipFread(benchmark::State& state)
{
    Package& package = ThePackage();
    int error = 0;
    // Opened once outside the loop, so reading the archive's directory is not part of the measured
    // time.
    zip_t* archive = zip_open(package.file.c_str(), ZIP_RDONLY, &error);
    // 2 MiB, twice the largest entry, so stat.size always fits; raising the entry sizes means
    // raising this too.
    std::vector<uint8_t> buffer(2u << 20);
    for (auto _ : state) {
        for (const std::string& name : package.names) {
            const std::string entry = "Assets/Data/" + name + ".bin";
            zip_stat_t stat;
            zip_stat(archive, entry.c_str(), 0, &stat);
            zip_file_t* file = zip_fopen(archive, entry.c_str(), 0);
            zip_fread(file, buffer.data(), stat.size);
            zip_fclose(file);
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * package.totalBytes);
    // Closes the archive without writing anything back.
    zip_discard(archive);
}

} // namespace

BENCHMARK(BM_RawZipFread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProviderReadsPackageFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProviderReadsContentInPlace)->Unit(benchmark::kMillisecond);

// Saved games: scanning a folder of 100 saves against parsing their indexes alone, and one save written
// atomically (thumbnails encoded, zipped, flushed, renamed) against a plain fwrite of the same file's bytes.
#include "engine/core/hcXML.h"
#include "packaging/SaveGameFile.h"
#include "packaging/ZipReader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Both the number of files written and the number the scan must find.
constexpr int kSaves = 100;
// Written as "uid" into each state and passed to the scan as the project to look for, so the two
// cannot drift apart.
constexpr int32_t kProject = 77;

// Builds a state of 5 layers with 20 images each, 100 objects in all. The document is written
// through a current position: every AddChild needs its own Leave, or the elements that follow
// would land inside the wrong parent. Apart from the slot number and the title nothing varies, so
// all saves are nearly the same size.
hcXML MakeState(int slot)
{
    hcXML state("TessivoState");
    state.SetInt("slot", slot);
    state.SetInt("uid", kProject);
    state.SetInt("page-uid", 42);
    state.SetString("timestamp", "12/15/2026 21:05:07");
    state.AddChild("Title");
    state.AddText("Saved game #" + std::to_string(slot), true);
    state.Leave();
    state.AddChild("Scene");
    for (int layer = 0; layer < 5; ++layer) {
        state.AddChild("Layer");
        state.SetString("name", "Layer " + std::to_string(layer));
        for (int object = 0; object < 20; ++object) {
            state.AddChild("Image");
            state.SetString("name", "Object " + std::to_string(object));
            state.SetString("texture", "Background" + std::to_string(object));
            state.SetVector2("position", {float(object * 10), float(layer * 20)});
            state.Leave();
        }
        state.Leave();
    }
    state.Leave();
    for (const char* tag : {"ActorObjects", "Actions", "Memory", "Log"}) {
        state.AddChild(tag);
        state.Leave();
    }
    return state;
}

gfx::Image Picture(int w, int h)
{
    gfx::Image image;
    image.w = w;
    image.h = h;
    // Widening w first makes the whole product size_t; 256 x 256 gives 262144 bytes, 80 x 60 gives
    // 19200.
    image.rgba.resize(size_t(w) * h * 4);
    // The low byte of i * 31 repeats every 256 bytes, and i >> 9 alters that pattern every 512, so
    // the picture is neither flat nor random. Byte 1 is 31, byte 513 is 31 ^ 1 = 30.
    for (size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = uint8_t((i * 31) ^ (i >> 9));
    return image;
}

// Holds the saves on disk and, from the same states, their index texts in memory, so the parsing
// baseline touches no files.
struct SaveFolder
{
    SaveFolder()
    {
        folder = fs::temp_directory_path() / ("tessivo_save_bench_" + std::to_string(::getpid()));
        fs::create_directories(folder / "Save");
        const gfx::Image large = Picture(256, 256), small = Picture(80, 60);
        for (int slot = 0; slot < kSaves; ++slot) {
            const hcXML state = MakeState(slot);
            savegame::Write((folder / "Save" / savegame::FileName(slot)).string(), state, &large, &small);
            indexes.push_back(savegame::IndexText(state));
        }
    }
    ~SaveFolder() { fs::remove_all(folder); }
    fs::path folder;
    std::vector<std::string> indexes;
};

SaveFolder& Saves()
{
    // Made on first use, before the caller's timed loop, and removed when the program ends.
    static SaveFolder saves;
    return saves;
}

void BM_ScanHundredSaves(benchmark::State& state)
{
    SaveFolder& saves = Saves();
    for (auto _ : state) {
        // A new map for each pass, so that the count below cannot be met by entries of an earlier
        // one.
        std::map<int32_t, tesGameStateInfo> slots;
        savegame::ScanFolder((saves.folder / "Save").string(), kProject, [](int32_t) { return true; }, slots);
        // The count must match exactly, so no other save of this project may stay in the folder;
        // BM_SaveAtomically removes its own for that reason.
        if (slots.size() != kSaves) state.SkipWithError("saves missing");
    }
}

void BM_ParseHundredIndexes(benchmark::State& state)
{
    SaveFolder& saves = Saves();
    for (auto _ : state) {
        for (const std::string& text : saves.indexes) {
            hcXML xml;
            benchmark::DoNotOptimize(xml.Parse(text));
        }
    }
}

void BM_SaveAtomically(benchmark::State& state)
{
    SaveFolder& saves = Saves();
    // The state and both pictures are made before the loop, leaving only the write to be timed.
    // Slot 500 lies outside 0 to 99, clear of the shared saves.
    const hcXML document = MakeState(500);
    const gfx::Image large = Picture(256, 256), small = Picture(80, 60);
    const std::string path = (saves.folder / "Save" / "Save500.sav").string();
    for (auto _ : state) {
        if (!savegame::Write(path, document, &large, &small)) state.SkipWithError("write failed");
    }
    fs::remove(path);
}

// The baseline: the finished save file's bytes written with fwrite, no flush to disk.
void BM_FwriteSameBytes(benchmark::State& state)
{
    SaveFolder& saves = Saves();
    // Slot 0 was written with the same picture sizes as the save in BM_SaveAtomically, so both
    // benchmarks write files of about the same length.
    std::ifstream in(saves.folder / "Save" / savegame::FileName(0), std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    // Placed beside "Save" and not in it, out of the scan's sight.
    const std::string path = (saves.folder / "plain.bin").string();
    for (auto _ : state) {
        // "wb" empties the file first, so each pass writes the full length again.
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    fs::remove(path);
}

} // namespace

BENCHMARK(BM_ParseHundredIndexes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanHundredSaves)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FwriteSameBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveAtomically)->Unit(benchmark::kMicrosecond);

// Project templates: saving a project that uses 500 assets (each with a thumbnail) as a template against a
// plain ZipWriter archive of the same files (the template's own work on top: the index with the story and
// the definitions, resolving each source and thumbnail below the root).
#include "engine/assets/hcAssetManager.h"
#include "engine/core/hcXML.h"
#include "packaging/ProjectLoading.h"
#include "packaging/ProjectTemplate.h"
#include "packaging/ZipWriter.h"
#include "story/app/tesApplication.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each asset is two files, a picture and its thumbnail, so 1000 files and 500 * (16 + 2) KiB =
// 9000 KiB go into an archive.
constexpr int kAssets = 500;
constexpr size_t kFileBytes = 16u << 10;
// Must not exceed kFileBytes, since thumbnails are written from the picture's buffer.
constexpr size_t kThumbnailBytes = 2u << 10;

// Creates the asset files and loads a project that uses all of them. BM_WriteTemplate saves the
// story held in `app`, while the baseline zips the paths in `files`, so both handle the same
// files.
struct TemplateRoot
{
    TemplateRoot()
    {
        folder = fs::temp_directory_path() / ("tessivo_template_bench_" + std::to_string(::getpid()));
        fs::create_directories(folder / "Assets" / "Pictures");
        std::string resources, images;
        // Seeded once and carried on from picture to picture: the files differ from each other but
        // are the same on every run.
        uint32_t noise = 1;
        std::vector<char> bytes(kFileBytes);
        for (int i = 0; i < kAssets; ++i) {
            for (size_t b = 0; b < bytes.size(); ++b) {
                noise = noise * 1664525u + 1013904223u;
                // A value that rises by one every 64 bytes, passing 0 to 255 once in 16 KiB, plus
                // noise of 0 to 7. At b = 130 that is 2 plus the noise, so 2 to 9; sums above 255
                // wrap in the char.
                bytes[b] = char(((b / 64) & 0xFF) + ((noise >> 28) & 0x7));
            }
            const std::string n = std::to_string(i);
            const std::string name = "Assets/Pictures/picture" + n + ".png";
            const std::string thumbnail = "Assets/Pictures/picture" + n + ".thumb.jpg";
            std::ofstream(folder / name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
            // Only the first 2 KiB of the picture's bytes, not an image of its own.
            std::ofstream(folder / thumbnail, std::ios::binary).write(bytes.data(), std::streamsize(kThumbnailBytes));
            files.push_back(name);
            files.push_back(thumbnail);
            resources += "<Texture name=\"P" + n + "\" source=\"Assets\\Pictures\\picture" + n +
                         ".png\"><Meta thumbnail=\"Assets\\Pictures\\picture" + n + ".thumb.jpg\"/></Texture>";
            // One image per texture, all on the same page, so that the story uses every asset and
            // none can be left out as unused.
            images += "<Image name=\"i" + n + "\" texture=\"P" + n + "\"/>";
        }
        hcXML project;
        project.Parse("<Project type=\"Tessivo Visual Novel\" version=\"1.5\" name=\"Bench\"><Resources>" + resources +
                      "</Resources><Story><Chapter name=\"C\"><Page name=\"P\" uid=\"100\"><Scene><Layer name=\"L\">" +
                      images + "</Layer></Scene></Page></Chapter></Story></Project>");
        // Fills `app` from the markup; this happens once, so parsing the project is not part of
        // any timing.
        tesProjectLoading::ReadProject(app, &project);
    }
    ~TemplateRoot() { fs::remove_all(folder); }

    tesApplication app;
    fs::path folder;
    std::vector<std::string> files;
};

TemplateRoot& Root()
{
    // Shared by both writing benchmarks; the listing benchmarks make their own folder and never
    // build this one.
    static TemplateRoot root;
    return root;
}

// The baseline: reading, zipping and committing the files with no index. A new ZipWriter for each
// pass keeps entries from piling up.
void BM_ZipWriterSameFiles(benchmark::State& state)
{
    TemplateRoot& root = Root();
    const std::string path = (root.folder / "plain.zip").string();
    for (auto _ : state) {
        ZipWriter zip;
        // The first argument is the name inside the archive, relative to the root; the second is
        // the file on disk.
        for (const std::string& file : root.files) zip.AddFile(file, (root.folder / file).string());
        if (!zip.Commit(path)) state.SkipWithError("commit failed");
    }
    fs::remove(path);
}

void BM_WriteTemplate(benchmark::State& state)
{
    TemplateRoot& root = Root();
    const std::string path = (root.folder / "Bench.tst").string();
    tesProjectTemplate::Content content;
    content.name = "Bench";
    content.description = "500 pictures";
    content.rootFolder = root.folder.string();
    for (auto _ : state) {
        tesProjectTemplate::Report report;
        // A missing file counts as a failure even when the write succeeds, since a template with
        // fewer files would look faster than it is.
        if (!tesProjectTemplate::WriteTemplate(root.app.GetStoryManager(), path, content, report) || !report.missing.empty())
            state.SkipWithError("template not written whole");
    }
    fs::remove(path);
}

// Listing a templates folder whose one template carries a small picture (the baseline) against one whose
// picture is a sane header followed by 64 MB of zeros (64 KB once deflated).
void ListOneTemplate(benchmark::State& state, size_t padding)
{
    const fs::path folder = fs::temp_directory_path() / ("tessivo_template_list_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::vector<uint8_t> picture = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                    0, 0, 0, 128, 0, 0, 0, 96, 8, 6, 0, 0, 0, 0, 0, 0, 0};
    // The 33 header bytes stay in front and zeros follow: 1057 bytes in all for a padding of 1024,
    // 67108897 for 64 MB.
    picture.resize(picture.size() + padding, 0);
    ZipWriter zip;
    zip.Add("index.xml", std::string("<Template><Name>T</Name><Description>D</Description></Template>"));
    zip.Add("template_thumb.png", std::move(picture));
    // The template is written before the loop, so deflating the padding is not timed, only the
    // listing.
    if (!zip.Commit((folder / "T.tst").string())) state.SkipWithError("template not written");
    for (auto _ : state) benchmark::DoNotOptimize(tesProjectTemplate::ListTemplates(folder.string()));
    // Both listing benchmarks use the same folder name, so it has to be gone before the other one
    // starts.
    fs::remove_all(folder);
}

void BM_ListTemplateSmallPicture(benchmark::State& state) { ListOneTemplate(state, 1024); }
// 64u << 20 is 67108864 bytes of padding; everything else equals the small case, so a difference
// in time comes from the picture's size.
void BM_ListTemplateBloatedPicture(benchmark::State& state) { ListOneTemplate(state, 64u << 20); }

BENCHMARK(BM_ListTemplateSmallPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListTemplateBloatedPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipWriterSameFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteTemplate)->Unit(benchmark::kMillisecond);

} // namespace

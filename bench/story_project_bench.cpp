// A generated novel of 40 chapters of 25 pages (each page a scene of 20 objects and 30 actions), 2 000 game
// variables and 1 000 counter entries. Opening and saving it through the story model (header reset and read,
// story read, header and story written, printed) against parsing and printing the same text alone; and
// recounting its asset uses against collecting the references of its whole "Story" element in one walk.
#include "engine/assets/hcAssetDependencySet.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "story/model/tesProjectFile.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesStoryManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

// Generates one large project text and times four loops over it: a bare parse and print, a full
// read and write through the story model, a reference walk over the story element, and a rebuild
// of the asset counter. The text and the story manager live in one shared fixture, made on first
// use, so generating the text is not part of a timed loop. Reading a project fills both that story
// manager and the project manager singleton, which the counter benchmark then works on.
std::string GenerateProject()
{
    std::string text = R"(<?xml version="1.0"?><Project type="Tessivo Visual Novel" version="1.5" name="Bench" uid="7">)"
                       R"(<Settings canvas-size="800,600"/><Memory>)";
    for (int i = 0; i < 2000; ++i)
        text += "<Variable name=\"v" + std::to_string(i) + "\"><![CDATA[" + std::to_string(i) + ",1]]></Variable>";
    text += "</Memory><Counter>";
    // The counts run from 1 to 7 and the names from Texture.t0 to Texture.t999, the same range of
    // textures that the images below use.
    for (int i = 0; i < 1000; ++i)
        text += "<Asset name=\"Texture.t" + std::to_string(i) + "\" count=\"" + std::to_string(i % 7 + 1) + "\"/>";
    text += "</Counter><ProjectAssets/><Story>";
    // Goes up by one per page across chapters, so page p of chapter c has 10 + 25c + p, from 10 to
    // 1009. The page's layer carries the same number.
    int uid = 10;
    for (int c = 0; c < 40; ++c) {
        text += "<Chapter name=\"Chapter " + std::to_string(c) + "\">";
        for (int p = 0; p < 25; ++p, ++uid) {
            text += "<Page name=\"Page " + std::to_string(p) + "\" uid=\"" + std::to_string(uid) +
                    "\" color=\"#102030\" background=\"bg" + std::to_string(p) + "\"><Scene><Layer name=\"L\" uid=\"" +
                    std::to_string(uid) + "\">";
            // Neighbouring pages share 19 of their 20 textures, and the remainder wraps the last
            // pages round to t0: page 1009 starts at t9. Over the whole novel each of the 1000
            // textures is used by exactly 20 images.
            for (int o = 0; o < 20; ++o)
                text += "<Image name=\"o" + std::to_string(o) + "\" texture=\"t" + std::to_string((uid + o) % 1000) +
                        "\" position=\"10,20\" size=\"64,64\"/>";
            text += "</Layer></Scene>";
            for (int a = 0; a < 30; ++a)
                text += "<Action type=\"dialogue\" actor=\"ann\" wait=\"true\"><![CDATA[Line " + std::to_string(a) +
                        " of the page]]></Action>";
            text += "</Page>";
        }
        text += "</Chapter>";
    }
    text += "<Cast/></Story></Project>";
    return text;
}

struct Fixture
{
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "tessivo-story-bench";
    std::string text;
    tesStoryManager story;

    Fixture()
    {
        std::filesystem::create_directories(folder);
        hcDebug::Reopen((folder / "log.txt").string());
        // Keeps the text as hcXML prints it, not as it was generated, so the benchmarks start from
        // the printer's own form.
        hcXML printed;
        printed.Parse(GenerateProject());
        text = printed.ToString();
    }
    ~Fixture()
    {
        tesProjectManager::Destroy();
        // The log file lies in the folder, so the log is shut down before the folder is removed.
        hcDebug::Destroy();
        std::filesystem::remove_all(folder);
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void BM_ParseAndPrint(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state) {
        hcXML xml;
        xml.Parse(f.text);
        benchmark::DoNotOptimize(xml.ToString());
    }
}
BENCHMARK(BM_ParseAndPrint)->Unit(benchmark::kMillisecond);

void BM_OpenAndSaveProject(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state) {
        hcXML xml;
        xml.Parse(f.text);
        // The same story manager is read into each time, so from the second iteration on the read
        // also has to deal with the project left by the one before.
        tesProjectFile::Read(&xml, &f.story);
        hcXML saved("Project");
        tesProjectFile::Write(&saved, &f.story, false);
        benchmark::DoNotOptimize(saved.ToString());
    }
}
BENCHMARK(BM_OpenAndSaveProject)->Unit(benchmark::kMillisecond);

void BM_CollectStoryReferences(benchmark::State& state)
{
    Fixture& f = Shared();
    hcXML xml;
    xml.Parse(f.text);
    // The cursor is moved to the story element once, outside the timing, which keeps the variables
    // and counter entries of the header out of the walk.
    xml.EnterChild("Story");
    for (auto _ : state) {
        // A new set for each iteration, so that references found earlier do not make the later
        // walks cheaper.
        hcAssetDependencySet set;
        set.AddFromMarkup(&xml);
        benchmark::DoNotOptimize(set.GetAssets().size());
    }
}
BENCHMARK(BM_CollectStoryReferences)->Unit(benchmark::kMillisecond);

void BM_RebuildAssetCounter(benchmark::State& state)
{
    Fixture& f = Shared();
    hcXML xml;
    xml.Parse(f.text);
    // Reads the project itself instead of relying on BM_OpenAndSaveProject, so the benchmark also
    // works when it is run alone.
    tesProjectFile::Read(&xml, &f.story);
    for (auto _ : state) {
        tesProjectManager::Get()->RebuildAssetCounter(nullptr);
        benchmark::DoNotOptimize(tesProjectManager::Get()->GetAssetCounter().size());
    }
}
BENCHMARK(BM_RebuildAssetCounter)->Unit(benchmark::kMillisecond);

} // namespace

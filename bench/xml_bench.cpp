// Loading and saving a project-like document of 10 000 elements through hcXML, against pugixml parsing and
// printing the same file directly (the floor: hcXML keeps its documents in pugixml). The ratios
// HcXmlLoad / PugiLoad and HcXmlSave / PugiSave are what the cursor class costs on top.
#include "engine/core/hcXML.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

constexpr int kElements = 10000;

// A story's shape: chapters of pages, each page a scene of layers holding objects with the attribute
// kinds project files use (names, ids, vectors, colours, flags) and some dialogue text.
std::string ProjectText()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<Project name=\"Bench\" uid=\"1\">\n";
    int elements = 1;
    for (int chapter = 0; elements < kElements; ++chapter) {
        text += "<Chapter name=\"Chapter " + std::to_string(chapter) + "\" uid=\"" + std::to_string(elements) + "\">\n";
        ++elements;
        for (int page = 0; page < 10 && elements < kElements; ++page) {
            text += "<Page name=\"Page " + std::to_string(page) + "\" uid=\"" + std::to_string(elements) +
                    "\" transition=\"fade\" duration=\"0.5\">\n<Scene>\n";
            elements += 2;
            for (int layer = 0; layer < 3 && elements < kElements; ++layer) {
                text += "<Layer name=\"Layer " + std::to_string(layer) + "\" visible=\"true\">\n";
                ++elements;
                for (int object = 0; object < 8 && elements < kElements; ++object, ++elements) {
                    text += "<Image name=\"Object " + std::to_string(object) + "\" uid=\"" +
                            std::to_string(elements) + "\" texture=\"bg" + std::to_string(object) +
                            "\" position=\"" + std::to_string(object * 17) + ",24.5\" size=\"320,240\"" +
                            " color=\"1,0.5,0.25,1\" pivot=\"50%,50%\" rotation=\"15d\" flip=\"false\"/>\n";
                }
                text += "</Layer>\n";
            }
            text += "</Scene>\n<Actions><Dialogue speaker=\"Ann\"><![CDATA[Hello [b]there[/b], \"friend\" & more]]>"
                    "</Dialogue></Actions>\n</Page>\n";
            elements += 2;
        }
        text += "</Chapter>\n";
    }
    return text + "</Project>\n";
}

// The document on disk for the whole run, and a place to save to; both removed at the end.
struct Files
{
    std::filesystem::path folder;
    std::string source;
    std::string target;
    Files()
    {
        folder = std::filesystem::temp_directory_path() / ("tessivo_xml_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        source = (folder / "project.xml").string();
        target = (folder / "saved.xml").string();
        const std::string text = ProjectText();
        FILE* file = std::fopen(source.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    ~Files()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

const Files& TheFiles()
{
    static const Files files;
    return files;
}

constexpr unsigned kParse = pugi::parse_default | pugi::parse_declaration;

void HcXmlLoad(benchmark::State& state)
{
    const Files& files = TheFiles();
    for (auto _ : state) {
        hcXML xml;
        if (!xml.Load(files.source)) state.SkipWithError("the document does not load");
        benchmark::DoNotOptimize(xml.GetTag());
    }
}

void PugiLoad(benchmark::State& state)
{
    const Files& files = TheFiles();
    for (auto _ : state) {
        pugi::xml_document document;
        if (!document.load_file(files.source.c_str(), kParse)) state.SkipWithError("the document does not load");
        benchmark::DoNotOptimize(document.document_element().name());
    }
}

void HcXmlSave(benchmark::State& state)
{
    const Files& files = TheFiles();
    hcXML xml;
    if (!xml.Load(files.source)) state.SkipWithError("the document does not load");
    for (auto _ : state) {
        if (!xml.Save(files.target)) state.SkipWithError("the document does not save");
    }
}

void PugiSave(benchmark::State& state)
{
    const Files& files = TheFiles();
    pugi::xml_document document;
    if (!document.load_file(files.source.c_str(), kParse)) state.SkipWithError("the document does not load");
    for (auto _ : state) {
        if (!document.save_file(files.target.c_str(), "    ", pugi::format_indent, pugi::encoding_utf8))
            state.SkipWithError("the document does not save");
    }
}

} // namespace

BENCHMARK(HcXmlLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(PugiLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(HcXmlSave)->Unit(benchmark::kMillisecond);
BENCHMARK(PugiSave)->Unit(benchmark::kMillisecond);

// Parsing a prefab of 500 objects on 5 layers into object wrappers, against walking the same element with
// the XML cursor and reading each object's tag and name.
#include "engine/core/hcXML.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "story/model/tesPrefab.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Generates one prefab text and times two ways through it: ParseContent on a loaded prefab, and a
// bare cursor walk over layers and objects. Loading and text parsing stay outside both timed
// loops. Both report 5 x 100 = 500 items per iteration, so the rates compare per object.
constexpr int kLayers = 5;
constexpr int kObjectsPerLayer = 100;

std::string PrefabText()
{
    std::string text = "<Prefab name=\"Big\">";
    for (int l = 0; l < kLayers; ++l) {
        text += "<Layer name=\"layer" + std::to_string(l) + "\" locked=\"true\">";
        for (int i = 0; i < kObjectsPerLayer; ++i)
            text += "<Image name=\"image" + std::to_string(l) + "_" + std::to_string(i) +
                    "\" texture=\"tex\" position=\"10,20\" size=\"64,64\" color=\"#FFFFFFFF\"/>";
        text += "</Layer>";
    }
    return text + "</Prefab>";
}

void ParseContent(benchmark::State& state)
{
    hcObjectTagRegistry::RegisterBuiltInTags();
    hcXML xml;
    xml.Parse(PrefabText());
    tesPrefab prefab;
    prefab.Load(&xml);
    // ParseContent is repeated on one prefab, so from the second iteration on it starts with
    // content that was already parsed.
    for (auto _ : state) {
        prefab.ParseContent();
        benchmark::DoNotOptimize(prefab.allObjects.size());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kLayers * kObjectsPerLayer);
}
BENCHMARK(ParseContent)->Unit(benchmark::kMicrosecond);

void WalkElement(benchmark::State& state)
{
    hcXML xml;
    xml.Parse(PrefabText());
    for (auto _ : state) {
        size_t seen = 0;
        if (xml.EnterFirstChild()) {
            do {
                // In a do loop, continue jumps to the condition, so a layer without objects still
                // moves on to the next one. It also skips the inner Leave, which is right because
                // nothing was entered.
                if (!xml.EnterFirstChild()) continue;
                do {
                    // Summing the lengths makes use of both strings; the first object, image0_0,
                    // adds 5 + 8 = 13.
                    seen += xml.GetTag().size() + xml.GetString("name").size();
                } while (xml.NextElement());
                xml.Leave();
            } while (xml.NextElement());
            // Brings the cursor back to the prefab element, where the next iteration has to start.
            xml.Leave();
        }
        benchmark::DoNotOptimize(seen);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kLayers * kObjectsPerLayer);
}
BENCHMARK(WalkElement)->Unit(benchmark::kMicrosecond);

} // namespace

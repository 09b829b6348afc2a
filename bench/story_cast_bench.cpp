// Loading a cast of 1 000 members, each with an appearance of about 2 KB, against parsing the same text alone.
#include "engine/core/hcXML.h"
#include "story/model/tesCastManager.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Builds one long cast text and times two loops over it: CastLoad parses it and passes the
// document to a cast manager, ParseOnly stops after the parse. Both make the text before the timed
// loop and count its bytes, so their throughput figures compare directly.
constexpr int kMembers = 1000;

std::string CastText()
{
    std::string appearance = "<Set name=\"look\" state=\"s0\">";
    // The length is tested before a state is added, so the text ends just past the limit: 21
    // states, s0 to s20, take it from 28 to 2003 characters.
    for (int s = 0; appearance.size() < 2000; ++s)
        appearance += "<State name=\"s" + std::to_string(s) + "\"><Image name=\"face\" texture=\"face" + std::to_string(s) +
                      "\" position=\"10,20\" size=\"200,400\"/></State>";
    appearance += "</Set>";
    std::string text = "<Cast>";
    for (int i = 0; i < kMembers; ++i)
        text += "<Member id=\"actor" + std::to_string(i) + "\" name=\"Actor " + std::to_string(i) +
                "\" color=\"#FF8000\" gender=\"1\">" + appearance + "</Member>";
    return text + "</Cast>";
}

void CastLoad(benchmark::State& state)
{
    const std::string text = CastText();
    // One manager serves the whole loop, so from the second iteration on Load runs on a manager
    // that has already loaded this cast.
    tesCastManager cast;
    for (auto _ : state) {
        hcXML xml;
        xml.Parse(text);
        cast.Load(&xml);
        benchmark::DoNotOptimize(cast.GetMembers().size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(CastLoad)->Unit(benchmark::kMillisecond);

void ParseOnly(benchmark::State& state)
{
    const std::string text = CastText();
    for (auto _ : state) {
        hcXML xml;
        benchmark::DoNotOptimize(xml.Parse(text));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(ParseOnly)->Unit(benchmark::kMillisecond);

} // namespace

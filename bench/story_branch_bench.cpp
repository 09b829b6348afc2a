// A page of 10 000 branches, each with two variable comparisons and both events set. Reading the page's
// action list from parsed text and writing it back to text, against parsing and printing the same text alone.
#include "engine/core/hcXML.h"
#include "story/actions/tesActionList.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kBranches = 10000;

std::string GeneratePage()
{
    std::string text = "<Page>";
    for (int i = 0; i < kBranches; ++i) {
        const std::string n = std::to_string(i);
        text += "<Action type=\"if\">"
                "<Condition type=\"mem\" op=\"&gt;=\" variable=\"score" + n + "\" value=\"10\"/>"
                "<Condition type=\"mem\" op=\"==\" variable=\"name\" value=\"$hero" + n + "\"/>"
                "<Event action=\"label\" label=\"win" + n + "\"/>"
                "<Else action=\"setvar\" op=\"+\" variable=\"tries\" value=\"1\"/>"
                "</Action>";
    }
    return text + "</Page>";
}

const std::string& Text()
{
    static const std::string text = [] {
        hcXML printed;
        printed.Parse(GeneratePage());
        return printed.ToString();
    }();
    return text;
}

void BM_ParseAndPrint(benchmark::State& state)
{
    for (auto _ : state) {
        hcXML xml;
        xml.Parse(Text());
        benchmark::DoNotOptimize(xml.ToString());
    }
}
BENCHMARK(BM_ParseAndPrint)->Unit(benchmark::kMillisecond);

void BM_LoadAndSaveBranches(benchmark::State& state)
{
    for (auto _ : state) {
        hcXML xml;
        xml.Parse(Text());
        tesActionList list;
        list.Read(&xml);
        hcXML saved("Page");
        list.Write(&saved);
        benchmark::DoNotOptimize(saved.ToString());
    }
}
BENCHMARK(BM_LoadAndSaveBranches)->Unit(benchmark::kMillisecond);

} // namespace

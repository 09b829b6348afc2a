// The action runner and the action list's markup. One runner step over a list of 100 000 actions that do not
// wait, against calling Execute on the same actions in a plain loop; and reading and writing 10 000 labels
// through the action list, against parsing and printing the same text alone.
#include "engine/core/hcXML.h"
#include "story/actions/tesAction.h"
#include "story/actions/tesActionList.h"
#include "story/actions/tesStoryContextStack.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kActions = 100000;
constexpr int kLabels = 10000;

// The cheapest action that does not wait: it counts its runs.
class Counting : public tesAction
{
public:
    explicit Counting(long& runs) : tesAction(0), m_runs(runs) {}
    void Execute() override { ++m_runs; }
    std::string GetTypeName() const override { return "count"; }
    std::string GetDescription() const override { return std::string(); }
    std::string GetDisplayName() const override { return std::string(); }

private:
    long& m_runs;
};

void Fill(tesActionList& list, long& runs)
{
    for (int i = 0; i < kActions; ++i) list.Append(new Counting(runs));
}

void BM_RunnerUpdate(benchmark::State& state)
{
    long runs = 0;
    tesActionList list;
    Fill(list, runs);
    tesStoryContextStack stack;
    for (auto _ : state) {
        stack.Start(&list, 10);
        stack.Update(0.016f);
    }
    benchmark::DoNotOptimize(runs);
    state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(BM_RunnerUpdate)->Unit(benchmark::kMicrosecond);

void BM_PlainExecuteLoop(benchmark::State& state)
{
    long runs = 0;
    tesActionList list;
    Fill(list, runs);
    for (auto _ : state) {
        for (tesAction* action : list.GetActions()) action->Execute();
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(runs);
    state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(BM_PlainExecuteLoop)->Unit(benchmark::kMicrosecond);

const std::string& LabelsText()
{
    static const std::string text = [] {
        std::string body;
        for (int i = 0; i < kLabels; ++i) body += "<Action type=\"label\" name=\"label" + std::to_string(i) + "\"/>";
        hcXML xml;
        xml.ParseBody("Page", body);
        return xml.ToString();
    }();
    return text;
}

void BM_ActionListReadWrite(benchmark::State& state)
{
    const std::string& text = LabelsText();
    for (auto _ : state) {
        hcXML xml;
        xml.Parse(text);
        tesActionList list;
        list.Read(&xml);
        hcXML saved("Page");
        list.Write(&saved);
        benchmark::DoNotOptimize(saved.ToString());
    }
}
BENCHMARK(BM_ActionListReadWrite)->Unit(benchmark::kMillisecond);

void BM_XmlParsePrint(benchmark::State& state)
{
    const std::string& text = LabelsText();
    for (auto _ : state) {
        hcXML xml;
        xml.Parse(text);
        benchmark::DoNotOptimize(xml.ToString());
    }
}
BENCHMARK(BM_XmlParsePrint)->Unit(benchmark::kMillisecond);

} // namespace

// The scripting, camera and transform actions. One runner frame over 10 000 "setvar" Add actions while the
// story plays, against 10 000 direct variant additions; and reading and writing 10 000 mixed actions of these
// kinds through the action list, against parsing and printing the same text alone.
#include "engine/core/hcXML.h"
#include "engine/dynamic/tesStoryAccess.h"
#include "engine/script/ASVariant.h"
#include "story/actions/tesActionList.h"
#include "story/actions/tesStoryContextStack.h"
#include "story/model/tesGameMemoryManager.h"
#include "story/model/tesProjectManager.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Also the item count per iteration in all four benchmarks, so their items per second can be
// compared directly.
constexpr int kActions = 10000;

// A story that plays, with the project's game memory.
class PlayingStory : public tesStoryAccess
{
public:
    // Registers this object as the current story access, and the destructor clears it again so
    // that no pointer to a dead object stays behind. Keep one instance alive at a time: destroying
    // either of two would clear the registration for both.
    PlayingStory() { Install(this); }
    ~PlayingStory() override { Install(nullptr); }
    // The variables live in the project's game memory, not in this object, and nothing here resets
    // them. "score" can therefore carry over from one run to the next.
    ASVariant* GetVariable(const std::string& name, bool create) override
    {
        return tesProjectManager::Get()->GetGameMemory()->GetVariable(name, create);
    }
    bool IsPlaying() const override { return true; }
    bool HasCurrentScene() const override { return false; }
    void CollectObjectsOfKind(const std::string&, std::vector<std::string>&) const override {}
    std::string FindObjectType(const std::string&) const override { return {}; }
};

// Count must be the length of kinds and not zero, as it is the divisor below. The body is parsed
// and printed once, so the benchmarks read text in the printer's own form.
std::string Repeat(const char* const* kinds, size_t count)
{
    std::string body;
    // Takes the kinds in turn. With six kinds, 10 000 actions make 1666 full rounds and four more,
    // so the first four kinds occur 1667 times and the last two 1666 times.
    for (int i = 0; i < kActions; ++i) body += kinds[i % count];
    hcXML xml;
    xml.ParseBody("Page", body);
    return xml.ToString();
}

void BM_SetVariableRunnerFrame(benchmark::State& state)
{
    PlayingStory story;
    static const char* const kAdd[] = {"<Action type=\"setvar\" op=\"+\" variable=\"score\" value=\"1\"/>"};
    hcXML xml;
    xml.Parse(Repeat(kAdd, 1));
    tesActionList list;
    // Reading the markup stays outside the loop, which then starts the same list afresh for each
    // frame.
    list.Read(&xml);
    tesStoryContextStack stack;
    for (auto _ : state) {
        stack.Start(&list, 10);
        stack.Update(0.016f);
    }
    benchmark::DoNotOptimize(story.GetVariable("score", false)->GetNumber());
    state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(BM_SetVariableRunnerFrame)->Unit(benchmark::kMicrosecond);

void BM_DirectVariantAdd(benchmark::State& state)
{
    ASVariant target(std::string("0"));
    for (auto _ : state) {
        for (int i = 0; i < kActions; ++i) {
            // Made from text inside the loop, so building the operand counts towards the baseline.
            // The target also starts as text.
            const ASVariant operand(std::string("1"));
            target.Add(operand);
        }
        // Makes the compiler treat memory as read here, so the additions of each round have to be
        // carried out.
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(target.GetNumber());
    state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(BM_DirectVariantAdd)->Unit(benchmark::kMicrosecond);

// Built on the first call, before the caller's timed loop, and kept. Both benchmarks below thus
// work on identical text.
const std::string& MixedText()
{
    static const char* const kKinds[] = {
        "<Action type=\"setvar\" op=\"*\" variable=\"score\" value=\"2,3\"/>",
        "<Action type=\"setswitch\" op=\"toggle\" variable=\"door\"/>",
        "<Action type=\"input\" variable=\"hero\" message=\"Name?\" default=\"Ann\" max-length=\"12\"/>",
        "<Action type=\"script\" string=\"Poke(1);\" comment=\"poke\"/>",
        "<Action type=\"shake-scene\" wait=\"true\" time=\"1\" magnitude=\"20\" mode=\"1\"/>",
        "<Action type=\"reset-camera\" wait=\"false\" time=\"0.5\" smooth=\"true\" layer=\"bg\"/>",
    };
    static const std::string text = Repeat(kKinds, std::size(kKinds));
    return text;
}

void BM_MixedActionsReadWrite(benchmark::State& state)
{
    const std::string& text = MixedText();
    for (auto _ : state) {
        hcXML xml;
        xml.Parse(text);
        // A new list per iteration, so creating and destroying the 10 000 actions is timed along
        // with reading and writing them.
        tesActionList list;
        list.Read(&xml);
        hcXML saved("Page");
        list.Write(&saved);
        benchmark::DoNotOptimize(saved.ToString());
    }
    state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(BM_MixedActionsReadWrite)->Unit(benchmark::kMillisecond);

// The same parse and print without the action list in between. The difference from
// BM_MixedActionsReadWrite is the cost of the list and its actions.
void BM_MixedXmlParsePrint(benchmark::State& state)
{
    const std::string& text = MixedText();
    for (auto _ : state) {
        hcXML xml;
        xml.Parse(text);
        benchmark::DoNotOptimize(xml.ToString());
    }
    state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(BM_MixedXmlParsePrint)->Unit(benchmark::kMillisecond);

} // namespace

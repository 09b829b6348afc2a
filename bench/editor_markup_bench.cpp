// The markup editor's context scan over 64 KiB of object markup (nested elements, quoted values, comments,
// tab indentation), scanned to the end as a typing aid does with the caret there, against memchr over the same
// bytes for a byte that is not in them (the floor of any pass over the text). The ratio
// ScanMarkupContext / MemchrSameBytes is what the scan costs per byte.
#include "editor/inspector/markup/MarkupContext.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

const std::string& Text()
{
    static const std::string text = [] {
        std::string markup;
        for (int i = 0; markup.size() < 64 * 1024; ++i) {
            const std::string n = std::to_string(i);
            markup += "<Set name=\"Actor " + n + "\" position=\"" + n + ",120\" size=\"320,480\" state=\"Default\">\n"
                      "\t<!-- states of actor " + n + " -->\n"
                      "\t<State name=\"Default\">\n"
                      "\t\t<Image name=\"Body\" texture=\"actor_" + n + "_body\" pivot=\"50%,100%\" opacity='0.9'/>\n"
                      "\t\t<Text font=\"Sans\" text=\"Hello &amp; welcome, reader " + n + "\" align-x=center/>\n"
                      "\t</State>\n"
                      "\t<Traits>\n\t\t<AnimateX from=\"0\" to=\"100\" mode=\"curve\" />\n\t</Traits>\n"
                      "</Set>\n";
        }
        markup.resize(64 * 1024);
        return markup;
    }();
    return text;
}

void MemchrSameBytes(benchmark::State& state)
{
    const std::string& text = Text();
    for (auto _ : state) benchmark::DoNotOptimize(std::memchr(text.data(), '\x01', text.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(MemchrSameBytes)->Unit(benchmark::kMicrosecond);

void ScanMarkupContext(benchmark::State& state)
{
    const std::string& text = Text();
    size_t depth = 0;
    for (auto _ : state) {
        MarkupContext context;
        context.Scan(text.data(), text.size());
        depth = context.GetDepth();
        benchmark::DoNotOptimize(depth);
    }
    state.counters["open"] = double(depth);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(ScanMarkupContext)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The start screen's feed parser on a feed of 1 MiB (two channels of items with every field and filter
// attribute), against parsing the same text into a document alone (the floor: the parser reads through that
// document). The ratio ParseFeedHelp / PlainXmlParse is what reading the items costs on top.
#include "editor/app/StartFeed.h"
#include "engine/core/hcXML.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>
#include <vector>

namespace {

std::string FeedText()
{
    std::string items[2];
    for (int i = 0; items[0].size() + items[1].size() < kFeedByteCap - 4096; ++i) {
        const std::string n = std::to_string(i);
        items[i % 2] += "<item version=\"" + std::to_string(800 + i % 10) + "\" update-below=\"5\"><title>Item " + n +
                        "</title><description>News about the release " + n +
                        ", with #LINE[an underlined span]#END and some more words to wrap.</description>"
                        "<pubDate>Mon, 07 Dec 2026 10:00:00 GMT</pubDate><link function=\"help\">page" + n +
                        ".html#part</link><icon>" + std::to_string(1 + i % 128) + "</icon></item>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<feed posted=\"2026-12-07\">\n<channel><title>News</title>\n" +
           items[0] + "</channel>\n<channel><title>Help</title>\n" + items[1] + "</channel>\n</feed>\n";
}

const std::string& Text()
{
    static const std::string text = FeedText();
    return text;
}

void PlainXmlParse(benchmark::State& state)
{
    for (auto _ : state) {
        hcXML xml;
        benchmark::DoNotOptimize(xml.Parse(Text()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Text().size()));
}
BENCHMARK(PlainXmlParse)->Unit(benchmark::kMillisecond);

// The help channel comes second, so the parser walks past the whole news channel first.
void ParseFeedHelp(benchmark::State& state)
{
    size_t count = 0;
    for (auto _ : state) {
        std::vector<FeedEntry> entries;
        benchmark::DoNotOptimize(ParseFeed(Text(), entries, "Help", ""));
        count = entries.size();
    }
    state.counters["items"] = double(count);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Text().size()));
}
BENCHMARK(ParseFeedHelp)->Unit(benchmark::kMillisecond);

// A hostile feed of the same size: a megabyte of tiny items in the first channel, each with an icon number
// out of range. The ratio ParseFeedTinyItems / PlainXmlParse is what the start screen pays on its GUI thread.
const std::string& TinyItemsText()
{
    static const std::string text = [] {
        std::string items;
        while (items.size() < kFeedByteCap - 4096) items += "<item><icon>999</icon></item>";
        return "<feed posted=\"x\"><channel><title>News</title>" + items + "</channel></feed>";
    }();
    return text;
}

void PlainXmlParseTinyItems(benchmark::State& state)
{
    for (auto _ : state) {
        hcXML xml;
        benchmark::DoNotOptimize(xml.Parse(TinyItemsText()));
    }
}
BENCHMARK(PlainXmlParseTinyItems)->Unit(benchmark::kMillisecond);

void ParseFeedTinyItems(benchmark::State& state)
{
    size_t count = 0;
    for (auto _ : state) {
        std::vector<FeedEntry> entries;
        benchmark::DoNotOptimize(ParseFeed(TinyItemsText(), entries, "News", ""));
        count = entries.size();
    }
    state.counters["items"] = double(count);
}
BENCHMARK(ParseFeedTinyItems)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Freed documents stay with the allocator: otherwise the heap is given back to the system after every
    // parse that leaves nothing behind it, and the next parse pays page faults for the whole megabyte, which
    // would make the plain parse look slower than the parser built on it.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

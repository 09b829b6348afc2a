/*
 * Checks the transcript writer from two sides: the quoting of single strings against exact bytes,
 * and a whole file by reading it back with a JSON parser. The file test makes five calls, one per
 * kind of event, and then finds the events by line index, so the order of the calls is also the
 * order expected in the file. Non-ASCII bytes are spelled as hex escapes, so the encoding of the
 * source does not matter.
 */
#include "runner/Transcript.h"
#include "support/JsonValue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using testsupport::JsonValue;

namespace {

// A line that does not parse is reported with its text but still takes a place in the list, so the
// events after it keep their index. A file that cannot be opened gives an empty list.
std::vector<JsonValue> ReadLines(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<JsonValue> events;
    for (std::string line; std::getline(file, line);) {
        JsonValue event;
        std::string error;
        EXPECT_TRUE(JsonValue::Parse(line, event, &error)) << line << ": " << error;
        events.push_back(event);
    }
    return events;
}

TEST(Transcript, QuotesTextAsValidJsonStrings)
{
    EXPECT_EQ(Transcript::Quote("plain"), "\"plain\"");
    EXPECT_EQ(Transcript::Quote("say \"hi\"\\"), "\"say \\\"hi\\\"\\\\\"");
    EXPECT_EQ(Transcript::Quote("a\nb\tc\r\x01"), "\"a\\nb\\tc\\r\\u0001\"");
    EXPECT_EQ(Transcript::Quote("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"), "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\"");
    // Bytes that are not UTF-8 (a lone continuation, a cut sequence, an overlong form) become U+FFFD.
    EXPECT_EQ(Transcript::Quote("a\x80z"), "\"a\xEF\xBF\xBDz\"");
    // E2 82 begins a three-byte sequence that is cut short; both bytes are replaced on their own,
    // giving two marks instead of one for the pair.
    EXPECT_EQ(Transcript::Quote("a\xE2\x82"), "\"a\xEF\xBF\xBD\xEF\xBF\xBD\"");
    EXPECT_EQ(Transcript::Quote("\xC0\xAF"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\"");
}

TEST(Transcript, WritesOneObjectPerLineInTheOrderOfEvents)
{
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("tessivo-transcript-" + std::to_string(::getpid()) + ".jsonl")).string();
    {
        // The inner block ends the transcript's life before the file is read back, so the test
        // does not depend on when it flushes.
        Transcript transcript;
        ASSERT_TRUE(transcript.Open(path));
        transcript.Page("Harbour", "Chapter 1", 1234);
        transcript.Say("Mira", "Line one\nwith \"quotes\"", "harbour_day", {{"mira", "smile"}, {"tom", ""}});
        transcript.Menu({"Go left", "Go right"}, 2);
        transcript.Error("Failed to load texture");
        transcript.End("finished", {{"score", "3"}, {"name", "Mira"}});
    }
    const std::vector<JsonValue> events = ReadLines(path);
    std::filesystem::remove(path);
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0]["event"].Str(), "page");
    EXPECT_EQ(events[0]["page"].Str(), "Harbour");
    EXPECT_EQ(events[0]["chapter"].Str(), "Chapter 1");
    EXPECT_EQ(events[0]["uid"].number, 1234);
    EXPECT_EQ(events[1]["speaker"].Str(), "Mira");
    EXPECT_EQ(events[1]["text"].Str(), "Line one\nwith \"quotes\"");
    EXPECT_EQ(events[1]["background"].Str(), "harbour_day");
    ASSERT_EQ(events[1]["actors"].Size(), 2u);
    EXPECT_EQ(events[1]["actors"][0]["id"].Str(), "mira");
    EXPECT_EQ(events[1]["actors"][0]["state"].Str(), "smile");
    EXPECT_EQ(events[1]["actors"][1]["state"].Str(), "");
    EXPECT_EQ(events[2]["options"][1].Str(), "Go right");
    EXPECT_EQ(events[2]["chosen"].number, 2);
    EXPECT_EQ(events[3]["text"].Str(), "Failed to load texture");
    EXPECT_EQ(events[4]["reason"].Str(), "finished");
    EXPECT_EQ(events[4]["variables"]["score"].Str(), "3");
    // The parsed members keep the order of the file. Sorted by key, "name" would come before
    // "score"; second place shows that the order given to End is kept.
    EXPECT_EQ(events[4]["variables"].members[1].first, "name");
}

} // namespace

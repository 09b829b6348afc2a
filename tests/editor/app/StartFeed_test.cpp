/*
 * Follows the start page's news feed from address to entries: FeedUrl forms the address, a web
 * request fetches the text, ParseFeed turns one channel into entries, and the cache keeps the last
 * good text with its stamp. Parser tests work on strings put together by small helpers, while
 * request tests talk to a local HTTP server and pump the event loop until the completion event
 * arrives. Limits on size, entry count, nesting and redirects are tested at or beyond their edges.
 */
#include "editor/app/FeedRequest.h"
#include "editor/app/StartFeed.h"

#include "EditorTestSupport.h"
#include "LoopbackHttp.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

namespace {

using editortest::HttpReply;
using editortest::LoopbackHttp;

// A feed with the given root attributes and channel contents.
std::string Feed(const std::string& channels, const std::string& posted = "1")
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<feed posted=\"" + posted + "\">" + channels + "</feed>";
}
// Title and items go in unescaped, so a caller can pass blanks, markup or deliberately broken
// text.
std::string Channel(const std::string& title, const std::string& items)
{
    return "<channel><title>" + title + "</title>" + items + "</channel>";
}
// The attributes land inside the opening tag as written, and "more" holds further child elements
// after the title.
std::string Item(const std::string& title, const std::string& attributes = "", const std::string& more = "")
{
    return "<item " + attributes + "><title>" + title + "</title>" + more + "</item>";
}

std::vector<std::string> Titles(const std::vector<FeedEntry>& entries)
{
    std::vector<std::string> titles;
    for (const FeedEntry& entry : entries) titles.push_back(entry.Title);
    return titles;
}

// The expectations fix the editor under test at version 807, update 1. "version" and "update" are
// lowest values, the "-below" forms are upper bounds that exclude their own number, and the "-is"
// forms ask for equality; an item must pass each one it carries.
TEST(ParseFeed, ItemsAreFilteredByTheEditorsVersionAndUpdate)
{
    struct Case
    {
        const char* attributes;
        bool shown;
    };
    // In the last rows "807abc" counts as 807, an empty value sets no limit, and a number too
    // large for 32 bits still hides the item instead of wrapping round to a small one.
    const Case cases[] = {
        {"", true},
        {"version=\"808\"", false},           {"version=\"807\"", true},          {"version=\"806\"", true},
        {"version-below=\"808\"", true},      {"version-below=\"807\"", false},
        {"version-is=\"807\"", true},         {"version-is=\"806\"", false},
        {"update=\"2\"", false},              {"update=\"1\"", true},             {"update-below=\"2\"", true},
        {"update-below=\"1\"", false},        {"update-is=\"1\"", true},          {"update-is=\"0\"", false},
        {"version=\"800\" version-below=\"900\"", true}, {"version=\"800\" update=\"2\"", false},
        {"version=\"807abc\"", true},         {"version=\"99999999999999\"", false}, {"version=\"\"", true},
    };
    for (const Case& c : cases) {
        std::vector<FeedEntry> entries;
        // The result is true even when the item is filtered out, because it tells whether the
        // channel was read and not whether anything is shown.
        ASSERT_TRUE(ParseFeed(Feed(Channel("News", Item("x", c.attributes))), entries, "News", ""));
        EXPECT_EQ(entries.size(), c.shown ? 1u : 0u) << c.attributes;
    }
}

TEST(ParseFeed, ChannelIsTheFirstWhoseStrippedTitleMatches)
{
    // The second channel matches once the blanks and line breaks around its title are gone. The
    // third would match too but comes later, and "news" differs in case.
    const std::string text = Feed(Channel("Help", Item("h")) + Channel(" \r\n\tNews \n", Item("first")) +
                                  Channel("News", Item("second")) + Channel("news", Item("lower")));
    std::vector<FeedEntry> entries;
    EXPECT_TRUE(ParseFeed(text, entries, "News", ""));
    EXPECT_EQ(Titles(entries), std::vector<std::string>{"first"});

    // A channel without items is found; a missing one is not, and leaves the list as it was.
    entries.clear();
    EXPECT_TRUE(ParseFeed(Feed(Channel("News", "")), entries, "News", ""));
    std::string problem;
    // This blank entry stands in for an earlier list: the size of 1 at the end shows that none of
    // the failed calls added or removed anything.
    entries.push_back(FeedEntry{});
    EXPECT_FALSE(ParseFeed(Feed(Channel("Help", Item("h"))), entries, "News", "", &problem));
    EXPECT_EQ(problem, "it has no \"News\" channel");
    EXPECT_FALSE(ParseFeed(Feed(""), entries, "News", "", &problem));
    // The channel's title is already complete when the text breaks off, yet the unclosed elements
    // make the whole feed fail.
    EXPECT_FALSE(ParseFeed("<feed><channel><title>News</title>", entries, "News", "", &problem));
    EXPECT_EQ(problem, "the text is not XML");
    EXPECT_FALSE(ParseFeed("", entries, "News", "", &problem));
    EXPECT_EQ(entries.size(), 1u);
}

TEST(ParseFeed, SameStampMeansUnchanged)
{
    const std::string text = Feed(Channel("News", Item("a")), "2026-12-01");
    std::vector<FeedEntry> entries;
    // Starting from "?" proves that the call clears the text.
    std::string problem = "?";
    EXPECT_FALSE(ParseFeed(text, entries, "News", "2026-12-01", &problem));
    // An unchanged feed also returns false, so the empty problem is what tells it from a failure.
    EXPECT_EQ(problem, "");
    EXPECT_TRUE(entries.empty());
    EXPECT_TRUE(ParseFeed(text, entries, "News", "2026-11-01"));
    EXPECT_TRUE(ParseFeed(text, entries, "News", ""));
    // ParseFeed appends and does not clear: the two successful calls left one entry each. Callers
    // that want a new list empty it first, as the loops below do.
    EXPECT_EQ(entries.size(), 2u);
}

TEST(ParseFeed, FieldsKindsAndIcons)
{
    LogCapture log;
    const std::string item = Item("  Caf\xC3\xA9 \r\n", "",
                                  "<description>Line <![CDATA[one & two]]>\n</description><pubDate> 1 Dec </pubDate>"
                                  "<link function=\"help\">index.html#intro  </link><icon>12abc</icon><extra>x</extra>");
    std::vector<FeedEntry> entries;
    ASSERT_TRUE(ParseFeed(Feed(Channel("News", item)), entries, "News", ""));
    ASSERT_EQ(entries.size(), 1u);
    // Only the end of a field is trimmed: the two leading blanks stay while the blank and line
    // break after the name go.
    EXPECT_EQ(entries[0].Title, "  Caf\xC3\xA9");
    // Plain text and CDATA are joined into one string before the trailing line break is cut.
    EXPECT_EQ(entries[0].Description, "Line one & two");
    EXPECT_EQ(entries[0].Date, " 1 Dec");
    EXPECT_EQ(entries[0].Link, "index.html#intro");
    EXPECT_EQ(entries[0].Kind, FeedEntryKind::HelpPage);
    // The number is read up to the first character that is no digit.
    EXPECT_EQ(entries[0].Icon, 12);

    struct Case
    {
        const char* link;
        FeedEntryKind kind;
    };
    // The function name is matched with its case, so "Help" falls back to an ordinary link, just
    // as a missing attribute or a missing element does.
    for (const Case& c : {Case{"<link function=\"update\">u</link>", FeedEntryKind::Update},
                          Case{"<link function=\"Help\">u</link>", FeedEntryKind::Link},
                          Case{"<link>u</link>", FeedEntryKind::Link}, Case{"", FeedEntryKind::Link}}) {
        entries.clear();
        ASSERT_TRUE(ParseFeed(Feed(Channel("News", Item("k", "", c.link))), entries, "News", ""));
        EXPECT_EQ(entries.at(0).Kind, c.kind) << c.link;
    }

    // Icons outside the registry's feed slots show none, with a log line naming the item.
    struct IconCase
    {
        const char* text;
        int icon;
        bool logged;
    };
    // Zero, empty text and text without a leading number mean "no icon" and stay silent; a number
    // outside the range is logged. 128 is the last one accepted, and 99999999999 must not wrap
    // into the range.
    for (const IconCase& c : {IconCase{"", 0, false}, IconCase{"0", 0, false}, IconCase{" 7", 7, false},
                              IconCase{"128", 128, false}, IconCase{"129", 0, true}, IconCase{"-5", 0, true},
                              IconCase{"99999999999", 0, true}, IconCase{"x1", 0, false}}) {
        log.lines.clear();
        entries.clear();
        ASSERT_TRUE(ParseFeed(Feed(Channel("News", Item("icon item", "", std::string("<icon>") + c.text + "</icon>"))),
                              entries, "News", ""));
        EXPECT_EQ(entries.at(0).Icon, c.icon) << c.text;
        EXPECT_EQ(log.Has("icon item"), c.logged) << c.text;
    }
}

TEST(ParseFeed, AMegabyteOfItemsIsReadOnlyAsFarAsAColumnCanShow)
{
    // Tiny items, each with an icon out of range: read whole, every one would be an entry and a log line.
    std::string items;
    // The 200 bytes held back leave room for the item that crosses the mark, the enclosing
    // elements and the "Help" channel, so the whole feed stays within the cap.
    for (int i = 0; items.size() < kFeedByteCap - 200; ++i) items += Item(std::to_string(i), "", "<icon>999</icon>");
    const std::string feed = Feed(Channel("News", items) + Channel("Help", Item("help")));
    ASSERT_LE(feed.size(), kFeedByteCap);
    LogCapture log;
    std::vector<FeedEntry> entries;
    ASSERT_TRUE(ParseFeed(feed, entries, "News", ""));
    ASSERT_EQ(entries.size(), kFeedMaxEntries);
    EXPECT_EQ(entries.front().Title, "0");
    // Titles count from 0, so the last one shows that the first kFeedMaxEntries items are kept, in
    // feed order.
    EXPECT_EQ(entries.back().Title, std::to_string(kFeedMaxEntries - 1));
    // Exactly one line per kept entry: items past the limit are not even examined for their icon,
    // which bounds the log as well as the list.
    EXPECT_EQ(log.Count("has the icon number"), int(kFeedMaxEntries));
    // The channel after it is still found.
    entries.clear();
    // Stopping early must not lose the parser's place, as the end of the long channel still has to
    // be recognised.
    ASSERT_TRUE(ParseFeed(feed, entries, "Help", ""));
    EXPECT_EQ(Titles(entries), std::vector<std::string>{"help"});
}

TEST(ParseFeed, DeepNestingIsReadWithoutRecursion)
{
    // Each level takes 7 bytes, 3 to open and 4 to close, so the text has 1.4 million bytes. That
    // is above kFeedByteCap, which the request and the cache enforce but ParseFeed does not. One
    // stack frame per level could exhaust the stack.
    const int depth = 200000;
    std::string nested;
    nested.reserve(size_t(depth) * 7);
    for (int i = 0; i < depth; ++i) nested += "<d>";
    for (int i = 0; i < depth; ++i) nested += "</d>";
    std::vector<FeedEntry> entries;
    EXPECT_TRUE(ParseFeed(Feed(Channel("News", Item("deep", "", "<description>" + nested + "</description>"))), entries,
                          "News", ""));
    EXPECT_EQ(Titles(entries), std::vector<std::string>{"deep"});
    // The same nesting directly below the root is valid XML, but it contains no channel, hence
    // false.
    EXPECT_FALSE(ParseFeed(Feed(nested), entries, "News", ""));
}

TEST(FeedAddresses, OnlyWebAddressesAreFetchedOrOpened)
{
    LogCapture log;
    // No address is an ordinary setting and stays out of the log, unlike the refused ones below.
    EXPECT_EQ(FeedUrl(""), "");
    EXPECT_FALSE(log.Has("News feed"));
    EXPECT_EQ(FeedUrl("https://news.example"), "https://news.example/feeds/splash.xml");
    // The scheme is recognised in any case but kept as written, and a slash is inserted only when
    // the address does not end in one.
    EXPECT_EQ(FeedUrl("HTTP://127.0.0.1:8080/site/"), "HTTP://127.0.0.1:8080/site/feeds/splash.xml");
    // Besides foreign schemes, the list has an address without scheme, one without host and one
    // with a blank inside.
    for (const char* refused : {"file:///etc/", "ftp://x/", "news.example", "http://", "javascript:alert(1)", "http://a b/"}) {
        EXPECT_EQ(FeedUrl(refused), "") << refused;
        EXPECT_FALSE(IsWebLink(refused)) << refused;
    }
    EXPECT_TRUE(log.Has("is not an http or https address"));
    EXPECT_TRUE(IsWebLink("https://www.example/page?a=1#b"));
    // A line break inside the address refuses it whole, and the leading blanks in the next line
    // are not trimmed away.
    EXPECT_FALSE(IsWebLink("https://x/\n--help"));
    EXPECT_FALSE(IsWebLink("  https://x/"));
}

TEST(FeedCache, WrittenWholeOnlyWhenTheTextParses)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "feed-cache";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "last_feed.xml").string();
    LogCapture log;
    std::string text, posted;
    EXPECT_FALSE(ReadFeedCache(path, text, posted));
    EXPECT_TRUE(log.lines.empty()) << "a missing cache is normal";

    const std::string good = Feed(Channel("News", Item("cached")), "7");
    ASSERT_TRUE(WriteFeedCache(path, good));
    ASSERT_TRUE(ReadFeedCache(path, text, posted));
    EXPECT_EQ(text, good);
    // The stamp comes from the root's "posted" attribute; handed to ParseFeed, it lets a feed that
    // has not changed be recognised.
    EXPECT_EQ(posted, "7");

    // The text is parsed before the file is touched, so the earlier feed can be read back
    // unchanged.
    EXPECT_FALSE(WriteFeedCache(path, "<feed>broken"));
    EXPECT_TRUE(log.Has("not XML"));
    ASSERT_TRUE(ReadFeedCache(path, text, posted));
    EXPECT_EQ(text, good) << "a bad feed never replaces the cache";
    // The empty braces make an end iterator, so the distance is the number of directory entries:
    // the cache file alone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "no temporary file is left";

    // The second text is valid XML, but its two tags add 13 bytes to a body that already fills the
    // cap.
    for (const std::string& bad : {std::string("not <xml"), "<feed>" + std::string(kFeedByteCap, ' ') + "</feed>"}) {
        log.lines.clear();
        {
            // Written directly, because WriteFeedCache would refuse the text that is not XML.
            std::FILE* file = std::fopen(path.c_str(), "wb");
            std::fwrite(bad.data(), 1, bad.size(), file);
            std::fclose(file);
        }
        EXPECT_FALSE(ReadFeedCache(path, text, posted));
        EXPECT_TRUE(log.Has("News feed: the cache")) << bad.size();
    }
    std::filesystem::remove_all(folder);
}

// Receives the request's completion on the window thread.
struct Completion : wxEvtHandler
{
    // Results are collected and not overwritten, so a request that completes twice is noticed:
    // Fetch then returns 1.
    Completion() { Bind(wxEVT_WEB_REQUEST_DONE, [this](wxCommandEvent& event) { results.push_back(event.GetInt()); }); }
    std::vector<int> results;
};

// Fetches the address and waits for the completion; the result (0 or -1), or 1 when none came.
int Fetch(wxAsyncWebRequest& request, Completion& done, const std::string& url)
{
    // "done" must be new for each request: a result left from an earlier one would end the wait at
    // once.
    if (!request.Start(url)) return 1;
    if (!editortest::YieldUntil([&] { return !done.results.empty(); }, 15000)) return 1;
    return done.results.size() == 1 ? done.results[0] : 1;
}

TEST(FeedRequest, BodyIsReceivedAsUtf8Text)
{
    const std::string feed = Feed(Channel("News", Item("Caf\xC3\xA9")));
    // The handler holds the feed by reference, so the feed is declared first and outlives the
    // server.
    LoopbackHttp server([&](const std::string& path) {
        if (path == "/feeds/splash.xml") return HttpReply{200, feed};
        return HttpReply{404, "missing"};
    });
    Completion done;
    wxAsyncWebRequest request(&done, 2);
    EXPECT_EQ(Fetch(request, done, FeedUrl(server.Address())), 0);
    // The text holds a two-byte character, so equality shows that the bytes were decoded as UTF-8
    // and not one by one.
    EXPECT_EQ(request.GetBody().utf8_string(), feed);
    EXPECT_EQ(request.GetError(), "");
    EXPECT_EQ(server.Paths(), std::vector<std::string>{"/feeds/splash.xml"});
}

TEST(FeedRequest, FailuresCarryMinusOneAndAReason)
{
    struct Case
    {
        const char* name;
        HttpReply reply;
        int expected;
    };
    const std::string utf8Invalid = "<feed>\xFF\xFE</feed>";
    // The cap is 1,048,576 bytes and includes its own value: a body of exactly that size passes, 5
    // MiB does not. Replies whose last field is false are sent without a length, so the size can
    // only be noticed while data arrives.
    const Case cases[] = {
        {"error status", HttpReply{404, "not here"}, -1},
        {"5 MiB with its length", HttpReply{200, std::string(5 << 20, 'a')}, -1},
        {"10 MiB until closed", HttpReply{200, std::string(10 << 20, 'a'), {}, false}, -1},
        {"exactly 1 MiB until closed", HttpReply{200, std::string(kFeedByteCap, 'a'), {}, false}, 0},
        {"not UTF-8", HttpReply{200, utf8Invalid}, -1},
        {"redirect to a file", HttpReply{302, "", {"Location: file:///etc/hostname"}}, -1},
    };
    for (const Case& c : cases) {
        LoopbackHttp server([&](const std::string&) { return c.reply; });
        Completion done;
        wxAsyncWebRequest request(&done, 2);
        EXPECT_EQ(Fetch(request, done, server.Address() + "feed.xml"), c.expected) << c.name;
        // The error text is set exactly when the result is not 0, and the check after it shows
        // that a failed request hands out no partial body.
        EXPECT_EQ(request.GetError().empty(), c.expected == 0) << c.name << ": " << request.GetError();
        if (c.expected != 0) {
            EXPECT_TRUE(request.GetBody().empty()) << c.name;
        }
    }
    // The size is reported as the reason.
    LoopbackHttp big([](const std::string&) { return HttpReply{200, std::string(5 << 20, 'a'), {}, false}; });
    Completion done;
    wxAsyncWebRequest request(&done, 2);
    EXPECT_EQ(Fetch(request, done, big.Address()), -1);
    EXPECT_EQ(request.GetError(), "the feed is larger than 1 MiB");
}

TEST(FeedRequest, AtMostThreeRedirectsAreFollowed)
{
    // "/hop/N" redirects to "/hop/N-1"; "/hop/0" serves the feed.
    LoopbackHttp server([](const std::string& path) {
        // Skips the five characters of "/hop/", so "/hop/3" gives 3.
        const int n = std::stoi(path.substr(5));
        if (n == 0) return HttpReply{200, "<feed/>"};
        return HttpReply{302, "", {"Location: /hop/" + std::to_string(n - 1)}};
    });
    // Starting at 3, the chain is 3, 2, 1, 0 and uses all three redirects; starting at 4 it needs
    // one more and fails.
    for (int hops : {3, 4}) {
        Completion done;
        wxAsyncWebRequest request(&done, 2);
        EXPECT_EQ(Fetch(request, done, server.Address() + "hop/" + std::to_string(hops)), hops <= 3 ? 0 : -1) << hops;
    }
}

TEST(FeedRequest, StoppingATricklingTransferReturnsQuicklyAndPostsNothing)
{
    LoopbackHttp server([](const std::string&) {
        HttpReply reply;
        reply.trickleMs = 4000; // long silences: the stop must not wait for data
        return reply;
    });
    Completion done;
    auto request = std::make_unique<wxAsyncWebRequest>(&done, 2);
    ASSERT_TRUE(request->Start(server.Address()));
    // Waits until the server has seen the request, so that a running transfer is stopped and not
    // one that never began.
    ASSERT_TRUE(editortest::YieldUntil([&] { return !server.Paths().empty(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto before = std::chrono::steady_clock::now();
    // Destroying the request is the stop. The limit of two seconds is half of the server's pause,
    // so waiting for the next data would exceed it.
    request.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    // Runs the event loop once, so that a completion event already queued would reach the handler,
    // which is still alive.
    editortest::YieldOnce();
    EXPECT_TRUE(done.results.empty());
}

} // namespace

/*
 * Runs the start screen against a staged root folder, a cached feed file and a loopback HTTP
 * server, and checks what its News and Help columns show. A typical test writes the cache, calls
 * Open to build the screen, pumps events through WaitForFetch, and then reads titles,
 * placeholders, cache bytes and log lines. The address setting and the cache must be in place
 * before Open, since cached items are expected straight after construction. Addresses the screen
 * opens are collected in a vector instead of reaching a browser. The last two tests look for the
 * screen under the editor's main window.
 */
#include "EditorFixture.h"
#include "LoopbackHttp.h"

#include "editor/app/EditorConfig.h"
#include "editor/app/HelpPages.h"
#include "editor/app/RootFolder.h"
#include "editor/frame/StartScreen.h"
#include "support/LogCapture.h"

#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using editortest::HttpReply;
using editortest::LoopbackHttp;
using editortest::YieldUntil;

// Nothing is escaped: `more` takes ready-made child elements, and a title holding an ampersand or
// an angle bracket would break the XML.
std::string Item(const std::string& title, const std::string& more = "")
{
    return "<item><title>" + title + "</title>" + more + "</item>";
}
// A feed stamped `posted` with a "News" and a "Help" channel.
std::string Feed(const std::string& posted, const std::string& news, const std::string& help)
{
    // Both channel elements are written even when their items are empty, so an empty `help` still
    // gives a Help channel, just one without items.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<feed posted=\"" + posted + "\"><channel><title>News</title>" +
           news + "</channel><channel><title>Help</title>" + help + "</channel></feed>\n";
}

struct StartScreenTest : testing::Test
{
    editortest::StagedRoot root;
    wxFrame* frame = nullptr;
    // One screen at a time: a test that opens a second one deletes the first and sets this back to
    // null, so that TearDown does not delete it twice.
    StartScreen* screen = nullptr;
    std::vector<std::string> opened;
    LogCapture log;

    void SetUp() override
    {
        SetRootFolder(root.folder);
        // The launcher writes into this fixture through `this`, so TearDown has to replace it
        // before the fixture goes.
        SetBrowserLauncher([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        frame = new wxFrame(nullptr, wxID_ANY, "Main", wxDefaultPosition, wxSize(900, 700));
        frame->Show();
    }
    void TearDown() override
    {
        // The screen was built with the frame as its parent, and wxWidgets deletes children along
        // with their parent, so the screen must go first. Deleting null does nothing, which covers
        // tests that already deleted it.
        delete screen;
        delete frame;
        // Events left over from the two windows run here, while the launcher and the root folder
        // are still set.
        editortest::YieldOnce();
        SetBrowserLauncher({});
        SetRootFolder("");
        // The settings are a shared instance; dropping it keeps the feed address of one test from
        // reaching the next.
        EditorConfig::DestroyInstance();
    }

    StartScreen* Open(const std::string& address = "")
    {
        // The address is set before construction because IsFetching is expected to reflect it as
        // soon as Open returns. The default empty address means no fetch.
        EditorConfig::Get()->Set(kFeedAddressSetting, address);
        screen = new StartScreen(frame);
        screen->Show();
        return screen;
    }
    // Pumps events until the fetch ends, and gives false if it has not ended after 15 seconds. It
    // needs an open screen, and true does not mean that the fetch succeeded.
    bool WaitForFetch() { return YieldUntil([this] { return !screen->IsFetching(); }, 15000); }
    std::string CachePath() const { return root.Path(kFeedCacheFile); }

    std::vector<std::string> Titles(FeedColumn column) const
    {
        std::vector<std::string> titles;
        for (wxFeedItem* item : screen->GetItems(column)) titles.push_back(item->GetEntry().Title);
        return titles;
    }
    // The vertical gaps between neighbouring items of a column.
    std::vector<int> Gaps(FeedColumn column) const
    {
        std::vector<int> gaps;
        const std::vector<wxFeedItem*>& items = screen->GetItems(column);
        // GetBottom is the last row inside an item, hence the extra 1: an item at y 10 that is 20
        // high has its bottom at 29, and a neighbour at y 34 gives 34 - 29 - 1 = 4. Starting at 1
        // leaves the result empty for a column of one item or none.
        for (size_t i = 1; i < items.size(); ++i)
            gaps.push_back(items[i]->GetPosition().y - items[i - 1]->GetRect().GetBottom() - 1);
        return gaps;
    }
};

using Strings = std::vector<std::string>;

TEST_F(StartScreenTest, OfflineTheCachedItemsShowAtOnce)
{
    const std::string longText(400, 'w');
    std::string longDescription;
    for (int i = 0; i < 60; ++i) longDescription += "word" + std::to_string(i) + " ";
    std::string help;
    // Thirty items are more than the column can hold, which the size check below relies on.
    for (int i = 0; i < 30; ++i) help += Item("H" + std::to_string(i));
    root.Write(kFeedCacheFile,
               Feed("1", Item("N0", "<description>" + longDescription + "</description>") + Item("N1") + Item("N2"), help));
    Open();
    EXPECT_FALSE(screen->IsFetching());
    EXPECT_FALSE(screen->IsPending(FeedColumn::News));
    EXPECT_FALSE(screen->IsPending(FeedColumn::Help));
    EXPECT_EQ(screen->GetPlaceholder(FeedColumn::News), "");
    EXPECT_EQ(Titles(FeedColumn::News), (Strings{"N0", "N1", "N2"}));
    // The spacing differs by column: here News has fewer items than Help and is spaced by 4 while
    // Help is spaced by 2. In the test with the new stamp News has more items, and the two values
    // are swapped.
    EXPECT_EQ(Gaps(FeedColumn::News), (std::vector<int>{4, 4}));

    // A long description counts and draws as four lines.
    wxFeedItem* first = screen->GetItems(FeedColumn::News)[0];
    wxFeedItem* second = screen->GetItems(FeedColumn::News)[1];
    EXPECT_EQ(first->GetLineCount(), 4);
    EXPECT_EQ(first->GetSize().y, first->GetPreferredHeight());
    // The three extra lines must add real height. If the item with only a title is 20 high, the
    // bound is 20 + 3 * 16 / 2 = 44, and the long item has to be higher than that.
    EXPECT_GT(first->GetSize().y, second->GetSize().y + 3 * (second->GetSize().y - 4) / 2);

    // The help column keeps only the items that end, with their gap, above the bottom margin.
    const std::vector<wxFeedItem*>& helpItems = screen->GetItems(FeedColumn::Help);
    ASSERT_FALSE(helpItems.empty());
    EXPECT_LT(helpItems.size(), 30u);
    // The two checks pin the cut from both sides. With a last bottom of 370 and a height of 16,
    // the item ends with its gap at 373, which is below 390, and one more would end at 373 + 16 +
    // 2 = 391, which is too far. The last item's height stands in for the next one's, as all of
    // these have only a short title.
    EXPECT_LT(helpItems.back()->GetRect().GetBottom() + 1 + 2, 390);
    EXPECT_GE(helpItems.back()->GetRect().GetBottom() + 1 + 2 + helpItems.back()->GetSize().y + 2, 390);
    for (int gap : Gaps(FeedColumn::Help)) EXPECT_EQ(gap, 2);
}

// Whether the dialog's own painting shows grey text where a column's placeholder line goes.
bool GreyTextAt(StartScreen* screen, int x)
{
    wxBitmap bitmap(640, 400, 24);
    wxMemoryDC dc(bitmap);
    screen->Draw(dc);
    // A bitmap has to be selected out of its DC before it is used elsewhere, here for the
    // conversion.
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    for (int y = 137; y < 155; ++y)
        for (int px = x; px < x + 150; ++px) {
            const int r = image.GetRed(px, y), g = image.GetGreen(px, y), b = image.GetBlue(px, y);
            // Grey means three equal channels from 150 to 200: 180, 180, 180 counts, while pure
            // white at 255 or pure black at 0 does not.
            if (r == g && g == b && r >= 150 && r <= 200) return true;
        }
    return false;
}

TEST_F(StartScreenTest, WithoutAddressOrCacheTheNoFeedLinesShowAtOnce)
{
    Open();
    EXPECT_FALSE(screen->IsFetching());
    EXPECT_EQ(screen->GetPlaceholder(FeedColumn::News), "No news feed available");
    EXPECT_EQ(screen->GetPlaceholder(FeedColumn::Help), "No help feed available");
    // 18 and 335 are the left edges of the areas searched for the News line and the Help line.
    EXPECT_TRUE(GreyTextAt(screen, 18));
    EXPECT_TRUE(GreyTextAt(screen, 335));
    // Having neither an address nor a cache is a normal state, so nothing may be logged.
    EXPECT_TRUE(log.lines.empty());

    delete screen;
    screen = nullptr;
    // There is still no address and so no fetch; the cache alone has to remove both lines.
    root.Write(kFeedCacheFile, Feed("1", Item("N"), ""));
    Open();
    EXPECT_FALSE(GreyTextAt(screen, 18)) << "items replace the line";
    EXPECT_FALSE(GreyTextAt(screen, 335)) << "an empty channel still replaces the line";
}

TEST_F(StartScreenTest, ANewStampReplacesTheItemsAndTheCache)
{
    root.Write(kFeedCacheFile, Feed("1", Item("old news"), Item("old help")));
    const std::string served = Feed("2", Item("new 1") + Item("new 2") + Item("new 3"), Item("help 1") + Item("help 2"));
    // Other paths get a 404, so a wrong request cannot bring in the new items. The handler refers
    // to `served`, which must therefore outlive the server.
    LoopbackHttp server([&](const std::string& path) {
        return path == "/feeds/splash.xml" ? HttpReply{200, served} : HttpReply{404, ""};
    });
    Open(server.Address());
    // No events have been pumped since Open, so the old items come from the cache while the fetch
    // is still outstanding.
    EXPECT_EQ(Titles(FeedColumn::News), Strings{"old news"});
    EXPECT_TRUE(screen->IsFetching());
    ASSERT_TRUE(WaitForFetch());
    EXPECT_EQ(server.Paths(), Strings{"/feeds/splash.xml"});
    EXPECT_EQ(Titles(FeedColumn::News), (Strings{"new 1", "new 2", "new 3"}));
    EXPECT_EQ(Titles(FeedColumn::Help), (Strings{"help 1", "help 2"}));
    EXPECT_EQ(Gaps(FeedColumn::News), (std::vector<int>{2, 2}));
    EXPECT_EQ(Gaps(FeedColumn::Help), std::vector<int>{4});
    // The cache must hold the served bytes as they came, not a feed written out again from the
    // parsed items.
    EXPECT_EQ(root.Read(kFeedCacheFile), served);
}

TEST_F(StartScreenTest, TheSameStampLeavesItemsAndCacheUntouched)
{
    const std::string cached = Feed("1", Item("cached news"), Item("cached help"));
    root.Write(kFeedCacheFile, cached);
    const auto written = std::filesystem::last_write_time(CachePath());
    // The items differ from the cached ones but the stamp does not, so "other" in a column would
    // mean that the stamp was not what decided.
    LoopbackHttp server([](const std::string&) { return HttpReply{200, Feed("1", Item("other"), Item("other"))}; });
    Open(server.Address());
    ASSERT_TRUE(WaitForFetch());
    // Shows that the request was made; without it, unchanged items would prove nothing.
    EXPECT_EQ(server.Paths().size(), 1u);
    EXPECT_EQ(Titles(FeedColumn::News), Strings{"cached news"});
    EXPECT_EQ(Titles(FeedColumn::Help), Strings{"cached help"});
    EXPECT_EQ(root.Read(kFeedCacheFile), cached);
    // The write time also catches a rewrite with identical bytes.
    EXPECT_EQ(std::filesystem::last_write_time(CachePath()), written);
    EXPECT_FALSE(log.Has("News feed"));
}

TEST_F(StartScreenTest, BadBodiesChangeNothingAndAreLogged)
{
    std::string nested;
    // Well-formed XML nested 100,000 deep: a reader that recursed without a limit could exhaust
    // its stack on it.
    for (int i = 0; i < 100000; ++i) nested += "<d>";
    for (int i = 0; i < 100000; ++i) nested += "</d>";
    struct Case
    {
        const char* name;
        HttpReply reply;
        // Two of the seven cases run a second time without a cache, which makes nine rounds.
        // Starting from nothing, they must end in placeholders and leave no cache file behind.
        bool alsoWithoutCache;
    };
    // Where a body has a stamp it is 9 against the cached 1, so a body that got through would
    // replace the items. The 5 MiB body is well-formed and the error page holds a complete feed:
    // what counts against them is the size and the status 500. The byte FF occurs in no valid
    // UTF-8 text.
    const Case cases[] = {
        {"5 MiB", HttpReply{200, Feed("9", Item("big") + std::string(5 << 20, ' '), "")}, true},
        {"10 MiB without a length", HttpReply{200, std::string(10 << 20, '<'), {}, false}, false},
        {"not XML", HttpReply{200, "<feed posted=\"9\"><channel>"}, true},
        {"no channel", HttpReply{200, "<feed posted=\"9\"><item><title>x</title></item></feed>"}, false},
        {"deep nesting", HttpReply{200, "<feed posted=\"9\">" + nested + "</feed>"}, false},
        {"not UTF-8", HttpReply{200, Feed("9", Item("\xFF"), "")}, false},
        {"an error page", HttpReply{500, Feed("9", Item("error page"), "")}, false},
    };
    const std::string cached = Feed("1", Item("cached news"), Item("cached help"));
    for (const Case& c : cases) {
        for (bool withCache : {true, false}) {
            if (!withCache && !c.alsoWithoutCache) continue;
            // A round must not inherit a file from the one before; remove just returns false when
            // there is none.
            std::filesystem::remove(CachePath());
            if (withCache) root.Write(kFeedCacheFile, cached);
            log.lines.clear();
            LoopbackHttp server([&](const std::string&) { return c.reply; });
            Open(server.Address());
            ASSERT_TRUE(WaitForFetch()) << c.name;
            EXPECT_TRUE(log.Has(1, "News feed: ")) << c.name;
            if (withCache) {
                EXPECT_EQ(Titles(FeedColumn::News), Strings{"cached news"}) << c.name;
                EXPECT_EQ(Titles(FeedColumn::Help), Strings{"cached help"}) << c.name;
                EXPECT_EQ(root.Read(kFeedCacheFile), cached) << c.name;
            } else {
                EXPECT_EQ(screen->GetPlaceholder(FeedColumn::News), "No news feed available") << c.name;
                EXPECT_EQ(screen->GetPlaceholder(FeedColumn::Help), "No help feed available") << c.name;
                EXPECT_TRUE(screen->GetItems(FeedColumn::News).empty()) << c.name;
                EXPECT_FALSE(std::filesystem::exists(CachePath())) << c.name;
            }
            // Deleted here so that the screen goes before this round's server does.
            delete screen;
            screen = nullptr;
        }
    }
}

TEST_F(StartScreenTest, OddIconNumbersShowNoIcon)
{
    const std::string served = Feed("2", Item("minus", "<icon>-3</icon>") + Item("big", "<icon>500</icon>") +
                                             Item("fine", "<icon>7</icon>"), "");
    LoopbackHttp server([&](const std::string&) { return HttpReply{200, served}; });
    Open(server.Address());
    ASSERT_TRUE(WaitForFetch());
    std::vector<int> icons;
    for (wxFeedItem* item : screen->GetItems(FeedColumn::News)) icons.push_back(item->GetEntry().Icon);
    // An item with an unusable number stays in the list with icon 0, while 7 passes through
    // unchanged.
    EXPECT_EQ(icons, (std::vector<int>{0, 0, 7}));
    EXPECT_TRUE(log.Has("\"minus\" has the icon number -3"));
    EXPECT_TRUE(log.Has("\"big\" has the icon number 500"));
}

TEST_F(StartScreenTest, OnlyWebLinksAndHelpPagesOpen)
{
    struct Case
    {
        const char* link;
        // Goes into the link's function attribute. Under "help" the link has to name a help page,
        // so even an https address is refused there; under the other values used here it has to be
        // a web address.
        const char* function;
        bool opens;
    };
    // The upper-case scheme must open like the lower-case one, and a single space is enough to
    // refuse an otherwise good address.
    const Case cases[] = {
        {"http://www.example/news", "", true},       {"HTTPS://www.example/update", "update", true},
        {"index.html#intro", "help", true},          {"file:///etc/passwd", "", false},
        {"javascript:alert(1)", "", false},          {"/usr/bin/xterm", "update", false},
        {"https://www.example/a b", "", false},      {"../../etc/passwd", "help", false},
        {"https://www.example/", "help", false},     {"", "", false},
    };
    // Half the items in each column, so that all of them fit.
    std::string columns[2];
    // With ten cases, i * 2 / 10 is 0 for the first five and 1 for the other five.
    for (size_t i = 0; i < std::size(cases); ++i)
        columns[i * 2 / std::size(cases)] += Item(std::string("item ") + cases[i].link,
                                                  std::string("<link function=\"") + cases[i].function + "\">" +
                                                      cases[i].link + "</link>");
    root.Write(kFeedCacheFile, Feed("1", columns[0], columns[1]));
    Open();
    // This is a copy, as the Help items are appended to it. News followed by Help gives back the
    // order of the table, so items[i] belongs to cases[i].
    std::vector<wxFeedItem*> items = screen->GetItems(FeedColumn::News);
    items.insert(items.end(), screen->GetItems(FeedColumn::Help).begin(), screen->GetItems(FeedColumn::Help).end());
    ASSERT_EQ(items.size(), std::size(cases));
    for (size_t i = 0; i < items.size(); ++i) {
        opened.clear();
        wxMouseEvent click(wxEVT_LEFT_DOWN);
        click.SetEventObject(items[i]);
        // The handlers run inside this call, so `opened` can be read right after it without
        // pumping events.
        items[i]->ProcessWindowEvent(click);
        EXPECT_EQ(opened.size(), cases[i].opens ? 1u : 0u) << cases[i].link;
        // An item whose link would be refused must not offer a tooltip either.
        EXPECT_EQ(items[i]->GetToolTipText().empty(), !cases[i].opens) << cases[i].link;
    }
    EXPECT_TRUE(log.Has("\"file:///etc/passwd\" is not an http or https address; not opened"));
    EXPECT_TRUE(log.Has("Help page refused: ../../etc/passwd"));

    // Hovering marks one item; moving over the dialog clears it.
    wxMouseEvent motion(wxEVT_MOTION);
    items[1]->ProcessWindowEvent(motion);
    EXPECT_TRUE(items[1]->IsHovered());
    EXPECT_FALSE(items[0]->IsHovered());
    screen->ProcessWindowEvent(motion);
    EXPECT_FALSE(items[1]->IsHovered());
}

TEST_F(StartScreenTest, ClickingTheScreenWithinTheFirstSecondPreventsTheFetch)
{
    LoopbackHttp server([](const std::string&) { return HttpReply{200, Feed("1", Item("n"), Item("h"))}; });
    Open(server.Address());
    // With an address but no cache, the lines announce the fetch before a request has gone out.
    EXPECT_EQ(screen->GetPlaceholder(FeedColumn::News), "Fetching news feed ...");
    EXPECT_EQ(screen->GetPlaceholder(FeedColumn::Help), "Fetching help feed ...");
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    screen->ProcessWindowEvent(click);
    // The click hides the screen but does not delete it; TearDown still does that.
    EXPECT_FALSE(screen->IsShown());
    EXPECT_FALSE(screen->IsFetching());
    // The condition is never met, so this pumps events for the whole fetch delay and half a second
    // more. A fetch that survived the click would start in that time and the server would record
    // its path.
    YieldUntil([] { return false; }, StartScreen::kFetchDelayMs + 500);
    EXPECT_TRUE(server.Paths().empty());
    EXPECT_FALSE(std::filesystem::exists(CachePath()));
}

// The main window makes the start screen when the settings allow it.
struct StartScreenWindowTest : EditorFixture
{
    // Replaces the whole settings file, so it has to run before Start. `params` must consist of
    // complete Param elements.
    void WriteSettings(const std::string& params)
    {
        root.Write("Config/Editor.config.xml",
                   "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Configuration>\n" + params + "</Configuration>\n");
    }
    // Looks through the direct children of the main window; null means that no start screen was
    // made.
    StartScreen* FindStartScreen() const
    {
        for (wxWindow* child : top->GetChildren())
            if (auto* screen = dynamic_cast<StartScreen*>(child)) return screen;
        return nullptr;
    }
};

TEST_F(StartScreenWindowTest, SwitchedOffThereIsNone)
{
    // The staged settings are used as they are, and they have the online screen disabled.
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(FindStartScreen(), nullptr);
}

TEST_F(StartScreenWindowTest, ClosingWhileTheServerTricklesTakesAtMostTwoSeconds)
{
    LoopbackHttp server([](const std::string&) {
        HttpReply reply;
        // 4000 is twice the two seconds allowed for closing, so a close that waited for the reply
        // to finish would be caught.
        reply.trickleMs = 4000;
        return reply;
    });
    WriteSettings("<Param name=\"DisableOnlineSplashScreen\"><![CDATA[False]]></Param>\n"
                  "<Param name=\"FeedAddress\"><![CDATA[" + server.Address() + "]]></Param>\n");
    ASSERT_NE(Start(), nullptr);
    StartScreen* screen = FindStartScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->IsShown());
    // The close has to meet a fetch in progress, so the request must have reached the server
    // first. The pause after it gives the fetch time to start on the answer.
    ASSERT_TRUE(YieldUntil([&] { return !server.Paths().empty(); }, 10000));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto before = std::chrono::steady_clock::now();
    Close();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
}

} // namespace

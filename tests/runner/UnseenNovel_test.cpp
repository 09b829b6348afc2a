// A novel of its own, written for this test and made in a temporary folder, played headless on every route:
// each route's transcript is what its reader sees (pages, speakers, lines with variables filled in, the
// options a menu offers under their conditions, how the story ends and the variables it leaves).
#include "platform/gfx/Image.h"
#include "support/RunnerDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::DriverRun;

namespace {

// The numbers are chosen so that one condition matters in two places. The reader starts with 2
// coins, so "Buy a ticket" (3 or more) is not offered. Selling the hat makes 4, the page's own
// test for 3 then jumps to "buy", the price leaves 1, and the jump to "done" skips the "leave"
// part and its exit. The page ends there and play goes on to the deck and the island. Walking away
// jumps by uid to page 5004 and so passes over the deck, its menu and the island.
const char* const kFerry = R"(<?xml version="1.0" encoding="utf-8"?>
<Project type="Tessivo Visual Novel" version="1.5" name="The Ferry Ticket" uid="6100">
    <Settings canvas-size="400,300"/>
    <Memory>
        <Variable name="coins"><![CDATA[2]]></Variable>
        <Variable name="mood"><![CDATA[calm]]></Variable>
    </Memory>
    <Resources>
        <Texture name="Dock" source="Assets\dock.png"/>
        <Texture name="Deck" source="Assets\deck.png"/>
        <Button name="Option" size="300,40"><Default>
            <Text font="DejaVu Sans" font-size="16" size="300,40" align-x="center" align-y="center" text="Option"/>
        </Default></Button>
        <Menu name="Options"><Buttons size="300,40" button="Option" spacing="10"/></Menu>
    </Resources>
    <Story>
        <Global>
            <Layer name="Box" significant="true" uid="90">
                <Text name="Who" font="DejaVu Sans" font-size="16" position="10,200" size="200,24" text="" uid="91">
                    <Traits><ShowName/></Traits>
                </Text>
                <Text name="Line" font="DejaVu Sans" font-size="16" position="10,226" size="380,64" wrap="true" animation="1" speed="60" text="" uid="92">
                    <Traits><ShowDialogue/></Traits>
                </Text>
            </Layer>
        </Global>
        <Chapter name="Dock">
            <Page name="Ticket office" uid="5001" background="Dock">
                <Scene><Layer name="Box" import="true"/></Scene>
                <Action type="say" who="clerk" phrase="A ticket costs 3 coins. You have [$coins]."/>
                <Action type="menu" menu="Options">
                    <Option phrase="Buy a ticket" action="nothing">
                        <Condition type="mem" op="&gt;=" variable="coins" value="3"/>
                    </Option>
                    <Option phrase="Sell your hat" action="setvar" op="+" variable="coins" value="2"/>
                    <Option phrase="Walk away" action="goto" page-uid="5004"/>
                </Action>
                <Action type="if">
                    <Condition type="mem" op="&gt;=" variable="coins" value="3"/>
                    <Event action="label" label="buy"/>
                    <Else action="label" label="leave"/>
                </Action>
                <Action type="label" name="buy"/>
                <Action type="setvar" op="-" variable="coins" value="3"/>
                <Action type="say" who="clerk" phrase="One ticket, then. You have [$coins] left."/>
                <Action type="goto-label" label="done"/>
                <Action type="label" name="leave"/>
                <Action type="say" phrase="Maybe tomorrow."/>
                <Action type="exit"/>
                <Action type="label" name="done"/>
            </Page>
            <Page name="On deck" uid="5002" background="Deck">
                <Scene><Layer name="Box" import="true"/></Scene>
                <Transition type="cross" time="0.5" color="#000000" pause="true"/>
                <Action type="menu" menu="Options">
                    <Option phrase="Sit inside" action="setvar" op="=" variable="mood" value="warm"/>
                    <Option phrase="Stand at the rail" action="setvar" op="=" variable="mood" value="windswept"/>
                </Action>
                <Action type="say" who="you" phrase="I feel [$mood]."/>
            </Page>
        </Chapter>
        <Chapter name="Arrival">
            <Page name="The island" uid="5003">
                <Scene><Layer name="Box" import="true"/></Scene>
                <Action type="say" phrase="The island at last."/>
                <Action type="exit"/>
            </Page>
            <Page name="Harbour road" uid="5004">
                <Scene><Layer name="Box" import="true"/></Scene>
                <Action type="say" who="you" phrase="I walk home along the harbour road."/>
            </Page>
        </Chapter>
        <Cast>
            <Member id="clerk" name="The clerk" color="#C0E0FF" gender="0"/>
            <Member id="you" name="Me" color="#FFE0C0" gender="1"/>
        </Cast>
    </Story>
</Project>
)";

// Writes a 4 by 4 opaque picture of one colour. The colour is 0xRRGGBB and is split into bytes
// from the top: 0x406080 becomes 40 60 80 FF, sixteen times over.
void WritePicture(const fs::path& path, uint32_t rgb)
{
    gfx::Image image;
    image.w = image.h = 4;
    for (int i = 0; i < 16; ++i)
        image.rgba.insert(image.rgba.end(), {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 0xFF});
    const std::vector<uint8_t> png = gfx::EncodePng(image);
    // The stream is a temporary, so the file is closed at the end of this statement and complete
    // when the function returns.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

// What one route should show, flattened to plain strings in the formats that PagesOf, LinesOf and
// MenusOf build. A change to a format has to be made here, in the helper and in the table of the
// test together.
struct Expected
{
    std::vector<std::string> pages;  // chapter/page
    std::vector<std::string> lines;  // speaker: text [background]
    std::vector<std::string> menus;  // options offered | chosen
    std::string end;                 // reason coins mood
};

std::vector<std::string> PagesOf(const DriverRun& run)
{
    std::vector<std::string> pages;
    for (const auto& page : run.Events("page")) pages.push_back(page["chapter"].Str() + "/" + page["page"].Str());
    return pages;
}

// A line without a speaker starts with ": " and one on a page without a background ends in "[]",
// so the absence of either is compared too.
std::vector<std::string> LinesOf(const DriverRun& run)
{
    std::vector<std::string> lines;
    for (const auto& say : run.Events("say"))
        lines.push_back(say["speaker"].Str() + ": " + say["text"].Str() + " [" + say["background"].Str() + "]");
    return lines;
}

// Gives, for example, "Sell your hat; Walk away; | 1". The choice counts from 1 among the options
// offered, so 1 is the hat here although the project lists it second.
std::vector<std::string> MenusOf(const DriverRun& run)
{
    std::vector<std::string> menus;
    for (const auto& menu : run.Events("menu")) {
        std::string text;
        for (const auto& option : menu["options"].items) text += option.Str() + "; ";
        menus.push_back(text + "| " + std::to_string(static_cast<int>(menu["chosen"].number)));
    }
    return menus;
}

TEST(UnseenNovel, EveryRouteShowsWhatItsReaderSees)
{
    const fs::path folder = fs::temp_directory_path() / ("tessivo-unseen-" + std::to_string(::getpid()));
    // A process number can come round again, so a folder left by an earlier run is cleared before
    // the new files go in.
    fs::remove_all(folder);
    fs::create_directories(folder / "Assets");
    WritePicture(folder / "Assets" / "dock.png", 0x406080);
    WritePicture(folder / "Assets" / "deck.png", 0x80A0C0);
    std::ofstream(folder / "Ferry.tes", std::ios::binary) << kFerry;

    testsupport::DriverOptions options;
    options.maxSeconds = 600;
    options.program.workingFolder = folder.string();
    // The pictures and the project have to be on disk by now, since the routes are played from the
    // project file.
    const std::vector<testsupport::RouteRun> routes = testsupport::PlayEveryRoute((folder / "Ferry.tes").string(), options);

    const std::string office = "Dock/Ticket office", deck = "Dock/On deck";
    // The expected text takes the speaker's name from the cast ("The clerk", not the id "clerk"),
    // puts 2 in place of [$coins] with its brackets gone, and names the background by its texture,
    // not by its file.
    const std::string price = "The clerk: A ticket costs 3 coins. You have 2. [Dock]";
    const std::string sold = "The clerk: One ticket, then. You have 1 left. [Dock]";
    const std::string firstMenu = "Sell your hat; Walk away; ";
    const std::string deckMenu = "Sit inside; Stand at the rail; ";
    // The key is the route: the choice made at each menu met, joined by commas. Selling the hat
    // leads to a second menu, so that branch splits into "1,1" and "1,2"; walking away meets no
    // further menu and is just "2". The two ferry routes differ in the mood alone.
    const std::map<std::string, Expected> expected = {
        {"1,1", {{office, deck, "Arrival/The island"}, {price, sold, "Me: I feel warm. [Deck]", ": The island at last. []"},
                 {firstMenu + "| 1", deckMenu + "| 1"}, "exit 1 warm"}},
        {"1,2", {{office, deck, "Arrival/The island"}, {price, sold, "Me: I feel windswept. [Deck]", ": The island at last. []"},
                 {firstMenu + "| 1", deckMenu + "| 2"}, "exit 1 windswept"}},
        {"2", {{office, "Arrival/Harbour road"}, {price, "Me: I walk home along the harbour road. []"}, {firstMenu + "| 2"},
               "finished 2 calm"}},
    };
    std::vector<std::string> played;
    for (const auto& [choices, run] : routes) {
        played.push_back(choices);
        SCOPED_TRACE("route " + choices + "\n" + run.transcript);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(run.transcriptValid);
        EXPECT_TRUE(run.Events("error").empty());
        const auto found = expected.find(choices);
        // A route that is not in the table has nothing to be compared with; it is in the list of
        // played routes already, so the check after the loop reports it.
        if (found == expected.end()) continue;
        EXPECT_EQ(PagesOf(run), found->second.pages);
        EXPECT_EQ(LinesOf(run), found->second.lines);
        EXPECT_EQ(MenusOf(run), found->second.menus);
        const auto end = run.End();
        // Joined as reason, coins and mood. The ferry routes give "exit 1 warm" or "exit 1
        // windswept" (2 + 2 - 3 coins, ended by the island's exit action); the walk home gives
        // "finished 2 calm", as its last page has no exit and the variables were not touched.
        EXPECT_EQ(end["reason"].Str() + " " + end["variables"]["coins"].Str() + " " + end["variables"]["mood"].Str(), found->second.end);
    }
    // The loop looks only at routes that were played. This catches one that is missing, played
    // twice or out of order.
    EXPECT_EQ(played, (std::vector<std::string>{"1,1", "1,2", "2"}));
    fs::remove_all(folder);
}

} // namespace

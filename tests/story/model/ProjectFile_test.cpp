// Whole project files: the open order (header, story, recount), byte-identical saving, the short form, the
// recount of the asset counter, and files that cannot be opened.
#include "engine/assets/hcAssetManager.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "engine/script/ASVariant.h"
#include "story/model/tesChapter.h"
#include "story/model/tesPage.h"
#include "story/model/tesPageUID.h"
#include "story/model/tesProjectFile.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScreenPage.h"
#include "story/model/tesStoryManager.h"
#include "StoryTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Sends project files through tesProjectFile and compares the result with the story, the project
// manager and the saved bytes. A test either writes text to a file and loads it with Open, or
// parses markup into an hcXML and hands that to Read. Chapters, pages, screens and global layers
// land in the story object passed in, while name, meta entries, variables and asset counts are
// looked up on the manager from tesProjectManager::Get(), which a second story object does not
// replace. Asset counts are keyed by type, a dot and name, as in Texture.wall.
hcObject* NoObject() { return nullptr; }

// The stored counter claims two uses of wall, but the story uses it once, as the background of
// Title. That mismatch lets a test tell a counter taken from the file (2) from one counted anew
// (1), so keep the two numbers different when editing this text.
const char* const kProject = R"(<?xml version="1.0"?>
<Project type="Tessivo Visual Novel" version="1.5" name="Novel" uid="1234">
  <Settings canvas-size="1024,768"/>
  <Meta name="author"><![CDATA[Ann]]></Meta>
  <Meta name="Settings.Export.ShouldCompile"><![CDATA[true]]></Meta>
  <Memory><Variable name="score"><![CDATA[5]]></Variable><Object uid="-7"><Variable name="seen"><![CDATA[True]]></Variable></Object></Memory>
  <Counter><Asset name="Texture.wall" count="2"/></Counter>
  <ProjectAssets><Asset name="Texture.logo"/></ProjectAssets>
  <Story>
    <Global><Layer name="hud" uid="99" locked="true"><Image name="frame" texture="frame"/></Layer></Global>
    <Chapter name="One" closed="true">
      <Page name="Title" uid="10" disable-save="true" color="#102030" background="wall" OnEnter="Intro">
        <Scene><Layer name="hud" import="true"/><Layer name="Back" uid="3"><Image name="sky" texture="sky"/></Layer></Scene>
        <Thread name="Rain" uid="-5"><Action type="wait" time="1"/></Thread>
        <Thread name="Wind" uid="6"/>
        <Transition type="cross" time="0.5" color="#FF0000" pause="false"/>
        <Action type="say" who="ann" phrase="Hello"/>
        <Action type="playbgm" audio="theme"/>
      </Page>
    </Chapter>
    <Chapter name="Two">
      <Page name="Hall" uid="11"><Scene><Layer name="L" uid="4"/></Scene></Page>
      <Page name="End" uid="12"><Scene><Layer name="L" uid="5"/></Scene></Page>
    </Chapter>
    <Screens><Screen name="Menu" uid="13" transition="5" transition-time="0.25" exclusive="true"><Scene><Layer name="hud" import="true"/></Scene></Screen></Screens>
    <Cast><Member id="ann" name="Ann" color="#FF8000" gender="1"/></Cast>
  </Story>
</Project>
)";

// A file that cannot be opened gives an empty string instead of an error, so assert the save
// before comparing its bytes.
std::string ReadBytes(const std::string& path)
{
    // Binary mode keeps carriage returns as they are. Text mode on Windows would turn \r\n into
    // \n, and the expected piece with "<Cast>\r\n" would no longer be found.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream closes at the end of the statement, so the file is complete before the
// caller goes on to open it.
void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

struct ProjectFile : ::testing::Test
{
    // Must stay above story, which is initialised from it: members are built in the order they are
    // declared.
    StoryScope scope;
    tesStoryManager& story = scope.Story();
    tesProjectManager* project = tesProjectManager::Get();
    std::string Path(const std::string& name) { return scope.Folder() + "/" + name; }
};

} // namespace

// The first save is compared with a second save, not with kProject: the writer uses \r\n line ends
// and a space before "/>", which the handwritten text does not have.
TEST_F(ProjectFile, AProjectLoadsAndSavesBackByteIdentical)
{
    WriteBytes(Path("in.tes"), kProject);
    ASSERT_TRUE(tesProjectFile::Open(Path("in.tes"), &story));
    EXPECT_EQ(project->GetName(), "Novel");
    EXPECT_EQ(project->GetCanvasSize(), (hcPoint{1024, 768}));
    EXPECT_EQ(story.GetChapterCount(), 2u);
    EXPECT_TRUE(story.GetChapter(0)->IsClosed());
    tesPage* title = story.GetChapter(0)->GetPage(0);
    EXPECT_EQ(title->GetThreads().size(), 2u);
    EXPECT_TRUE(title->HasTransition());
    EXPECT_EQ(title->GetActions().GetCount(), 2);
    EXPECT_EQ(story.GetScreens().size(), 1u);
    // The 2 comes from the file's Counter element; a recount would give 1 here.
    EXPECT_EQ(project->GetAssetUseCount("wall", "Texture"), 2u);
    EXPECT_FALSE(project->NeedsCounterRebuild());

    ASSERT_TRUE(tesProjectFile::Save(Path("first.tes"), &story, false));
    const std::string first = ReadBytes(Path("first.tes"));
    // These pieces pin the writer's own form: attribute order, the space before the slash, line
    // ends and indentation. They also catch data that is lost in the first load, which comparing
    // two saves would miss because both would lack it.
    for (const char* expected : {"<Global>", "<Action type=\"say\" who=\"ann\" phrase=\"Hello\" />",
                                 "<Thread name=\"Rain\" uid=\"-5\">", "transition=\"5\" transition-time=\"0.25\" exclusive=\"true\"",
                                 "<Cast>\r\n            <Member id=\"ann\" name=\"Ann\" color=\"#FF8000\" gender=\"1\" />", "<Counter>", "<ProjectAssets>",
                                 "<Object uid=\"-7\">"})
        EXPECT_NE(first.find(expected), std::string::npos) << expected;

    // A separate story object, so the chapters and pages in second.tes can come only from
    // first.tes and not from what the first load left in story.
    tesStoryManager other;
    ASSERT_TRUE(tesProjectFile::Open(Path("first.tes"), &other));
    ASSERT_TRUE(tesProjectFile::Save(Path("second.tes"), &other, false));
    EXPECT_EQ(ReadBytes(Path("second.tes")), first);

    // The short form leaves out the counter, the project assets and excluded meta entries (until read back).
    project->SetMeta("Settings.Export.IconFilename", "icon.png", true);
    hcXML shortForm("Project");
    ASSERT_TRUE(tesProjectFile::Write(&shortForm, &other, true));
    const std::string text = shortForm.ToString();
    EXPECT_EQ(text.find("<Counter"), std::string::npos);
    EXPECT_EQ(text.find("<ProjectAssets"), std::string::npos);
    EXPECT_EQ(text.find("IconFilename"), std::string::npos);
    // The export entry that was not marked as excluded stays, so leaving out goes by the single
    // entry and not by the shared "Settings.Export" prefix.
    EXPECT_NE(text.find("ShouldCompile"), std::string::npos);
}

TEST_F(ProjectFile, WithoutACounterTheUsesAreCountedFromTheStory)
{
    std::string text = kProject;
    // Cuts the whole counter line. The 11 is the ten characters of the closing tag plus the line
    // break, and subtracting the start position turns the end position into a length. If the
    // opening tag were missing, find would return npos and erase would throw.
    text.erase(text.find("  <Counter>"), text.find("</Counter>") + 11 - text.find("  <Counter>"));
    hcXML xml;
    ASSERT_TRUE(xml.Parse(text));
    ASSERT_TRUE(tesProjectFile::Read(&xml, &story));
    // Checked directly after Read, with no rebuild call in between: the counts below have to be
    // there when Read returns.
    EXPECT_FALSE(project->NeedsCounterRebuild());
    // The background, page and screen markup, thread and page actions, and the global layer once.
    EXPECT_EQ(project->GetAssetUseCount("wall", "Texture"), 1u);
    EXPECT_EQ(project->GetAssetUseCount("sky", "Texture"), 1u);
    EXPECT_EQ(project->GetAssetUseCount("frame", "Texture"), 1u);
    // The three are wall, sky and frame. The logo from ProjectAssets gets no entry, importing the
    // hud layer on Title and Menu does not count its frame again, and the theme given in an
    // "audio" attribute adds nothing.
    EXPECT_EQ(project->GetAssetCounter().size(), 3u);

    // An old version asks for the same recount even with a counter.
    hcXML old;
    ASSERT_TRUE(old.Parse(R"(<Project type="Tessivo Visual Novel" version="1.1"><Counter><Asset name="Texture.x" count="9"/></Counter>)"
                          R"(<Story><Chapter><Page background="null"/><Page background="b2"/></Chapter></Story></Project>)"));
    ASSERT_TRUE(tesProjectFile::Read(&old, &story));
    // Texture.x with its stored 9 is gone, so the recount replaces the file's entries instead of
    // adding to them. The background "null" is no asset and leaves no entry; b2 is used once.
    EXPECT_EQ(project->GetAssetCounter(), (std::map<std::string, uint32_t>{{"Texture.b2", 1}}));
}

TEST_F(ProjectFile, FilesThatCannotBeOpenedLeaveTheProjectAlone)
{
    WriteBytes(Path("in.tes"), kProject);
    ASSERT_TRUE(tesProjectFile::Open(Path("in.tes"), &story));
    // The type is the expected one, but Project and Story are never closed.
    WriteBytes(Path("broken.tes"), "<Project type=\"Tessivo Visual Novel\"><Story>");
    EXPECT_FALSE(tesProjectFile::Open(Path("broken.tes"), &story));
    EXPECT_FALSE(tesProjectFile::Open(Path("missing.tes"), &story));
    EXPECT_EQ(project->GetName(), "Novel");
    EXPECT_EQ(story.GetChapterCount(), 2u);
}

// A play may change variables, but a save writes the project's own values. Score starts as 5 and
// is set to 9 during the play; both the save made during the play and the one made after it must
// still hold 5.
TEST_F(ProjectFile, TheProjectsVariablesSurviveAPlay)
{
    WriteBytes(Path("in.tes"), kProject);
    ASSERT_TRUE(tesProjectFile::Open(Path("in.tes"), &story));
    tesGameMemoryManager* memory = project->GetGameMemory();
    memory->BeginPlay();
    memory->GetVariable("score", false)->SetNumber(9);
    ASSERT_TRUE(tesProjectFile::Save(Path("during.tes"), &story, false));
    memory->EndPlay();
    ASSERT_TRUE(tesProjectFile::Save(Path("after.tes"), &story, false));
    for (const char* name : {"during.tes", "after.tes"})
        EXPECT_NE(ReadBytes(Path(name)).find("<Variable name=\"score\"><![CDATA[5]]></Variable>"), std::string::npos) << name;
    // A second play starts from 5 again, so the 9 of the first play is not carried over.
    memory->BeginPlay();
    EXPECT_EQ(memory->GetVariable("score", false)->GetText(), "5");
    memory->EndPlay();
}

TEST_F(ProjectFile, ReadingScreensDoesNotCountTheirAssetsAgain)
{
    // The counter already includes the screen's one use of menu. Counting the screen again while
    // reading would show 2 on the first pass, and the later passes read into a story that has been
    // loaded before.
    const char* text = R"(<Project type="Tessivo Visual Novel" version="1.5"><Counter><Asset name="Texture.menu" count="1"/></Counter>)"
                       R"(<Story><Screens><Screen name="S"><Scene><Layer name="L"><Image name="i" texture="menu"/></Layer></Scene></Screen></Screens></Story></Project>)";
    for (int open = 0; open < 3; ++open) {
        hcXML xml;
        ASSERT_TRUE(xml.Parse(text));
        ASSERT_TRUE(tesProjectFile::Read(&xml, &story));
        EXPECT_EQ(project->GetAssetUseCount("menu", "Texture"), 1u) << open;
    }
    // Adding a screen in the editor does count it.
    story.AddScreen(new tesScreenPage());
    // An empty screen uses no assets, so the count stays at the 1 from the file.
    EXPECT_EQ(project->GetAssetUseCount("menu", "Texture"), 1u);
    hcXML screenXML;
    ASSERT_TRUE(screenXML.Parse(R"(<Screen><Scene><Layer name="L"><Image name="j" texture="menu"/></Layer></Scene></Screen>)"));
    auto* screen = new tesScreenPage();
    screen->Load(&screenXML);
    story.AddScreen(screen);
    // One use from the file's counter plus one from the image in the added screen.
    EXPECT_EQ(project->GetAssetUseCount("menu", "Texture"), 2u);
}

TEST_F(ProjectFile, ProjectAssetsTakeTheirDependenciesAlongAndGiveThemBack)
{
    // Button is registered with a function that returns null, so no real button is made; the test
    // needs the tag and the definition below, not an object.
    RegisterObjectTag("Button", &NoObject, false);
    hcXML library;
    ASSERT_TRUE(library.ParseBody("Resources", "<Button name='Ok' texture='Face'/>"));
    hcAssetManager::Get()->AddDefinitions(&library, "lib.tml", true, 0, 0);
    hcXML xml;
    ASSERT_TRUE(xml.Parse(R"(<Project type="Tessivo Visual Novel" version="1.5"><Story><Chapter><Page>)"
                          R"(<Scene><Layer name="L"><Image name="i" texture="Face"/></Layer></Scene></Page></Chapter></Story></Project>)"));
    ASSERT_TRUE(tesProjectFile::Read(&xml, &story));
    EXPECT_EQ(project->GetAssetUseCount("Face", "Texture"), 1u);

    // Ok names Face as its texture in the library, so adding Ok makes Face a project asset too,
    // although the call does not mention it.
    EXPECT_TRUE(project->AddProjectAsset("Ok", "Button"));
    EXPECT_TRUE(project->IsProjectAsset("Face", "Texture"));
    // Looks for the key itself: the entry for Face has left the counter, even though the page
    // still shows that texture.
    EXPECT_EQ(project->GetAssetCounter().count("Texture.Face"), 0u);
    // Giving the asset back recounts what the story still uses.
    EXPECT_TRUE(project->RemoveProjectAsset("Ok", "Button"));
    EXPECT_FALSE(project->IsProjectAsset("Face", "Texture"));
    EXPECT_EQ(project->GetAssetUseCount("Face", "Texture"), 1u);
}

// Global layers may share a name. Reading neither drops nor merges them, a look-up by name gives
// the first in the list, and saving writes both back with their own uids.
TEST_F(ProjectFile, DuplicateGlobalLayerNamesAreKeptAndTheFirstAnswers)
{
    hcXML xml;
    ASSERT_TRUE(xml.Parse(R"(<Project type="Tessivo Visual Novel" version="1.5"><Story><Global>)"
                          R"(<Layer name="hud" uid="1"/><Layer name="hud" uid="2"/></Global></Story></Project>)"));
    ASSERT_TRUE(tesProjectFile::Read(&xml, &story));
    EXPECT_EQ(story.GetGlobalLayers().size(), 2u);
    EXPECT_EQ(story.FindGlobalLayer("hud"), story.GetGlobalLayers().front());
    hcXML saved("Project");
    ASSERT_TRUE(tesProjectFile::Write(&saved, &story, false));
    const std::string text = saved.ToString();
    EXPECT_NE(text.find("<Layer name=\"hud\" uid=\"1\" />"), std::string::npos);
    EXPECT_NE(text.find("<Layer name=\"hud\" uid=\"2\" />"), std::string::npos);
}

// The decision to refuse has to fall before anything is stored. The refused texts carry the name
// X, and two of them also uid 5 and the author Bob, so a refusal that came too late would show up
// in the checks below.
TEST_F(ProjectFile, AFileOfAnotherTypeOrANewerVersionChangesNothing)
{
    WriteBytes(Path("in.tes"), kProject);
    ASSERT_TRUE(tesProjectFile::Open(Path("in.tes"), &story));
    // In turn: a foreign type, the right type with a version above the 1.5 used elsewhere here,
    // and no type at all.
    const std::vector<std::string> refused = {
        R"(<Project type="Other program" version="1.0" name="X" uid="5"><Meta name="author">Bob</Meta><Story/></Project>)",
        R"(<Project type="Tessivo Visual Novel" version="2.0" name="X" uid="5"><Meta name="author">Bob</Meta><Story/></Project>)",
        R"(<Project version="1.0" name="X"/>)"};
    for (const std::string& text : refused) {
        WriteBytes(Path("other.tes"), text);
        EXPECT_FALSE(tesProjectFile::Open(Path("other.tes"), &story)) << text;
        EXPECT_EQ(project->GetName(), "Novel") << text;
        EXPECT_EQ(project->GetUID(), 1234) << text;
        std::string author;
        EXPECT_TRUE(project->GetMeta("author", author)) << text;
        EXPECT_EQ(author, "Ann") << text;
        EXPECT_EQ(project->GetCanvasSize().x, 1024) << text;
        EXPECT_EQ(project->GetAssetUseCount("wall", "Texture"), 2u) << text;
        ASVariant* score = project->GetGameMemory()->GetVariable("score", false);
        // Stops the test on null, because the next line uses the pointer.
        ASSERT_NE(score, nullptr) << text;
        EXPECT_EQ(score->GetText(), "5") << text;
        EXPECT_EQ(story.GetChapterCount(), 2u) << text;
    }
}

TEST_F(ProjectFile, CarriageReturnsInVariablesAndMetaSurviveAFile)
{
    WriteBytes(Path("in.tes"), kProject);
    ASSERT_TRUE(tesProjectFile::Open(Path("in.tes"), &story));
    // Holds the sequences that XML text easily loses: \r\n and a lone \r, which XML parsers
    // normalise to \n, a "]]>" that would end a CDATA section early, and a carriage return as the
    // very last character.
    const std::string text = "one\r\ntwo\rthree\n]]>four\r";
    project->SetMeta("note", text, false);
    project->GetGameMemory()->GetVariable("score", false)->SetString(text);
    ASSERT_TRUE(tesProjectFile::Save(Path("out.tes"), &story, false));
    // Saved twice over: what was read back writes the same bytes again.
    ASSERT_TRUE(tesProjectFile::Open(Path("out.tes"), &story));
    ASSERT_TRUE(tesProjectFile::Save(Path("again.tes"), &story, false));
    EXPECT_EQ(ReadBytes(Path("again.tes")), ReadBytes(Path("out.tes")));
    // Equal files are not enough, since both could have lost the same characters. The values are
    // therefore read back and compared with the original text.
    ASSERT_TRUE(tesProjectFile::Open(Path("again.tes"), &story));
    std::string note;
    ASSERT_TRUE(project->GetMeta("note", note));
    EXPECT_EQ(note, text);
    EXPECT_EQ(project->GetGameMemory()->GetVariable("score", false)->GetText(), text);
    // The same through the text form saved games use.
    hcXML state("State");
    state.AddText(text, true);
    hcXML parsed;
    ASSERT_TRUE(parsed.Parse(state.ToString()));
    EXPECT_EQ(parsed.GetText(), text);
}

// InsertPage and RemovePage adjust the counter as they go, and a full recount must agree with
// them. The page uses one asset in each of four places: background, layer image, thread action and
// page action.
TEST_F(ProjectFile, AddingAndRemovingPagesKeepsTheCounterEqualToARecount)
{
    hcXML xml;
    ASSERT_TRUE(xml.Parse(R"(<Project type="Tessivo Visual Novel" version="1.5"><Story><Chapter name="c"/></Story></Project>)"));
    ASSERT_TRUE(tesProjectFile::Read(&xml, &story));
    project->RebuildAssetCounter(nullptr);
    hcXML page;
    ASSERT_TRUE(page.Parse(R"(<Page name="p" background="wall"><Scene><Layer name="L"><Image name="i" texture="sky"/></Layer></Scene>)"
                           R"(<Thread name="t"><Action type="playsnd" name="knock"/></Thread>)"
                           R"(<Action type="playbgm" name="theme"/></Page>)"));
    std::vector<tesPage*> added;
    // Both pages are loaded from the same markup, so each asset ends up with two uses. Both go in
    // at index 0, which puts the second page in front of the first.
    for (int i = 0; i < 2; ++i) {
        auto* p = new tesPage();
        p->Load(&page);
        ASSERT_TRUE(story.InsertPage(p, story.GetChapter(0), 0));
        added.push_back(p);
    }
    const std::map<std::string, uint32_t> counted = project->GetAssetCounter();
    EXPECT_EQ(counted, (std::map<std::string, uint32_t>{{"Audio.knock", 2}, {"Audio.theme", 2}, {"Texture.sky", 2}, {"Texture.wall", 2}}));
    // Counts afresh from the story; any use that inserting missed or counted twice would make this
    // differ from the copy taken above.
    project->RebuildAssetCounter(nullptr);
    EXPECT_EQ(project->GetAssetCounter(), counted);

    ASSERT_TRUE(story.RemovePage(added[0], true));
    EXPECT_EQ(project->GetAssetUseCount("wall", "Texture"), 1u);
    EXPECT_EQ(project->GetAssetUseCount("theme", "Audio"), 1u);
    ASSERT_TRUE(story.RemovePage(added[1], true));
    // An asset whose last use goes loses its entry; it does not stay behind with a count of 0.
    EXPECT_TRUE(project->GetAssetCounter().empty());
}

// Parsing, reading, counting and freeing the markup all meet 100000 nested levels. Code that calls
// itself once per level could run out of stack here, so keep such walks iterative.
TEST_F(ProjectFile, AStoryNestingObjectsVeryDeepIsCountedWithoutACounter)
{
    // Exported novels carry no counter, so every one of them is recounted from its markup on loading.
    constexpr int kDepth = 100000;
    std::string nested;
    // Each level adds 7 characters for the opening tag and 8 for the closing one, 15 in all, so 20
    // per level leaves room for the image and avoids regrowing the string.
    nested.reserve(kDepth * 20);
    for (int i = 0; i < kDepth; ++i) nested += "<Group>";
    nested += R"(<Image texture="deep"/>)";
    for (int i = 0; i < kDepth; ++i) nested += "</Group>";
    hcXML xml;
    ASSERT_TRUE(xml.Parse(R"(<Project type="Tessivo Visual Novel" version="1.5"><Story><Chapter><Page name="p">)"
                          R"(<Scene><Layer name="L">)" + nested + R"(</Layer></Scene></Page></Chapter></Story></Project>)"));
    ASSERT_TRUE(tesProjectFile::Read(&xml, &story));
    EXPECT_EQ(project->GetAssetUseCount("deep", "Texture"), 1u);
}

namespace {

// Pages whose uids lie where a package keeps its splash pages (4 to 9) get fresh ones on reading, and every
// reference to them follows: actions, object events nested in markup, screens. Uids 1 to 3 in references
// stay page references. A package read as such keeps its uids.
TEST_F(ProjectFile, PageUidsBelowTenAreRenumberedAndTheirReferencesFollow)
{
    const std::string text =
        R"(<Project type="Tessivo Visual Novel" version="1.5"><Story><Chapter>)"
        R"(<Page name="a" uid="8"><Action type="goto" page-uid="9"/><Action type="goto" page-uid="2"/></Page>)"
        R"(<Page name="b" uid="9"><Scene><Layer name="L"><Image name="i"><Events><Event page-uid="8"/></Events></Image></Layer></Scene></Page>)"
        R"(<Page name="c" uid="50"/><Page name="d" uid="8"/></Chapter>)"
        R"(<Screens><Screen name="s" uid="4"><Action type="goto" page-uid="4"/></Screen></Screens></Story></Project>)";
    hcXML xml;
    ASSERT_TRUE(xml.Parse(text));
    // Renumbering is run from inside Story. The Leave after it returns to Project, so that the
    // whole tree is written out and read.
    ASSERT_TRUE(xml.EnterChild("Story"));
    // Four are renumbered: pages a, b and d and the screen. The highest uid in use is 50, on page
    // c, so they get 51, 52, 53 and 54 in document order. Pages a and d both had 8; the event's
    // reference to 8 becomes 51, so it follows the first of them. The reference to 2 is left
    // alone.
    EXPECT_EQ(tesPageUID::RenumberReserved(xml), 4);
    xml.Leave();
    const std::string renumbered = xml.ToString();
    for (const char* expected : {R"(<Page name="a" uid="51">)", R"(<Action type="goto" page-uid="52" />)",
                                 R"(<Action type="goto" page-uid="2" />)", R"(<Page name="b" uid="52">)",
                                 R"(<Event page-uid="51" />)", R"(<Page name="d" uid="53" />)",
                                 R"(<Screen name="s" uid="54">)", R"(<Action type="goto" page-uid="54" />)"})
        EXPECT_NE(renumbered.find(expected), std::string::npos) << expected << "\n" << renumbered;

    // This tree has its new uids already, and none of them is below ten, so page a keeps 51.
    ASSERT_TRUE(tesProjectFile::Read(&xml, &story));
    EXPECT_EQ(story.GetChapter(0)->GetPage(0)->GetUID(), 51u);
    // Parsed again from the original text, because xml now carries the new uids.
    hcXML package;
    ASSERT_TRUE(package.Parse(text));
    // The third argument marks the tree as a package, so page a keeps the 8 it was written with.
    ASSERT_TRUE(tesProjectFile::Read(&package, &story, true));
    EXPECT_EQ(story.GetChapter(0)->GetPage(0)->GetUID(), 8u);
}

} // namespace

// Action events: the "action" words and numbers they read, the attributes each type writes, their summaries,
// their editor rows, and what each type asks of the story while it plays (and not while it does not).
#include "ObjectsTestSupport.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcResourceKinds.h"
#include "engine/assets/tesAudio.h"
#include "engine/audio/AudioTestFixture.h"
#include "engine/scene/tesActionEvent.h"

#include <filesystem>

#include <gtest/gtest.h>

using objectstest::ParseMarkup;
using objectstest::StoryScope;

namespace {

// Uses EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
// function that returns one. When parsing fails, the failure is recorded and the caller gets a
// default event.
tesActionEvent LoadEvent(const std::string& markup)
{
    tesActionEvent event;
    auto xml = ParseMarkup(markup);
    EXPECT_NE(xml, nullptr) << markup;
    if (xml != nullptr) {
        EXPECT_TRUE(event.Load(xml.get())) << markup;
    }
    return event;
}

// Writes into a bare element named E, so the text holds nothing but the attributes that Save adds.
std::string SaveEvent(const tesActionEvent& event)
{
    hcXML xml("E");
    EXPECT_TRUE(event.Save(&xml));
    return xml.ToString();
}

// The saved element on one line, without the document's trailing line break.
std::string OneLine(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

} // namespace

TEST(ActionEvent, ReadsWordsInAnyCaseAndTheOlderNumbers)
{
    // The words match in any case and give the type directly. The older numbers agree with the
    // types only from 1 to 6; 7, 8 and 9 mean exit, open-screen and close-screen, which are now
    // types 9, 10 and 11. Unknown words, "10" and an empty string all become 0, which does
    // nothing.
    const std::pair<const char*, int> cases[] = {
        {"GOTO", 1},          {"goto", 1},     {"1", 1},        {"Thread", 2},       {"2", 2},
        {"label", 3},         {"3", 3},        {"setvar", 4},   {"4", 4},            {"script", 5},
        {"5", 5},             {"sound", 6},    {"6", 6},        {"LOAD", 7},         {"save", 8},
        {"exit", 9},          {"7", 9},        {"open-screen", 10}, {"8", 10},       {"close-screen", 11},
        {"9", 11},            {"nothing", 0},  {"teleport", 0}, {"10", 0},           {"", 0},
    };
    for (const auto& [action, type] : cases)
        EXPECT_EQ(LoadEvent(std::string("<E action=\"") + action + "\"/>").GetType(), type) << action;

    const tesActionEvent jump = LoadEvent("<E action=\"GOTO\" page-uid=\"42\"/>");
    EXPECT_EQ(jump.GetPageReference(), 42);
    // Loading brings in only the reference number. The page's text stays empty until a page is
    // chosen in the editor row.
    EXPECT_EQ(jump.GetPageText(), "");
    tesActionEvent none = LoadEvent("<E/>");
    EXPECT_EQ(none.GetType(), tesActionEvent::Nothing);
    // The action is written even though the source element had none.
    EXPECT_EQ(OneLine(SaveEvent(none)), "<E action=\"nothing\" />");
    EXPECT_FALSE(none.Load(nullptr));
    EXPECT_FALSE(none.Save(nullptr));
}

TEST(ActionEvent, WritesOnlyItsTypesAttributesInOrderAndReadsThemBack)
{
    // Every element carries every attribute; each type keeps only its own.
    const std::string all = " page-uid=\"42\" thread=\"t1\" label=\"win\" op=\"*\" variable=\"score\" value=\"3\""
                            " script=\"x = 1;\" audio=\"bell\" volume=\"0.25\" slot=\"5\" screen=\"Options\"/>";
    const std::pair<const char*, const char*> cases[] = {
        {"nothing", "<E action=\"nothing\" />"},
        {"goto", "<E action=\"goto\" page-uid=\"42\" />"},
        {"thread", "<E action=\"thread\" thread=\"t1\" />"},
        {"label", "<E action=\"label\" label=\"win\" />"},
        {"setvar", "<E action=\"setvar\" op=\"*\" variable=\"score\" value=\"3\" />"},
        {"script", "<E action=\"script\" script=\"x = 1;\" />"},
        {"sound", "<E action=\"sound\" audio=\"bell\" volume=\"0.25\" />"},
        {"load", "<E action=\"load\" slot=\"5\" />"},
        {"save", "<E action=\"save\" slot=\"5\" />"},
        {"7", "<E action=\"exit\" />"},
        {"8", "<E action=\"open-screen\" screen=\"Options\" />"},
        {"9", "<E action=\"close-screen\" />"},
    };
    for (const auto& [action, expected] : cases) {
        // The shared text begins after the action's closing quote and ends the element, so every
        // type is offered the same full set of attributes and has to leave out the foreign ones.
        const tesActionEvent event = LoadEvent(std::string("<E action=\"") + action + "\"" + all);
        const std::string saved = OneLine(SaveEvent(event));
        EXPECT_EQ(saved, expected) << action;
        // The saved form is loaded and saved once more. This matters for the numbered actions,
        // since "7" is written as the word "exit" and must then be read as that word.
        EXPECT_EQ(OneLine(SaveEvent(LoadEvent(saved))), saved) << action;
    }

    // Operators by symbol; anything else assigns.
    const std::pair<const char*, int> operators[] = {{"+", 1}, {"-", 2}, {"*", 3}, {"/", 4}, {"&", 5},
                                                     {"=", 0}, {"%", 0}, {"", 0}};
    for (const auto& [symbol, code] : operators)
        EXPECT_EQ(LoadEvent(std::string("<E action=\"setvar\" op=\"") + symbol + "\"/>").GetOperator(), code);
    // A sound without a volume plays at full volume, and an event without an operator assigns.
    const tesActionEvent defaults = LoadEvent("<E action=\"sound\"/>");
    EXPECT_FLOAT_EQ(defaults.GetVolume(), 1.0f);
    EXPECT_EQ(defaults.GetOperator(), tesActionEvent::Assign);

    tesActionEvent outside;
    // The types end at 11. A type beyond that is saved without an action attribute, and its
    // summary says so instead of failing.
    outside.SetType(12);
    EXPECT_EQ(OneLine(SaveEvent(outside)), "<E />");
    EXPECT_EQ(outside.GetSummary(), "Unknown");
}

TEST(ActionEvent, Summaries)
{
    // A goto without a reference reads as doing nothing. References 1 and 2 have fixed texts,
    // while 42 shows empty brackets because loading does not supply the page's text. The operator
    // "&" has to be escaped in markup. Slot -3 appears unchanged here, although playing the event
    // asks for slot 0.
    const std::pair<const char*, const char*> cases[] = {
        {"<E/>", "#LINE[Do nothing]#END"},
        {"<E action=\"goto\"/>", "#LINE[Do nothing]#END"},
        {"<E action=\"goto\" page-uid=\"1\"/>", "Go to #ICON:Page##LINE[Next page]#END"},
        {"<E action=\"goto\" page-uid=\"2\"/>", "Go to #ICON:Chapter##LINE[Next chapter]#END"},
        {"<E action=\"goto\" page-uid=\"42\"/>", "Go to #ICON:Page##LINE[]#END"},
        {"<E action=\"thread\" thread=\"t1\"/>", "Play thread #ICON:Thread##LINE[t1]#END"},
        {"<E action=\"label\" label=\"win\"/>", "Go to label #ICON:label##LINE[win]#END"},
        {"<E action=\"setvar\" op=\"-\" value=\"5\" variable=\"score\"/>",
         "Subtract #LINE[5]#END from #ICON:Variable##LINE[score]#END"},
        {"<E action=\"setvar\" value=\"5\"/>", "Assign #LINE[5]#END to variable ..."},
        {"<E action=\"setvar\" op=\"/\" value=\"2\" variable=\"v\"/>",
         "Divide #LINE[2]#END from #ICON:Variable##LINE[v]#END"},
        {"<E action=\"setvar\" op=\"&amp;\" value=\"!\" variable=\"v\"/>",
         "Append #LINE[!]#END to #ICON:Variable##LINE[v]#END"},
        {"<E action=\"script\" script=\"x();\"/>", "Run script"},
        {"<E action=\"sound\" audio=\"bell\"/>", "Play #ICON:playsnd##LINE[bell]#END"},
        {"<E action=\"load\" slot=\"-3\"/>", "Load game state #LINE[-3]#END"},
        {"<E action=\"save\" slot=\"7\"/>", "Save game state #LINE[7]#END"},
        {"<E action=\"exit\"/>", "End novel"},
        {"<E action=\"open-screen\" screen=\"Options\"/>", "Open screen #ICON:Screen##LINE[Options]#END"},
        {"<E action=\"close-screen\"/>", "Close screen"},
    };
    for (const auto& [markup, summary] : cases) EXPECT_EQ(LoadEvent(markup).GetSummary(), summary) << markup;
}

TEST(ActionEvent, ALongSetVariableSummaryIsCutWithinItsRowWithoutSplittingACharacter)
{
    std::string value;
    // 200 characters of two bytes make 400 bytes, far more than the summary may hold.
    for (int i = 0; i < 200; ++i) value += "\xC3\xA9"; // two-byte characters
    const std::string summary =
        LoadEvent("<E action=\"setvar\" variable=\"v\" value=\"" + value + "\"/>").GetSummary();
    EXPECT_LE(summary.size(), 254u);
    // A search from the end that may match only at position 0 works as a test for the beginning of
    // the text.
    EXPECT_EQ(summary.rfind("Assign #LINE[\xC3\xA9", 0), 0u);
    // Whole characters only: the text after the prefix is a run of complete two-byte sequences.
    EXPECT_EQ((summary.size() - std::string("Assign #LINE[").size()) % 2, 0u);
}

TEST(ActionEvent, EachTypeAsksTheStoryOnlyWhilePlaying)
{
    StoryScope story;
    story.pages = {{42, "One, Two"}};
    // Each entry lists the requests the story must receive, in order. References 1 and 2 find no
    // page to move to here, so the story is also stopped, while the unknown page 77 and the unset
    // page 0 are only asked for. A negative load slot is raised to 0.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"<E/>", {}},
        {"<E action=\"goto\" page-uid=\"42\"/>", {"page:42"}},
        {"<E action=\"goto\" page-uid=\"1\"/>", {"page:1", "stop"}},
        {"<E action=\"goto\" page-uid=\"2\"/>", {"page:2", "stop"}},
        {"<E action=\"goto\" page-uid=\"77\"/>", {"page:77"}},
        {"<E action=\"goto\"/>", {"page:0"}},
        {"<E action=\"thread\" thread=\"t1\"/>", {"thread:t1"}},
        {"<E action=\"label\" label=\"win\"/>", {"label:win"}},
        {"<E action=\"load\" slot=\"-3\"/>", {"load:0"}},
        {"<E action=\"load\" slot=\"4\"/>", {"load:4"}},
        {"<E action=\"save\" slot=\"0\"/>", {"save:0"}},
        {"<E action=\"save\" slot=\"3\"/>", {"save:3"}},
        {"<E action=\"exit\"/>", {"stop"}},
        {"<E action=\"open-screen\" screen=\"Options\"/>", {"open:Options"}},
        {"<E action=\"close-screen\"/>", {"close"}},
    };
    for (const auto& [markup, moves] : cases) {
        const tesActionEvent event = LoadEvent(markup);
        // The same event runs twice, first while the story stands still and then while it plays.
        // The list is cleared only before the first run, so a request made too early would also
        // spoil the second comparison.
        story.playing = false;
        story.performed.clear();
        event.Execute();
        EXPECT_TRUE(story.performed.empty()) << markup;
        story.playing = true;
        event.Execute();
        EXPECT_EQ(story.performed, moves) << markup;
    }

    // Without a host nothing plays and nothing happens.
    tesActionEventHost::Install(nullptr);
    EXPECT_FALSE(tesActionEvent::IsStoryPlaying());
    story.performed.clear();
    LoadEvent("<E action=\"exit\"/>").Execute();
    EXPECT_TRUE(story.performed.empty());
}

TEST(ActionEvent, SetVariableOperatesOnTheGameMemory)
{
    struct Case
    {
        // The operator as it is written into the markup, which is why "&" appears in its escaped
        // form.
        const char* op;
        const char* variable;
        const char* value;
        const char* before; // the variable's text beforehand; null when absent
        const char* after;
    };
    // A value starting with "$" is replaced by the text of the variable it names; if there is
    // none, as with "$nope", it stays as written. An absent target counts as empty text or as
    // zero, so adding 4 gives "4". Dividing by zero gives 0 and not an error, and 5 / 2 gives
    // "2.5".
    const Case cases[] = {
        {"&amp;", "v", "x", nullptr, "x"},
        {"=", "v", "$nope", nullptr, "$nope"},
        {"=", "v", "$other", "1", "other text"},
        {"&amp;", "v", "$other", "Hi ", "Hi other text"},
        {"+", "score", "2", "5", "7"},
        {"-", "score", "2", "5", "3"},
        {"*", "score", "3", "5", "15"},
        {"/", "score", "0", "5", "0"},
        {"/", "score", "2", "5", "2.5"},
        {"", "score", "10", "5", "10"},
        {"+", "fresh", "4", nullptr, "4"},
    };
    for (const Case& c : cases) {
        // Each case gets a new story, so variables left by one case cannot serve as the starting
        // value of the next.
        StoryScope story;
        story.playing = true;
        story.variables["other"].SetString("other text");
        if (c.before != nullptr) story.variables[c.variable].SetString(c.before);
        LoadEvent(std::string("<E action=\"setvar\" op=\"") + c.op + "\" variable=\"" + c.variable +
                  "\" value=\"" + c.value + "\"/>")
            .Execute();
        // Counted before the variable is read, since indexing a standard map would create a
        // missing entry and hide the failure.
        ASSERT_EQ(story.variables.count(c.variable), 1u) << c.op << c.value;
        EXPECT_EQ(story.variables[c.variable].GetText(), c.after) << c.op << " " << c.value;
        // Looking up a name behind "$" must not create that variable.
        EXPECT_EQ(story.variables.count("nope"), 0u);
    }

    StoryScope story;
    story.playing = true;
    LoadEvent("<E action=\"setvar\" value=\"5\"/>").Execute();
    EXPECT_TRUE(story.variables.empty()) << "no variable name, nothing is created";
}

TEST(ActionEvent, EditorRowsFollowTheTypeAndThePageChoiceSetsTheReference)
{
    StoryScope story;
    // The order of this list matters: the choices of the Page row follow it, and the indexes used
    // below count on it.
    story.pages = {{42, "Intro, Start"}, {43, "Intro, End"}};
    story.screens = {"Options", "Save"};
    story.threads = {"t1"};
    story.labels = {"win", "lose"};

    tesActionEvent event = LoadEvent("<E action=\"goto\" page-uid=\"43\"/>");
    // The caption becomes the label of the row that selects the type, so that row is looked up by
    // this text.
    event.SetCaption("When clicked");
    hcPropertySet set;
    event.FillPropertySet(&set);
    auto* type = dynamic_cast<hcPropEnum*>(objectstest::Row(set, "When clicked"));
    ASSERT_NE(type, nullptr);
    // There is one choice for each type from 0 to 11, and the index of a choice is the type
    // itself: 7 is loading a game.
    EXPECT_EQ(type->GetChoices().size(), 12u);
    EXPECT_EQ(type->GetChoices()[7], "Load game");
    auto* page = dynamic_cast<hcPropEnum*>(objectstest::Row(set, "Page"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetChoices(), (std::vector<std::string>{"(Not set)", "Next page", "Next chapter",
                                                             "Preceding page", "Intro, Start", "Intro, End"}));
    // Four fixed choices come first, at 0 to 3, and the story's pages follow from 4. Page 43 is
    // the second page, hence index 5.
    EXPECT_EQ(page->GetInt(), 5);

    // Index 4 is the first page of the story. Choosing it stores that page's number, 42, keeps its
    // text for the summary and reports one edit.
    page->SetInt(4);
    EXPECT_EQ(event.GetPageReference(), 42);
    EXPECT_EQ(event.GetSummary(), "Go to #ICON:Page##LINE[Intro, Start]#END");
    EXPECT_EQ(story.edits, 1);
    // For the fixed choices the index is also the reference, so "Preceding page" is stored as 3.
    page->SetInt(3);
    EXPECT_EQ(event.GetPageReference(), 3);
    EXPECT_EQ(event.GetPageText(), "Intro, Start") << "a fixed choice leaves the text as it was";
    // Removes page 43 from the story while the row still offers it at index 5. Choosing it must
    // leave the reference at 3 and report no edit, so the count stays at the two successful
    // choices.
    story.pages.pop_back();
    page->SetInt(5); // a page deleted since the list was built
    EXPECT_EQ(event.GetPageReference(), 3);
    EXPECT_EQ(story.edits, 2);

    // A copy keeps the chosen page's text.
    EXPECT_EQ(tesActionEvent(event).GetPageText(), "Intro, Start");

    const std::pair<const char*, std::vector<const char*>> rows[] = {
        {"thread", {"Thread"}},
        {"label", {"Label name"}},
        {"setvar", {"Variable name", "Operator", "Value"}},
        {"script", {"Script command"}},
        {"sound", {"Audio asset", "Volume"}},
        {"load", {"Slot (0-100)"}},
        {"open-screen", {"Screen"}},
    };
    for (const auto& [action, labels] : rows) {
        tesActionEvent typed = LoadEvent(std::string("<E action=\"") + action + "\"/>");
        hcPropertySet typedSet;
        typed.FillPropertySet(&typedSet);
        // One more than the listed labels, for the row that selects the type.
        EXPECT_EQ(typedSet.GetCount(), labels.size() + 1) << action;
        for (const char* label : labels) EXPECT_NE(objectstest::Row(typedSet, label), nullptr) << label;
    }

    tesActionEvent screen = LoadEvent("<E action=\"open-screen\"/>");
    hcPropertySet screenSet;
    screen.FillPropertySet(&screenSet);
    auto* screens = dynamic_cast<hcPropStringEnum*>(objectstest::Row(screenSet, "Screen"));
    ASSERT_NE(screens, nullptr);
    // The screen can only be picked from the list and not typed in.
    EXPECT_TRUE(screens->IsReadOnly());
    EXPECT_EQ(screens->GetChoices(), (std::vector<std::string>{"(Not set)", "Options", "Save"}));

    // Without a current page: no thread row, and the label is typed by hand.
    story.hasCurrentPage = false;
    // The thread event is left with its type row alone, hence 1. The label event keeps a second
    // row, which is now a plain text row named "Label" in place of the "Label name" list. The
    // empty label means that there is no further row to look up.
    for (const auto& [action, label, count] :
         {std::tuple{"thread", "", 1u}, std::tuple{"label", "Label", 2u}}) {
        tesActionEvent typed = LoadEvent(std::string("<E action=\"") + action + "\"/>");
        hcPropertySet typedSet;
        typed.FillPropertySet(&typedSet);
        EXPECT_EQ(typedSet.GetCount(), count) << action;
        if (*label != 0) {
            EXPECT_EQ(objectstest::Row(typedSet, label)->GetType(), PROPERTY_STRING);
        }
    }

    // Changing the type announces the edit and rebuilds the rows.
    struct Rebuilds : hcObserver<hcPropertySet>
    {
        // Counts the notifications, so that a single type change is seen to rebuild the rows
        // exactly once.
        void OnPropertiesChanged() override { ++count; }
        int count = 0;
    } rebuilds;
    set.AddObserver(&rebuilds);
    type->SetInt(tesActionEvent::EndNovel);
    EXPECT_EQ(event.GetType(), tesActionEvent::EndNovel);
    EXPECT_EQ(rebuilds.count, 1);
    // The two page choices made earlier plus this change of type. Events created in between had
    // their rows filled but not edited, which must not count.
    EXPECT_EQ(story.edits, 3);
    // The observer was declared after the property set and is destroyed before it, so it has to be
    // removed while it still exists.
    set.RemoveObserver(&rebuilds);
}

namespace {

// Sounds played by events on the null output, from a library whose assets are marked by class.
class ActionEventSound : public AudioTest
{
protected:
    // The base class goes first, because the temporary folder, the tone files and the audio
    // manager used below come from it. The resource kind is registered and the root folder set
    // before the definitions are added, since those name their kind and give file names relative
    // to the root.
    void SetUp() override
    {
        AudioTest::SetUp();
        RegisterResourceKind("Audio", &tesAudio::Create, true);
        const std::filesystem::path root = dir.File("root");
        std::filesystem::create_directories(root);
        hcAssetManager::Get()->SetRootFolder(root.string());
        hcXML library("Resources");
        for (const char* name : {"theme", "old", "voice", "bell", "plain"}) {
            // The tone is written to the test folder and then copied under the root, where the
            // library's source name will find it.
            std::filesystem::copy_file(Tone(std::string(name) + ".wav", 2.0), root / (std::string(name) + ".wav"));
            // The library is built with a moving position: AddChild enters the new element, the
            // attributes go to the element just entered, and Leave steps back out. Every AddChild
            // needs its own Leave, or the next asset would end up inside this one.
            library.AddChild("Audio");
            library.SetString("name", name);
            library.SetString("source", std::string(name) + ".wav");
            // Sorts the five sounds into classes: "theme" and "old" are music, "voice" is vocal,
            // "bell" is an effect and "plain" has none. The names are compared as strings, because
            // comparing the bare character pointers would compare addresses.
            const std::string audioClass = name == std::string("theme") || name == std::string("old") ? "bgm"
                                           : name == std::string("voice")                            ? "vocal"
                                           : name == std::string("bell")                             ? "effect"
                                                                                                     : "";
            // A sound without a class gets no Meta element at all, so "plain" tests how an
            // unmarked asset is played.
            if (!audioClass.empty()) {
                library.AddChild("Meta");
                library.SetString("class", audioClass);
                library.Leave();
            }
            library.Leave();
        }
        // Added only when the whole library has been built, with the position back at the root
        // element.
        hcAssetManager::Get()->AddDefinitions(&library, "", true, 0, 0);
        story.playing = true;
    }
    void TearDown() override
    {
        // The assets go before the base class takes down the audio they were played on, in the
        // reverse of the order in SetUp.
        hcAssetManager::Destroy();
        AudioTest::TearDown();
    }
    // Plays through a sound event and not through the manager, so the story's playing flag
    // applies. The volume of 0.5 differs from the default, which shows whether it is passed on.
    void Play(const std::string& name)
    {
        LoadEvent("<E action=\"sound\" audio=\"" + name + "\" volume=\"0.5\"/>").Execute();
    }

    int PlayingCount() const
    {
        int playing = 0;
        // Unused ids give null and are skipped. A stream that is fading out still counts as long
        // as it plays.
        for (int id = 0; id < 16; ++id) playing += Stream(id) != nullptr && Stream(id)->IsPlaying() ? 1 : 0;
        return playing;
    }

    StoryScope story;
};

} // namespace

TEST_F(ActionEventSound, MusicCrossFadesWithoutLoopingAndOtherClassesPlayInTheirGroups)
{
    auto* old = dynamic_cast<tesPlayableAudio*>(hcAssetManager::Get()->GetAudio("old"));
    ASSERT_NE(old, nullptr);
    // The first music is started directly on the manager and loops, so the event has something to
    // fade out and a loop setting it must not take over.
    manager->Play(old, tesAudioManager::kMusic, 1.0f, 0.0f, tesAudioManager::kLoop);
    hcAudioStreamBase* before = Stream(manager->GetMusicStreamId());
    ASSERT_NE(before, nullptr);

    Play("theme");
    // Checked before the id is used, because -1 stands for no music playing.
    ASSERT_NE(manager->GetMusicStreamId(), -1);
    hcAudioStreamBase* music = Stream(manager->GetMusicStreamId());
    // The new music needs a stream of its own, since both have to sound together during the
    // cross-fade.
    ASSERT_NE(music, before);
    EXPECT_EQ(manager->GetMusicState().assetName, "theme");
    EXPECT_FALSE(manager->GetMusicState().loop);
    EXPECT_TRUE(before->IsFading()) << "the music playing fades out";
    EXPECT_TRUE(music->IsFading()) << "the new music fades in";

    Play("voice");
    ASSERT_NE(manager->GetVocalStreamId(), -1);
    // The vocal stream gets the event's volume of 0.5 right away, with no fade as for music.
    EXPECT_EQ(Stream(manager->GetVocalStreamId())->GetVolume(), 0.5f);
    const int musicId = manager->GetMusicStreamId();
    // Neither an effect nor a sound without a class may take over the music stream. The counts
    // below show that both went to the effects group.
    for (const char* effect : {"bell", "plain"}) {
        Play(effect);
        EXPECT_EQ(manager->GetMusicStreamId(), musicId) << effect;
    }
    // Stopping a group stops exactly the sounds it was given.
    EXPECT_EQ(PlayingCount(), 5);
    manager->StopGroup(tesAudioManager::kEffects);
    EXPECT_EQ(PlayingCount(), 3);
    manager->StopGroup(tesAudioManager::kVocal);
    EXPECT_EQ(PlayingCount(), 2);

    story.playing = false;
    Play("theme");
    // Playing "theme" again would start new music on another stream, so the unchanged id shows
    // that the event did nothing while the story was not playing.
    EXPECT_EQ(manager->GetMusicStreamId(), musicId);
}

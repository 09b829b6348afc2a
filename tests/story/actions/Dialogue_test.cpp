// The "say" action: the paragraph in the scene's dialogue and name texts, the speaker's colour and name,
// variables, the story log, the two requests to continue and the editor preview.
#include "ActionFixtures.h"
#include "support/LogCapture.h"

#include "engine/core/hcXML.h"
#include "engine/scene/hcContainer.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "engine/scene/hcStateObject.h"
#include "engine/scene/tesTraitStoryAgent.h"
#include "engine/text/hcNativeFontRenderer.h"
#include "engine/text/hcSmartText.h"
#include "engine/text/hcSystemText.h"
#include "story/actions/tesActDialogue.h"
#include "story/model/tesActionNotifier.h"
#include "story/model/tesCastManager.h"
#include "story/model/tesChapter.h"
#include "story/model/tesObject.h"
#include "story/model/tesObjectFactory.h"
#include "story/model/tesPage.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/model/tesStoryManager.h"
#include "story/player/tesStoryPlayer.h"
#include "platform/fonts/FaceSet.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

// A text kind other than the system text, without a font: it keeps what it is given.
class PlainText : public hcTextBase
{
public:
    // Made without a parent and named "smart", so it stays outside the root's tree; Text() has to
    // treat that name separately.
    PlainText() : hcTextBase(nullptr, "smart") {}
    // Having no font, it reports an empty rectangle for whatever it is given.
    hcRectF MeasureText(const std::u16string&) override { return {}; }
};

// Holds a story manager, a root container for the built scene and one extra text outside the tree.
// Tests call Build first, make an action with Say, drive it by hand through Execute, Update and
// OnContinue, and then read the texts and the log.
class DialogueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tags and object types are registered before Build reads any markup that uses them.
        hcObjectTagRegistry::RegisterBuiltInTags();
        ObjectTypeRegistration();
        story = std::make_unique<tesStoryManager>();
        root.SetSizeXY(800, 600);
    }
    void TearDown() override
    {
        // The story goes first, while the root and the smart text that its scene works with are
        // still alive. Left to the members' own order, the two would be destroyed before it.
        story.reset();
        // The project manager is shared by the whole process, so it is taken down here to keep one
        // test's variables out of the next.
        tesProjectManager::Destroy();
    }
    // A page (uid 10) whose scene holds the objects, made current and built.
    void Build(const std::string& objects)
    {
        hcXML xml;
        ASSERT_TRUE(xml.ParseBody("Story", R"(<Chapter name="C"><Page name="P" uid="10"><Scene><Layer name="L" uid="1">)" +
                                               objects + "</Layer></Scene></Page></Chapter>"));
        // The order matters from here on: the page must exist before it can be selected, and it
        // must be selected before the current scene can be built into the root.
        story->Read(&xml);
        hcXML cast;
        ASSERT_TRUE(cast.Parse(R"(<Cast><Member id="Anna" name="Anna Bell" color="#FF8000"/></Cast>)"));
        story->GetCastManager().Load(&cast);
        story->SelectPage(story->GetChapter(0)->GetPage(0), nullptr);
        ASSERT_TRUE(story->BuildCurrentScene(&root));
        // The smart text is not among the built objects, so it is registered with the scene by
        // hand. From then on a spoken line reaches it along with the box from the markup.
        story->GetCurrentScene()->RegisterAgent(1, &smart);
    }
    // Searches depth first and returns the first match, looking into a child before going on to
    // its next sibling. The parent itself is not compared, and null means that nothing below it
    // has the name.
    static hcObject* Find(const hcObject* parent, const std::string& name)
    {
        for (hcObject* child : parent->GetChildren()) {
            if (child->GetName() == name) return child;
            if (hcObject* found = Find(child, name); found != nullptr) return found;
        }
        return nullptr;
    }
    hcTextBase* Text(const std::string& name)
    {
        // For other names the result is null when the object is missing or is no text.
        return name == "smart" ? &smart : dynamic_cast<hcTextBase*>(Find(&root, name));
    }
    // Deletes the object as a script would.
    void Delete(const std::string& name)
    {
        hcObject* object = Find(&root, name);
        ASSERT_NE(object, nullptr);
        // The object is taken out through its own parent, so this works at whatever depth Find met
        // it.
        object->GetParent()->RemoveChild(object, true);
    }
    std::unique_ptr<tesActDialogue> Say(const std::string& attributes)
    {
        // ReadAction hands back the base type; ownership moves over to the pointer of the derived
        // type, so the caller remains the single owner.
        std::unique_ptr<tesAction> action = ReadAction("<Action type=\"say\" " + attributes + "/>");
        return std::unique_ptr<tesActDialogue>(dynamic_cast<tesActDialogue*>(action.release()));
    }
    // The 10 is the uid that Build gives its page. The result is null as long as nothing was
    // logged for that page.
    const tesStoryLog::Paragraphs* Log() { return story->GetStoryPlayer()->GetStoryLog().FindPage(10); }

    FakeStory access{true};
    std::unique_ptr<tesStoryManager> story;
    hcContainer root{nullptr, "root"};
    PlainText smart;
};

// "Authored" is the text an undone preview must give back. The name box refuses the speaker's
// colour, so the two boxes can be told apart by their colour override.
const char* const kBoxes = R"(<SystemText name="box" text="Authored"><Traits><ShowDialogue/></Traits></SystemText>)"
                           R"(<SystemText name="who"><Traits><ShowName actor-color="false"/></Traits></SystemText>)";

} // namespace

TEST_F(DialogueTest, MarkupKeepsDefaultsOutAndSummariesNameTheSpeaker)
{
    struct Case
    {
        const char* in;
        const char* out;
        const char* summary;
    };
    // Who and phrase are written even when empty, the others only when they differ from what a
    // missing attribute means. So newline="true" and portrait-auto="false" never appear. The last
    // case also shows the limits: a volume of 7 becomes 1, and a balance that is not a number
    // becomes 0.
    const Case cases[] = {
        {R"(who="Anna" phrase="Hello")", R"(<Action type="say" who="Anna" phrase="Hello" />)", "Anna: Hello"},
        {"", R"(<Action type="say" who="" phrase="" />)", "(Empty)"},
        {R"(phrase="Hi" portrait-auto="true" newline="false" append="true")",
         R"(<Action type="say" who="" phrase="Hi" portrait-auto="true" append="true" newline="false" />)", "Hi"},
        {R"(who="A" phrase="x" vocal="v1" volume="7" balance="nan")",
         R"(<Action type="say" who="A" phrase="x" vocal="v1" volume="1" balance="0" />)", "A: x"},
    };
    for (const Case& c : cases) {
        auto say = Say(c.in);
        ASSERT_NE(say, nullptr) << c.in;
        EXPECT_EQ(WriteAction(*say), c.out) << c.in;
        EXPECT_EQ(say->GetSummary(), c.summary) << c.in;
    }
    // The two defaults differ: a loaded line without the attribute has no automatic portrait, a
    // newly made one has. The writer must therefore put portrait-auto="true" into the markup, or a
    // new line would lose it on loading.
    EXPECT_FALSE(Say("")->m_portraitAuto) << "absent from a loaded element";
    EXPECT_TRUE(tesActDialogue().m_portraitAuto) << "a new action";
}

TEST_F(DialogueTest, ShowsThePhraseInTheSpeakersColourAndLogsIt)
{
    Build(kBoxes);
    struct Case
    {
        const char* who;
        const char* variable; // value of "n", null for none
        const char* smartText;
        const char* name;
        bool override;
    };
    // The same colour reaches the two kinds of text differently: as tags inside the smart text,
    // and as an override on the system text. Stranger is not in the cast, so the id itself serves
    // as the name and no colour is set.
    const Case cases[] = {
        {"Anna", "Bob", "[#FF8000]Hi Bob[/#]", "Anna Bell", true},
        {"Anna", nullptr, "[#FF8000]Hi Undefined[/#]", "Anna Bell", true},
        {"Stranger", "Bob", "Hi Bob", "Stranger", false},
    };
    for (const Case& c : cases) {
        // Clears the "Bob" left by the case before; without this the second case could not come
        // out as "Undefined".
        tesProjectManager::Get()->GetGameMemory()->Reset();
        if (c.variable != nullptr) FakeStory::Set("n", c.variable);
        // Emptied for each case, so that the size of 1 below counts this line alone.
        story->GetStoryPlayer()->GetStoryLog().Clear();
        auto say = Say(std::string("who=\"") + c.who + "\" phrase=\"Hi [$n]\"");
        say->Execute();
        // A line with text stays open after Execute, as it waits for the reader to continue.
        EXPECT_FALSE(say->IsDone());
        EXPECT_EQ(Text("smart")->GetText(), c.smartText) << c.who;
        // The box gets the same words without the colour tags, so its text follows from whether
        // the smart text mentions Bob.
        EXPECT_EQ(Text("box")->GetText(), std::string(c.smartText).find("Bob") != std::string::npos ? "Hi Bob" : "Hi Undefined");
        auto* box = static_cast<hcSystemText*>(Text("box"));
        // The box is shared by the cases, so for Stranger this also shows that Anna's override
        // from the case before has been removed.
        ASSERT_EQ(box->GetColorOverride() != nullptr, c.override) << c.who;
        if (c.override) {
            EXPECT_EQ(box->GetColorOverride()->ToString(), "#FF8000");
        }
        // The name box's trait turned the colour off.
        EXPECT_EQ(Text("who")->GetText(), c.name);
        EXPECT_EQ(static_cast<hcSystemText*>(Text("who"))->GetColorOverride(), nullptr);
        EXPECT_TRUE(Text("box")->IsVisible() && Text("who")->IsVisible());
        ASSERT_NE(Log(), nullptr);
        ASSERT_EQ(Log()->size(), 1u);
        EXPECT_EQ(Log()->front().name, c.name);
        // The log keeps the phrase as it was shown, with the variable filled in and without colour
        // tags.
        EXPECT_EQ(Log()->front().phrase, std::string(Text("box")->GetText()));
    }
}

TEST_F(DialogueTest, FirstContinueRevealsAllAndTheSecondHidesTheBoxes)
{
    // The animation makes the box reveal its text bit by bit, which the first request to continue
    // needs in order to have something to cut short.
    Build(R"(<SystemText name="box" animation="1" speed="1"><Traits><ShowDialogue/></Traits></SystemText>)"
          R"(<SystemText name="who"><Traits><ShowName/></Traits></SystemText>)");
    auto say = Say(R"(who="Anna" phrase="A long line")");
    say->Execute();
    // A tenth of a second is too short to reveal the whole line, so the player is not yet waiting
    // for the reader.
    say->Update(0.1f);
    EXPECT_TRUE(say->IsRevealing());
    EXPECT_FALSE(story->GetStoryPlayer()->IsWaitingForReader());
    // The first request only completes the text. The line stays open, and the player learns that
    // it waits for the reader in the next Update.
    say->OnContinue();
    EXPECT_FALSE(say->IsDone());
    EXPECT_FALSE(say->IsRevealing());
    say->Update(0.1f);
    EXPECT_TRUE(story->GetStoryPlayer()->IsWaitingForReader());
    // With all the text out, the second request closes the line: it clears the waiting flag and
    // hides both boxes.
    say->OnContinue();
    EXPECT_TRUE(say->IsDone());
    EXPECT_FALSE(story->GetStoryPlayer()->IsWaitingForReader());
    EXPECT_FALSE(Text("box")->IsVisible());
    EXPECT_FALSE(Text("who")->IsVisible());
}

TEST_F(DialogueTest, EmptyLinesAndMissingPiecesFinishOrGoOnAsTheyShould)
{
    LogCapture log;
    Build(kBoxes);
    // A line with neither speaker nor phrase works as a way to clear the screen: it hides both
    // boxes, finishes within Execute and leaves no entry in the log.
    auto empty = Say("");
    empty->Execute();
    EXPECT_TRUE(empty->IsDone());
    EXPECT_FALSE(Text("box")->IsVisible());
    EXPECT_FALSE(Text("who")->IsVisible());
    EXPECT_EQ(Log(), nullptr) << "nothing logged";

    // Without a speaker the name box stays hidden while the phrase shows. The missing sound is
    // reported once but does not stop the line.
    auto nameless = Say(R"(phrase="Hello" vocal="v1")");
    nameless->Execute();
    EXPECT_TRUE(Text("box")->IsVisible());
    EXPECT_FALSE(Text("who")->IsVisible());
    EXPECT_EQ(Text("box")->GetText(), "Hello") << "shown without the vocal";
    EXPECT_EQ(log.Count("Error: Action failed (Dialogue / Paragraph): Audio asset missing or undefined: v1"), 1);
    ASSERT_NE(Log(), nullptr);
    EXPECT_EQ(Log()->back().name, "");

    // Emptying the root is not enough, since the smart text lies outside it and would still take
    // the phrase. Detaching the scene's objects leaves the action with no text at all.
    root.RemoveAllChildren(true);
    story->GetCurrentScene()->DetachAllObjects();
    auto lost = Say(R"(who="Anna" phrase="Hello")");
    lost->Execute();
    // With nowhere to show the phrase, the line finishes at once; otherwise the story would wait
    // for a reader who sees nothing.
    EXPECT_TRUE(lost->IsDone());
    EXPECT_EQ(log.Count("Error: Action failed (Dialogue / Paragraph): No dialogue text objects found"), 1);
}

TEST_F(DialogueTest, AppendedLinesGoOnANewLineOnlyWhenAsked)
{
    Build(R"(<SystemText name="box"><Traits><ShowDialogue/></Traits></SystemText>)");
    // The smart text has no markup to give it a trait as the box has, so one is added in code.
    smart.AddModifier(CreateDialogueAgent(), false, false);
    for (auto [newline, expected] : {std::pair{"true", "First\nSecond"}, std::pair{"false", "FirstSecond"}}) {
        // Both texts start over in each round; otherwise the second round would append to the
        // "First\nSecond" of the first.
        Text("box")->SetText("First", true);
        Text("smart")->SetText("First", true);
        // The action is a temporary that is gone at the end of this statement, so the checks below
        // also show that the texts outlive it.
        Say(std::string(R"(phrase="Second" append="true" newline=")") + newline + "\"")->Execute();
        EXPECT_EQ(Text("box")->GetText(), expected);
        EXPECT_EQ(Text("smart")->GetText(), expected);
    }
}

TEST_F(DialogueTest, TextsDeletedWhileWaitingAreNeverTouched)
{
    Build(kBoxes);
    auto say = Say(R"(who="Anna" phrase="Hello")");
    say->Execute();
    // The action found both boxes in Execute. Deleting them now means that Update and the requests
    // to continue must notice the loss and not use what they held.
    Delete("box");
    Delete("who");
    say->Update(0.1f);
    // Two requests are enough whether the line is still revealing or already waiting for the
    // reader.
    say->OnContinue();
    say->OnContinue();
    EXPECT_TRUE(say->IsDone());
    // The smart text is the one target left, because it was never part of the root's tree.
    EXPECT_EQ(say->GetPhraseTargets().size(), 1u);
}

TEST_F(DialogueTest, PreviewGivesBackTheAuthoredTextsAfterEdits)
{
    Build(kBoxes);
    auto say = Say(R"(who="Anna" phrase="Hello")");
    ASSERT_TRUE(say->ApplyInstantly(true));
    EXPECT_EQ(Text("box")->GetText(), "Hello");
    EXPECT_EQ(Text("who")->GetText(), "Anna Bell");
    // Typing into the rows searches the texts again; what the boxes held before the preview survives it.
    say->FindTextTargets();
    // A phrase set this way reaches the boxes while the preview is on, without another
    // ApplyInstantly.
    say->SetPhrase("Changed", true);
    say->FindTextTargets();
    EXPECT_EQ(Text("box")->GetText(), "Changed");
    say->UndoPreview();
    EXPECT_EQ(Text("box")->GetText(), "Authored");
    // The smart text was empty before the preview, and undoing must bring back the emptiness as
    // well, not just texts that had content.
    EXPECT_EQ(Text("smart")->GetText(), "");
    EXPECT_EQ(static_cast<hcSystemText*>(Text("box"))->GetColorOverride(), nullptr);
}

namespace {

// Both portraits start hidden and in "calm", so a change of either is easy to see. The second
// belongs to Ben and must stay out of Anna's lines.
const char* const kPortraitScene =
    R"(<SystemText name="box" text="Authored"><Traits><ShowDialogue/></Traits></SystemText>)"
    R"(<SystemText name="who"><Traits><ShowName/></Traits></SystemText>)"
    R"(<Set name="face" state="calm" visible="false"><State name="calm"/><State name="angry"/><State name="glad"/><Traits><Portrait actor="Anna"/></Traits></Set>)"
    R"(<Set name="other" state="calm" visible="false"><State name="calm"/><State name="glad"/><Traits><Portrait actor="Ben"/></Traits></Set>)";

// Anna alone has a Set with states. Ben has just a portrait in the scene, and Cleo has neither,
// which covers the cases of a speaker with missing pieces.
const char* const kActingCast =
    R"(<Cast><Member id="Anna" name="Anna Bell" color="#FF8000"><Set name="anna" state="calm"><State name="calm"/><State name="angry"/><State name="glad"/></Set></Member>)"
    R"(<Member id="Ben" name="Ben"/><Member id="Cleo" name="Cleo"/></Cast>)";

} // namespace

// Adds to the plain fixture a scene with portraits and an actor standing on the stage. The actor's
// own state and the portrait's state belong to two separate objects, which a line can change
// together or one at a time.
class DialogueActorTest : public DialogueTest
{
protected:
    void SetUp() override
    {
        DialogueTest::SetUp();
        Build(kPortraitScene);
        hcXML cast;
        ASSERT_TRUE(cast.Parse(kActingCast));
        // Build has already loaded a cast whose Anna has no picture. This one must be in place
        // before she enters, or there would be no states for her to change.
        story->GetCastManager().Load(&cast);
        auto enter = ReadAction(R"(<Action type="actor-enter" actor="Anna"/>)");
        enter->Execute();
        ASSERT_NE(Actor(), nullptr);
    }
    void TearDown() override
    {
        // The stage is cleared while the story still exists, since the cast manager is reached
        // through the story that the base class then destroys.
        story->GetCastManager().ClearStage(false);
        DialogueTest::TearDown();
    }
    hcStateObject* Actor()
    {
        // Null while Anna is not on the stage, which SetUp rules out for the tests.
        tesObject* wrapper = story->GetCastManager().FindActorOnStage("Anna");
        return wrapper != nullptr ? hcStateObject::FromObject(wrapper->GetEngineObject()) : nullptr;
    }
    hcObject* Face() { return Find(&root, "face"); }
    std::string FaceState() { return hcStateObject::FromObject(Face())->GetCurrentState(); }
};

TEST_F(DialogueActorTest, ThePortraitShowsTheChosenOrTheActorsStateUntilTheLineCloses)
{
    struct Case
    {
        const char* attributes;
        const char* face;   // the portrait's state while the line shows
        bool faceShown;
        const char* actor;  // the actor's state afterwards
    };
    // An automatic portrait follows the actor, so in the second case "angry" reaches both. A
    // chosen portrait state leaves the actor calm, and the last case changes the actor while the
    // portrait stays hidden.
    const Case cases[] = {
        {R"(portrait-auto="true")", "calm", true, "calm"},
        {R"(portrait-auto="true" actor-state="angry")", "angry", true, "angry"},
        {R"(portrait-state="glad")", "glad", true, "calm"},
        {R"(actor-state="glad")", "calm", false, "glad"},
    };
    for (const Case& c : cases) {
        // The actor keeps her new state after a line closes, so both sets are put back to "calm"
        // before each case.
        Actor()->SetState("calm", false);
        hcStateObject::FromObject(Face())->SetState("calm", false);
        Face()->SetVisible(false);
        auto say = Say(std::string(R"(who="Anna" phrase="Hello" )") + c.attributes);
        say->Execute();
        EXPECT_EQ(say->GetPortraitObject(), Face()) << c.attributes;
        EXPECT_EQ(FaceState(), c.face) << c.attributes;
        EXPECT_EQ(Face()->IsVisible(), c.faceShown) << c.attributes;
        EXPECT_EQ(Actor()->GetCurrentState(), c.actor) << c.attributes;
        // These boxes have no animation, so the text is complete from the start and one request
        // closes the line and hides the portrait.
        say->OnContinue();
        EXPECT_TRUE(say->IsDone());
        EXPECT_FALSE(Face()->IsVisible()) << c.attributes;
    }
    EXPECT_FALSE(Find(&root, "other")->IsVisible()) << "another speaker's portrait";

    // A speaker outside the cast or without a portrait has neither.
    auto stranger = Say(R"(who="Zed" phrase="Hi" portrait-auto="true")");
    stranger->Execute();
    EXPECT_EQ(stranger->GetPortraitObject(), nullptr);
    EXPECT_EQ(stranger->GetActorStates(), nullptr);
}

TEST_F(DialogueActorTest, APortraitDeletedWhileTheLineWaitsIsNeverTouched)
{
    auto say = Say(R"(who="Anna" phrase="Hello" portrait-auto="true")");
    say->Execute();
    ASSERT_TRUE(Face()->IsVisible());
    // The line still has to hide its portrait when it closes, and by then the portrait no longer
    // exists.
    Delete("face");
    say->OnContinue();
    EXPECT_TRUE(say->IsDone());
    // The action reports null after the deletion and does not hand out a dead pointer.
    EXPECT_EQ(say->GetPortraitObject(), nullptr);
}

TEST_F(DialogueActorTest, PreviewAndUndoGiveBackTextsStatesAndVisibility)
{
    // Changed after the scene was built, so undoing must return to this text and not to the
    // "Authored" of the markup.
    Text("box")->SetText("Typed by the author", true);
    auto say = Say(R"(who="Anna" phrase="Hello" actor-state="angry" portrait-auto="true")");
    ASSERT_TRUE(say->ApplyInstantly(true));
    EXPECT_EQ(Text("box")->GetText(), "Hello");
    EXPECT_EQ(Actor()->GetCurrentState(), "angry");
    EXPECT_EQ(FaceState(), "angry");
    EXPECT_TRUE(Face()->IsVisible());
    // Picking another speaker in the row takes the preview back from the first one.
    say->SetSpeaker("Ben", true);
    EXPECT_EQ(Actor()->GetCurrentState(), "calm");
    EXPECT_FALSE(Face()->IsVisible());
    // The action kept its actor state through the switch, so naming Anna again brings "angry" back
    // without setting it anew.
    say->SetSpeaker("Anna", true);
    EXPECT_EQ(FaceState(), "angry");
    // The preview has gone from Anna to Ben and back by now, and a single undo must still reach
    // the values from before the first of them.
    say->UndoPreview();
    EXPECT_EQ(Text("box")->GetText(), "Typed by the author");
    EXPECT_EQ(Text("who")->GetText(), "");
    EXPECT_EQ(Actor()->GetCurrentState(), "calm");
    EXPECT_EQ(FaceState(), "calm");
    EXPECT_FALSE(Face()->IsVisible());

    // Without the full preview the portrait stays as it is.
    ASSERT_TRUE(say->ApplyInstantly(false));
    EXPECT_FALSE(Face()->IsVisible());
    // The lighter preview skips the portrait but still changes the actor, so there is something to
    // undo here as well.
    EXPECT_EQ(Actor()->GetCurrentState(), "angry");
    say->UndoPreview();
    EXPECT_EQ(Actor()->GetCurrentState(), "calm");
}

TEST_F(DialogueActorTest, RowsOfferTheActorsStatesThePortraitAndThePagesSpeakers)
{
    hcXML page;
    // Three lines by Narrator, Anna and nobody; the action under test is the middle one, so the
    // search meets a line before it and one after it.
    ASSERT_TRUE(page.Parse(R"(<Page><Action type="say" who="Narrator" phrase="x"/><Action type="say" who="Anna" phrase="y"/><Action type="say" phrase="z"/></Page>)"));
    ASSERT_TRUE(story->GetCurrentPage()->GetActions().Read(&page));
    // The page's list owns this action; the test just borrows it.
    auto* say = static_cast<tesActDialogue*>(story->GetCurrentPage()->GetActions().GetAt(1));
    std::vector<std::string> speakers;
    say->CollectSpeakers(speakers);
    // Narrator alone comes back: Anna, who is this line's own speaker and in the cast, and the
    // line without a name are left out.
    EXPECT_EQ(speakers, std::vector<std::string>{"Narrator"});

    say->m_portraitState = "glad";
    say->m_portraitAuto = false;
    hcPropertySet set;
    say->FillPropertySet(&set);
    std::map<std::string, hcProperty*> rows;
    // The map only points at rows that the property set owns, so it must not be used after the set
    // is gone.
    for (uint32_t i = 0; i < set.GetCount(); ++i) rows[set.GetAt(i)->GetName()] = set.GetAt(i);
    ASSERT_TRUE(rows.count("Name") && rows.count("Change state") && rows.count("Portrait"));
    // The choices are the ids of the cast, "Anna" and not "Anna Bell", followed by the speaker
    // found on the page.
    EXPECT_EQ(static_cast<hcPropStringEnum*>(rows["Name"])->GetChoices(), (std::vector<std::string>{"Anna", "Ben", "Cleo", "Narrator"}));
    EXPECT_EQ(static_cast<hcPropEnum*>(rows["Change state"])->GetChoices(),
              (std::vector<std::string>{"(Don't change)", "calm", "angry", "glad"}));
    // No actor state was given, which stands for row 0, "(Don't change)".
    EXPECT_EQ(rows["Change state"]->GetInt(), 0);
    EXPECT_EQ(static_cast<hcPropEnum*>(rows["Portrait"])->GetChoices(),
              (std::vector<std::string>{"(Automatic)", "(Don't show portrait)", "calm", "angry", "glad"}));
    // Two fixed rows come before the states, so calm is 2, angry 3 and glad 4.
    EXPECT_EQ(rows["Portrait"]->GetInt(), 4);
    // Row 1 means no portrait: the automatic choice is off and the state's name is empty. Row 0
    // below turns the automatic choice on again.
    rows["Portrait"]->SetInt(1);
    EXPECT_FALSE(say->m_portraitAuto);
    EXPECT_EQ(say->m_portraitState, "");
    rows["Portrait"]->SetInt(0);
    EXPECT_TRUE(say->m_portraitAuto);
    // This row has one fixed entry ahead of the states, so 2 is "angry" here, where the portrait
    // row would need 3.
    rows["Change state"]->SetInt(2);
    EXPECT_EQ(say->m_actorState, "angry");

    // A cast member without portrait or states gets no actor rows, not even their title.
    auto cleo = Say(R"(who="Cleo" phrase="Hi")");
    hcPropertySet cleoRows;
    cleo->FillPropertySet(&cleoRows);
    for (uint32_t i = 0; i < cleoRows.GetCount(); ++i)
        EXPECT_EQ(cleoRows.GetAt(i)->GetName().rfind("[Actor]", 0), std::string::npos) << cleoRows.GetAt(i)->GetName();
}

namespace {

// Counts the action notifier's announcements.
struct ChainCounter : hcObserver<tesActionNotifier>
{
    // Listens from construction to destruction. Removing itself at the end matters because the
    // notifier is shared and would otherwise go on calling an object that no longer exists.
    ChainCounter() { tesActionNotifier::Get()->AddObserver(this); }
    ~ChainCounter() override { tesActionNotifier::Get()->RemoveObserver(this); }
    void OnActionChanged(tesAction*) override { ++changed; }
    void OnDialogueLayoutChanged() override { ++layouts; }
    int changed = 0;
    int layouts = 0;
};

} // namespace

TEST_F(DialogueTest, PhraseRowTakesTheFocusOnlyWhileRequestedAndAppendAnnouncesTheChain)
{
    Build(kBoxes);
    auto say = Say(R"(who="Anna" phrase="Hi")");
    EXPECT_EQ(say->GetSpeaker(), "Anna");
    EXPECT_EQ(say->GetPhrase(), "Hi");
    say->SetLineOptions(true, false);
    EXPECT_TRUE(say->IsAppend());
    EXPECT_FALSE(say->IsNewline());
    // Append is switched off again, so that setting the row to true further down is a real change.
    say->SetLineOptions(false, true);

    for (bool request : {true, false}) {
        // The request is held by the class and not by one action, so it would carry over to later
        // tests; ending the loop with false clears it.
        tesActDialogue::SetFocusPhraseRequest(request);
        hcPropertySet set;
        say->FillPropertySet(&set);
        ASSERT_NE(Row(set, "Phrase"), nullptr);
        EXPECT_EQ(Row(set, "Phrase")->HasFocus(), request);
        // The request concerns the phrase alone, so the name row stays without focus in both
        // rounds.
        EXPECT_FALSE(Row(set, "Name")->HasFocus());
    }

    // Toggling "Append" announces the changed line and the changed chain once each.
    ChainCounter counter;
    // The counter was made just before this, so the earlier calls of SetLineOptions are not in its
    // counts. Filling the rows must not announce anything either, or the totals below would be
    // higher.
    hcPropertySet set;
    say->FillPropertySet(&set);
    ASSERT_NE(Row(set, "Append"), nullptr);
    // Setting the row is enough to reach the action here. Append decides how the line joins the
    // one before it, so the chain is announced along with the line.
    Row(set, "Append")->SetBool(true);
    EXPECT_TRUE(say->IsAppend());
    EXPECT_EQ(counter.layouts, 1);
    EXPECT_EQ(counter.changed, 1);
}

// A page change builds its scene anew. Its texts in the fonts of the scene taken down take back those fonts'
// glyph pages, and the pages' textures, rather than rasterising and uploading every glyph again.
TEST(DialogueFonts, ASceneBuiltAgainKeepsItsFontsGlyphPages)
{
    HeadlessStage stage;
    ASSERT_TRUE(stage.Started());
    // A size no other test here uses, so that its faces are opened by this test.
    ASSERT_TRUE(stage.ShowScene(R"(<Layer name="Box" uid="1"><Text name="Line" font="DejaVu Sans" font-size="19" )"
                                R"(position="10,10" size="600,60" text="" uid="2"/></Layer>)"));
    // Looked up again on each call, because rebuilding the scene replaces the text object and a
    // kept pointer would be left dangling.
    auto line = [&stage] { return dynamic_cast<hcSmartText*>(stage.Object("Line")); };
    // Gives -1 when the text, its native font or its faces are missing, so a failed lookup cannot
    // pass for a font with no glyph pages.
    auto pages = [&line]() -> long {
        hcSmartText* text = line();
        if (text == nullptr || !text->IsNativeFont()) return -1;
        // The cast is valid only because IsNativeFont was checked on the line above.
        platform::fonts::FaceSet* faces = static_cast<hcNativeFontRenderer&>(text->GetActiveRenderer()).GetFaces();
        return faces == nullptr ? -1 : long(faces->Glyphs(0).Atlas().PageCount());
    };
    // The markup's text is empty, so the font is open but has no glyph to place yet.
    ASSERT_EQ(pages(), 0);
    // The first letters need a page to go on, and one is enough for this short text.
    line()->SetText("Harbour lights", true);
    ASSERT_EQ(pages(), 1);
    // Takes the scene down and builds it from the same markup, whose text is empty. A font opened
    // anew would count 0 pages, as at the start, so the 1 below can only come from the pages kept.
    stage.App().RefreshScene();
    ASSERT_NE(line(), nullptr);
    EXPECT_EQ(pages(), 1) << "the scene built again opened its font anew";
}

// Show/hide, show-at, fade, change-animation, set-text and set-colour actions on a headless stage: their
// markup, summaries, failures, end values, previews and what they make of broken input.
#include "ActionFixtures.h"
#include "support/LogCapture.h"

#include "engine/assets/hcAnimation.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcProperty.h"
#include "engine/core/properties/hcPropertyBind.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/core/properties/tesPropMessage.h"
#include "engine/scene/hcFlipable.h"
#include "engine/scene/hcObjectModifier.h"
#include "engine/scene/hcImage.h"
#include "engine/script/ASVariant.h"
#include "engine/text/hcTextBase.h"
#include "story/actions/ActionRegistry.h"
#include "story/actions/tesActVisibility.h"
#include "story/model/tesGameMemoryManager.h"
#include "story/model/tesProjectManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Positions, sizes and flags here are the baseline that later expectations are computed from: hero
// fills (100,100) to (300,500), ghost starts hidden, and anim has no animation until a test
// attaches one. Changing a number here means working out the expected coordinates below again.
const char* const kScene =
    "<Layer name=\"L\">"
    "<Image name=\"hero\" position=\"100,100\" size=\"200,400\"/>"
    "<Image name=\"ghost\" position=\"10,10\" size=\"20,20\" visible=\"false\"/>"
    "<Text name=\"t\" text=\"hi\"/>"
    "<SystemText name=\"st\" text=\"old\"/>"
    "<Image name=\"anim\" size=\"10,10\"/>"
    "</Layer>";

// Each test gets its own stage with a freshly loaded scene, so changes to hero or ghost in one
// test do not reach the next. Only what lives outside the stage, such as the game memory, has to
// be put back by the test itself.
struct VisualStage : ::testing::Test
{
    HeadlessStage stage{true};
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running. The tests rely on that, since
        // they dereference scene objects without checking them again.
        ASSERT_TRUE(stage.Started());
        ASSERT_TRUE(stage.ShowScene(kScene));
        ASSERT_NE(stage.Object("hero"), nullptr);
    }
    // Looks the object up by name on every call and dereferences it unchecked; the null check in
    // SetUp is what makes this valid.
    hcObject& Hero() { return *stage.Object("hero"); }
    // Hands the executed action back so that a test can go on to update, query or preview it.
    // Where the result is dropped, the action is destroyed at the end of that statement; fades
    // started that way still have to run to their end, because they live on as modifiers of the
    // object.
    std::unique_ptr<tesAction> Execute(const std::string& markup)
    {
        auto action = ReadAction(markup);
        action->Execute();
        return action;
    }
};

// Counts by exact type name, adding each comparison as 0 or 1. Two fades that both stayed on an
// object would therefore show up as 2 "alpha" modifiers.
size_t CountModifiers(const hcObject& object, const std::string& type)
{
    size_t n = 0;
    for (hcObjectModifier* modifier : object.GetModifiers()) n += modifier->GetTypeName() == type;
    return n;
}

} // namespace

// Compares the wait kind of an action straight from the registry with that of one read from
// markup. The two differ for a fade: created it waits (1), read without a "wait" attribute it does
// not (0).
TEST(VisualActions, WaitKindsFollowTheirDefaultsAndTheWaitOption)
{
    struct Case
    {
        const char* markup;
        int waitKind;
    };
    const Case cases[] = {
        {"showhide", 0}, {"showat", 0}, {"fade", 1}, {"change_anim", 0}, {"settext", 0}, {"setcolor", 0},
    };
    for (const Case& c : cases) {
        // Create returns a raw pointer that the caller owns, hence the unique_ptr around it.
        std::unique_ptr<tesAction> action(ActionRegistry::Get()->Create(c.markup));
        ASSERT_NE(action, nullptr) << c.markup;
        EXPECT_EQ(action->GetWaitKind(), c.waitKind) << c.markup;
        EXPECT_TRUE(action->IsAllowedOnScreens()) << c.markup;
    }
    // A missing "wait" reads as false and replaces the fade's own default of 1. The given time
    // alone does not make the action wait.
    EXPECT_EQ(ReadAction("<Action type=\"fade\" time=\"2\"/>")->GetWaitKind(), 0);
    EXPECT_EQ(ReadAction("<Action type=\"showhide\" wait=\"true\"/>")->GetWaitKind(), 1);
    EXPECT_EQ(ReadAction("<Action type=\"setcolor\" wait=\"true\"/>")->GetWaitKind(), 1);
    // The kinds without waiting ignore "wait".
    EXPECT_EQ(ReadAction("<Action type=\"settext\" wait=\"true\" time=\"3\"/>")->GetWaitKind(), 0);
}

// Pins the written form exactly: attribute order, the defaults that are spelled out and the
// attributes that are left out. The input order does not matter, as the first case shows by giving
// "show" before "object" and getting it back last.
TEST(VisualActions, MarkupRoundTripsInEachKindsOrder)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // Some attributes are dropped on purpose. change_anim loses its "wait", a fade without a slide
    // loses its distance of 70, and setcolor writes "fade" only when it is true. Colours come back
    // in upper case, so #00ff00 is written as #00FF00.
    const Case cases[] = {
        {"<Action type=\"showhide\" show=\"true\" object=\"a\" time=\"0.5\" wait=\"true\"/>",
         "<Action type=\"showhide\" object=\"a\" wait=\"true\" time=\"0.5\" show=\"true\" />"},
        {"<Action type=\"showat\" object=\"a\" mirror=\"true\" at=\"2\"/>",
         "<Action type=\"showat\" object=\"a\" wait=\"false\" time=\"0\" at=\"2\" mirror=\"true\" />"},
        {"<Action type=\"fade\" object=\"a\" fade=\"in\" slide=\"1\" distance=\"50\" wait=\"true\" time=\"2\"/>",
         "<Action type=\"fade\" object=\"a\" wait=\"true\" time=\"2\" fade=\"in\" slide=\"1\" distance=\"50\" />"},
        // No slide: neither slide nor distance; a slide without distance reads 0; "fade" other than "in" is out.
        {"<Action type=\"fade\" object=\"a\" fade=\"IN\" distance=\"70\"/>",
         "<Action type=\"fade\" object=\"a\" wait=\"false\" time=\"1\" fade=\"out\" />"},
        {"<Action type=\"fade\" object=\"a\" fade=\"in\" slide=\"2\"/>",
         "<Action type=\"fade\" object=\"a\" wait=\"false\" time=\"1\" fade=\"in\" slide=\"2\" distance=\"0\" />"},
        {"<Action type=\"change_anim\" sequence=\"Walk\" object=\"a\" wait=\"true\"/>",
         "<Action type=\"change_anim\" object=\"a\" sequence=\"Walk\" />"},
        {"<Action type=\"settext\" phrase=\"Score: [$score]\" object=\"t\"/>",
         "<Action type=\"settext\" object=\"t\" phrase=\"Score: [$score]\" />"},
        {"<Action type=\"setcolor\" object=\"a\" color=\"#80FF0000\"/>",
         "<Action type=\"setcolor\" object=\"a\" wait=\"false\" time=\"1\" color=\"#80FF0000\" />"},
        {"<Action type=\"setcolor\" object=\"a\" color=\"#00ff00\" fade=\"true\" wait=\"true\" time=\"2\"/>",
         "<Action type=\"setcolor\" object=\"a\" wait=\"true\" time=\"2\" color=\"#00FF00\" fade=\"true\" />"},
        // Broken input: non-finite times and distances keep their defaults, a malformed colour is white.
        {"<Action type=\"fade\" object=\"a\" fade=\"in\" slide=\"3\" distance=\"inf\" time=\"inf\" wait=\"true\"/>",
         "<Action type=\"fade\" object=\"a\" wait=\"true\" time=\"1\" fade=\"in\" slide=\"3\" distance=\"0\" />"},
        {"<Action type=\"showhide\" object=\"a\" time=\"nan\"/>",
         "<Action type=\"showhide\" object=\"a\" wait=\"false\" time=\"0\" show=\"false\" />"},
        {"<Action type=\"setcolor\" object=\"a\" color=\"#12XY56\" time=\"-inf\"/>",
         "<Action type=\"setcolor\" object=\"a\" wait=\"false\" time=\"1\" color=\"#FFFFFF\" />"},
        {"<Action type=\"setcolor\" object=\"a\" color=\"nonsense\"/>",
         "<Action type=\"setcolor\" object=\"a\" wait=\"false\" time=\"1\" color=\"#FFFFFF\" />"},
    };
    // Declared outside the loop so that it gathers the messages of all the cases for the total
    // checked below.
    LogCapture log;
    for (const Case& c : cases) {
        EXPECT_EQ(WriteAction(*ReadAction(c.in)), c.out) << c.in;
        // Reads the written form once more and expects no further change, so loading and saving a
        // story repeatedly leaves its markup stable.
        EXPECT_EQ(WriteAction(*ReadAction(c.out)), c.out) << "written again: " << c.out;
    }
    // Two cases have a malformed colour, and each is reported once. The second reading adds
    // nothing, because by then the colour has been written as a valid #FFFFFF.
    EXPECT_EQ(log.Count("Invalid color"), 2);

    struct Fresh
    {
        const char* type;
        const char* out;
    };
    // Defaults of newly created actions, which are not the same as those of empty markup. A new
    // fade waits and fades in, while a fade read without attributes does not wait and fades out.
    const Fresh fresh[] = {
        {"showhide", "<Action type=\"showhide\" object=\"\" wait=\"false\" time=\"0\" show=\"false\" />"},
        {"showat", "<Action type=\"showat\" object=\"\" wait=\"false\" time=\"0\" at=\"0\" mirror=\"false\" />"},
        {"fade", "<Action type=\"fade\" object=\"\" wait=\"true\" time=\"1\" fade=\"in\" />"},
        {"change_anim", "<Action type=\"change_anim\" object=\"\" sequence=\"\" />"},
        {"settext", "<Action type=\"settext\" object=\"\" phrase=\"\" />"},
        {"setcolor", "<Action type=\"setcolor\" object=\"\" wait=\"false\" time=\"1\" color=\"#FFFFFF\" />"},
    };
    for (const Fresh& f : fresh) {
        std::unique_ptr<tesAction> action(ActionRegistry::Get()->Create(f.type));
        EXPECT_EQ(WriteAction(*action), f.out);
    }
}

// Runs without a stage, because a summary is built from the action's own values and does not need
// the named object to exist. Without an object the text ends in "..." and the other options, such
// as position or direction, are left out.
TEST(VisualActions, Summaries)
{
    struct Case
    {
        const char* markup;
        const char* expect;
    };
    // For a fade the same slide number names opposite sides: 1 comes in from the right but goes
    // out to the left, so the object travels in one direction both times. Numbers outside 1 to 4
    // add no direction. For showat an unknown position such as 7 leaves the trailing space that
    // follows the object's name.
    const Case cases[] = {
        {"<Action type=\"showhide\"/>", "Hide object ..."},
        {"<Action type=\"showhide\" show=\"true\"/>", "Show object ..."},
        {"<Action type=\"showhide\" object=\"hero\" show=\"true\"/>", "Show #ICON:Object##LINE[hero]#END"},
        {"<Action type=\"showhide\" object=\"hero\"/>", "Hide #ICON:Object##LINE[hero]#END"},
        {"<Action type=\"showat\"/>", "Show object ..."},
        {"<Action type=\"showat\" object=\"hero\"/>", "Show #ICON:Object##LINE[hero]#END in the middle"},
        {"<Action type=\"showat\" object=\"hero\" at=\"1\"/>", "Show #ICON:Object##LINE[hero]#END on the right"},
        {"<Action type=\"showat\" object=\"hero\" at=\"2\"/>", "Show #ICON:Object##LINE[hero]#END on the left"},
        {"<Action type=\"showat\" object=\"hero\" at=\"7\"/>", "Show #ICON:Object##LINE[hero]#END "},
        {"<Action type=\"fade\" fade=\"in\"/>", "Fade in object ..."},
        {"<Action type=\"fade\"/>", "Fade out object ..."},
        {"<Action type=\"fade\" object=\"hero\" fade=\"in\"/>", "Fade in #ICON:Object##LINE[hero]#END"},
        {"<Action type=\"fade\" object=\"hero\" fade=\"in\" slide=\"1\"/>",
         "Fade in #ICON:Object##LINE[hero]#END from the right"},
        {"<Action type=\"fade\" object=\"hero\" fade=\"in\" slide=\"2\"/>",
         "Fade in #ICON:Object##LINE[hero]#END from the left"},
        {"<Action type=\"fade\" object=\"hero\" fade=\"in\" slide=\"3\"/>",
         "Fade in #ICON:Object##LINE[hero]#END from the bottom"},
        {"<Action type=\"fade\" object=\"hero\" fade=\"in\" slide=\"4\"/>",
         "Fade in #ICON:Object##LINE[hero]#END from the top"},
        {"<Action type=\"fade\" object=\"hero\" slide=\"1\"/>", "Fade out #ICON:Object##LINE[hero]#END to the left"},
        {"<Action type=\"fade\" object=\"hero\" slide=\"2\"/>", "Fade out #ICON:Object##LINE[hero]#END to the right"},
        {"<Action type=\"fade\" object=\"hero\" slide=\"3\"/>", "Fade out #ICON:Object##LINE[hero]#END to the top"},
        {"<Action type=\"fade\" object=\"hero\" slide=\"4\"/>", "Fade out #ICON:Object##LINE[hero]#END to the bottom"},
        {"<Action type=\"fade\" object=\"hero\" slide=\"9\"/>", "Fade out #ICON:Object##LINE[hero]#END"},
        {"<Action type=\"change_anim\"/>", "Change animation of object ..."},
        {"<Action type=\"change_anim\" object=\"anim\" sequence=\"Walk\"/>",
         "Change animation of #ICON:Object##LINE[anim]#END to #LINE[Walk]#END"},
        {"<Action type=\"settext\"/>", "Set text in ..."},
        {"<Action type=\"settext\" object=\"t\" phrase=\"Hi [$name]\"/>",
         "Set text in #ICON:Text##LINE[t]#END to \"#LINE[Hi [$name]]#END\""},
        {"<Action type=\"setcolor\"/>", "Change color of object ..."},
        {"<Action type=\"setcolor\" object=\"hero\" color=\"#80FF0000\"/>",
         "Change color of #ICON:Object##LINE[hero]#END to #LINE[#80FF0000]#END"},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadAction(c.markup)->GetSummary(), c.expect) << c.markup;
}

// Most cases ask to wait, some of them for one second, and must still be done right after Execute:
// a failed action may not hold up the story. The fade checked at the end is the exception.
TEST_F(VisualStage, FailuresAreLoggedAndTheActionFinishes)
{
    struct Case
    {
        const char* markup;
        const char* line;
    };
    const Case cases[] = {
        {"<Action type=\"showhide\" object=\"\" wait=\"true\" time=\"1\"/>",
         "Error: Action failed (Change visibility): Object is undefined"},
        {"<Action type=\"showhide\" object=\"x\" wait=\"true\" time=\"1\"/>",
         "Error: Action failed (Change visibility): Object not found"},
        {"<Action type=\"showat\" wait=\"true\" time=\"1\"/>",
         "Error: Action failed (Show object at ...): Object is undefined"},
        {"<Action type=\"showat\" object=\"x\" wait=\"true\" time=\"1\"/>",
         "Error: Action failed (Show object at ...): Object not found"},
        {"<Action type=\"setcolor\" wait=\"true\"/>", "Error: Action failed (Change object color): Object is undefined"},
        {"<Action type=\"setcolor\" object=\"x\" wait=\"true\"/>",
         "Error: Action failed (Change object color): Object not found"},
        {"<Action type=\"settext\" object=\"hero\" phrase=\"x\"/>",
         "Error: Action failed (Set text): Object not found or not a Text object"},
        {"<Action type=\"settext\" object=\"x\"/>", "Error: Action failed (Set text): Object not found or not a Text object"},
        {"<Action type=\"change_anim\" object=\"t\"/>", "Error: Action failed (Change animation): Object is not an Image"},
        {"<Action type=\"change_anim\" object=\"x\"/>", "Error: Action failed (Change animation): Object not found"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so the expected count of 1 covers this action alone and not
        // the same line logged by an earlier one.
        LogCapture log;
        auto action = Execute(c.markup);
        EXPECT_TRUE(action->IsDone()) << c.markup;
        EXPECT_EQ(log.Count(c.line), 1) << c.markup;
    }
    // None of the failing actions above may have touched the text, including the change_anim aimed
    // at it.
    EXPECT_EQ(static_cast<hcTextBase*>(stage.Object("t"))->GetText(), "hi");

    // A fade on a missing object still waits for its time.
    LogCapture log;
    // The error is logged at Execute, but the timing of the story stays as written: 1.5 s leaves
    // the fade pending and another 0.5 s completes the 2 s.
    auto fade = Execute("<Action type=\"fade\" object=\"x\" wait=\"true\" time=\"2\"/>");
    EXPECT_EQ(log.Count("Error: Action failed (Fade object): Object not found"), 1);
    EXPECT_FALSE(fade->IsDone());
    fade->Update(1.5f);
    EXPECT_FALSE(fade->IsDone());
    fade->Update(0.5f);
    EXPECT_TRUE(fade->IsDone());
}

// Checks the three standing places with literal coordinates, then the effect of scale and pivot,
// and last an object that has no mirroring.
TEST_F(VisualStage, ShowAtStandsOnTheBottomEdgeOfTheCanvas)
{
    struct Case
    {
        const char* attributes;
        Vector2 position;
    };
    // 800 x 600 canvas, hero 200 x 400.
    const Case cases[] = {
        {"at=\"1\"", {500, 200}}, {"at=\"0\"", {300, 200}}, {"at=\"2\"", {100, 200}}, {"at=\"-4\"", {300, 200}},
    };
    for (const Case& c : cases) {
        // Hidden first, so that the visibility check below proves the action showed the hero. With
        // no time given it appears at once, at full opacity.
        Hero().SetVisible(false);
        Execute(std::string("<Action type=\"showat\" object=\"hero\" ") + c.attributes + "/>");
        EXPECT_EQ(Hero().GetPosition(), c.position) << c.attributes;
        EXPECT_TRUE(Hero().IsVisible());
        EXPECT_EQ(Hero().GetColor().a, 1.0f);
    }
    // Scale and pivot: the pivot point lands scaled from the top-left corner.
    Hero().SetScale(0.5f);
    // At half scale the hero measures 100 x 200, so its top-left corner belongs at (550, 400). The
    // pivot (100, 400) scales to (50, 200), and adding it gives the expected (600, 600). Using the
    // pivot unscaled would give (650, 800).
    Hero().SetPivot({100, 400});
    Execute("<Action type=\"showat\" object=\"hero\" at=\"1\" mirror=\"true\"/>");
    EXPECT_EQ(Hero().GetPosition(), Vector2(600, 600));
    EXPECT_TRUE(static_cast<hcFlipable&>(Hero()).IsMirrored());

    // A text cannot be mirrored: it is placed and shown all the same.
    hcObject* text = stage.Object("t");
    auto action = Execute("<Action type=\"showat\" object=\"t\" mirror=\"true\"/>");
    EXPECT_TRUE(action->IsDone());
    // The expected place comes from the action's own StagePosition, so this checks that Execute
    // applies it to a text too, not that the number itself is right. The literal cases above cover
    // the arithmetic.
    EXPECT_EQ(text->GetPosition(), tesActShowAt::StagePosition(*text, 0, 800, 600));
}

// Showing over a time makes the object visible straight away but transparent, and the stage's
// frames then raise its opacity. The action need not be updated for this; only the stage advances.
TEST_F(VisualStage, ShowingAHiddenObjectOverATimeFadesItIn)
{
    hcObject* ghost = stage.Object("ghost");
    ASSERT_FALSE(ghost->IsVisible());
    auto show = Execute("<Action type=\"showhide\" object=\"ghost\" show=\"true\" time=\"1\"/>");
    EXPECT_TRUE(show->IsDone()); // not waiting
    EXPECT_TRUE(ghost->IsVisible());
    // Alpha has to be 0 before the first frame. Otherwise the object would flash up at full
    // opacity once before the fade began.
    EXPECT_EQ(ghost->GetColor().a, 0.0f);
    stage.Frame(0.5f);
    EXPECT_NEAR(ghost->GetColor().a, 0.5f, 1e-4);
    // Completes the one second. The last value is compared exactly, since a fade must land on its
    // end value, while the half-way value above is allowed a small error.
    stage.Frame(0.5f);
    EXPECT_EQ(ghost->GetColor().a, 1.0f);

    // Hiding over a time leaves it visible and transparent; at once, it is hidden.
    Execute("<Action type=\"showhide\" object=\"ghost\" time=\"1\"/>");
    // Three frames make 1.5 s, more than the fade's one second, so this also shows that nothing
    // happens to the object after the fade has ended.
    for (int i = 0; i < 3; ++i) stage.Frame(0.5f);
    EXPECT_TRUE(ghost->IsVisible());
    EXPECT_EQ(ghost->GetColor().a, 0.0f);
    // No time is given, so it is 0 and takes the path that clears visibility directly.
    Execute("<Action type=\"showhide\" object=\"ghost\"/>");
    EXPECT_FALSE(ghost->IsVisible());
}

// The hero's current position is the end of the slide, not its start. With slide 1 and distance 50
// it begins at x = 150, to the right, and comes back to x = 100.
TEST_F(VisualStage, FadeInSlidesFromTheSideAndFadesUp)
{
    hcObject& hero = Hero();
    hero.SetVisible(false);
    auto fade = Execute("<Action type=\"fade\" object=\"hero\" fade=\"in\" slide=\"1\" distance=\"50\" time=\"1\"/>");
    EXPECT_TRUE(hero.IsVisible());
    EXPECT_EQ(hero.GetColor().a, 0.0f);
    // A very short frame lets the slide place the hero at its start, which can then be read before
    // it has moved noticeably. This is why the position is compared with a tolerance.
    stage.Frame(0.0001f);
    EXPECT_NEAR(hero.GetPosition().x, 150, 1e-2);
    stage.Frame(0.5f);
    EXPECT_NEAR(hero.GetPosition().x, 125, 0.1); // eased: half way at half time
    EXPECT_NEAR(hero.GetColor().a, 0.5f, 1e-3);
    // The three frames add up to 1.0001 s, just past the fade's time, so position and opacity must
    // equal their end values exactly.
    stage.Frame(0.5f);
    EXPECT_EQ(hero.GetPosition(), Vector2(100, 100));
    EXPECT_EQ(hero.GetColor().a, 1.0f);
}

// Leaving fully transparent but still visible is part of the contract here; only the preview of a
// fade out hides the object. Code that wants to know whether a faded object can be seen has to
// look at its alpha as well.
TEST_F(VisualStage, FadeOutEndsTransparentAndVisibleAwayFromItsPlace)
{
    struct Case
    {
        int slide;
        Vector2 end;
    };
    // From (100, 100) with distance 40: 1 moves left to x = 60, 2 right to x = 140, 3 up to y = 60
    // and 4 down to y = 140, since y grows downwards. The unknown value 7 fades without moving.
    const Case cases[] = {{1, {60, 100}}, {2, {140, 100}}, {3, {100, 60}}, {4, {100, 140}}, {7, {100, 100}}};
    for (const Case& c : cases) {
        // The case before left the hero transparent and, as a rule, displaced. Without this reset
        // the distances would add up from case to case.
        Hero().SetPosition({100, 100});
        Hero().SetOpacity(1.0f);
        Execute("<Action type=\"fade\" object=\"hero\" slide=\"" + std::to_string(c.slide) +
                "\" distance=\"40\" time=\"0.5\"/>");
        // 0.75 s of frames for a fade of 0.5 s, so the end values are read after the fade is over.
        for (int i = 0; i < 3; ++i) stage.Frame(0.25f);
        EXPECT_EQ(Hero().GetPosition(), c.end) << c.slide;
        EXPECT_TRUE(Hero().IsVisible());
        EXPECT_EQ(Hero().GetColor().a, 0.0f);
    }
}

// Covers a fade that starts while another one is running. Whether the new one has a duration or
// not, nothing of the old one may go on changing the object.
TEST_F(VisualStage, ANewFadeReplacesTheRunningOneAndAFadeWithoutTimeSetsItsEnd)
{
    Execute("<Action type=\"fade\" object=\"hero\" fade=\"in\" slide=\"2\" distance=\"10\" time=\"2\"/>");
    Execute("<Action type=\"fade\" object=\"hero\" slide=\"4\" distance=\"10\" time=\"2\"/>");
    // Each of the two fades needs one modifier for opacity and one for movement. A count of 2
    // would mean that both fades were pulling at the same values in every frame.
    EXPECT_EQ(CountModifiers(Hero(), "alpha"), 1u);
    EXPECT_EQ(CountModifiers(Hero(), "point-point"), 1u);

    // A fade in of no time ends fully opaque at its place at once, and nothing running undoes that.
    Execute("<Action type=\"fade\" object=\"hero\" fade=\"in\" slide=\"2\" distance=\"10\" time=\"0\"/>");
    EXPECT_EQ(Hero().GetColor().a, 1.0f);
    // Without a time no modifiers are needed, and those of the running fade must be gone as well;
    // otherwise the next frame would overwrite the opaque end state.
    EXPECT_EQ(CountModifiers(Hero(), "alpha"), 0u);
    EXPECT_EQ(CountModifiers(Hero(), "point-point"), 0u);
    // Read from the hero instead of being assumed, because the last check measures its 10 units
    // from here.
    const Vector2 place = Hero().GetPosition();
    stage.Frame(0.5f);
    EXPECT_EQ(Hero().GetColor().a, 1.0f);
    EXPECT_EQ(Hero().GetPosition(), place);
    // The opposite fade without time: slide 2 on the way out goes right, so x grows by the
    // distance of 10 and alpha drops to 0 within Execute.
    Execute("<Action type=\"fade\" object=\"hero\" slide=\"2\" distance=\"10\" time=\"0\"/>");
    EXPECT_EQ(Hero().GetColor().a, 0.0f);
    EXPECT_EQ(Hero().GetPosition(), Vector2(place.x + 10, place.y));
}

// Variables are expanded only when the action is executed. The preview keeps the markers in the
// text, so the person editing sees what was typed.
TEST_F(VisualStage, SetTextExpandsVariablesInPlayAndRestartsTheReveal)
{
    tesProjectManager::Get()->GetGameMemory()->GetVariable("score", true)->SetString("7");
    auto* text = static_cast<hcTextBase*>(stage.Object("t"));
    text->SetRevealType(hcTextBase::RevealTypewriter);
    // Ends any reveal already running, so a reveal seen after Execute can only have been started
    // by the action.
    text->FinishAnimation();
    auto action = Execute("<Action type=\"settext\" object=\"t\" phrase=\"Score: [$score] of [$nothing]\"/>");
    EXPECT_TRUE(action->IsDone());
    // A set variable gives its value, while one that was never set gives the word "Undefined"
    // rather than an empty string or the marker itself.
    EXPECT_EQ(text->GetText(), "Score: 7 of Undefined");
    EXPECT_TRUE(text->IsRevealRunning());
    EXPECT_EQ(text->GetRevealProgress(), 0.0f);

    // The editor's preview shows the phrase as typed and gives the old text back.
    EXPECT_TRUE(action->ApplyInstantly(false));
    EXPECT_EQ(text->GetText(), "Score: [$score] of [$nothing]");
    // Undo goes back to the text that stood there when the preview began, which is the executed
    // phrase and not the scene's "hi".
    action->UndoPreview();
    EXPECT_EQ(text->GetText(), "Score: 7 of Undefined");

    // A native-font text of another class takes its text the same way.
    auto* native = static_cast<hcTextBase*>(stage.Object("st"));
    ASSERT_NE(native, nullptr);
    ASSERT_EQ(native->GetTypeName(), "SystemText");
    EXPECT_TRUE(Execute("<Action type=\"settext\" object=\"st\" phrase=\"[$score] points\"/>")->IsDone());
    EXPECT_EQ(native->GetText(), "7 points");
    // The game memory is reached through the project manager and does not belong to the stage, so
    // "score" would otherwise still be set for later tests.
    tesProjectManager::Get()->GetGameMemory()->Reset();
}

// Goes through the three ways a colour can arrive: at once while the wait still runs, gradually by
// a fade, and at once on top of a running fade.
TEST_F(VisualStage, SetColorAtOnceOrByAFade)
{
    auto action = Execute("<Action type=\"setcolor\" object=\"hero\" color=\"#80FF0000\" wait=\"true\" time=\"1\"/>");
    // In an eight-digit colour the first pair is the alpha: 0x80 is 128, so alpha is 128/255 or
    // about 0.502, followed by FF for red and 00 for green.
    const hcColor red = Hero().GetColor();
    EXPECT_EQ(red.r, 1.0f);
    EXPECT_EQ(red.g, 0.0f);
    EXPECT_NEAR(red.a, 128.0f / 255.0f, 1e-6);
    EXPECT_FALSE(action->IsDone()); // no fade, but the time still holds

    Execute("<Action type=\"setcolor\" object=\"hero\" color=\"#0000FF\" fade=\"true\" time=\"1\"/>");
    // The fade begins at the red set above, whose blue is 0, so half of the one second gives a
    // blue of 0.5.
    stage.Frame(0.5f);
    EXPECT_NEAR(Hero().GetColor().b, 0.5f, 1e-4);
    // An instant colour ends the running fade, which would otherwise paint over it.
    Execute("<Action type=\"setcolor\" object=\"hero\" color=\"#00FF00\"/>");
    // Half a second more would have completed the blue fade. That the colour is still exactly
    // green shows that the fade was removed and not merely painted over once.
    stage.Frame(0.5f);
    EXPECT_EQ(Hero().GetColor(), hcColor(0, 1, 0, 1));
}

TEST_F(VisualStage, ChangeAnimationSelectsASequenceOfAnImage)
{
    auto* image = static_cast<hcImage*>(stage.Object("anim"));
    hcXML markup;
    ASSERT_TRUE(markup.Parse("<Animation><Sequence name=\"Idle\" time=\"1\"><Frame/></Sequence>"
                             "<Sequence name=\"Walk\" time=\"1\"><Frame/></Sequence></Animation>"));
    // The animation lives on this test's stack and is destroyed before the stage is, so the image
    // has to be detached from it before the test ends.
    hcAnimation animation;
    ASSERT_TRUE(animation.Load(&markup));
    image->SetAnimationResource(&animation, true);
    auto walk = Execute("<Action type=\"change_anim\" object=\"anim\" sequence=\"Walk\"/>");
    EXPECT_TRUE(walk->IsDone());
    EXPECT_EQ(image->GetPlayback().GetSequence()->GetName(), "Walk");
    // A sequence the animation lacks is no failure.
    LogCapture log;
    auto unknown = Execute("<Action type=\"change_anim\" object=\"anim\" sequence=\"Fly\"/>");
    EXPECT_TRUE(unknown->IsDone());
    // The action also counts as done in this case. A misspelt sequence therefore leaves no "Action
    // failed" line to search for in the log.
    EXPECT_EQ(log.Count("Action failed"), 0);

    // Preview and undo; picking the object in the inspector takes its current sequence.
    auto idle = ReadAction("<Action type=\"change_anim\" object=\"anim\" sequence=\"Idle\"/>");
    // Puts the image on a sequence other than the one the action holds, so that both the preview
    // and its undo make a visible difference.
    image->SetAnimation("Walk", true);
    EXPECT_TRUE(idle->ApplyInstantly(false));
    EXPECT_EQ(image->GetPlayback().GetSequence()->GetName(), "Idle");
    idle->UndoPreview();
    EXPECT_EQ(image->GetPlayback().GetSequence()->GetName(), "Walk");
    // Choosing the target again replaces the action's sequence "Idle" with "Walk", the one the
    // image is showing at that moment. This is why the undo has to come first.
    static_cast<tesActManipulate&>(*idle).SetTarget("anim");
    EXPECT_EQ(WriteAction(*idle), "<Action type=\"change_anim\" object=\"anim\" sequence=\"Walk\" />");
    image->SetAnimationResource(nullptr, false);
}

// Each case checks both objects, not just its target, so a preview that disturbs something else is
// caught. After the undo everything must be as the scene set it up, which is also the starting
// point of the next case.
TEST_F(VisualStage, PreviewsPutTheEndStateOnAndTakeExactlyThatBack)
{
    hcObject& hero = Hero();
    hcObject* ghost = stage.Object("ghost");
    struct Case
    {
        const char* markup;
        bool heroVisible;
        Vector2 heroPosition;
        hcColor heroColor;
        bool ghostVisible;
    };
    const hcColor white(1, 1, 1, 1);
    // Fading out is previewed by hiding the hero with its colour unchanged, whereas in play it
    // stays visible with alpha 0. Fades and times are skipped, so each case lists the finished
    // state.
    const Case cases[] = {
        {"<Action type=\"showhide\" object=\"hero\"/>", false, {100, 100}, white, false},
        {"<Action type=\"showhide\" object=\"ghost\" show=\"true\"/>", true, {100, 100}, white, true},
        {"<Action type=\"showat\" object=\"hero\" at=\"1\" mirror=\"true\"/>", true, {500, 200}, white, false},
        {"<Action type=\"fade\" object=\"hero\"/>", false, {100, 100}, white, false},
        {"<Action type=\"fade\" object=\"ghost\" fade=\"in\"/>", true, {100, 100}, white, true},
        {"<Action type=\"setcolor\" object=\"hero\" color=\"#80FF0000\"/>", true, {100, 100},
         hcColor(0x80FF0000u), false},
    };
    for (const Case& c : cases) {
        auto action = ReadAction(c.markup);
        EXPECT_TRUE(action->ApplyInstantly(true)) << c.markup;
        EXPECT_EQ(hero.IsVisible(), c.heroVisible) << c.markup;
        EXPECT_EQ(hero.GetPosition(), c.heroPosition) << c.markup;
        EXPECT_EQ(hero.GetColor(), c.heroColor) << c.markup;
        EXPECT_EQ(ghost->IsVisible(), c.ghostVisible) << c.markup;
        action->UndoPreview();
        // Repeating the undo must be harmless: the saved state may be used only once and must not
        // be applied or toggled again.
        action->UndoPreview(); // a second undo changes nothing
        EXPECT_TRUE(hero.IsVisible()) << c.markup;
        EXPECT_EQ(hero.GetPosition(), Vector2(100, 100)) << c.markup;
        EXPECT_EQ(hero.GetColor(), white) << c.markup;
        EXPECT_FALSE(static_cast<hcFlipable&>(hero).IsMirrored()) << c.markup;
        EXPECT_FALSE(ghost->IsVisible()) << c.markup;
    }
}

namespace {

// Flattens the inspector into one string so that a whole layout can be compared at once. Rows are
// joined by "|", and a message row appears as its text in angle brackets, which keeps it apart
// from an editable row of the same wording.
std::string Rows(tesAction& action)
{
    hcPropertySet set;
    action.FillPropertySet(&set);
    std::string names;
    for (uint32_t i = 0; i < set.GetCount(); ++i) {
        const hcProperty* row = set.GetAt(i);
        const auto* message = dynamic_cast<const tesPropMessage*>(row);
        names += (i > 0 ? "|" : "") + (message != nullptr ? "<" + message->GetText() + ">" : row->GetName());
    }
    return names;
}

} // namespace

// Which rows appear depends on the target and on other options. A colour action offers only
// "Object" until its target exists, and a text action until its target is a text. The time and
// wait rows of a colour action appear once "Fade" is on.
TEST_F(VisualStage, InspectorRows)
{
    struct Case
    {
        const char* markup;
        const char* rows;
    };
    const Case cases[] = {
        {"<Action type=\"showhide\" object=\"hero\"/>", "[Action] Change visibility|Object|Visibility|Time (sec)|Wait to complete"},
        {"<Action type=\"showat\" object=\"hero\"/>", "[Action] Show object at ...|Object|Where|Mirror|Time (sec)|Wait to complete"},
        {"<Action type=\"fade\" object=\"hero\"/>",
         "[Action] Fade object|Object|Fade|Slide in/out|Slide|Slide distance|Time (sec)|Wait to complete"},
        {"<Action type=\"setcolor\" object=\"x\"/>", "[Action] Change object color|Object"},
        {"<Action type=\"setcolor\" object=\"hero\"/>", "[Action] Change object color|Object|Color|Opacity|Fade"},
        {"<Action type=\"setcolor\" object=\"hero\" fade=\"true\"/>",
         "[Action] Change object color|Object|Color|Opacity|Fade|Time (sec)|Wait to complete"},
        {"<Action type=\"settext\" object=\"t\"/>", "[Action] Set text|Object|Text"},
        {"<Action type=\"settext\" object=\"hero\"/>", "[Action] Set text|Object"},
        {"<Action type=\"change_anim\" object=\"t\"/>", "[Action] Change animation|Object|<This object has no animations>"},
        {"<Action type=\"change_anim\" object=\"hero\"/>", "[Action] Change animation|Object|<This object has no animations>"},
    };
    // The action returned by ReadAction is a temporary that lives until the end of this statement,
    // long enough for Rows to copy the names out of it.
    for (const Case& c : cases) EXPECT_EQ(Rows(*ReadAction(c.markup)), c.rows) << c.markup;

    // An image with a single sequence says it cannot change.
    auto* image = static_cast<hcImage*>(stage.Object("anim"));
    hcXML markup;
    ASSERT_TRUE(markup.Parse("<Animation><Sequence name=\"Idle\" time=\"1\"><Frame/></Sequence></Animation>"));
    hcAnimation animation;
    ASSERT_TRUE(animation.Load(&markup));
    // With one sequence the "Animation" row does appear, unlike for an image without any, but a
    // message follows it. As the animation is local to this test, it is detached again below.
    image->SetAnimationResource(&animation, true);
    EXPECT_EQ(Rows(*ReadAction("<Action type=\"change_anim\" object=\"anim\"/>")),
              "[Action] Change animation|Object|Animation|<This object only has a single animation that cannot change>");
    image->SetAnimationResource(nullptr, false);
}

// Uses no fixture, so no scene is loaded and there are no objects to offer. Even the "Object" row
// is left out then, and filling the set must cope with the missing scene.
TEST(VisualActions, WithoutACurrentSceneSomeKindsShowOnlyTheirTitle)
{
    for (const char* type : {"fade", "settext", "change_anim"}) {
        std::unique_ptr<tesAction> action(ActionRegistry::Get()->Create(type));
        EXPECT_EQ(Rows(*action), "[Action] " + action->GetDisplayName()) << type;
    }
}

// Follows an edit from an inspector row through its binding into the action and on to the object
// on the stage.
TEST_F(VisualStage, RowEditsShowInThePreview)
{
    hcObject& hero = Hero();
    auto showhide = ReadAction("<Action type=\"showhide\" object=\"hero\"/>");
    EXPECT_TRUE(showhide->ApplyInstantly(true));
    EXPECT_FALSE(hero.IsVisible());
    hcPropertySet set;
    showhide->FillPropertySet(&set);
    hcProperty* visibility = Row(set, "Visibility");
    ASSERT_NE(visibility, nullptr);
    // The row holds the choice as a number, with 1 for shown. Pulling through the binding then
    // stores it in the action and brings the preview up to date, turning the hidden hero visible
    // again.
    visibility->SetInt(1);
    visibility->GetBinding()->PullFromProperty(true);
    EXPECT_TRUE(hero.IsVisible());
    EXPECT_EQ(WriteAction(*showhide), "<Action type=\"showhide\" object=\"hero\" wait=\"false\" time=\"0\" show=\"true\" />");
    showhide->UndoPreview();
    // The hero was visible before the preview began, so undoing has to give visible whatever the
    // row was set to in between.
    EXPECT_TRUE(hero.IsVisible());

    auto fade = ReadAction("<Action type=\"fade\" object=\"hero\" fade=\"in\"/>");
    hcPropertySet fadeSet;
    fade->FillPropertySet(&fadeSet);
    hcProperty* choice = Row(fadeSet, "Fade");
    ASSERT_NE(choice, nullptr);
    choice->SetInt(0);
    // No preview was applied beforehand in this half. Changing the choice to 0, fade out, is
    // enough to put the new end state on the hero.
    choice->GetBinding()->PullFromProperty(true);
    EXPECT_FALSE(hero.IsVisible());
    EXPECT_EQ(fade->GetSummary(), "Fade out #ICON:Object##LINE[hero]#END");
    // UndoPreview is not called for this action, so the hero is made visible again by hand.
    hero.SetVisible(true);
}

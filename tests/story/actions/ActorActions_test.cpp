// Entering and withdrawing actors on a headless stage: markup and summaries, stage positions, layers,
// mirror and state, the transitions and waits in play, the editor preview and the inspector rows.
#include "ActionFixtures.h"

#include "engine/assets/hcScriptModule.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcProperty.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/core/properties/tesPropMessage.h"
#include "engine/scene/hcFlipable.h"
#include "engine/scene/hcStateObject.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "engine/script/tesAngelScriptContext.h"
#include "engine/script/tesAngelScriptEngine.h"
#include "story/actions/ActionRegistry.h"
#include "story/actions/tesActActor.h"
#include "story/model/tesCastManager.h"
#include "story/model/tesObject.h"
#include "story/model/tesPage.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneLayer.h"
#include "story/model/tesStoryManager.h"
#include "script/ScriptApi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Three kinds of member: Alice has a plain image with a size and a position of her own, Bob has a
// set of two states that starts calm, and Nobody has no appearance and so cannot enter. The inner
// names "alice" and "bob" differ from the member ids, which matters for the script handlers
// further down.
const char* const kCast = R"(<Cast>
<Member id="Alice" name="Alice Liddell" color="#FF8000"><Image name="alice" size="200,400" position="7,9"/></Member>
<Member id="Bob" name="Bob"><Set name="bob" size="100,100" state="calm"><State name="calm"/><State name="angry"/></Set></Member>
<Member id="Nobody" name="No one"/>
</Cast>)";

// The layers hold different numbers of objects, so an expected list shows both which layer an
// actor went to and at which end.
const char* const kLayers = R"(<Layer name="A"><Image name="a1"/></Layer><Layer name="B"><Image name="b1"/><Image name="b2"/></Layer>)";

// A failed read is reported with its markup. ASSERT cannot be used in a function that returns a
// value, so the null pointer still reaches the caller.
std::unique_ptr<tesAction> Make(const std::string& markup)
{
    std::unique_ptr<tesAction> action = ReadAction(markup);
    EXPECT_NE(action, nullptr) << markup;
    return action;
}

struct ActorStage : ::testing::Test
{
    // GoogleTest builds a new fixture for each test, so each one starts its own application and no
    // actor carries over from the test before.
    HeadlessStage stage;
    void SetUp() override
    {
        ASSERT_TRUE(stage.Started());
        // The scene has to be shown first, because the cast and layer calls below go through the
        // story's current scene without checking for null.
        ASSERT_TRUE(stage.ShowScene(kLayers));
        hcXML cast;
        ASSERT_TRUE(cast.Parse(kCast));
        Cast().Load(&cast);
        // The scene's own placement goes to its target layer.
        Scene().SetTargetLayer(Scene().FindLayer("B"));
    }
    // This and Scene dereference the managers directly, so they are usable after SetUp has passed
    // its assertions.
    static tesCastManager& Cast() { return tesStoryManager::Get()->GetCastManager(); }
    static tesScene& Scene() { return *tesStoryManager::Get()->GetCurrentScene(); }
    // The names of a layer's objects in order.
    static std::vector<std::string> Layer(const std::string& name)
    {
        std::vector<std::string> names;
        for (const tesObject* object : Scene().FindLayer(name)->GetObjects()) names.push_back(object->GetName());
        return names;
    }
    // Gives the engine object behind the actor's wrapper, or null when the actor is not on stage.
    // A withdrawn actor is null here even while its object is still fading out, so tests keep the
    // pointer and ask InTree instead.
    static hcObject* Actor(const std::string& id)
    {
        tesObject* wrapper = Cast().FindActorOnStage(id);
        return wrapper != nullptr ? wrapper->GetEngineObject() : nullptr;
    }
    hcObject* Camera() { return stage.Camera(); }
    // Whether the object is anywhere in the scene tree.
    bool InTree(const hcObject* object, const hcObject* under = nullptr)
    {
        if (under == nullptr) under = Camera();
        for (const hcObject* child : under->GetChildren())
            if (child == object || InTree(object, child)) return true;
        return false;
    }
};

} // namespace

TEST(ActorActionMarkup, ReadDefaultsWrittenFormsAndSummaries)
{
    struct Case
    {
        const char* in;
        // Attributes come out in a fixed order whatever the order read, as the Bob row shows with
        // top, fade and slide.
        const char* out;
        const char* summary;
    };
    // Each row drops what has no effect. Without a layer, top is not written; custom is kept with
    // location 4 alone; distance and dir need slide. An enter action still writes location, wait,
    // time and state when they hold defaults. Summaries cut coordinates toward zero, so 12.7,-3.9
    // reads as (12, -3), while the written markup keeps the fractions. An empty actor gives the
    // "actor ..." wording.
    const Case cases[] = {
        {R"(<Action type="actor-enter" actor="Alice"/>)",
         R"(<Action type="actor-enter" actor="Alice" location="0" wait="false" time="0.5" state="" />)",
         "Enter #ICON:Actor##LINE[Alice]#END"},
        {R"(<Action type="actor-enter" actor="Alice" location="4" custom="12.7,-3.9" top="false"/>)",
         R"(<Action type="actor-enter" actor="Alice" location="4" custom="12.7,-3.9" wait="false" time="0.5" state="" />)",
         "Enter #ICON:Actor##LINE[Alice]#END at (12, -3)"},
        // Coordinates beyond the integer range are held at its ends.
        {R"(<Action type="actor-enter" actor="A" location="4" custom="3e38,-3e38"/>)",
         R"(<Action type="actor-enter" actor="A" location="4" custom="3e+38,-3e+38" wait="false" time="0.5" state="" />)",
         "Enter #ICON:Actor##LINE[A]#END at (2147483647, -2147483648)"},
        {R"(<Action type="actor-enter" actor="Bob" layer="B" location="1" fade="true" slide="true" distance="50" dir="3" wait="true" time="2" mirror="true" state="angry"/>)",
         R"(<Action type="actor-enter" actor="Bob" layer="B" top="false" location="1" fade="true" slide="true" distance="50" dir="3" wait="true" time="2" mirror="true" state="angry" />)",
         "Enter #ICON:Actor##LINE[Bob]#END on the left"},
        {R"(<Action type="actor-enter" location="2" custom="1,2" distance="9" dir="2"/>)",
         R"(<Action type="actor-enter" actor="" location="2" wait="false" time="0.5" state="" />)", "Enter actor ..."},
        {R"(<Action type="actor-enter" actor="C" location="3"/>)",
         R"(<Action type="actor-enter" actor="C" location="3" wait="false" time="0.5" state="" />)",
         "Enter #ICON:Actor##LINE[C]#END on the right"},
        {R"(<Action type="actor-leave" actor="Alice"/>)", R"(<Action type="actor-leave" actor="Alice" wait="false" time="0.5" />)",
         "Withdraw #ICON:Actor##LINE[Alice]#END"},
        {R"(<Action type="actor-leave" fade="true" slide="true" dir="1" distance="30" wait="true" time="1"/>)",
         R"(<Action type="actor-leave" actor="" fade="true" slide="true" distance="30" dir="1" wait="true" time="1" />)",
         "Withdraw actor ..."},
    };
    for (const Case& c : cases) {
        auto action = Make(c.in);
        // Stops at a failed read, since the next lines dereference the action.
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(WriteAction(*action), c.out) << c.in;
        EXPECT_EQ(action->GetSummary(), c.summary) << c.in;
        EXPECT_FALSE(action->IsAllowedOnScreens());
    }

    // New actions: centred on top of the default layer, a 0.5 s transition of 100 units that does not wait;
    // the dialogue writer's form with an actor waits.
    std::unique_ptr<tesAction> created(ActionRegistry::Get()->Create("actor-enter"));
    // The cast also proves that the registry creates the concrete class, whose public fields are
    // checked below.
    auto* enter = dynamic_cast<tesActActorEnter*>(created.get());
    ASSERT_NE(enter, nullptr);
    EXPECT_EQ(enter->m_location, tesActActorEnter::Center);
    EXPECT_TRUE(enter->m_top && enter->m_defaultLayer);
    EXPECT_EQ(enter->m_distance, 100.0f);
    EXPECT_EQ(enter->GetTime(), 0.5f);
    EXPECT_EQ(enter->GetWaitKind(), 0);
    EXPECT_EQ(enter->GetDisplayName(), "Enter actor");
    EXPECT_EQ(tesActActorEnter("Alice").GetWaitKind(), 1);
    // The matching constructor of the withdrawal keeps the default and does not wait.
    EXPECT_EQ(tesActActorLeave("Alice").GetWaitKind(), 0);
    std::unique_ptr<tesAction> leave(ActionRegistry::Get()->Create("actor-leave"));
    ASSERT_NE(dynamic_cast<tesActActorLeave*>(leave.get()), nullptr);
    EXPECT_EQ(leave->GetDescription(), "Withdraw an actor from the scene");
}

TEST_F(ActorStage, StandsAtTheStagePositionsOfTheCanvas)
{
    struct Case
    {
        // Values 1, 2 and 3 are the left, centre and right places, and 4 is the custom position.
        int location;
        const char* look; // attributes of the appearance
        Vector2 expected;
    };
    // The canvas is 800 x 600, the places are centred on x = 200, 400 and 600, and the figure's
    // lower edge meets the canvas's. A 200 x 400 image on the left thus gets 200 - 100 = 100 and
    // 600 - 400 = 200. A position refers to the pivot, so pivot 100,400 stands at 400,600. At
    // scale 2 the 50 units below the pivot become 100, giving y = 500. Location 0 and the unknown
    // 9 keep the appearance's own 7,9.
    const Case cases[] = {
        {1, R"(size="200,400")", {100, 200}},
        {2, R"(size="200,400")", {300, 200}},
        {3, R"(size="200,400")", {500, 200}},
        {2, R"(size="200,400" pivot="100,400")", {400, 600}},
        {1, R"(size="100,100" pivot="50,50" scale="2")", {200, 500}},
        {0, R"(size="200,400" position="7,9")", {7, 9}},
        {9, R"(size="200,400" position="7,9")", {7, 9}},
        {4, R"(size="200,400" position="7,9")", {12.5f, -3}},
    };
    for (const Case& c : cases) {
        hcXML cast;
        ASSERT_TRUE(cast.Parse(std::string(R"(<Cast><Member id="X" name="X"><Image name="x" )") + c.look + "/></Member></Cast>"));
        Cast().Load(&cast);
        // The custom position is present in all cases, which shows that locations other than 4
        // ignore it.
        auto enter = Make(R"(<Action type="actor-enter" actor="X" custom="12.5,-3" location=")" + std::to_string(c.location) + "\"/>");
        enter->Execute();
        hcObject* actor = Actor("X");
        ASSERT_NE(actor, nullptr) << c.location << " " << c.look;
        // Exact comparison works because these small whole and half numbers have exact float
        // forms. Unlike the summary, the placement keeps the .5 of 12.5.
        EXPECT_EQ(actor->GetPosition().x, c.expected.x) << c.location << " " << c.look;
        EXPECT_EQ(actor->GetPosition().y, c.expected.y) << c.location << " " << c.look;
        EXPECT_TRUE(enter->IsDone()) << "no transition, no wait";
        // The actor has to leave before the next case, because entering an actor who is already on
        // stage changes nothing and the old position would remain.
        Make(R"(<Action type="actor-leave" actor="X"/>)")->Execute();
        EXPECT_EQ(Cast().FindActorOnStage("X"), nullptr);
    }
}

TEST_F(ActorStage, GoesOnTheNamedLayerOnceWithItsMirrorAndState)
{
    struct Case
    {
        const char* attributes;
        const char* layer;
        std::vector<std::string> objects;
    };
    // With top the actor goes to the end of the layer's list, and without it to the front.
    const Case cases[] = {
        {R"(layer="A" top="true")", "A", {"a1", "Actor: Bob"}},
        {R"(layer="A" top="false")", "A", {"Actor: Bob", "a1"}},
        // No layer, or one the scene lacks: the scene's own placement, its target layer.
        {"", "B", {"b1", "b2", "Actor: Bob"}},
        {R"(layer="Gone")", "B", {"b1", "b2", "Actor: Bob"}},
    };
    for (const Case& c : cases) {
        auto enter = Make(std::string(R"(<Action type="actor-enter" actor="Bob" )") + c.attributes + "/>");
        enter->Execute();
        EXPECT_EQ(Layer(c.layer), c.objects) << c.attributes;
        Make(R"(<Action type="actor-leave" actor="Bob"/>)")->Execute();
        // Layer A is back to its own object after all four cases, whether or not the actor had
        // entered there.
        EXPECT_EQ(Layer("A"), std::vector<std::string>{"a1"});
    }

    // State and mirror apply; entering again changes nothing.
    auto enter = Make(R"(<Action type="actor-enter" actor="Bob" state="angry" mirror="true"/>)");
    enter->Execute();
    auto* set = hcStateObject::FromObject(Actor("Bob"));
    ASSERT_NE(set, nullptr);
    // The cast starts Bob in "calm", so "angry" can only come from the action.
    EXPECT_EQ(set->GetCurrentState(), "angry");
    auto mirrored = Make(R"(<Action type="actor-enter" actor="Alice" mirror="true"/>)");
    mirrored->Execute();
    // Checked with ASSERT because the static_cast on the next line is valid for this kind alone.
    ASSERT_TRUE(Actor("Alice")->IsKindOf("Flipable"));
    EXPECT_TRUE(static_cast<hcFlipable*>(Actor("Alice"))->IsMirrored());
    tesObject* first = Cast().FindActorOnStage("Alice");
    mirrored->Execute();
    // The same wrapper pointer shows that the second entry did not replace the object, and the
    // layer list below shows that it added none.
    EXPECT_EQ(Cast().FindActorOnStage("Alice"), first);
    EXPECT_EQ(Layer("B"), (std::vector<std::string>{"b1", "b2", "Actor: Bob", "Actor: Alice"}));

    // Unknown ids and members without an appearance change nothing.
    for (const char* id : {"Nobody", "Stranger", ""}) {
        auto nothing = Make(std::string(R"(<Action type="actor-enter" actor=")") + id + "\"/>");
        nothing->Execute();
        EXPECT_TRUE(nothing->IsDone());
        // Four are b1, b2, Bob and Alice from the steps above.
        EXPECT_EQ(Layer("B").size(), 4u) << id;
        EXPECT_EQ(Cast().FindActorOnStage(id), nullptr) << id;
    }
}

TEST_F(ActorStage, FadesAndSlidesInPlayAndHoldsTheStoryForItsTime)
{
    // Three actions play in turn: an entrance of 1 s, a withdrawal of 0.5 s, and a withdrawal of
    // 0.25 s for an actor who has gone by then. Frame moves the scene tree before the runner, so
    // the values read after a frame belong to exactly the time passed so far.
    ASSERT_TRUE(stage.Run(R"(<Action type="actor-enter" actor="Alice" location="2" fade="true" slide="true" dir="1" distance="100" wait="true" time="1"/>)"
                          R"(<Action type="actor-leave" actor="Alice" fade="true" slide="true" dir="2" distance="40" wait="true" time="0.5"/>)"
                          R"(<Action type="actor-leave" actor="Alice" wait="true" time="0.25"/>)"));
    // A frame of no length starts the first action and leaves its transition at the beginning.
    stage.Frame(0);
    hcObject* alice = Actor("Alice");
    ASSERT_NE(alice, nullptr);
    EXPECT_EQ(alice->GetPosition().x, 400) << "starts 100 to the right of the centre";
    EXPECT_EQ(alice->GetColor().a, 0);
    stage.Frame(0.5f);
    // The sine curve gives (1 - cos(90 degrees)) / 2 = 0.5 at half time, so 50 of the 100 units
    // are covered and x is 400 - 50.
    EXPECT_NEAR(alice->GetPosition().x, 350, 1e-3) << "sine easing: half way at half time";
    EXPECT_NEAR(alice->GetColor().a, 0.5f, 1e-4);
    EXPECT_EQ(stage.Current()->GetTypeName(), "actor-enter");
    stage.Frame(0.5f);
    // The end values are compared exactly: the transition has to land on its target, not merely
    // near it.
    EXPECT_EQ(alice->GetPosition().x, 300);
    EXPECT_EQ(alice->GetColor().a, 1);

    // The withdrawal runs: the wrapper and the stage entry are gone at once, the object fades and slides
    // up for half a second and then leaves the tree.
    stage.Frame(0);
    // The frame of no length just before this let the runner go on to the next action without
    // using up any of its transition.
    ASSERT_EQ(stage.Current()->GetTypeName(), "actor-leave");
    EXPECT_EQ(Cast().FindActorOnStage("Alice"), nullptr);
    EXPECT_EQ(Layer("B"), (std::vector<std::string>{"b1", "b2"}));
    // From here the kept pointer is the one way to reach the object, since Actor no longer finds
    // it.
    EXPECT_TRUE(InTree(alice));
    stage.Frame(0.25f);
    EXPECT_TRUE(InTree(alice));
    EXPECT_NEAR(alice->GetColor().a, 0.5f, 1e-4);
    // Direction 2 moves up, which lowers y. Half of the 40 units are covered after 0.25 of 0.5 s,
    // so 200 becomes 180.
    EXPECT_NEAR(alice->GetPosition().y, 200 - 20, 1e-3);
    stage.Frame(0.25f);
    stage.Frame(0);
    // The pointer may no longer refer to a live object, so it is used for the address comparison
    // and nothing else.
    EXPECT_FALSE(InTree(alice));
    // A waiting withdrawal of an actor who is not there still holds the story for its time.
    EXPECT_FALSE(stage.Finished());
    // 0.2 s falls short of the 0.25 s wait, and the 0.1 s that follows passes it.
    stage.Frame(0.2f);
    EXPECT_FALSE(stage.Finished());
    stage.Frame(0.1f);
    EXPECT_TRUE(stage.Finished());
}

TEST_F(ActorStage, ARestoredEnterGoesOnWaitingAndARestoredWithdrawalIsOver)
{
    auto enter = Make(R"(<Action type="actor-enter" actor="Alice" wait="true" time="1"/>)");
    auto leave = Make(R"(<Action type="actor-leave" actor="Alice" wait="true" time="1"/>)");
    // Skip takes the place of Execute here, so neither action touches the stage.
    enter->Skip();
    leave->Skip();
    // The entrance keeps its full 1 s wait after Skip, while the withdrawal counts as finished
    // despite having the same wait.
    EXPECT_FALSE(enter->IsDone());
    EXPECT_TRUE(leave->IsDone());
    // One update of the whole wait time is enough to finish it.
    enter->Update(1);
    EXPECT_TRUE(enter->IsDone());
    EXPECT_EQ(Cast().FindActorOnStage("Alice"), nullptr) << "nothing entered again";
}

TEST_F(ActorStage, PreviewPutsTheActorOnAndTakesOnlyItsOwnBack)
{
    const std::vector<std::string> before = Layer("B");
    auto enter = Make(R"(<Action type="actor-enter" actor="Alice" layer="A" top="false" fade="true" time="1"/>)");
    // The argument true previews the action as the selected one, and false applies it as one that
    // comes before the selection.
    ASSERT_TRUE(enter->ApplyInstantly(true));
    ASSERT_NE(Actor("Alice"), nullptr);
    EXPECT_EQ(Actor("Alice")->GetColor().a, 1) << "no transition in the preview";
    EXPECT_EQ(Layer("A"), (std::vector<std::string>{"Actor: Alice", "a1"}));
    // The undo removes the wrapper from the layer as well as the stage entry, so both are checked.
    enter->UndoPreview();
    EXPECT_EQ(Cast().FindActorOnStage("Alice"), nullptr);
    EXPECT_EQ(Layer("A"), std::vector<std::string>{"a1"});
    EXPECT_EQ(Layer("B"), before);

    // An actor an earlier action put on the stage stays when this preview is taken back.
    auto earlier = Make(R"(<Action type="actor-enter" actor="Alice"/>)");
    earlier->ApplyInstantly(false);
    tesObject* staged = Cast().FindActorOnStage("Alice");
    // Alice is on stage already, so this preview puts nobody on and its undo must have nothing to
    // take off. Comparing the wrapper pointer proves that she was not removed and entered again.
    ASSERT_TRUE(enter->ApplyInstantly(true));
    enter->UndoPreview();
    EXPECT_EQ(Cast().FindActorOnStage("Alice"), staged);

    // A withdrawal previewed as the selected action changes nothing; before a later one it takes the actor off.
    auto leave = Make(R"(<Action type="actor-leave" actor="Alice" fade="true"/>)");
    // True is returned although nothing changes, so the result does not tell whether the stage was
    // altered.
    EXPECT_TRUE(leave->ApplyInstantly(true));
    EXPECT_EQ(Cast().FindActorOnStage("Alice"), staged);
    EXPECT_TRUE(leave->ApplyInstantly(false));
    EXPECT_EQ(Cast().FindActorOnStage("Alice"), nullptr);
    EXPECT_EQ(Layer("B"), before);
    // The previews are taken back in the reverse of the order in which they were applied, and the
    // layer ends as it began.
    leave->UndoPreview();
    earlier->UndoPreview();
    EXPECT_EQ(Layer("B"), before);
}

TEST_F(ActorStage, RowsOfferLayersStatesAndTheActorsOnStage)
{
    auto created = Make(R"(<Action type="actor-enter" actor="Bob" layer="B" top="true"/>)");
    auto* enter = static_cast<tesActActorEnter*>(created.get());
    hcPropertySet set;
    enter->FillPropertySet(&set);
    // Rows are looked up by name because which ones exist depends on the action's settings. A
    // missing row gives null, which the checks below use as an answer.
    auto row = [&set](const std::string& name) -> hcProperty* {
        for (uint32_t i = 0; i < set.GetCount(); ++i)
            if (set.GetAt(i)->GetName() == name) return set.GetAt(i);
        return nullptr;
    };
    ASSERT_NE(row("Target layer"), nullptr);
    // Choice 0 is the default and each layer then takes two, top before bottom. B is the second
    // layer, so its top is 1 + 2 = 3.
    EXPECT_EQ(enter->m_layerChoice, 3) << "B on top";
    EXPECT_EQ(static_cast<hcPropEnum*>(row("Target layer"))->GetChoices(),
              (std::vector<std::string>{"(Default)", "A (Top)", "A (Bottom)", "B (Top)", "B (Bottom)"}));
    ASSERT_NE(row("Initial state"), nullptr);
    // The states are offered sorted, although the cast declares calm before angry.
    EXPECT_EQ(static_cast<hcPropStringEnum*>(row("Initial state"))->GetChoices(),
              (std::vector<std::string>{"(Default)", "angry", "calm"}));
    EXPECT_EQ(row("Position"), nullptr) << "only for a custom position";
    EXPECT_EQ(row("Time (sec)"), nullptr) << "only with a transition";

    // Choice 4 is layer B at the bottom; the preview follows.
    row("Target layer")->SetInt(4);
    EXPECT_EQ(enter->m_layer, "B");
    EXPECT_FALSE(enter->m_top);
    EXPECT_FALSE(enter->m_defaultLayer);
    // Execute was not called: changing the row alone put Bob on the stage, at the front of the
    // layer.
    EXPECT_EQ(Layer("B"), (std::vector<std::string>{"Actor: Bob", "b1", "b2"}));
    row("Initial state")->SetFromString("angry");
    EXPECT_EQ(enter->m_state, "angry");
    // The figure on stage takes the new state at once, so the preview also follows this row.
    EXPECT_EQ(hcStateObject::FromObject(Actor("Bob"))->GetCurrentState(), "angry");
    row("Target layer")->SetInt(0);
    EXPECT_TRUE(enter->m_defaultLayer);
    // Choosing the default clears the stored layer name too, so no stale name is left behind the
    // flag.
    EXPECT_EQ(enter->m_layer, "");

    // A layer the scene lacks reads as the default placement.
    auto lost = Make(R"(<Action type="actor-enter" actor="Bob" layer="Gone"/>)");
    hcPropertySet other;
    lost->FillPropertySet(&other);
    EXPECT_EQ(static_cast<tesActActorEnter*>(lost.get())->m_layerChoice, 0);

    // The withdrawal offers the actors on stage, or says that none has entered.
    for (bool onStage : {true, false}) {
        // Bob is on stage in the first pass through the preview the rows made above. Slide is on
        // because the Distance row is expected.
        auto leave = Make(R"(<Action type="actor-leave" actor="Bob" slide="true"/>)");
        hcPropertySet rows;
        leave->FillPropertySet(&rows);
        std::vector<std::string> choices;
        std::string hint;
        bool distance = false;
        for (uint32_t i = 0; i < rows.GetCount(); ++i) {
            hcProperty* p = rows.GetAt(i);
            if (p->GetName() == "Actor") choices = static_cast<hcPropStringEnum*>(p)->GetChoices();
            // The hint row is recognised by its type, as its name plays no part in the test.
            if (auto* message = dynamic_cast<tesPropMessage*>(p)) hint = message->GetText();
            // The flag is accumulated, so rows after Distance do not reset it.
            distance = distance || p->GetName() == "Distance";
        }
        EXPECT_TRUE(distance);
        EXPECT_EQ(choices, onStage ? std::vector<std::string>{"Bob"} : std::vector<std::string>{});
        EXPECT_EQ(hint, onStage ? "" : "No actor has entered the current scene yet");
        // Ends the first pass by taking Bob off, which is what gives the second pass a stage
        // without actors.
        enter->UndoPreview();
    }
}

namespace {

// The handlers do nothing but count. Count returns the created total for 0 and the destroyed total
// for any other value, so the test can read both through one function.
const char* const kCountingScript = R"(
uint created = 0;
uint destroyed = 0;
void Created(Object@ sender) { created++; }
void Destroyed(Object@ sender) { destroyed++; }
uint Count(uint which) { return which == 0 ? created : destroyed; }
)";

// Calls Count in the built module and returns its result. Any failure to bind, prepare or run
// gives 999, a number the expected counts of 0 or 1 cannot be confused with.
uint32_t ScriptCount(tesAngelScriptEngine& host, uint32_t which)
{
    std::unique_ptr<hcScriptContext> context(host.CreateContext());
    tesAngelScriptEvent function;
    function.SetDeclaration("uint Count(uint)");
    // The function has to be bound before the context can be prepared with it, and the argument
    // below is set after Prepare and before the run.
    if (!function.Bind() || context->Prepare(&function) < 0) return 999;
    context->SetArgDWord(0, which);
    return RunScriptContext(&function, context.get()) ? context->GetReturnDWord() : 999;
}

} // namespace

TEST_F(ActorStage, ScriptsHearTheEntranceOnceAndTheWithdrawalUnlessThePageTurnsThemOff)
{
    // The API comes before the build because the script's handlers take an Object handle, a type
    // the compiler must already know. The handlers are set after the build, when the functions
    // they name exist.
    InstallScriptApi();
    auto* host = new tesAngelScriptEngine();
    ASSERT_TRUE(hcScriptEngineHolder::Get()->SetEngine(host));
    auto* module = new hcScriptModule();
    module->SetName("actors");
    module->SetBody(kCountingScript);
    host->AddModule(module, true);
    ASSERT_TRUE(host->BuildAll());
    // Handlers are registered under "bob", the name the cast gives the object, not under the
    // member id "Bob".
    host->SetEventHandler(13, "bob", "void Created(Object@)");
    host->SetEventHandler(14, "bob", "void Destroyed(Object@)");

    auto enter = Make(R"(<Action type="actor-enter" actor="Bob"/>)");
    enter->Execute();
    enter->Execute();
    // Entering twice counts once, because the second call finds Bob on stage and creates nothing.
    EXPECT_EQ(ScriptCount(*host, 0), 1u) << "one object, one OnCreate";
    Make(R"(<Action type="actor-leave" actor="Bob"/>)")->Execute();
    EXPECT_EQ(ScriptCount(*host, 1), 1u);

    // Previews run no scripts; a page with scripts off runs none either.
    enter->ApplyInstantly(true);
    // Applying and undoing the preview creates and removes an object, yet neither counter may
    // move.
    enter->UndoPreview();
    tesStoryManager::Get()->GetCurrentPage()->SetScriptsDisabled(true);
    enter->Execute();
    Make(R"(<Action type="actor-leave" actor="Bob"/>)")->Execute();
    // Both totals are still 1 after a preview and a full entrance and withdrawal with scripts off.
    EXPECT_EQ(ScriptCount(*host, 0), 1u);
    EXPECT_EQ(ScriptCount(*host, 1), 1u);
    // Turning scripts off silences the handlers but not the actions, so Bob has left the stage as
    // usual.
    EXPECT_EQ(Cast().FindActorOnStage("Bob"), nullptr);
    // The engine sits in a shared holder, so it is removed here to keep its handlers out of later
    // tests. The host pointer must not be used after this.
    hcScriptEngineHolder::Destroy();
}

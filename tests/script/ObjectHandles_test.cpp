/*
 * Runs small scripts on object handles and compares three views of the same object: what the
 * script reads back, what the engine object holds and what the markup stores. Objects are made
 * from markup on one layer, either live, with an engine object, or with their markup alone. A test
 * builds its script, passes a handle to a script function and then asks other script functions for
 * the globals it filled. The later tests follow handles past the end of their object and check
 * destroying, persistence and events.
 */
#include "ScriptFixture.h"

#include "engine/core/hcXML.h"
#include "engine/input/hcInputManager.h"
#include "engine/scene/hcContainer.h"
#include "engine/script/ASVariant.h"
#include "engine/script/tesAngelScriptEngine.h"
#include "story/model/ASObject.h"
#include "story/model/tesGameMemoryManager.h"
#include "story/model/tesObject.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesSceneLayer.h"
#include "story/model/tesVariableTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

// Handles reach the objects of one layer, live or only through their stored markup.
struct ObjectHandles : ::testing::Test, ScriptFixture
{
    // Declared before the layer that points to it: members are destroyed in reverse order, so the
    // layer goes first.
    hcContainer container{nullptr, "layer"};
    tesSceneLayer layer{"layer"};

    ObjectHandles() { layer.SetContainer(&container); }

    // Loads the markup first, makes the engine object from it if asked, and then puts the object
    // on the layer. GetEngineObject is useful to a test only for objects added with live set.
    tesObject* Add(const std::string& markup, bool live)
    {
        hcXML xml;
        EXPECT_TRUE(xml.Parse(markup));
        auto* object = new tesObject();
        object->Load(&xml);
        if (live) object->InstantiateFromMarkup(true);
        layer.AddObject(object);
        return object;
    }

    // Runs "void Run(Object@)" of the built source on a new handle of the wrapper.
    bool Run(tesObject* object)
    {
        // Release gives back the reference that came with new. A handle the script has stored in a
        // global lives on through the script's own reference, which the tests of vanished objects
        // rely on.
        auto* handle = new ASObject(object);
        const bool ran = Call("void Run(Object@)", handle);
        handle->Release();
        return ran;
    }

    // The marker keeps a missing attribute apart from one that is stored but empty.
    static std::string Stored(const tesObject* object, const char* attribute)
    {
        std::string text;
        return object->GetMarkupString(attribute, text) ? text : "<absent>";
    }
};

TEST_F(ObjectHandles, IndexAndPositionReachTheLiveObjectAndItsVariables)
{
    tesObject* coin = Add(R"(<Image name="Coin" position="1,2"/>)", true);
    ASSERT_TRUE(Build(R"(
int total; string where;
void Run(Object@ obj) {
    obj["value"] = 5;
    total = obj["value"].AsInt();
    obj.position = Vector2(40, 30);
    where = obj.position.AsString();
    obj.position.x += 1;
}
int Total() { return total; }
string Where() { return where; }
)"));
    ASSERT_TRUE(Run(coin));
    EXPECT_EQ(CallUInt("int Total()"), 5u);
    EXPECT_EQ(CallText("string Where()"), "40,30");
    // The reference moves the live object at once, without touching the markup.
    EXPECT_EQ(coin->GetEngineObject()->GetPosition(), Vector2(41, 30));
    // Assigning the whole position wrote 40,30 to the object and its markup; the later += 1 on x
    // went through the reference and reached the object only, hence 41 there and 40 here.
    EXPECT_EQ(Stored(coin, "position"), "40,30");
    // Game memory holds the only reference once the script is done with it.
    ASVariant* value = tesProjectManager::Get()->GetGameMemory()->GetObjectVariable(
        tesObjectRef::FromUID(static_cast<uint32_t>(coin->GetUID())), "value", false);
    // Passing false and expecting a pointer means that the script's own write must have made the
    // variable.
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetRefCount(), 1);
}

TEST_F(ObjectHandles, AnErasedObjectVariableIsFreedAfterScriptsReadIt)
{
    tesObject* coin = Add(R"(<Image name="Coin"/>)", true);
    // The value goes 1, then 3 through the kept handle, which shares the stored variable, and then
    // 4 because the comparison sees that 3. A run starts by setting 1 again, so the second also
    // ends at 4.
    ASSERT_TRUE(Build(R"(
void Run(Object@ obj) {
    obj["v"] = 1;
    Variant@ kept = obj["v"];
    kept += 2;
    if (obj["v"] == 3) obj["v"] = obj["v"] + 1;
}
)"));
    ASSERT_TRUE(Run(coin));
    // The second run meets a variable that already exists, where the first had to make it.
    ASSERT_TRUE(Run(coin));
    const tesObjectRef key = tesObjectRef::FromUID(static_cast<uint32_t>(coin->GetUID()));
    tesGameMemoryManager* memory = tesProjectManager::Get()->GetGameMemory();
    ASVariant* variable = memory->GetObjectVariable(key, "v", false);
    ASSERT_NE(variable, nullptr);
    EXPECT_EQ(variable->GetText(), "4");
    // The flag lives in the watcher, not in the variable, so it can still be read after the
    // variable has been freed.
    struct Watch : hcObserver<ASVariant>
    {
        bool destroyed = false;
        void OnVariantDestroyed(ASVariant*) override { destroyed = true; }
    } watch;
    variable->AddObserver(&watch);
    memory->RemoveObjectVariable(key, std::string(), true);
    // Destruction, not mere removal, is checked: a reference left behind by a script would have
    // kept the variable alive.
    EXPECT_TRUE(watch.destroyed);
}

TEST_F(ObjectHandles, AMarkupBackedHandleReadsAndWritesTheStoredAttributes)
{
    tesObject* hero = Add(R"(<Image name="hero" pivot="3,4" blending="multiply"/>)", false);
    ASSERT_TRUE(Build(R"(
string seen;
void Note(const string &in text) { seen += text + ";"; }
void Run(Object@ obj) {
    obj.scale = 2;
    obj.name = "other";
    Note(obj.name + " " + obj.scale + " " + obj.type + " " + obj.IsOfType("Image") + " " + obj.IsOfType("Object"));
    Note(obj.red + " " + obj.GetColor().AsString());
    obj.green = 0.5;
    Note(obj.red + " " + obj.green);
    Note(obj.pivot.AsString() + " " + obj.size.AsString() + " " + obj.visible);
    Note("" + obj.blending);
    obj.blending = BlendingMode(3);
    Note("" + obj.blending);
    obj.Hide(0);
    obj.OnUpdate = "Tick";
}
void Again(Object@ obj) {
    Note(obj.pivot.AsString());
    obj.blending = BLEND_ADD;
    obj.Show(0);
}
string Seen() { return seen; }
)"));
    // Outside play and without an engine object, the writes below have the markup to go to.
    play.playing = false;
    // One handle serves both calls because the pivot it remembers belongs to the handle; the Run
    // helper would make a new one each time.
    auto* handle = new ASObject(hero);
    ASSERT_TRUE(Call("void Run(Object@)", handle));
    // Green went through the stored bytes: 0x7F.
    EXPECT_EQ(CallText("string Seen()"), "hero 2 Image true false;0 #FFFFFF;1 0.498039;3,4 0,0 false;1;1;");
    EXPECT_EQ(Stored(hero, "scale"), "2");
    // The new name is in the markup, although the script still read "hero" from the handle after
    // assigning it.
    EXPECT_EQ(Stored(hero, "name"), "other");
    // Without a stored colour red read as 0 while GetColor gave white. Writing green stored a
    // whole colour built on white, so red then read 1. Green 0.5 is 127.5 of 255, cut to 127 or
    // 7F, which reads back as 0.498039.
    EXPECT_EQ(Stored(hero, "color"), "#FF7FFF");
    // BlendingMode(3) changed nothing: the script read 1 before and after it, and the stored word
    // is the original one. BLEND_ADD in the second call does replace it.
    EXPECT_EQ(Stored(hero, "blending"), "multiply");
    EXPECT_EQ(Stored(hero, "visible"), "false");
    EXPECT_EQ(Stored(hero, "OnUpdate"), "Tick");
    // The wrapper knows the handler as well as the markup, so assigning the name took effect
    // without loading the object again.
    EXPECT_EQ(hero->GetEventKey(tesObject::OnUpdate), "Tick");

    // The handle's cache keeps the pivot read last once the attribute is gone.
    hero->GetMarkup().RemoveAttribute("pivot");
    ASSERT_TRUE(Call("void Again(Object@)", handle));
    handle->Release();
    const std::string seen = CallText("string Seen()");
    // The script's globals last from call to call, so the text still begins with the notes of the
    // first run; only its last four characters are new.
    EXPECT_EQ(seen.substr(seen.size() - 4), "3,4;");
    EXPECT_EQ(Stored(hero, "blending"), "add");
    EXPECT_EQ(Stored(hero, "visible"), "true");
}

TEST_F(ObjectHandles, ColourSettersLimitWhatTheyStore)
{
    // In the eight-digit form alpha comes first: 80 is 128 of 255, about 0.502, which the
    // tolerance below allows for.
    tesObject* live = Add(R"(<Image name="live" color="#80FFFFFF"/>)", true);
    tesObject* stored = Add(R"(<Image name="stored"/>)", false);
    ASSERT_TRUE(Build(R"(
void Run(Object@ obj) { obj.SetColor(1, 0, 0); }
void Bright(Object@ obj) { obj.SetColor(1.5, -1, 0.5, 2); obj.red = 3; }
)"));
    ASSERT_TRUE(Run(live));
    // The live object keeps its alpha; the markup gets an opaque colour.
    EXPECT_NEAR(live->GetEngineObject()->GetColor().a, 0.5f, 0.01f);
    // SetColor with three numbers replaces the stored eight-digit colour by a six-digit one, so
    // the alpha of 80 is no longer in the markup.
    EXPECT_EQ(Stored(live, "color"), "#FF0000");
    auto* handle = new ASObject(stored);
    ASSERT_TRUE(Call("void Bright(Object@)", handle));
    handle->Release();
    // 1.5 is limited to 1 (FF), -1 to 0 (00), and 0.5 becomes 7F; the alpha of 2 leaves no digits
    // of its own. Setting red to 3 afterwards gives FF again.
    EXPECT_EQ(Stored(stored, "color"), "#FF007F");
}

TEST_F(ObjectHandles, ARenameFromAScriptShowsInLookUpsByName)
{
    tesObject* hero = Add(R"(<Image name="hero"/>)", true);
    tesObject* other = Add(R"(<Image name="villain"/>)", true);
    ASSERT_TRUE(Build(R"(void Run(Object@ obj) { obj.name = "Villain"; })"));
    // Repeated look-ups are served by the layer's index of names.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(layer.FindObject("villain"), other);
    ASSERT_TRUE(Run(hero));
    // Both objects now answer to "villain", as case does not count in the look-up, and hero, which
    // was added first, is the one returned. An index left over from before the rename would still
    // give the other.
    EXPECT_EQ(layer.FindObject("villain"), hero);
    EXPECT_EQ(layer.FindObject("villain"), hero);
    // The old name must be gone from the index too, not just the new one added.
    EXPECT_EQ(layer.FindObject("hero"), nullptr);
}

// Numbers go into markup as "%g" writes them in the C locale, so stored projects and saved games read the same.
std::string PrintfG(std::initializer_list<float> values)
{
    // Builds the expected text with the C library itself, so the tests compare against real "%g"
    // output instead of hand-written digits. Values are joined by commas, as in the stored
    // vectors.
    std::string text;
    for (float value : values) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
        text += (text.empty() ? "" : ",") + std::string(buffer);
    }
    return text;
}

TEST_F(ObjectHandles, SettersWriteNumbersAsPrintfDoes)
{
    tesObject* live = Add(R"(<Image name="live"/>)", true);
    ASSERT_TRUE(Build(R"(
void Run(Object@ obj) {
    obj.position = Vector2(0.1, 1234567);
    obj.size = Vector2(-0.000012345, 999999.5);
    obj.scale = -0.0;
    obj.rotation = 3.14159274;
}
)"));
    ASSERT_TRUE(Run(live));
    // "%g" keeps six significant digits, so 1234567 is stored as 1.23457e+06. In the size below,
    // 999999.5 rounds up to 1e+06, a spot where the number of digits and the notation change
    // together.
    EXPECT_EQ(Stored(live, "position"), PrintfG({0.1f, 1234567.0f}));
    EXPECT_EQ(Stored(live, "size"), PrintfG({-0.000012345f, 999999.5f}));
    // Negative zero keeps its sign in "%g", so a shortcut that prints zero as "0" would fail here.
    EXPECT_EQ(Stored(live, "scale"), "-0");
    EXPECT_EQ(Stored(live, "rotation"), "3.14159");

    // Every kind of float: whole, fractional, tiny, huge, subnormal, infinite, not a number.
    const float special[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 100000.0f, 999999.0f, 1000000.0f, 1e-4f, 9.99999e-5f,
                             123456.5f, 0.000123457f, 3.4028235e38f, 1.17549435e-38f, 1e-45f,
                             std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN()};
    for (float value : special) EXPECT_EQ(FloatToString(value), PrintfG({value})) << value;
    // A fixed seed gives the same draws in each run, so a mismatch can be reproduced.
    std::mt19937 random(7);
    int mismatches = 0;
    for (int i = 0; i < 200000; ++i) {
        // One draw makes both numbers. Read as the bits of a float it can be of any size or kind,
        // NaN and infinity included; its remainder by 400000 gives a coordinate from -2000 to
        // 1999.99.
        const uint32_t bits = random();
        float a = 0;
        // Copying the bytes reads the bits as a float without breaking the language's aliasing
        // rules.
        std::memcpy(&a, &bits, sizeof a);
        // Half of the draws in the range coordinates live in, on a grid of hundredths.
        const float b = static_cast<float>(static_cast<int32_t>(bits % 400000) - 200000) / 100.0f;
        // Counting stops the output, not the test: the first four mismatches are printed, and one
        // of them is enough to fail.
        if (Vector2ToString(Vector2(a, b)) != PrintfG({a, b}) && ++mismatches < 5)
            ADD_FAILURE() << Vector2ToString(Vector2(a, b)) << " != " << PrintfG({a, b});
    }
    EXPECT_EQ(Vector4ToString(Vector4(1.5f, -2, 1e7f, 0.25f)), PrintfG({1.5f, -2, 1e7f, 0.25f}));
}

TEST_F(ObjectHandles, ChildrenAndParentsAreNewHandlesWithoutWrapper)
{
    // Two children share the name "a" and differ in x, so the look-up by name shows which one it
    // takes.
    tesObject* box = Add(R"(<Group name="box"><Image name="a" position="1,0"/><Image name="b"/><Image name="a" position="3,0"/></Group>)", true);
    ASSERT_TRUE(Build(R"(
string seen;
void Run(Object@ obj) {
    seen = obj.GetChildCount() + " " + (obj.GetChild(3) is null) + " " + (obj.GetChild("c") is null);
    seen += " " + obj.GetChild("a").position.x + " " + obj.GetChild(1).name;
    seen += " " + (obj.GetChild(0) is obj.GetChild(0));
    Object@ root = obj.parent.parent;
    seen += " [" + obj.parent.name + "] [" + root.name + "] " + root.GetUID() + " " + (root.parent is null);
}
string Seen() { return seen; }
)"));
    // In order: three children; index 3, one past the end, and the unknown name "c" give null; "a"
    // is the first of the two, at x 1; child 1 is "b". Asking twice for child 0 gives two
    // different handles, so "is" says false. Above the box comes the layer, then a handle without
    // a name and with UID 0, and only the parent of that one is null.
    ASSERT_TRUE(Run(box));
    EXPECT_EQ(CallText("string Seen()"), "3 true true 1 b false [layer] [] 0 true");
}

TEST_F(ObjectHandles, AHandleWhoseObjectWentActsAsAnEmptyOne)
{
    tesObject* box = Add(R"(<Group name="box"><Image name="child"/></Group>)", true);
    tesObject* hero = Add(R"(<Image name="hero"/>)", true);
    // Read writes through the handle before it reads, so it shows both that writes to a vanished
    // object are harmless no-ops and that reads give empty values.
    ASSERT_TRUE(Build(R"(
Object@ child; Object@ kept;
void Run(Object@ obj) { @child = obj.GetChild(0); }
void Keep(Object@ obj) { @kept = obj; }
string Read(Object@ h) {
    h.position = Vector2(5, 5); h.visible = true; h.SetColor(1, 0, 0); h["x"] = 1; h.Hide(0);
    return "[" + h.name + "] " + h.GetUID() + " " + h.position.AsString() + " " + h.GetChildCount() + " " + h.AsString();
}
string Child() { return Read(child); }
string Kept() { return Read(kept); }
)"));
    ASSERT_TRUE(Run(box));
    hcObject* engineBox = box->GetEngineObject();
    // The child goes away in the engine while the script still holds a handle to it; no script
    // call is involved.
    engineBox->RemoveChild(engineBox->GetChild(0), true);
    EXPECT_EQ(CallText("string Child()"), "[] 0 0,0 0  <> (UID = 0)");

    // Leaving the page: the layer lets its engine objects go and their container deletes them.
    auto* handle = new ASObject(hero);
    ASSERT_TRUE(Call("void Keep(Object@)", handle));
    handle->Release();
    // The order matters: the layer drops its engine objects before the container deletes them, so
    // it is not left with pointers to deleted ones.
    layer.UnloadObjects();
    container.RemoveAllChildren(true);
    EXPECT_EQ(CallText("string Kept()"), "[] 0 0,0 0  <> (UID = 0)");
    // The wrapper and its markup are still there, yet Hide on the dead handle wrote nothing to
    // them.
    EXPECT_EQ(Stored(hero, "visible"), "<absent>");
}

TEST_F(ObjectHandles, TimedDestroyRunsOnDestroyOnceAndTakesTheWrapperOffItsLayer)
{
    tesObject* hero = Add(R"(<Image name="hero"/>)", true);
    tesObject* ghost = Add(R"(<Image name="ghost"/>)", false);
    ASSERT_TRUE(Build(R"(
int destroyed; Object@ kept;
void Gone(Object@ sender) { destroyed++; }
void Run(Object@ obj) { @kept = obj; obj.Destroy(0.5); obj.Destroy(0.5); }
void Later(Object@ obj) { obj.Destroy(-1); }
int Destroyed() { return destroyed; }
uint KeptUID() { return kept.GetUID(); }
)"));
    host->SetEventHandler(14, "hero", "void Gone(Object@)");
    host->SetEventHandler(14, "ghost", "void Gone(Object@)");
    // Binding comes after the handlers are registered, as it is what connects the object to them.
    hero->BindScripts();
    ghost->BindScripts();
    // The script calls Destroy twice, and the count of 1 below shows that the second call does not
    // run the handler again. The handler runs at once; the half second delays only the removal, so
    // both objects are still on the layer.
    ASSERT_TRUE(Run(hero));
    EXPECT_EQ(CallUInt("int Destroyed()"), 1u);
    EXPECT_EQ(layer.GetObjectCount(), 2u);
    // Leaving the page before the time is up does not run OnDestroy again.
    hero->FireOnDestroy();
    EXPECT_EQ(CallUInt("int Destroyed()"), 1u);

    // 0.6 passes the half second asked for. The checks follow a second update that adds no time,
    // so the removal has to be finished by then.
    container.Update(0.6f);
    container.Update(0.0f);
    EXPECT_EQ(layer.GetObjectCount(), 1u);
    EXPECT_EQ(layer.FindObject("hero"), nullptr);
    // The script still holds its handle, which now reads as empty.
    EXPECT_EQ(CallUInt("uint KeptUID()"), 0u);

    // Without an engine object only OnDestroy runs.
    auto* handle = new ASObject(ghost);
    ASSERT_TRUE(Call("void Later(Object@)", handle));
    handle->Release();
    EXPECT_EQ(CallUInt("int Destroyed()"), 2u);
    // The ghost itself stays: its handler ran and raised the count to 2, but it was not taken off
    // the layer.
    EXPECT_EQ(layer.GetObjectCount(), 1u);
}

TEST_F(ObjectHandles, DestroyAndPersistenceRefuseOutsidePlay)
{
    tesObject* hero = Add(R"(<Image name="hero"/>)", true);
    // A fixed UID makes the text of AsString predictable.
    hero->SetUID(42);
    ASSERT_TRUE(Build(R"(
string text;
void Run(Object@ obj) { obj.Destroy(); obj.Destroy(1); obj.SetPersistent(0); text = obj.AsString(); }
void Transient(Object@ obj) { obj.SetPersistent(0); }
string Said() { return text; }
)"));
    play.playing = false;
    // A refused call does not stop the script: the text is assigned after all three refusals and
    // is still filled in. Both forms of Destroy give the same warning.
    ASSERT_TRUE(Run(hero));
    EXPECT_EQ(CallText("string Said()"), "hero <Image> (UID = 42)");
    EXPECT_EQ(layer.GetObjectCount(), 1u);
    EXPECT_TRUE(hero->IsPersistent());
    const std::vector<std::string> expected = {
        "Scripts are only allowed to destroy objects during play", "Scripts are only allowed to destroy objects during play",
        "Scripts are only allowed to alter object persistence during play"};
    EXPECT_EQ(warnings, expected);

    // The same object and the same call succeed once play is on, so the refusal above came from
    // the state of play and not from the object.
    play.playing = true;
    auto* handle = new ASObject(hero);
    ASSERT_TRUE(Call("void Transient(Object@)", handle));
    handle->Release();
    EXPECT_FALSE(hero->IsPersistent());
}

TEST_F(ObjectHandles, AnAuthorsCoinScriptRunsThroughTheDialect)
{
    tesObject* coin = Add(R"(<Image name="Coin"/>)", true);
    ASSERT_TRUE(Build(R"(
event Coin.OnCreate {
    self["value"] = 5; $total = self["value"]; self.position = Vector2(40, 30); $where = self.position.AsString();
}
)"));
    // The event has to be bound before it is fired, or the script body would not run.
    coin->BindScripts();
    coin->FireOnCreate();
    tesGameMemoryManager* memory = tesProjectManager::Get()->GetGameMemory();
    ASSERT_NE(memory->GetVariable("total", false), nullptr);
    EXPECT_EQ(memory->GetVariable("total", false)->GetText(), "5");
    EXPECT_EQ(memory->GetVariable("where", false)->GetText(), "40,30");
    // The value went from the object variable through a script temporary into $total; a count of 1
    // shows that no reference stayed behind on the way.
    EXPECT_EQ(memory->GetVariable("total", false)->GetRefCount(), 1);
}

TEST_F(ObjectHandles, AnObjectDestroyedInItsOwnClickRunsOnDestroy)
{
    // The size gives the image an area to hit: the pointer at 10,20 lies inside 100 by 100 at the
    // default position.
    tesObject* coin = Add(R"(<Image name="Coin" texture="null" size="100,100"/>)", true);
    ASSERT_TRUE(Build(R"(
int destroyed; Object@ kept;
event Coin.OnMouseClick { @kept = self; self.Destroy(); }
event Coin.OnDestroy { destroyed++; }
int Destroyed() { return destroyed; }
uint KeptUID() { return kept.GetUID(); }
)"));
    coin->BindScripts();
    hcInputManager* input = hcInputManager::Get();
    // The pointer is placed first, because the press that follows carries no position of its own.
    input->DispatchEvent(hcInputManager::kMouseMove, 10, 20);
    input->DispatchEvent(hcInputManager::kLeftDown, 0, 0);
    // The click is handled inside the object's own Update, so Destroy is called while that method
    // is still running on the same object.
    coin->Update(0.1f);
    EXPECT_EQ(CallUInt("int Destroyed()"), 1u);
    // Destroy without a time takes the object off within that one update; the container is not
    // updated in between. From here the test asks the layer and the kept handle and leaves the
    // coin pointer alone.
    EXPECT_EQ(layer.GetObjectCount(), 0u);
    EXPECT_EQ(CallUInt("uint KeptUID()"), 0u);
}

} // namespace

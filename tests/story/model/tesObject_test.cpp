/*
 * Drives tesObject, which pairs an XML element with an optional engine object built from that
 * element. The tests parse a short element, load it into a wrapper and then compare the wrapper's
 * answers or its saved text, with or without an engine object attached. Built-in tags and text
 * kinds are registered before any test body runs, because instantiating looks up the tag. Wrapper
 * and engine object have separate lifetimes: a test gives the object to a container or owns it
 * itself, and the wrapper must cope when it goes away.
 */
#include "StoryTestSupport.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcProperty.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "engine/script/tesAngelScriptEngine.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcObjectModAlpha.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "engine/text/TextKinds.h"
#include "story/model/ASObject.h"
#include "story/model/tesObject.h"
#include "script/ScriptApi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The scope member is built before the constructor body and destroyed after the destructor body,
// so the tag registry is filled and torn down while the scope exists.
struct ObjectWrapper : ::testing::Test
{
    StoryScope scope;

    ObjectWrapper()
    {
        hcObjectTagRegistry::RegisterBuiltInTags();
        RegisterTextKinds();
    }
    ~ObjectWrapper() override { hcObjectTagRegistry::Destroy(); }

    // The document dies on return, so later reads of the markup rely on Load having kept what it
    // needs. The checks are EXPECT because gtest's fatal ASSERT cannot be used in a function that
    // returns a value.
    static std::unique_ptr<tesObject> FromMarkup(const std::string& text)
    {
        hcXML xml;
        EXPECT_TRUE(xml.Parse(text));
        auto object = std::make_unique<tesObject>();
        EXPECT_TRUE(object->Load(&xml));
        return object;
    }

    // The index of the first row with that label, or -1.
    static int FindTitle(const hcPropertySet& set, const std::string& label)
    {
        for (uint32_t i = 0; i < set.GetCount(); ++i)
            if (set.GetProperty(i)->GetName() == label) return static_cast<int>(i);
        return -1;
    }

    // The object is saved beneath a throwaway "Layer" root, and only the root's children are
    // returned. Expected strings therefore hold just the object's element, and an object that
    // writes nothing gives "".
    static std::string Saved(tesObject& object, bool withUID)
    {
        hcXML xml("Layer");
        EXPECT_TRUE(object.Save(&xml, withUID));
        return xml.ChildrenToString();
    }
};

} // namespace

TEST_F(ObjectWrapper, AWrapperWithoutEngineObjectAnswersFromItsMarkup)
{
    tesObject fresh;
    EXPECT_EQ(fresh.GetTypeName(), "Objects");
    EXPECT_FALSE(fresh.IsKindOf("Object"));
    EXPECT_EQ(fresh.GetEngineObject(), nullptr);

    auto object = FromMarkup(R"(<Image name="hero" position="3,4" size="10,20" uid="77"/>)");
    EXPECT_EQ(object->GetName(), "hero");
    EXPECT_EQ(object->GetTypeName(), "Image");
    EXPECT_EQ(object->GetUID(), 77);
    const std::string before = object->GetMarkup().ToString();
    // With no engine object there is no newer state to copy, so the update must leave the markup
    // text exactly as it was.
    object->UpdateMarkup(false);
    EXPECT_EQ(object->GetMarkup().ToString(), before);

    // No "scale" in the markup reads as scale 0, not 1.
    const tesObjectTransform transform = object->GetTransform();
    EXPECT_EQ(transform.position.x, 3);
    EXPECT_EQ(transform.size.y, 20);
    EXPECT_EQ(transform.scale, 0);

    std::string text;
    // The return value tells an absent attribute from a present one, which an empty string alone
    // could not.
    EXPECT_FALSE(object->GetMarkupString("missing", text));
    ASSERT_TRUE(object->GetMarkupString("name", text));
    EXPECT_EQ(text, "hero");
}

TEST_F(ObjectWrapper, SavesTheMarkupWithTheUidOnlyWhenAskedAndNothingWhenTransient)
{
    auto object = FromMarkup(R"(<Image name="a" uid="-5"/>)");
    EXPECT_EQ(Saved(*object, false).find("uid"), std::string::npos);
    EXPECT_NE(Saved(*object, true).find(R"(<Image name="a" uid="-5")"), std::string::npos);

    // Being transient outranks the request for the uid. Saved also expects Save to return true, so
    // writing nothing counts as success.
    object->SetPersistent(false);
    EXPECT_EQ(Saved(*object, true), "");
}

TEST_F(ObjectWrapper, UpdateMarkupWritesKeysInFileOrderAndOneConnectPerBinding)
{
    // The attributes and children are deliberately uneven: OnShow stands before OnCreate, binding
    // "b" has no Connect, and the Connect for "nope" has no binding.
    auto object = FromMarkup(R"(<Image name="a" OnShow="s" OnCreate="c">)"
                             R"(<Binding name="b" attribute="scale"/><Binding name="hp" attribute="rotation"/>)"
                             R"(<Connect socket="nope" var="x"/><Connect socket="hp" var="health" /></Image>)");
    hcObject* engine = object->InstantiateFromMarkup(true);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(object->GetEngineObject(), engine);
    EXPECT_EQ(object->GetEventKey(tesObject::OnShow), "s");
    // Two fits the Connect elements as well as the bindings, so the saved text below is what shows
    // which sockets survive.
    EXPECT_EQ(object->GetConnections().size(), 2u);

    object->UpdateMarkup(false);
    const std::string text = Saved(*object, false);
    const size_t create = text.find(R"(OnCreate="c")");
    const size_t show = text.find(R"(OnShow="s")");
    ASSERT_NE(create, std::string::npos);
    ASSERT_NE(show, std::string::npos);
    // OnCreate now comes first although the source had OnShow first: the update writes event keys
    // in its own order.
    EXPECT_LT(create, show);
    // The result follows the bindings: "b" gains a Connect with an empty variable, "hp" keeps
    // "health", and "nope" is dropped because nothing binds it.
    EXPECT_NE(text.find(R"(<Connect socket="b" var="" />)"), std::string::npos);
    EXPECT_NE(text.find(R"(<Connect socket="hp" var="health" />)"), std::string::npos);
    EXPECT_EQ(text.find("nope"), std::string::npos);
    EXPECT_LT(text.find(R"(socket="b")"), text.find(R"(socket="hp")"));
    // The object was never given to a container, so the test still owns it.
    delete engine;
}

TEST_F(ObjectWrapper, AnUnknownTagMakesNoEngineObjectAndKeepsTheMarkup)
{
    // Loading an unknown tag succeeds, as FromMarkup expects; only instantiating fails. The
    // unknown attribute must survive too, so that saving loses nothing.
    auto object = FromMarkup(R"(<Bogus name="q" odd="1" />)");
    EXPECT_EQ(object->InstantiateFromMarkup(true), nullptr);
    EXPECT_NE(Saved(*object, false).find(R"(<Bogus name="q" odd="1" />)"), std::string::npos) << Saved(*object, false);
}

TEST_F(ObjectWrapper, ReleasingAndDestroyingTheEngineObjectEmptiesTheHandle)
{
    auto object = FromMarkup(R"(<Image name="a"/>)");
    hcContainer layer(nullptr, "layer");
    layer.AddChild(object->InstantiateFromMarkup(true));
    object->SetEngineObject(object->GetEngineObject(), false);
    ASObject* handle = object->GetScriptHandle();
    ASSERT_NE(handle, nullptr);
    handle->AddRef(); // a script keeps the handle
    // The handle reports the id as unsigned, so the signed id is cast to match; -1 would compare
    // as 4294967295.
    EXPECT_EQ(handle->GetUID(), static_cast<uint32_t>(object->GetUID()));

    object->ReleaseEngineObject();
    // Releasing also takes the object out of its parent; otherwise the container would still list
    // it.
    EXPECT_EQ(layer.GetChildCount(), 0u);
    EXPECT_EQ(object->GetEngineObject(), nullptr);
    // The extra reference lets the handle outlive the engine object. It must then read as empty
    // with id 0 instead of reaching for the old object.
    EXPECT_TRUE(handle->IsEmpty());
    EXPECT_EQ(handle->GetUID(), 0u);
    // Balances the AddRef above and has to be the last use of the handle, which may be freed here.
    handle->Release();
}

TEST_F(ObjectWrapper, AnEngineObjectDeletedBehindTheWrapperIsForgotten)
{
    auto object = FromMarkup(R"(<Image name="a"/>)");
    auto layer = std::make_unique<hcContainer>(nullptr, "layer");
    layer->AddChild(object->InstantiateFromMarkup(true));
    object->SetEngineObject(object->GetEngineObject(), false);
    // As a destroy modifier does: the parent deletes the object.
    layer->RemoveChild(object->GetEngineObject(), true);
    // The test never tells the wrapper about the deletion, so the wrapper must have learned of it
    // from the object's own destruction.
    EXPECT_EQ(object->GetEngineObject(), nullptr);
    EXPECT_EQ(object->GetName(), "a");
    // These calls normally act on the engine object. Here they must get by without one, and the
    // name must still be in the saved markup.
    object->ShowHide(tesObject::ModeShow, 1.0f);
    object->Update(0.5f);
    object->UpdateMarkup(false);
    EXPECT_NE(Saved(*object, false).find(R"(name="a")"), std::string::npos);
}

TEST_F(ObjectWrapper, ShowAndHideWithoutScriptsFadeOrSwitchAtOnce)
{
    auto object = FromMarkup(R"(<Image name="a"/>)");
    std::unique_ptr<hcObject> engine(object->InstantiateFromMarkup(true));
    // Starting hidden and at a quarter opacity makes both effects of an instant show visible: the
    // flag flips and alpha jumps to 1.
    engine->SetOpacity(0.25f);
    engine->SetVisible(false);
    object->ShowHide(tesObject::ModeShow, 0);
    EXPECT_TRUE(engine->IsVisible());
    EXPECT_EQ(engine->GetColor().a, 1.0f);

    object->ShowHide(tesObject::ModeHide, 1.0f);
    ASSERT_NE(engine->FindModifier("alpha"), nullptr);
    // Three steps of 0.5 s make 1.5 s, past the end of the one-second fade. Alpha is then 0 while
    // the object still counts as visible, so a finished fade does not clear the flag.
    for (int i = 0; i < 3; ++i) engine->Update(0.5f);
    EXPECT_TRUE(engine->IsVisible());
    EXPECT_EQ(engine->GetColor().a, 0.0f);

    // A duration that is not a number counts as none.
    object->ShowHide(tesObject::ModeHide, std::nanf(""));
    EXPECT_FALSE(engine->IsVisible());
    // Detaches the wrapper before the unique_ptr deletes the object at the end of the scope.
    object->SetEngineObject(nullptr, false);
}

TEST_F(ObjectWrapper, ReloadingSwapsANewEngineObjectIntoTheOldPlace)
{
    auto object = FromMarkup(R"(<Image name="a" texture="null"/>)");
    hcContainer layer(nullptr, "layer");
    // Siblings on both sides show that the place is kept: a replacement appended at the end would
    // sit at index 2, not 1.
    layer.AddChild(new hcContainer(nullptr, "before"));
    layer.AddChild(object->InstantiateFromMarkup(true));
    layer.AddChild(new hcContainer(nullptr, "after"));

    hcXML saved;
    ASSERT_TRUE(saved.Parse(R"(<Image name="a" texture="null" position="7,8" uid="42"/>)"));
    ASSERT_TRUE(object->ReloadFromMarkup(&saved));
    EXPECT_EQ(object->GetUID(), 42);
    ASSERT_EQ(layer.GetChildCount(), 3u);
    EXPECT_EQ(layer.GetChild(1), object->GetEngineObject());
    EXPECT_EQ(object->GetEngineObject()->GetPosition().x, 7);

    // Without a parent to swap into, the wrapper lets the object go and reports it.
    std::unique_ptr<hcObject> loose(object->InstantiateFromMarkup(false));
    layer.RemoveChild(object->GetEngineObject(), true);
    object->SetEngineObject(loose.get(), false);
    // The unique_ptr still owns the object, so the failed reload may drop its pointer but must not
    // delete it.
    EXPECT_FALSE(object->ReloadFromMarkup(&saved));
    EXPECT_EQ(object->GetEngineObject(), nullptr);

    // Without an engine object it only reads the element.
    hcXML other;
    ASSERT_TRUE(other.Parse(R"(<Image name="b"/>)"));
    EXPECT_TRUE(object->ReloadFromMarkup(&other));
    EXPECT_EQ(object->GetName(), "b");
}

TEST_F(ObjectWrapper, TheInspectorListsEventsInItsOwnOrderAndTheBindings)
{
    auto object = FromMarkup(R"(<Image name="a" texture="null"><Binding name="hp" attribute="scale"/></Image>)");
    std::unique_ptr<hcObject> engine(object->InstantiateFromMarkup(true));
    // This part has to run before a script engine is installed, since the event rows depend on one
    // being there.
    hcPropertySet withoutScripts;
    object->FillPropertySet(&withoutScripts);
    EXPECT_EQ(FindTitle(withoutScripts, "Scripted events"), -1);

    InstallScriptApi();
    hcScriptEngineHolder::Get()->SetEngine(new tesAngelScriptEngine());
    hcPropertySet set;
    object->FillPropertySet(&set);
    const int events = FindTitle(set, "Scripted events");
    ASSERT_GE(events, 0);
    const std::vector<std::string> expected = {"OnUpdate",     "OnCreate",       "OnDestroy",    "OnShow",
                                               "OnHide",       "OnMouseClick",   "OnMouseRelease", "OnMouseEnter",
                                               "OnMouseMove",  "OnMouseLeave",   "OnMouseWheel"};
    // The event rows follow their title directly, so row i sits at events + 1 + i.
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(set.GetProperty(static_cast<uint32_t>(events + 1) + static_cast<uint32_t>(i))->GetName(), expected[i]);
    const int bindings = FindTitle(set, "Property bindings");
    // One title plus eleven events puts the next title 12 rows on: with events at 5, the rows are
    // 6 to 16 and the bindings title is 17.
    ASSERT_EQ(bindings, events + 12);
    EXPECT_EQ(set.GetProperty(static_cast<uint32_t>(bindings + 1))->GetName(), "hp");
    // The holder is global, so the script engine is removed here to keep it from reaching later
    // tests.
    hcScriptEngineHolder::Destroy();
    object->SetEngineObject(nullptr, false);
}

namespace {

// Attributes set "later" (the script setters' path) reach every reader of the markup, in the order the calls
// were made relative to immediate writes; a reload drops them with the old markup.
TEST_F(ObjectWrapper, DeferredMarkupWritesReachEveryReaderInCallOrder)
{
    auto object = FromMarkup("<Image name=\"a\" position=\"1,2\"/>");
    // A hundred writes to one attribute must collapse to the last, k = 99, which reads back as
    // "99,1".
    for (int k = 0; k < 100; ++k) object->SetMarkupAttributeLater("position", Vector2(float(k), 1));
    object->SetMarkupAttributeLater("scale", 2.5f);
    object->SetMarkupAttributeLater("texture", std::string("Deck"));
    Vector2 position;
    ASSERT_TRUE(object->GetMarkupVector2("position", position));
    EXPECT_EQ(position, Vector2(99, 1));
    // The whole text is compared: position keeps its original place and appears once, and the new
    // attributes follow in the order they were set.
    EXPECT_EQ(Saved(*object, false), "<Image name=\"a\" position=\"99,1\" scale=\"2.5\" texture=\"Deck\" />\n");

    // An immediate write after a deferred one wins, and a deferred one after it wins again.
    object->SetMarkupAttributeLater("texture", std::string("Old"));
    // The pending "Old" has to be applied or discarded by this write; if it stayed queued, the
    // next read would put it over "New".
    object->SetMarkupAttribute("texture", "New");
    std::string texture;
    ASSERT_TRUE(object->GetMarkupString("texture", texture));
    EXPECT_EQ(texture, "New");
    object->SetMarkupAttributeLater("texture", std::string("Last"));
    EXPECT_EQ(object->GetMarkup().GetString("texture"), "Last");

    // Loading other markup replaces everything, pending writes included.
    object->SetMarkupAttributeLater("scale", 7.0f);
    hcXML other;
    ASSERT_TRUE(other.Parse("<Text name=\"b\"/>"));
    ASSERT_TRUE(object->Load(&other));
    EXPECT_EQ(Saved(*object, false), "<Text name=\"b\" />\n");
}

} // namespace

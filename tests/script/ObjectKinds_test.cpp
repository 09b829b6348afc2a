#include "ScriptFixture.h"

#include "engine/core/hcXML.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcImage.h"
#include "engine/scene/hcImageMask.h"
#include "story/model/ASObject.h"
#include "story/model/tesObject.h"
#include "story/model/tesObjectFactory.h"
#include "story/model/tesSceneLayer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Handles of the object kinds on one layer, live or only through their stored markup.
struct ObjectKinds : ::testing::Test, ScriptFixture
{
    hcContainer container{nullptr, "layer"};
    tesSceneLayer layer{"layer"};

    ObjectKinds()
    {
        ObjectTypeRegistration();
        layer.SetContainer(&container);
    }

    tesObject* Add(const std::string& markup, bool live)
    {
        hcXML xml;
        EXPECT_TRUE(xml.Parse(markup));
        auto* object = new tesObject();
        object->Load(&xml);
        if (live) {
            EXPECT_NE(object->InstantiateFromMarkup(true), nullptr) << markup;
        }
        layer.AddObject(object);
        return object;
    }

    // Runs the named "string f(Object@)" of the built source on a new handle of the wrapper.
    std::string Run(const char* declaration, tesObject* object)
    {
        auto* handle = new ASObject(object);
        const bool ran = Call(declaration, handle);
        handle->Release();
        return ran ? CallText("string Seen()") : "<failed>";
    }

    static std::string Stored(const tesObject* object, const char* attribute)
    {
        std::string text;
        return object->GetMarkupString(attribute, text) ? text : "<absent>";
    }

    static constexpr const char* kSeen = "string seen; string Seen() { return seen; }\n";
};

TEST_F(ObjectKinds, CastsTestTheKindAndWarnWhenTheyFail)
{
    tesObject* coin = Add(R"(<Image name="Coin"/>)", true);
    tesObject* line = Add(R"(<Text name="Line"/>)", true);
    // Without a font asset the text stops loading before it reads its name.
    line->GetEngineObject()->SetName("Line");
    tesObject* stored = Add(R"(<CanvasSet name="faces"/>)", false);
    tesObject* set = Add(R"(<Set name="mood" state="calm"><State name="calm"/><State name="smile"/></Set>)", true);
    ASSERT_TRUE(Build(std::string(kSeen) + R"(
uint Id(Object@ o) { return o.GetUID(); }
string ToImage(Object@ o) { Image@ i = cast<Image>(o); seen = (i is null) ? "null" : ("" + (i.GetUID() == o.GetUID()) + " " + Id(i)); return seen; }
string ToSet(Object@ o) { Set@ s = cast<Set>(o); seen = (s is null) ? "null" : ("" + s.GetStateCount()); return seen; }
string ToVideo(Object@ o) { Image@ i = cast<Image>(o); Video@ v = cast<Video>(i); seen = (v is null) ? "null" : "video"; return seen; }
)"));
    EXPECT_EQ(Run("string ToImage(Object@)", coin), "true " + std::to_string(static_cast<uint32_t>(coin->GetUID())));
    EXPECT_EQ(Run("string ToImage(Object@)", line), "null");
    EXPECT_EQ(Run("string ToImage(Object@)", stored), "null");
    EXPECT_EQ(Run("string ToSet(Object@)", set), "2");
    EXPECT_EQ(Run("string ToSet(Object@)", stored), "null");
    EXPECT_EQ(Run("string ToVideo(Object@)", coin), "null");
    const std::vector<std::string> expected = {
        "Script: Casting error: Line (Text) can not be converted into an Image object",
        "Script: Casting error: faces (CanvasSet) can not be converted into an Image object",
        "Script: Casting error: faces (CanvasSet) can not be converted into StateObject",
        "Script: Casting error: Coin (Image) can not be converted into a Video object",
    };
    EXPECT_EQ(warnings, expected);
}

TEST_F(ObjectKinds, SlidersClampLiveValuesAndStoreWhatTheScriptGave)
{
    tesObject* live = Add(R"(<Slider name="volume" from="0" to="10"/>)", true);
    tesObject* stored = Add(R"(<Slider name="stored"/>)", false);
    ASSERT_TRUE(Build(std::string(kSeen) + R"(
string Run(Object@ o) {
    Slider@ s = cast<Slider>(o);
    seen = s.range.AsString();
    s.value = 15;
    seen += " " + s.value;
    s.range = Vector2(10, 0);
    seen += " " + s.range.AsString();
    return seen;
}
)"));
    EXPECT_EQ(Run("string Run(Object@)", live), "0,10 10 0,10");
    EXPECT_EQ(Stored(live, "value"), "15");
    EXPECT_EQ(Stored(live, "from"), "10");
    EXPECT_EQ(Stored(live, "to"), "0");
    EXPECT_EQ(Run("string Run(Object@)", stored), "0,1 15 10,0");
}

TEST_F(ObjectKinds, SetsTextsButtonsAndScrollCanvases)
{
    tesObject* set = Add(R"(<Set name="mood" state="calm"><State name="calm"/><State name="smile"/></Set>)", true);
    tesObject* text = Add(R"(<Text name="line"/>)", true);
    tesObject* storedText = Add(R"(<Text name="later" text="hi"/>)", false);
    tesObject* button = Add(R"(<Button name="ok"/>)", false);
    tesObject* canvas = Add(R"(<ScrollCanvas name="list"/>)", false);
    ASSERT_TRUE(Build(std::string(kSeen) + R"(
string States(Object@ o) {
    Set@ s = cast<Set>(o);
    array<string> names(5);
    s.EnumerateStates(names);
    s.ChangeState("smile");
    seen = names.length() + " " + names[1] + " " + s.HasState("angry") + " " + s.HasState("smile");
    return seen;
}
string Texts(Object@ o) {
    Text@ t = cast<Text>(o);
    bool font = t.SetFont("Nope");
    t.SetText("said");
    seen = font + " " + t.GetText() + " " + t.GetFont();
    return seen;
}
string Buttons(Object@ o) {
    Button@ b = cast<Button>(o);
    seen = "" + b.enabled;
    b.enabled = true;
    b.SetCaption("Go");
    seen += " " + b.enabled;
    return seen;
}
string Canvases(Object@ o) {
    ScrollCanvas@ c = cast<ScrollCanvas>(o);
    seen = "" + c.relative;
    c.Scroll(5, 6);
    c.ScrollX(7);
    seen += " " + c.GetScrollPosition().AsString() + " " + c.GetScrollRange().AsString();
    return seen;
}
)"));
    EXPECT_EQ(Run("string States(Object@)", set), "2 smile false true");
    EXPECT_EQ(Run("string Texts(Object@)", text), "false said null");
    EXPECT_EQ(Stored(text, "text"), "said");
    EXPECT_EQ(Stored(text, "font"), "<absent>");
    EXPECT_EQ(Run("string Texts(Object@)", storedText), "true said Nope");
    EXPECT_EQ(Stored(storedText, "font"), "Nope");
    EXPECT_EQ(Run("string Buttons(Object@)", button), "false true");
    EXPECT_EQ(Stored(button, "caption"), "Go");
    EXPECT_EQ(Run("string Canvases(Object@)", canvas), "true 7,6 0,0");
    EXPECT_EQ(Stored(canvas, "scroll-position"), "7,6");
}

TEST_F(ObjectKinds, ImagesWorkLiveOrOnTheirMarkup)
{
    tesObject* live = Add(R"(<Image name="live"/>)", true);
    tesObject* stored = Add(R"(<Image name="stored" size="64,32"/>)", false);
    tesObject* video = Add(R"(<Video name="clip"/>)", false);
    ASSERT_TRUE(Build(std::string(kSeen) + R"(
string Run(Object@ o) {
    Image@ i = cast<Image>(o);
    seen = i.GetTexture() + " " + i.GetClipping().AsString() + " " + i.GetTiling().AsString() + " " + i.HasMask();
    bool found = i.SetTexture("nothing");
    bool shape = i.SetShape("null");
    i.flip = true;
    i.SetTiling(2, 1);
    i.ChangeAnimation("walk");
    seen += " " + found + " " + shape + " " + i.GetTexture() + " " + i.GetShape() + " " + i.flip + " " + i.GetTiling().AsString();
    return seen;
}
string Channel(Object@ o) { Video@ v = cast<Video>(o); v.channel = 7; seen = "" + v.channel; return seen; }
)"));
    EXPECT_EQ(Run("string Run(Object@)", stored), "null 0,0,64,32 1,1 false true true nothing null true 2,1");
    EXPECT_EQ(Stored(stored, "sequence"), "walk");
    EXPECT_EQ(Stored(stored, "texture"), "nothing");
    const std::string seen = Run("string Run(Object@)", live);
    EXPECT_EQ(seen.substr(seen.find(" false")), " false false true null null true 2,1") << seen;
    EXPECT_EQ(Stored(live, "texture"), "nothing");
    EXPECT_EQ(Run("string Channel(Object@)", video), "2");
    EXPECT_EQ(Stored(video, "channel"), "2");
}

TEST_F(ObjectKinds, AMaskHandleKeptPastItsImageReadsTheDefaults)
{
    tesObject* live = Add(R"(<Image name="live"/>)", true);
    ASSERT_TRUE(Build(std::string(kSeen) + R"(
Mask@ kept;
string Run(Object@ o) {
    @kept = cast<Image>(o).GetMask();
    kept.SetRect(10, 20, 30, 40);
    kept.mirror = true;
    seen = kept.GetRect().AsString() + " " + kept.mirror;
    kept.SetRect(Vector4(1e30, 0, 1e30, 1));
    return seen;
}
string Later() { kept.SetRect(1, 2, 3, 4); kept.SetTexture("none"); return kept.GetRect().AsString() + " " + kept.mirror + " [" + kept.GetTexture() + "]"; }
)"));
    EXPECT_EQ(Run("string Run(Object@)", live), "10,20,30,40 true");
    const hcRect rect = static_cast<hcImage*>(live->GetEngineObject())->GetMask().GetPixelRect();
    EXPECT_EQ(rect.right, INT32_MAX);
    layer.UnloadObjects();
    container.RemoveAllChildren(true);
    EXPECT_EQ(CallText("string Later()"), "0,0,0,0 false []");
}

} // namespace

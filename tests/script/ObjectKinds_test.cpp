/*
 * Checks, through small AngelScript functions, how script handles treat scene objects that have a
 * live engine object and ones that exist as markup alone. A test adds objects with Add, builds one
 * source with Build, and sends a handle through Run, whose script leaves its answer in the global
 * seen. That answer is compared as text, while Stored shows what reached the markup. A second
 * Build would replace the module together with its globals, so a test keeps all its script
 * functions in one source.
 */
#include "ScriptFixture.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcResourceKinds.h"
#include "engine/assets/hcTexture.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcImage.h"
#include "engine/scene/hcImageMask.h"
#include "story/model/ASObject.h"
#include "story/model/tesObject.h"
#include "story/model/tesObjectFactory.h"
#include "story/model/tesSceneLayer.h"
#include "support/HeadlessDevice.h"
#include "support/SolidTextures.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

// Handles of the object kinds on one layer, live or only through their stored markup.
struct ObjectKinds : ::testing::Test, ScriptFixture
{
    // Declared before the layer, which is given its address: members die in reverse order, so the
    // container outlives the layer. Both are gone before the ScriptFixture base tears down the
    // script host.
    hcContainer container{nullptr, "layer"};
    tesSceneLayer layer{"layer"};

    ObjectKinds()
    {
        ObjectTypeRegistration();
        layer.SetContainer(&container);
    }

    // With live set, the engine object is created from the markup before the object joins the
    // layer; otherwise GetEngineObject has nothing from here and handles work on the attributes.
    // The parsed XML dies on return, yet Stored can still read the attributes afterwards.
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
        // Call passes the handle as an argument, for which the library takes its own reference, so
        // the reference made here is given back right after the call.
        auto* handle = new ASObject(object);
        const bool ran = Call(declaration, handle);
        handle->Release();
        // The answer comes from a second call, because Call reports only whether the function
        // finished. Its own string result is dropped, and Seen returns the copy left in the
        // global.
        return ran ? CallText("string Seen()") : "<failed>";
    }

    // The marker keeps a missing attribute apart from one that is present but empty.
    static std::string Stored(const tesObject* object, const char* attribute)
    {
        std::string text;
        return object->GetMarkupString(attribute, text) ? text : "<absent>";
    }

    // Goes in front of each source, since Run depends on Seen. The closing newline separates it
    // from the script text that follows.
    static constexpr const char* kSeen = "string seen; string Seen() { return seen; }\n";
};

TEST_F(ObjectKinds, CastsTestTheKindAndWarnWhenTheyFail)
{
    tesObject* coin = Add(R"(<Image name="Coin"/>)", true);
    tesObject* line = Add(R"(<Text name="Line"/>)", true);
    // Without a font asset the text stops loading before it reads its name.
    line->GetEngineObject()->SetName("Line");
    // Not live, so its casts have to be decided without an engine object.
    tesObject* stored = Add(R"(<CanvasSet name="faces"/>)", false);
    tesObject* set = Add(R"(<Set name="mood" state="calm"><State name="calm"/><State name="smile"/></Set>)", true);
    ASSERT_TRUE(Build(std::string(kSeen) + R"(
uint Id(Object@ o) { return o.GetUID(); }
string ToImage(Object@ o) { Image@ i = cast<Image>(o); seen = (i is null) ? "null" : ("" + (i.GetUID() == o.GetUID()) + " " + Id(i)); return seen; }
string ToSet(Object@ o) { Set@ s = cast<Set>(o); seen = (s is null) ? "null" : ("" + s.GetStateCount()); return seen; }
string ToVideo(Object@ o) { Image@ i = cast<Image>(o); Video@ v = cast<Video>(i); seen = (v is null) ? "null" : "video"; return seen; }
)"));
    // The cast handle has to reach the same object: the script compares both UIDs, then passes the
    // Image handle to a function taking Object, which shows that the conversion back needs no
    // cast.
    EXPECT_EQ(Run("string ToImage(Object@)", coin), "true " + std::to_string(static_cast<uint32_t>(coin->GetUID())));
    EXPECT_EQ(Run("string ToImage(Object@)", line), "null");
    EXPECT_EQ(Run("string ToImage(Object@)", stored), "null");
    EXPECT_EQ(Run("string ToSet(Object@)", set), "2");
    EXPECT_EQ(Run("string ToSet(Object@)", stored), "null");
    // The first cast, to Image, succeeds and logs nothing; the one from Image to Video fails.
    EXPECT_EQ(Run("string ToVideo(Object@)", coin), "null");
    // One entry for each failed cast, in the order of the runs above. The name comes first and the
    // kind in brackets, which is why the text object had to be named by hand.
    const std::vector<std::string> expected = {
        "Script: Casting error: Line (Text) can not be converted into an Image object",
        "Script: Casting error: faces (CanvasSet) can not be converted into an Image object",
        "Script: Casting error: faces (CanvasSet) can not be converted into StateObject",
        "Script: Casting error: Coin (Image) can not be converted into a Video object",
    };
    // Compares the whole list, so a warning from a successful cast, or from loading the objects,
    // would fail here too.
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
    // Live, 15 is clamped to the upper bound 10, and the reversed range (10, 0) reads back in
    // order as 0,10.
    EXPECT_EQ(Run("string Run(Object@)", live), "0,10 10 0,10");
    // The markup keeps the raw input, 15 and the reversed bounds, although the live slider holds
    // 10 and 0,10.
    EXPECT_EQ(Stored(live, "value"), "15");
    EXPECT_EQ(Stored(live, "from"), "10");
    EXPECT_EQ(Stored(live, "to"), "0");
    // Without a live slider nothing is clamped or reordered. The first 0,1 is the default range,
    // as this markup names no bounds.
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
    // The array starts with five entries, and EnumerateStates cuts it to the two states of the
    // set.
    EXPECT_EQ(Run("string States(Object@)", set), "2 smile false true");
    // A live text refuses a font that can't be found, so the font stays null and no font attribute
    // is written. The new text is still taken and stored.
    EXPECT_EQ(Run("string Texts(Object@)", text), "false said null");
    EXPECT_EQ(Stored(text, "text"), "said");
    EXPECT_EQ(Stored(text, "font"), "<absent>");
    // With markup alone there is no font to look up: any name is accepted, stored and read back.
    EXPECT_EQ(Run("string Texts(Object@)", storedText), "true said Nope");
    EXPECT_EQ(Stored(storedText, "font"), "Nope");
    EXPECT_EQ(Run("string Buttons(Object@)", button), "false true");
    EXPECT_EQ(Stored(button, "caption"), "Go");
    // Scroll sets 5,6 and ScrollX then replaces only the horizontal part, giving 7,6. Without a
    // live canvas the range reads 0,0.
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
    // The clipping falls back to the size attribute, so 64,32 reads as 0,0,64,32. The unknown
    // texture counts as found, because only its name is stored.
    EXPECT_EQ(Run("string Run(Object@)", stored), "null 0,0,64,32 1,1 false true true nothing null true 2,1");
    EXPECT_EQ(Stored(stored, "sequence"), "walk");
    EXPECT_EQ(Stored(stored, "texture"), "nothing");
    const std::string seen = Run("string Run(Object@)", live);
    // Compares from the mask flag onward, leaving out the texture, clipping and tiling read before
    // the changes. Unlike the stored image, the live one reports the unknown texture as not found
    // and still reads null.
    EXPECT_EQ(seen.substr(seen.find(" false")), " false false true null null true 2,1") << seen;
    // The requested name reaches the markup even though the live image could not take it.
    EXPECT_EQ(Stored(live, "texture"), "nothing");
    // Setting the channel limits it: 7 becomes 2 before it is stored, so the markup holds 2 as
    // well.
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
    // The last SetRect in the script put both x and width at 1e30. The right edge is their sum and
    // must stop at the largest integer instead of wrapping round.
    const hcRect rect = static_cast<hcImage*>(live->GetEngineObject())->GetMask().GetPixelRect();
    EXPECT_EQ(rect.right, INT32_MAX);
    // Takes the image away while the script global still holds its mask handle.
    layer.UnloadObjects();
    container.RemoveAllChildren(true);
    // Later writes before it reads. The defaults show that writes through the orphaned handle are
    // dropped: 1,2,3,4 does not stick, and the earlier mirror flag is gone too.
    EXPECT_EQ(CallText("string Later()"), "0,0,0,0 false []");
}

TEST_F(ObjectKinds, ImagesTakeRealTexturesAndMasksPassOverEmptyOnes)
{
    // Declared first so that it is destroyed last, after the images and the asset manager have
    // gone.
    testsupport::EngineDeviceScope scope{{64, 64}};
    ASSERT_TRUE(scope.Ok());
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("tessivo-kinds-" + std::to_string(::getpid()));
    // The process id in the name keeps test processes running side by side out of each other's
    // folder.
    std::filesystem::create_directories(root);
    RegisterBuiltInResourceKinds();
    hcAssetManager::Get()->SetRootFolder(root.string());
    hcXML library("Resources");
    // Fills the library element with the texture entries, so it has to run before the definitions
    // are handed to the manager.
    testsupport::AddSolidTextures(root, library, {{"Deck", 0xFF20A040}});
    hcAssetManager::Get()->AddDefinitions(&library, "", true, 0, 0);

    tesObject* live = Add(R"(<Image name="live"/>)", true);
    ASSERT_TRUE(Build(std::string(kSeen) + R"(
string Run(Object@ o) {
    Image@ i = cast<Image>(o);
    bool found = i.SetTexture("Deck");
    Mask@ m = i.GetMask();
    m.SetTexture("Deck");
    m.SetRect(4, 4, 8, 8);
    seen = found + " " + i.GetTexture() + " " + i.HasMask() + " [" + m.GetTexture() + "]";
    // The "null" texture has no pixels: the mask counts it as none and keeps its coordinates.
    m.SetTexture("null");
    m.mirror = true;
    m.SetTiling(3, 3);
    return seen;
}
)"));
    EXPECT_EQ(Run("string Run(Object@)", live), "true Deck true [Deck]");
    auto* image = static_cast<hcImage*>(live->GetEngineObject());
    hcTexture* deck = hcAssetManager::Get()->GetTextureByName("Deck");
    ASSERT_NE(deck, nullptr);
    EXPECT_EQ(image->GetTexture(), deck);
    EXPECT_EQ(deck->GetActualSize().x, 16);
    EXPECT_EQ(Stored(live, "texture"), "Deck");
    // The coordinates of the 16 x 16 rectangle (4, 4)-(12, 12) stayed as the real texture left them.
    const hcRectF coordinates = image->GetMask().GetTextureRect();
    // The divisor is 17, one more than the 16 pixel texture size: the left edge is 4 / 17, and the
    // right edge (4 + 8) / 17. Mirror and tiling were changed after the null texture was set, so
    // these checks cover those calls as well.
    EXPECT_FLOAT_EQ(coordinates.left, 4.0f / 17);
    EXPECT_FLOAT_EQ(coordinates.right, 12.0f / 17);
    EXPECT_FLOAT_EQ(coordinates.bottom, 12.0f / 17);

    // The image still points at the Deck texture, so the objects go before the manager that
    // supplied it, and the folder goes last.
    layer.UnloadObjects();
    container.RemoveAllChildren(true);
    hcAssetManager::Destroy();
    std::filesystem::remove_all(root);
}

TEST_F(ObjectKinds, HugeAndUndefinedNumbersSaturate)
{
    tesObject* live = Add(R"(<Image name="live"/>)", true);
    tesObject* video = Add(R"(<Video name="clip" channel="1e30"/>)", false);
    tesObject* nan = Add(R"(<Video name="none" channel="nan"/>)", false);
    // In the first clipping, left and right both end at the largest integer, so the width reads 0;
    // the height of 5 is lost in the same way beside -1e30. In the second, only the NaN turns into
    // 0 and the other three numbers survive.
    ASSERT_TRUE(Build(std::string(kSeen) + R"(
string Clip(Object@ o) {
    Image@ i = cast<Image>(o);
    i.SetClipping(Vector4(1e30, -1e30, 1e30, 5));
    seen = i.GetClipping().AsString();
    i.GetMask().SetRect(2147483647, -2147483647, 10, -10);
    i.SetClipping(Vector4(sqrt(-1.0f), 1, 2, 3));
    seen += " " + i.GetClipping().AsString();
    return seen;
}
string Channel(Object@ o) { seen = "" + cast<Video>(o).channel; return seen; }
)"));
    // Cut to whole pixels the huge rectangle saturates (its right edge too) and NaN becomes 0.
    EXPECT_EQ(Run("string Clip(Object@)", live), "2.14748e+09,-2.14748e+09,0,0 0,1,2,3");
    const hcRect rect = static_cast<hcImage*>(live->GetEngineObject())->GetMask().GetPixelRect();
    // 2147483647 + 10 lies past the largest integer, so the edge stays on it.
    EXPECT_EQ(rect.right, INT32_MAX);
    // -2147483647 - 10 is -2147483657, below the smallest integer -2147483648, where it stops.
    EXPECT_EQ(rect.bottom, INT32_MIN);
    // Reading the markup cuts 1e30 to the largest unsigned 32-bit value; the limit of 2 seen when
    // a script sets the channel is not applied here.
    EXPECT_EQ(Run("string Channel(Object@)", video), "4294967295");
    EXPECT_EQ(Run("string Channel(Object@)", nan), "0");
}

} // namespace


// Scene layers: their element, the uid index, removal and order inside a built layer, the look-up by name, the hit test and the
// rectangle selection through each object's rotated outline.
#include "engine/core/properties/hcPropertySet.h"
#include "engine/scene/hcActiveContainer.h"
#include "platform/gfx/Matrix.h"
#include "SceneTestSupport.h"

#include <cmath>
#include <functional>

namespace {

struct Layer : SceneTest
{
    tesSceneLayer layer{"L"};
    hcActiveContainer box{nullptr, "L"};

    Layer() { layer.SetContainer(&box); }
    ~Layer() override { layer.SetContainer(nullptr); }

    // A built wrapper of the layer: its engine object made from the markup and put into the container.
    tesObject* Built(const std::string& text)
    {
        tesObject* object = Wrapper(text);
        object->InstantiateFromMarkup(true);
        layer.AddObject(object);
        return object;
    }
};

} // namespace

TEST_F(Layer, ElementAttributesAndDefaults)
{
    const int32_t fresh = layer.GetUID();
    LoadLayer(layer, R"(<Layer/>)");
    EXPECT_EQ(layer.GetName(), "Untitled layer");
    EXPECT_EQ(layer.GetUID(), fresh);

    struct Case
    {
        const char* read;
        bool withUIDs;
        const char* written;
    };
    const Case cases[] = {
        {R"(<Layer name="L" closed="true" uid="77"/>)", true, R"(<Layer name="L" closed="true" uid="77" />
)"},
        {R"(<Layer name="L" closed="true" uid="77"/>)", false, R"(<Layer name="L" closed="true" />
)"},
        {R"(<Layer name="M" locked="true" significant="true" closed="false" uid="-3"/>)", true,
         R"(<Layer name="M" locked="true" significant="true" uid="-3" />
)"},
    };
    for (const Case& c : cases) {
        LoadLayer(layer, c.read);
        EXPECT_EQ(SavedLayer(layer, c.withUIDs), c.written) << c.read;
    }
}

TEST_F(Layer, LoadingReplacesTheWrappersAndTheIndexFollows)
{
    layer.SetContainer(nullptr);
    LoadLayer(layer, R"(<Layer name="L"><Group name="a" uid="1"/><Group name="b" uid="2"/></Layer>)");
    ASSERT_EQ(layer.GetObjectCount(), 2u);
    EXPECT_EQ(layer.FindObjectByUID(1), layer.GetObject(0));
    LoadLayer(layer, R"(<Layer name="L"><Group name="c" uid="3"/><Group name="d" uid="3"/></Layer>)");
    EXPECT_EQ(layer.FindObjectByUID(1), nullptr);
    // Two wrappers share a uid: removing one leaves the other findable.
    tesObject* c = layer.GetObject(0);
    tesObject* d = layer.GetObject(1);
    ASSERT_NE(layer.FindObjectByUID(3), nullptr);
    EXPECT_TRUE(layer.RemoveObject(layer.FindObjectByUID(3), true));
    EXPECT_EQ(layer.FindObjectByUID(3), layer.GetObject(0));
    EXPECT_TRUE(layer.GetObject(0) == c || layer.GetObject(0) == d);
    EXPECT_FALSE(layer.RemoveObject(nullptr, true));
}

TEST_F(Layer, RemovalAnnouncesTheWrapperWhileItIsReadableAndMovesKeepTheContainerInOrder)
{
    tesObject* a = Built(R"(<Group name="a"/>)");
    tesObject* b = Built(R"(<Group name="b"/>)");
    tesObject* c = Built(R"(<Group name="c"/>)");
    EXPECT_EQ(box.GetChildren(), EngineObjects(layer));

    EXPECT_FALSE(layer.MoveObject(a, 3));
    EXPECT_TRUE(layer.MoveObject(a, 2));
    EXPECT_EQ(layer.GetObjects(), (std::vector<tesObject*>{b, c, a}));
    EXPECT_EQ(box.GetChildren(), EngineObjects(layer));
    layer.MoveObjectLater(a);
    layer.MoveObjectEarlier(b);
    EXPECT_EQ(layer.GetObjects(), (std::vector<tesObject*>{b, c, a}));
    layer.MoveObjectFirst(a);
    layer.MoveObjectLater(b);
    EXPECT_EQ(layer.GetObjects(), (std::vector<tesObject*>{a, c, b}));
    EXPECT_EQ(box.GetChildren(), EngineObjects(layer));

    struct Reader : SceneCodes
    {
        void OnSceneNotification(int code, void* data) override
        {
            if (code == tesSceneNotifier::ObjectRemoved) name = static_cast<tesObject*>(data)->GetName();
            SceneCodes::OnSceneNotification(code, data);
        }
        std::string name;
    } reader;
    EXPECT_TRUE(layer.RemoveObject(c, true));
    EXPECT_EQ(reader.name, "c");
    EXPECT_EQ(reader.Codes(), std::vector<int>{tesSceneNotifier::ObjectRemoved});
    EXPECT_EQ(box.GetChildren(), EngineObjects(layer));
    // Taken out without deletion, the wrapper keeps its engine object and leaves the container.
    EXPECT_TRUE(layer.RemoveObject(b, false));
    EXPECT_EQ(b->GetLayer(), nullptr);
    EXPECT_EQ(box.GetChildCount(), 1u);
    layer.InsertObject(b, 0);
    EXPECT_EQ(box.GetChildren(), EngineObjects(layer));
    EXPECT_EQ(reader.codes.size(), 1u);
}

// A container deleted with the screen that held it is forgotten: objects added later stay out of it.
TEST_F(Layer, ADeletedContainerIsForgotten)
{
    auto* screen = new hcActiveContainer(nullptr, "screen");
    layer.SetContainer(screen);
    Built(R"(<Group name="a"/>)");
    EXPECT_EQ(screen->GetChildCount(), 1u);
    delete screen;
    EXPECT_EQ(layer.GetContainer(), nullptr);
    tesObject* later = Built(R"(<Group name="b"/>)");
    EXPECT_EQ(later->GetEngineObject()->GetParent(), nullptr);
    layer.SyncContainerOrder();
    EXPECT_TRUE(layer.RemoveObject(later, true));
}

TEST_F(Layer, HitTestCutsThePointAndTakesTheTopObject)
{
    tesObject* low = Built(R"(<Group name="low" size="10.5,6"/>)");
    EXPECT_EQ(layer.ObjectAt(10.9f, 5.0f), low);
    EXPECT_EQ(layer.ObjectAt(-0.9f, 0.0f), low);
    tesObject* high = Built(R"(<Group name="high" size="4,4"/>)");
    EXPECT_EQ(layer.ObjectAt(2, 2), high);
    EXPECT_EQ(layer.ObjectAt(50, 50), nullptr);
    // An object hidden from the editor is passed over: the one beneath it is picked.
    high->SetHiddenFromEditor(true);
    EXPECT_EQ(layer.ObjectAt(2, 2), low);
    EXPECT_EQ(layer.FindObject("HIGH"), high);
    EXPECT_EQ(layer.FindObject("hig"), nullptr);
}

TEST_F(Layer, TheCountOfHiddenWrappersFollowsEveryChangeOfListOrFlag)
{
    tesSceneLayer other{"M"};
    const auto walk = [](const tesSceneLayer& l) {
        uint32_t hidden = 0;
        for (const tesObject* object : l.GetObjects()) hidden += object->IsHiddenFromEditor() ? 1 : 0;
        return hidden;
    };
    const auto hiddenWrapper = [](const char* name) {
        tesObject* object = Wrapper(std::string("<Group name=\"") + name + "\"/>");
        object->SetHiddenFromEditor(true);
        return object;
    };
    tesObject* h1 = nullptr;
    tesObject* h2 = nullptr;
    tesObject* v = nullptr;
    struct Step
    {
        const char* what;
        std::function<void()> run;
        uint32_t inL, inM; // the hidden wrappers each layer holds afterwards
    };
    const Step steps[] = {
        {"add a hidden wrapper", [&] { layer.AddObject(h1 = hiddenWrapper("h1")); }, 1, 0},
        {"insert a hidden wrapper in front", [&] { layer.InsertObject(h2 = hiddenWrapper("h2"), 0); }, 2, 0},
        {"hide a held wrapper", [&] {
             layer.AddObject(v = Wrapper(R"(<Group name="v"/>)"));
             v->SetHiddenFromEditor(true);
         }, 3, 0},
        {"hide it again", [&] { v->SetHiddenFromEditor(true); }, 3, 0},
        {"show a held wrapper", [&] { h1->SetHiddenFromEditor(false); }, 2, 0},
        {"reorder", [&] { layer.MoveObjectFirst(v); layer.MoveObjectLater(h2); layer.MoveObject(h1, 0); }, 2, 0},
        {"move a hidden wrapper to another layer", [&] { layer.RemoveObject(h2, false); other.AddObject(h2); }, 1, 1},
        {"change the flag outside any layer",
         [&] {
             layer.RemoveObject(v, false);
             v->SetHiddenFromEditor(false);
             v->SetHiddenFromEditor(true);
             other.InsertObject(v, 0);
         },
         0, 2},
        {"remove and delete", [&] { other.RemoveObject(h2, true); }, 0, 1},
        {"read the layer's markup", [&] { LoadLayer(other, R"(<Layer name="M"><Group name="x"/></Layer>)"); }, 0, 0},
        {"hide what was read", [&] { other.GetObject(0)->SetHiddenFromEditor(true); }, 0, 1},
    };
    for (const Step& step : steps) {
        step.run();
        EXPECT_EQ(layer.GetHiddenFromEditorCount(), walk(layer)) << step.what;
        EXPECT_EQ(other.GetHiddenFromEditorCount(), walk(other)) << step.what;
        EXPECT_EQ(walk(layer), step.inL) << step.what;
        EXPECT_EQ(walk(other), step.inM) << step.what;
    }
}

TEST_F(Layer, SelectionUsesTheRotatedOutlineAndTouchingCounts)
{
    tesObject* diamond =
        Built(R"(<Group name="d" size="100,100" pivot="50,50" position="200,200" rotation="0.785398"/>)");
    tesObject* square = Built(R"(<Group name="s" size="100,100" position="400,0"/>)");
    struct Case
    {
        hcRectF rect;
        std::vector<tesObject*> selected;
    };
    const Case cases[] = {
        {{130, 130, 160, 160}, {}},                // inside the bounding box, outside the diamond
        {{150, 150, 190, 190}, {diamond}},         // crosses the diamond's edge
        {{195, 195, 205, 205}, {diamond}},         // wholly inside
        {{500, 0, 520, 10}, {square}},             // touches the right edge
        {{501, 0, 520, 10}, {}},                   // one pixel off it
        {{0, 0, 800, 600}, {diamond, square}},     // contains both, in list order
    };
    for (const Case& c : cases) {
        std::vector<tesObject*> found;
        layer.CollectObjectsInRect(c.rect, found);
        EXPECT_EQ(found, c.selected) << c.rect.left << "," << c.rect.top;
    }
}

TEST(OrientedBoxes, SeparatingAxesOfTwoRectangles)
{
    const gfx::Mat4 turned = gfx::RotationZ(0.785398f) * gfx::Translation(50, 0, 0);
    // The turned square's corners: (50,0), (~120.7,70.7), (50,141.4), (~-20.7,70.7).
    EXPECT_TRUE(RectOverlapsTransformedRect({40, 60, 60, 80}, {100, 100}, turned));
    EXPECT_FALSE(RectOverlapsTransformedRect({0, 0, 20, 20}, {100, 100}, turned));
    EXPECT_TRUE(RectOverlapsTransformedRect({100, 60, 130, 80}, {100, 100}, turned));
    EXPECT_FALSE(RectOverlapsTransformedRect({122, 60, 130, 80}, {100, 100}, turned));
}

// Look-ups by name are served by an index after the first look-up following a change; every way a name or
// the list changes must show in the answers, which stay the first match in list order.
TEST_F(Layer, FindObjectFollowsEveryChangeOfNamesAndOrder)
{
    // Three look-ups each: the walk after a change, the one that builds the index, one served by it.
    auto find = [this](const std::string& name) {
        tesObject* first = layer.FindObject(name);
        EXPECT_EQ(layer.FindObject(name), first) << name;
        EXPECT_EQ(layer.FindObject(name), first) << name;
        return first;
    };
    tesObject* a1 = Built(R"(<Group name="a"/>)");
    tesObject* b = Built(R"(<Group name="b"/>)");
    tesObject* a2 = Built(R"(<Image name="A"/>)");
    tesObject* unbuilt = Wrapper(R"(<Group name="c"/>)");
    layer.AddObject(unbuilt);
    EXPECT_EQ(find("a"), a1);
    EXPECT_EQ(find("B"), b);
    EXPECT_EQ(find("c"), nullptr) << "a wrapper without engine object has no name to find";
    EXPECT_EQ(find("x"), nullptr);

    // Order: moving the first match behind the second, then taking it out, then putting it in front.
    layer.MoveObjectLast(a1);
    EXPECT_EQ(find("a"), a2);
    EXPECT_TRUE(layer.RemoveObject(a2, false));
    EXPECT_EQ(find("a"), a1);
    layer.InsertObject(a2, 0);
    EXPECT_EQ(find("a"), a2);

    // The inspector's "Name" row renames the object.
    hcPropertySet rows;
    a2->GetEngineObject()->FillPropertySet(&rows);
    hcProperty* nameRow = nullptr;
    for (uint32_t i = 0; i < rows.GetCount(); ++i)
        if (rows.GetAt(i)->GetName() == "Name") nameRow = rows.GetAt(i);
    ASSERT_NE(nameRow, nullptr);
    nameRow->SetFromString("x");
    EXPECT_EQ(find("x"), a2);
    EXPECT_EQ(find("a"), a1);

    // The engine object is made anew from markup with another name; the unbuilt wrapper gets one.
    b->GetMarkup().SetString("name", "x");
    // The container owns engine objects; a rebuilt one goes in where its caller puts it.
    box.AddChild(b->InstantiateFromMarkup(true));
    EXPECT_EQ(find("b"), nullptr);
    EXPECT_EQ(find("x"), a2);
    box.AddChild(unbuilt->InstantiateFromMarkup(true));
    EXPECT_EQ(find("C"), unbuilt);

    // An engine object deleted behind its wrapper's back (a destroy modifier) takes its name along.
    box.RemoveChild(a2->GetEngineObject(), true);
    EXPECT_EQ(find("x"), b);
    EXPECT_TRUE(layer.RemoveObject(a2, true));
    EXPECT_EQ(find("x"), b);
}

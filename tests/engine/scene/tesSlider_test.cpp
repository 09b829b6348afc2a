// Sliders: range and thumb placement, dragging through the input manager (also with a thumb that fills the
// track), and the story slider's outputs while the story plays.
#include "ImageSceneFixture.h"
#include "engine/assets/hcScriptModule.h"
#include "engine/core/hcXML.h"
#include "engine/dynamic/tesStoryAccess.h"
#include "engine/input/hcInputManager.h"
#include "engine/scene/hcScrollCanvas.h"
#include "engine/scene/tesSlider.h"
#include "engine/script/ASVariant.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "engine/script/tesAngelScriptEngine.h"

#include <angelscript.h>

#include <cmath>
#include <map>
#include <memory>

using scenetest::ImageScene;

namespace {

// The story as the slider sees it: a playing flag, variables and objects by name.
struct FakeStory : tesStoryAccess
{
    bool playing = true;
    std::map<std::string, std::unique_ptr<ASVariant>> variables;
    // Raw pointers: the test that enters an object here also owns it.
    std::map<std::string, hcObject*> objects;

    // With create false an unknown name gives null and adds nothing, so a test can look for a
    // variable without making it.
    ASVariant* GetVariable(const std::string& name, bool create) override
    {
        auto it = variables.find(name);
        if (it != variables.end()) return it->second.get();
        if (!create) return nullptr;
        return (variables[name] = std::make_unique<ASVariant>()).get();
    }
    bool IsPlaying() const override { return playing; }
    bool HasCurrentScene() const override { return true; }
    void CollectObjectsOfKind(const std::string&, std::vector<std::string>&) const override {}
    std::string FindObjectType(const std::string&) const override { return std::string(); }
    hcObject* FindSceneObject(const std::string& name) const override
    {
        auto it = objects.find(name);
        return it == objects.end() ? nullptr : it->second;
    }
};

struct SliderScene : ImageScene
{
    FakeStory story;

    void SetUp() override
    {
        ImageScene::SetUp();
        tesStoryAccess::Install(&story);
    }
    // The story is uninstalled and the script engine destroyed before the base fixture tears down.
    void TearDown() override
    {
        tesStoryAccess::Install(nullptr);
        hcScriptEngineHolder::Destroy();
        ImageScene::TearDown();
    }

    // Puts the new slider in place as the scene root. The root it replaces is freed, so a pointer
    // from an earlier Load must not be used after the next one.
    tesSlider* Load(const std::string& markup)
    {
        std::unique_ptr<hcXML> xml = scenetest::ParseMarkup(markup);
        auto* slider = new tesSlider();
        slider->Load(xml.get());
        scene.reset(slider);
        return slider;
    }

    // Press on the point, drag to the other, release there.
    static void Drag(int fromX, int fromY, int toX, int toY)
    {
        // Button events carry no position, so the move before the press decides what is grabbed.
        // The release at the end lets the next Drag start afresh.
        hcInputManager* input = hcInputManager::Get();
        input->DispatchEvent(hcInputManager::kMouseMove, fromX, fromY);
        input->DispatchEvent(hcInputManager::kLeftDown, 0, 0);
        input->DispatchEvent(hcInputManager::kMouseMove, toX, toY);
        input->DispatchEvent(hcInputManager::kLeftUp, 0, 0);
    }
};

// Tests add attributes with insert(8, ...): "<Slider " is eight characters long, so the new text
// lands just before name= and has to end with a blank.
const char* kSlider = R"(<Slider name="s" size="400,32" from="0" to="1" value="0.5">)"
                      R"(<Bar><Image texture="Grey"/></Bar><Thumb><Image texture="White"/></Thumb></Slider>)";

// Global because Record is called from script as a plain C function and has no object to store
// into. The script test clears it before use.
std::vector<int> g_received;
void Record(int value) { g_received.push_back(value); }

} // namespace

TEST_F(SliderScene, RangeIsOrderedAndTheThumbSitsAtTheValue)
{
    // The bounds are given the wrong way round and the value lies beyond both: they are swapped to
    // 0 and 10, and 20 is clamped to 10. Without a size the slider is 400 x 32.
    tesSlider* slider = Load(R"(<Slider from="10" to="0" value="20"><Thumb/></Slider>)");
    EXPECT_EQ(slider->GetFrom(), 0);
    EXPECT_EQ(slider->GetTo(), 10);
    EXPECT_EQ(slider->GetValue(), 10);
    EXPECT_EQ(slider->GetSize(), Vector2(400, 32));

    slider = Load(kSlider);
    ASSERT_NE(slider->GetThumb(), nullptr);
    EXPECT_EQ(slider->GetThumb()->GetSize(), Vector2(80, 32));
    // The position is the thumb's centre. A thumb of 80 on a track of 400 can move its centre from
    // 40 to 360, so value 0.5 gives 40 + 0.5 * 320 = 200.
    EXPECT_EQ(slider->GetThumb()->GetPosition(), Vector2(200, 16));

    hcXML out("Slider");
    ASSERT_TRUE(slider->Save(&out, 0));
    EXPECT_EQ(out.GetString("value"), "0.5");
    // The output is written although the markup did not give one, while the direction is left out.
    EXPECT_EQ(out.GetString("output"), "var");
    EXPECT_FALSE(out.HasAttribute("direction"));
}

TEST_F(SliderScene, DraggingTheThumbSetsAVariableOnlyWhilePlaying)
{
    tesSlider* slider = Load(std::string(kSlider).insert(8, R"(output="var" variable="vol" )"));
    slider->Update(0);
    // From the thumb's centre (200) to 120: f = (120 - 40) / 320 = 0.25.
    Drag(200, 16, 120, 16);
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.25f);
    ASSERT_NE(story.GetVariable("vol", false), nullptr);
    EXPECT_EQ(story.GetVariable("vol", false)->GetText(), "0.25");

    // Pressing on the track beside the thumb does nothing; while editing the value moves but nothing is sent.
    Drag(300, 16, 350, 16);
    // At 0.25 the thumb is centred on 120 and covers 80 to 160, so a press at 300 misses it.
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.25f);
    story.playing = false;
    Drag(120, 16, 360, 16);
    // (360 - 40) / 320 = 1. The variable keeps the 0.25 from the earlier drag because the story is
    // not playing.
    EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f);
    EXPECT_EQ(story.GetVariable("vol", false)->GetText(), "0.25");
}

TEST_F(SliderScene, AThumbAsLongAsTheTrackJumpsToABoundNeverNaN)
{
    tesSlider* slider = Load(R"(<Slider size="400,32" output="var" variable="v"><Thumb size="100%"/></Slider>)");
    // The thumb leaves 400 - 400 = 0 pixels of travel, so dividing by the travel, as for a shorter
    // thumb, would divide by zero. A drag to the right must end at the upper bound and one to the
    // left at the lower.
    ASSERT_EQ(slider->GetThumb()->GetSize(), Vector2(400, 32));
    Drag(100, 16, 300, 16);
    EXPECT_EQ(slider->GetValue(), 1.0f);
    Drag(300, 16, 10, 16);
    EXPECT_EQ(slider->GetValue(), 0.0f);
    EXPECT_FALSE(std::isnan(slider->GetThumb()->GetPosition().x));
}

TEST_F(SliderScene, ScrollsAScrollCanvasAndWritesABinding)
{
    hcScrollCanvas canvas(nullptr, "list");
    story.objects["list"] = &canvas;
    tesSlider* slider = Load(std::string(kSlider).insert(8, R"(output="scroll-x" object-name="list" )"));
    slider->SetValue(0.75f);
    EXPECT_EQ(canvas.GetScrollPosition(), Vector2(0.75f, 0));

    slider->SetOutput(tesSlider::ToScrollY);
    slider->SetValue(0.5f);
    // Only the axis of the current output is written: y becomes 0.5 and x keeps the 0.75 from
    // before.
    EXPECT_EQ(canvas.GetScrollPosition(), Vector2(0.75f, 0.5f));

    // A binding on the canvas's socket; a missing object or socket is silent.
    hcXML binding;
    // The binding gives the canvas's scroll.left attribute the name "pos", which the slider then
    // uses to reach it.
    ASSERT_TRUE(binding.Parse(R"(<ScrollCanvas><Binding name="pos" attribute="scroll.left"/></ScrollCanvas>)"));
    canvas.LoadBindings(&binding);
    slider->SetOutput(tesSlider::ToBinding);
    slider->SetObjectName("list");
    slider->SetBindingName("pos");
    slider->SetValue(0.125f);
    EXPECT_EQ(canvas.GetScrollPosition().x, 0.125f);
    slider->SetObjectName("nothing");
    slider->SetValue(0.25f);
    // No object is called "nothing", so the new value 0.25 goes nowhere and the canvas keeps
    // 0.125.
    EXPECT_EQ(canvas.GetScrollPosition().x, 0.125f);
}

TEST_F(SliderScene, ScriptFunctionIsFoundByItsParameterTypeAndFailuresAreLoggedOnce)
{
    auto* host = new tesAngelScriptEngine();
    ASSERT_TRUE(hcScriptEngineHolder::Get()->SetEngine(host));
    // Record has to be registered before BuildAll, since the module's functions call it and would
    // not compile otherwise. AngelScript returns a negative number when a registration fails.
    ASSERT_GE(host->GetLibraryEngine()->RegisterGlobalFunction("void Record(int)", AngelScript::asFUNCTION(Record),
                                                               AngelScript::asCALL_CDECL),
              0);
    auto* module = new hcScriptModule();
    module->SetName("Main");
    // F takes an int and G a float, so the slider has to find out which type to pass. G multiplies
    // by 10 so that the fraction still shows in the recorded int.
    module->SetBody("void F(int v) { Record(v); }\nvoid G(float v) { Record(int(v * 10)); }");
    host->AddModule(module, true);
    ASSERT_TRUE(host->BuildAll());

    g_received.clear();
    tesSlider* slider = Load(R"(<Slider to="10" output="script" function="F"><Thumb/></Slider>)");
    slider->SetValue(2.9f);
    EXPECT_EQ(slider->GetArgumentType(), tesSlider::IntArgument);
    slider->SetFunctionName("G");
    slider->ResetScript();
    slider->SetValue(1.5f);
    EXPECT_EQ(slider->GetArgumentType(), tesSlider::FloatArgument);
    // F got 2.9 cut to 2, and G got 1.5 whole and recorded int(1.5 * 10) = 15.
    EXPECT_EQ(g_received, (std::vector<int>{2, 15}));

    slider = Load(R"(<Slider name="s" output="script" function="Missing"><Thumb/></Slider>)");
    slider->SetValue(0.5f);
    slider->SetValue(0.25f);
    // The failure is still set after a second value was sent. The logged signature names float,
    // though no function of either type exists.
    EXPECT_TRUE(slider->HasScriptFailed());
    EXPECT_TRUE(Logged("Slider (s): Can't find matching script function: void Missing(float) "));
}

TEST_F(SliderScene, TheThumbIsTakenWhereItIsDrawnInsideAScrolledCanvas)
{
    // A 400 px slider in a 200 px canvas scrolled by 100: the thumb (centre 200 at value 0.5) is drawn at 100.
    Build(R"(<ScrollCanvas size="200,32" relative="false" scroll-position="100,0"/>)");
    // With relative="false" the scroll position of 100 is in pixels, so content x is screen x plus
    // 100.
    ASSERT_TRUE(scene);
    std::unique_ptr<hcXML> xml = scenetest::ParseMarkup(std::string(kSlider).insert(8, R"(output="var" variable="v" )"));
    auto* slider = new tesSlider();
    ASSERT_TRUE(slider->Load(xml.get()));
    scene->AddChild(slider);
    scene->Update(0);

    Drag(200, 16, 120, 16); // where the thumb would be unscrolled: the track is drawn there
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.5f);
    Drag(100, 16, 60, 16); // the drawn thumb, dragged 40 px to the left: content x 160
    // (160 - 40) / 320 = 0.375: the scroll offset applies to the drag as well as to the press.
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.375f);

    // Scrolled back, the thumb at the far end lies outside the canvas: clipped away, it is not taken.
    static_cast<hcScrollCanvas*>(scene.get())->SetScrollPosition(0, 0);
    // Value 1 centres the thumb on 360, so it covers 320 to 400, while the canvas shows only 0 to
    // 200.
    slider->SetValue(1);
    Drag(360, 16, 100, 16);
    EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f);
}

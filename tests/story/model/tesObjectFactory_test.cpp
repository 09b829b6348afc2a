/*
 * Exercises the factory that turns markup or a library asset into a tesObject wrapper, with or
 * without the engine object inside it. The fixture fills the shared tag and type registries before
 * each test and destroys them afterwards, so the tests do not depend on each other's
 * registrations. Markup is parsed into an hcXML and passed to the factory, and the result is
 * examined through the wrapper, its engine object and its stored markup. One test also follows
 * asset use counts from the factory to the project manager and the dependency notifier.
 */
#include "StoryTestSupport.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/core/hcXML.h"
#include "engine/dynamic/tesSystemText.h"
#include "engine/dynamic/tesText.h"
#include "engine/scene/hcImage.h"
#include "engine/scene/hcModifierRegistry.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "engine/scene/tesButton.h"
#include "engine/scene/tesClickableRegion.h"
#include "engine/scene/tesSlider.h"
#include "engine/text/TextKinds.h"
#include "story/model/tesDependencyNotifier.h"
#include "story/model/tesObject.h"
#include "story/model/tesObjectFactory.h"
#include "story/model/tesProjectManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Keeps the announced codes in arrival order, so a test can check both how many came and which.
class DependencyCodes : public hcObserver<tesDependencyNotifier>
{
public:
    std::vector<int> codes;
    void OnDependenciesChanged(int code) override { codes.push_back(code); }
};

struct ObjectFactory : ::testing::Test
{
    StoryScope scope;

    ObjectFactory()
    {
        hcObjectTagRegistry::RegisterBuiltInTags();
        RegisterTextKinds();
        ObjectTypeRegistration();
    }
    ~ObjectFactory() override
    {
        // This body runs before the member scope is destroyed, so the registries go while the
        // story support still stands.
        tesObjectFactory::Destroy();
        hcObjectTagRegistry::Destroy();
        hcModifierRegistry::Destroy();
    }

    static hcXML Markup(const std::string& text)
    {
        hcXML xml;
        EXPECT_TRUE(xml.Parse(text));
        return xml;
    }
};

} // namespace

TEST_F(ObjectFactory, WrapsRegisteredMarkupOnly)
{
    tesObjectFactory* factory = tesObjectFactory::Get();
    hcXML bogus = Markup("<Bogus/>");
    EXPECT_EQ(factory->CreateFromMarkup(&bogus, true), nullptr);
    EXPECT_EQ(factory->CreateEngineObject(&bogus), nullptr);
    EXPECT_EQ(factory->CreateFromMarkup(nullptr, true), nullptr);

    hcXML image = Markup(R"(<Image name="a" texture="null"/>)");
    // With false the wrapper knows its type from the tag but holds no engine object; true builds
    // one from the same markup.
    std::unique_ptr<tesObject> unbuilt(factory->CreateFromMarkup(&image, false));
    ASSERT_NE(unbuilt, nullptr);
    EXPECT_EQ(unbuilt->GetTypeName(), "Image");
    EXPECT_EQ(unbuilt->GetEngineObject(), nullptr);

    std::unique_ptr<tesObject> built(factory->CreateFromMarkup(&image, true));
    ASSERT_NE(built->GetEngineObject(), nullptr);
    EXPECT_EQ(built->GetEngineObject()->GetName(), "a");
    std::unique_ptr<hcObject> bare(factory->CreateEngineObject(&image));
    EXPECT_NE(dynamic_cast<hcImage*>(bare.get()), nullptr);
    built->ReleaseEngineObject();

    // The fixture has already registered Image, so a second registration of the tag with false is
    // refused.
    EXPECT_FALSE(RegisterObjectTag("Image", &CreateImage, false));
}

TEST_F(ObjectFactory, TheStoryKindsTakeTheirTags)
{
    std::unique_ptr<hcObject> text(CreateObjectByTag("Text"));
    EXPECT_NE(dynamic_cast<tesText*>(text.get()), nullptr);
    std::unique_ptr<hcObject> hotspot(CreateObjectByTag("Hotspot"));
    EXPECT_NE(dynamic_cast<tesClickableRegion*>(hotspot.get()), nullptr);
    std::unique_ptr<hcObject> button(CreateObjectByTag("Button"));
    EXPECT_NE(dynamic_cast<tesButton*>(button.get()), nullptr);
    std::unique_ptr<hcObject> systemText(CreateObjectByTag("SystemText"));
    EXPECT_NE(dynamic_cast<tesSystemText*>(systemText.get()), nullptr);
    std::unique_ptr<hcObject> slider(CreateObjectByTag("Slider"));
    EXPECT_NE(dynamic_cast<tesSlider*>(slider.get()), nullptr);
    // A trait id is never taken over.
    EXPECT_FALSE(RegisterTrait("Other", "ShowDialogue", "Story", "Object", nullptr));
    std::vector<std::string> story;
    ASSERT_TRUE(GetTraitsInCategory("Story", story));
    EXPECT_NE(std::find(story.begin(), story.end(), "ShowName"), story.end());
}

TEST_F(ObjectFactory, CountsAssetUsesAndAnnouncesOnlyChanges)
{
    DependencyCodes listener;
    tesDependencyNotifier::Get()->AddObserver(&listener);
    hcXML markup = Markup(R"(<Image name="a" texture="hero"/>)");
    tesObjectFactory* factory = tesObjectFactory::Get();
    std::unique_ptr<tesObject> first(factory->CreateFromMarkup(&markup, false));
    std::unique_ptr<tesObject> second(factory->CreateFromMarkup(&markup, false));

    // Only the first and the last use count as a change: the count goes 0, 1, 2, 1, 0, and the
    // calls return true at 0 to 1 and at 1 to 0. Those two steps give the codes 1 and 2; the steps
    // between them and the null wrapper announce nothing.
    EXPECT_TRUE(factory->RegisterDependencies(first.get()));
    EXPECT_FALSE(factory->RegisterDependencies(second.get()));
    EXPECT_EQ(tesProjectManager::Get()->GetAssetUseCount("hero", "Texture"), 2u);
    EXPECT_FALSE(factory->ReleaseDependencies(second.get()));
    EXPECT_TRUE(factory->ReleaseDependencies(first.get()));
    EXPECT_FALSE(factory->RegisterDependencies(nullptr));
    EXPECT_EQ(listener.codes, (std::vector<int>{1, 2}));
    // The listener is a local, so it has to leave the notifier before the test ends.
    tesDependencyNotifier::Get()->RemoveObserver(&listener);
}

TEST_F(ObjectFactory, WrapsTheObjectAnAssetMakesUnderTheGivenName)
{
    hcXML library;
    ASSERT_TRUE(library.ParseBody("Resources", R"(<Group name="Panel" position="3,4"><Group name="Inner"/></Group>)"));
    hcAssetManager::Get()->AddDefinitions(&library, "test.tml", true, 0, 0);
    tesObjectFactory* factory = tesObjectFactory::Get();
    EXPECT_EQ(factory->CreateFromAsset("Group", "Nothing", "x"), nullptr);

    std::unique_ptr<tesObject> panel(factory->CreateFromAsset("Group", "Panel", "left panel"));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->GetEngineObject(), nullptr);
    // The asset's own name, Panel, is replaced in the wrapper and in its markup alike, while the
    // child Inner is still made.
    EXPECT_EQ(panel->GetName(), "left panel");
    EXPECT_EQ(panel->GetEngineObject()->GetChildCount(), 1u);
    std::string stored;
    ASSERT_TRUE(panel->GetMarkupString("name", stored));
    EXPECT_EQ(stored, "left panel");
    EXPECT_EQ(panel->GetMarkup().GetTag(), "Group");
    EXPECT_NE(panel->GetScriptHandle(), nullptr);
    panel->ReleaseEngineObject();
}

// Every trait the catalogue offers, written in a page's markup: each id creates its trait (the short ids the
// same classes as the long ones, "scale" and "rotate" the modifiers of those keys), the traits run while the
// story plays, and the objects save their traits back as they were read, the phase ("counter") only in the
// saved-game form.
#include "engine/core/hcXML.h"
#include "engine/scene/hcObjectModRotate.h"
#include "engine/scene/hcObjectModScale.h"
#include "engine/scene/hcObjectModifier.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "engine/scene/tesObjectTrait.h"
#include "story/model/tesChapter.h"
#include "story/model/tesObject.h"
#include "story/model/tesProjectFile.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/player/tesStoryPlayer.h"
#include "PlaySupport.h"
#include "support/HeadlessDevice.h"
#include "support/SceneMarkup.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// One object per kind a trait attaches to, and one per short id (an object holds one trait of a class).
const char* const kTraitProject = R"(<Project type="Tessivo Visual Novel" version="1.5" name="N"><Story>
<Cast><Member id="anna" name="Anna"/></Cast>
<Chapter name="C"><Page name="One" uid="10"><Scene><Layer name="L" uid="1">
<Group name="Every" position="100,100" size="50,50"><Traits>
<ConstantRotation speed="0.5" preview="false"/>
<AnimateScale from="1" to="2" interval="2" mode="curve"/>
<AnimateOpacity from="0.2" to="1" interval="0.5" reverse="true"/>
<AnimateX from="100" to="300" interval="3" offset="0.25"/>
<AnimateY from="100" to="200" interval="4" mode="squared"/>
<AnimateRotation from="-90d" to="90d" interval="2"/>
<AnimateColor interval="1.5"><Stop color="#FF0000"/><Stop color="#00FF00"/><Stop color="#0000FF"/></AnimateColor>
<ShowOnWait/>
<ShowDialogue actor-color="false"/>
<ShowName/>
<ShowLog format="2" custom="[name] - [phrase]" custom-unnamed="[phrase]"/>
<GameStateInfo slot="3" type="2" hide="true"/>
</Traits></Group>
<Image name="Picture" texture="null" size="64,64"><Traits>
<AnimateTextureX from="0" to="1" interval="2" target="both"/>
<AnimateTextureY from="0" to="0.5" interval="1" target="mask"/>
<GameStateThumbnail slot="4"/>
</Traits></Image>
<Set name="Face"><Traits><Portrait actor="anna"/></Traits></Set>
<Group name="Spin"><Traits><spin speed="90d"/></Traits></Group>
<Group name="Fade"><Traits><opacity from="0" to="1"/></Traits></Group>
<Group name="Across"><Traits><position-x from="0" to="50"/></Traits></Group>
<Group name="Down"><Traits><position-y from="0" to="50"/></Traits></Group>
<Group name="Modifiers"><Traits><scale start="1" end="2" time="5"/><rotate start="0" end="1" time="5"/></Traits></Group>
</Layer></Scene><Action type="hold"/></Page></Chapter></Story></Project>)";

// The trait ids each object holds after loading, in order.
const struct
{
    const char* object;
    std::vector<std::string> ids;
} kHeld[] = {
    {"Every",
     {"ConstantRotation", "AnimateScale", "AnimateOpacity", "AnimateX", "AnimateY", "AnimateRotation", "AnimateColor",
      "ShowOnWait", "ShowDialogue", "ShowName", "ShowLog", "GameStateInfo"}},
    {"Picture", {"AnimateTextureX", "AnimateTextureY", "GameStateThumbnail"}},
    {"Face", {"Portrait"}},
    {"Spin", {"ConstantRotation"}},
    {"Fade", {"AnimateOpacity"}},
    {"Across", {"AnimateX"}},
    {"Down", {"AnimateY"}},
};

// The part of an object's saved markup between its "Traits" tags.
std::string TraitsOf(hcObject& object, int flag)
{
    const std::string saved = testsupport::SaveObjectToText(object, flag);
    const size_t begin = saved.find("<Traits>");
    const size_t end = saved.find("</Traits>");
    if (begin == std::string::npos || end == std::string::npos) return std::string();
    return saved.substr(begin, end - begin);
}

struct EveryTrait : playtest::ProjectPlay
{
    void SetUp() override
    {
        Open(kTraitProject);
        if (HasFatalFailure()) return;
        app->FitCanvas();
    }
};

} // namespace

TEST_F(EveryTrait, EveryIdLoadsRunsAndSavesBackTheSame)
{
    ASSERT_TRUE(app->PlayFromStart());
    app->Update(0);

    std::map<std::string, std::string> loaded;
    for (const auto& held : kHeld) {
        hcObject* object = Object(held.object);
        ASSERT_NE(object, nullptr) << held.object;
        std::vector<std::string> ids;
        for (hcObjectModifier* modifier : object->GetModifiers()) {
            EXPECT_NE(dynamic_cast<tesObjectTrait*>(modifier), nullptr) << modifier->GetTypeName();
            ids.push_back(modifier->GetTypeName());
        }
        EXPECT_EQ(ids, held.ids) << held.object;
        loaded[held.object] = TraitsOf(*object, 0);
        EXPECT_EQ(loaded[held.object].find("counter"), std::string::npos) << loaded[held.object];
    }
    // "scale" and "rotate" stay the timed modifiers they always were.
    hcObject* modifiers = Object("Modifiers");
    ASSERT_NE(modifiers, nullptr);
    ASSERT_EQ(modifiers->GetModifiers().size(), 2u);
    EXPECT_NE(dynamic_cast<hcObjectModScale*>(modifiers->GetModifiers()[0]), nullptr);
    EXPECT_NE(dynamic_cast<hcObjectModRotate*>(modifiers->GetModifiers()[1]), nullptr);

    // The traits run: the object turns, moves and changes colour.
    hcObject* every = Object("Every");
    const float rotation = every->GetRotation();
    const Vector2 position = every->GetPosition();
    for (int frame = 0; frame < 20; ++frame) app->Update(1.0f / 30);
    EXPECT_NE(every->GetRotation(), rotation);
    EXPECT_NE(every->GetPosition(), position);
    EXPECT_NE(Object("Spin")->GetRotation(), 0.0f);

    for (const auto& held : kHeld) {
        hcObject* object = Object(held.object);
        // Running changes nothing the project keeps; the saved-game form adds the phase of the periodic traits.
        EXPECT_EQ(TraitsOf(*object, 0), loaded[held.object]) << held.object;
        const std::string state = TraitsOf(*object, 1);
        for (const std::string& id : held.ids) {
            const size_t at = state.find("<" + id);
            ASSERT_NE(at, std::string::npos) << id;
            const bool periodic = id.rfind("Animate", 0) == 0 && id.rfind("AnimateTexture", 0) != 0;
            const std::string element = state.substr(at, state.find('>', at) - at);
            EXPECT_EQ(element.find("counter=") != std::string::npos, periodic) << element;
        }
        // What was saved reads back into the same traits.
        std::unique_ptr<hcObject> copy(testsupport::LoadObjectFromMarkup(testsupport::SaveObjectToText(*object, 0)));
        ASSERT_NE(copy, nullptr) << held.object;
        EXPECT_EQ(TraitsOf(*copy, 0), loaded[held.object]) << held.object;
    }
    // What the markup gave is kept.
    for (const char* kept : {R"(slot="3" type="2" hide="true")", R"(custom="[name] - [phrase]")", R"(target="both")",
                             R"(target="mask")", R"(actor="anna")", R"(actor-color="false")", "#0000FF"}) {
        std::string all;
        for (const auto& [name, traits] : loaded) all += traits;
        EXPECT_NE(all.find(kept), std::string::npos) << kept;
    }
}

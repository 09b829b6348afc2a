// The show, fade, show/hide and colour actions played by the story player on the story application: with
// "wait" on each holds the page for exactly its time while its modifiers run to their end values; a failing
// one logs its reason and play goes on.
#include "engine/core/hcXML.h"
#include "engine/script/ASVariant.h"
#include "story/model/tesGameMemoryManager.h"
#include "story/model/tesObject.h"
#include "story/model/tesProjectFile.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/player/tesStoryPlayer.h"
#include "PlaySupport.h"
#include "support/HeadlessDevice.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const char* const kObjectPlayProject = R"(<Project type="Tessivo Visual Novel" version="1.5" name="N"><Story>
<Chapter name="C"><Page name="Start" uid="10">
<Scene><Layer name="L" uid="1">
<Image name="ghost" size="20,20" visible="false"/>
<Image name="hero" position="100,100" size="50,50"/>
<Image name="box" position="300,300" size="10,10"/>
</Layer></Scene>
<Action type="showat" object="ghost" at="1" wait="true" time="1"/>
<Action type="setvar" variable="step" op="=" value="1"/>
<Action type="fade" object="hero" fade="out" slide="1" distance="40" wait="true" time="1"/>
<Action type="setvar" variable="step" op="=" value="2"/>
<Action type="showhide" object="box" show="false" wait="true" time="1"/>
<Action type="setvar" variable="step" op="=" value="3"/>
<Action type="setcolor" object="hero" color="#FF0000" fade="true" wait="true" time="1"/>
<Action type="setvar" variable="step" op="=" value="4"/>
<Action type="setcolor" object="box" color="#0000FF" wait="true" time="1"/>
<Action type="setvar" variable="step" op="=" value="5"/>
<Action type="showhide" object="" wait="true" time="1"/>
<Action type="setvar" variable="step" op="=" value="6"/>
<Action type="hold"/>
</Page></Chapter></Story></Project>)";

struct ObjectActionsPlay : playtest::ProjectPlay
{
    void SetUp() override { Open(kObjectPlayProject); }

    int Step()
    {
        ASVariant* step = tesProjectManager::Get()->GetGameMemory()->GetVariable("step", false);
        return step != nullptr ? int(step->GetNumber()) : 0;
    }
};

} // namespace

TEST_F(ObjectActionsPlay, WaitingActionsHoldThePageForTheirTimeAndEndOnTheirValues)
{
    LogCapture log;
    ASSERT_TRUE(app->PlayFromStart());
    tesStoryPlayer* player = app->GetStoryManager().GetStoryPlayer();
    ASSERT_TRUE(player->IsPlaying());

    // Frames of a quarter second: the frame at which each step was reached.
    int reached[7] = {};
    for (int frame = 1; frame <= 40 && reached[6] == 0; ++frame) {
        app->Update(0.25f);
        const int step = Step();
        if (step > 0 && reached[step] == 0) {
            reached[step] = frame;
            if (step == 1) {
                hcObject* ghost = Object("ghost");
                EXPECT_TRUE(ghost->IsVisible());
                EXPECT_EQ(ghost->GetColor().a, 1.0f);
                EXPECT_EQ(ghost->GetPosition(), Vector2(590, 580));
            } else if (step == 2) {
                EXPECT_EQ(Object("hero")->GetPosition(), Vector2(60, 100));
                EXPECT_EQ(Object("hero")->GetColor().a, 0.0f);
                EXPECT_TRUE(Object("hero")->IsVisible());
            } else if (step == 3) {
                EXPECT_EQ(Object("box")->GetColor().a, 0.0f);
            } else if (step == 4) {
                EXPECT_EQ(Object("hero")->GetColor(), hcColor(1, 0, 0, 1));
                // Set at once without a fade.
                EXPECT_TRUE(Object("box")->GetModifiers().empty());
            } else if (step == 5) {
                EXPECT_EQ(Object("box")->GetColor(), hcColor(0, 0, 1, 1));
            }
        }
    }
    // Each waiting action is executed in one frame and holds the page for four more (one second).
    EXPECT_EQ(reached[1], 5);
    EXPECT_EQ(reached[2] - reached[1], 4);
    EXPECT_EQ(reached[3] - reached[2], 4);
    EXPECT_EQ(reached[4] - reached[3], 4);
    EXPECT_EQ(reached[5] - reached[4], 4); // a colour set at once still waits
    // The failing one finishes at once and play goes on.
    EXPECT_GT(reached[6], 0);
    EXPECT_LE(reached[6] - reached[5], 1);
    EXPECT_EQ(log.Count("Error: Action failed (Change visibility): Object is undefined"), 1);
    EXPECT_TRUE(player->IsPlaying());
}

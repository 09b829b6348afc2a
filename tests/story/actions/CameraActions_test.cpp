#include "ActionFixtures.h"
#include "support/LogCapture.h"

#include "engine/scene/hcObjectModShake.h"
#include "story/actions/tesActCamera.h"
#include "story/model/tesProjectManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

TEST(CameraActions, ShakeSceneShakesTheViewAndResetPutsItBackAtOnce)
{
    HeadlessStage stage;
    ASSERT_TRUE(stage.Started());
    hcContainer* camera = stage.Camera();
    ASSERT_TRUE(stage.Run("<Action type=\"shake-scene\" wait=\"true\" time=\"1\" magnitude=\"40\" mode=\"1\"/>"
                          "<Action type=\"reset-camera\"/>"));
    stage.Frame(0.25f);
    ASSERT_EQ(stage.Current()->GetTypeName(), "shake-scene");
    ASSERT_EQ(camera->GetModifiers().size(), 1u);
    auto* shake = dynamic_cast<hcObjectModShake*>(camera->GetModifiers()[0]);
    ASSERT_NE(shake, nullptr);
    EXPECT_TRUE(shake->IsHorizontal());
    EXPECT_FALSE(shake->IsVertical());
    EXPECT_EQ(camera->GetPivot().y, 300.0f);

    // Mid-shake a page change resets the camera: the pivot is at rest again, not where the shake left it.
    camera->SetScale(3);
    stage.App().ResetCamera();
    EXPECT_EQ(camera->GetPivot(), Vector2(400, 300));

    for (int i = 0; i < 5; ++i) stage.Frame(0.25f);
    EXPECT_TRUE(stage.Finished());
    EXPECT_EQ(camera->GetPosition(), Vector2(400, 300));
    EXPECT_EQ(camera->GetScale(), 1.0f);
    EXPECT_EQ(camera->GetRotation(), 0.0f);
}

TEST(CameraActions, ResetCameraAnimatesOverItsTimeAndLandsExactly)
{
    HeadlessStage stage;
    ASSERT_TRUE(stage.Started());
    hcContainer* camera = stage.Camera();
    camera->SetPositionXY(100, 100);
    camera->SetScale(2);
    camera->SetRotation(1);
    // The canvas changed after the action was made: it recentres on the canvas of the moment it runs.
    auto late = ReadAction("<Action type=\"reset-camera\"/>");
    tesProjectManager::Get()->SetCanvasSize({1000, 600});
    late->Execute();
    EXPECT_TRUE(late->IsDone());
    EXPECT_EQ(camera->GetPosition(), Vector2(500, 300));
    tesProjectManager::Get()->SetCanvasSize({800, 600});

    camera->SetPositionXY(100, 100);
    camera->SetScale(2);
    ASSERT_TRUE(stage.Run("<Action type=\"reset-camera\" wait=\"true\" time=\"1\" smooth=\"false\"/>"));
    stage.Frame(0); // the runner starts the action after the scene's update of the frame
    stage.Frame(0.5f);
    EXPECT_NEAR(camera->GetPosition().x, 250, 1e-3);
    EXPECT_NEAR(camera->GetScale(), 1.5f, 1e-4);
    stage.Frame(0.25f);
    stage.Frame(0.25f);
    EXPECT_TRUE(stage.Finished());
    EXPECT_EQ(camera->GetPosition(), Vector2(400, 300));
    EXPECT_EQ(camera->GetScale(), 1.0f);
    EXPECT_EQ(camera->GetRotation(), 0.0f);
}

TEST(CameraActions, MarkupDefaultsAndBadNumbers)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"<Action type=\"reset-camera\" layer=\"bg\"/>",
         "<Action type=\"reset-camera\" wait=\"false\" time=\"0\" smooth=\"false\" layer=\"bg\" />"},
        {"<Action type=\"shake-scene\" time=\"nan\" magnitude=\"inf\" mode=\"2\"/>",
         "<Action type=\"shake-scene\" wait=\"false\" time=\"0\" magnitude=\"0\" mode=\"2\" />"},
        {"<Action type=\"shake-scene\" wait=\"true\" time=\"inf\"/>",
         "<Action type=\"shake-scene\" wait=\"true\" time=\"0\" magnitude=\"0\" mode=\"0\" />"},
    };
    for (const Case& c : cases) EXPECT_EQ(WriteAction(*ReadAction(c.in)), c.out);

    tesActResetCamera fresh;
    EXPECT_EQ(WriteAction(fresh), "<Action type=\"reset-camera\" wait=\"false\" time=\"0\" smooth=\"false\" />");
    EXPECT_EQ(fresh.GetWaitKind(), 0);
    tesActShakeScene shake;
    EXPECT_EQ(WriteAction(shake), "<Action type=\"shake-scene\" wait=\"true\" time=\"1\" magnitude=\"100\" mode=\"0\" />");
    EXPECT_EQ(shake.GetWaitKind(), 1);
    EXPECT_EQ(shake.GetSummary(), "");
    EXPECT_TRUE(fresh.ApplyInstantly(true));
}

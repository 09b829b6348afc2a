/*
 * Checks the actions that move, shake and reset the view, from markup through to the camera's
 * final values. Some tests hand markup to a headless stage and step it with explicit frame times,
 * so easing and waiting give predictable numbers; others execute an action directly or compare the
 * markup it writes. On the 800 by 600 canvas the camera at rest has position and pivot (400, 300),
 * scale 1 and rotation 0, and most expected numbers are worked out from that. The stage has to be
 * started before its camera is used.
 */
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
    // Mode 1 shakes along x alone, so the pivot's y stays at its rest value of 300 while x may be
    // off centre.
    EXPECT_TRUE(shake->IsHorizontal());
    EXPECT_FALSE(shake->IsVertical());
    EXPECT_EQ(camera->GetPivot().y, 300.0f);

    // Mid-shake a page change resets the camera: the pivot is at rest again, not where the shake left it.
    camera->SetScale(3);
    stage.App().ResetCamera();
    EXPECT_EQ(camera->GetPivot(), Vector2(400, 300));

    // Five quarter-second frames add 1.25 s to the 0.25 s already run, past the shake's 1 s, so
    // the runner also gets to the reset, which takes no time.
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
    // The project manager is shared, so the usual canvas is put back; the second half expects the
    // centre (400, 300) again.
    tesProjectManager::Get()->SetCanvasSize({800, 600});

    camera->SetPositionXY(100, 100);
    camera->SetScale(2);
    ASSERT_TRUE(stage.Run("<Action type=\"reset-camera\" wait=\"true\" time=\"1\" smooth=\"false\"/>"));
    stage.Frame(0); // the runner starts the action after the scene's update of the frame
    stage.Frame(0.5f);
    // Without smoothing the values run linearly: halfway, x is 100 + (400 - 100) * 0.5 = 250, and
    // the scale on its way from 2 to 1 is 1.5.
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
    // Left-out attributes read as 0 or false here, and nan and inf become 0, so a non-finite
    // number doesn't get through to the action. The written form spells these values out.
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

TEST(CameraActions, CameraEndValuesAndTheRunnerSequence)
{
    // Position is the canvas centre less pan times zoom: 400 - 100 * 2 = 200, and y stays 300.
    const CameraPose straight = CameraEndPose({800, 600}, {100, 0}, 2, 0);
    EXPECT_EQ(straight.position, Vector2(200, 300));
    EXPECT_EQ(straight.scale, 2.0f);
    // The camera turns against the given angle. The offset (-200, 0) turned by minus a quarter
    // turn becomes (0, 200), so the position is (400, 300 + 200) = (400, 500).
    const CameraPose turned = CameraEndPose({800, 600}, {100, 0}, 2, 1.5707964f);
    EXPECT_NEAR(turned.position.x, 400, 1e-3);
    EXPECT_NEAR(turned.position.y, 500, 1e-3);
    EXPECT_FLOAT_EQ(turned.rotation, -1.5707964f);
    // Zoom 0 is raised to 0.001, which keeps the scale above zero and its inverse finite.
    EXPECT_EQ(CameraEndPose({800, 600}, {0, 0}, 0, 0).scale, 0.001f);

    HeadlessStage stage;
    ASSERT_TRUE(stage.Started());
    hcContainer* camera = stage.Camera();
    ASSERT_TRUE(stage.Run("<Action type=\"camera\" pan=\"100,0\" zoom=\"2\" rotation=\"0\" smooth=\"true\" wait=\"true\" time=\"1\"/>"
                          "<Action type=\"shake-scene\" wait=\"true\" time=\"0.5\" magnitude=\"30\"/>"
                          "<Action type=\"reset-camera\" time=\"0\"/>"));
    stage.Frame(0);
    stage.Frame(0.5f);
    // Smooth easing is exactly half way at half time.
    EXPECT_NEAR(camera->GetPosition().x, 300, 1e-3);
    EXPECT_NEAR(camera->GetScale(), 1.5f, 1e-5);
    // The frame that ends the wait leaves the camera exactly at its end values when the runner moves on.
    for (int i = 0; i < 50 && stage.Current() != nullptr && stage.Current()->GetTypeName() == "camera"; ++i) stage.Frame(0.1f);
    ASSERT_NE(stage.Current(), nullptr);
    EXPECT_EQ(stage.Current()->GetTypeName(), "shake-scene");
    EXPECT_EQ(camera->GetPosition(), Vector2(200, 300));
    EXPECT_EQ(camera->GetScale(), 2.0f);
    // The count is a limit, so that a stuck action fails the test instead of hanging it: 20 frames
    // make 2 s, well over the 0.5 s shake.
    for (int i = 0; i < 20 && !stage.Finished(); ++i) stage.Frame(0.1f);
    EXPECT_TRUE(stage.Finished());
    EXPECT_EQ(camera->GetPosition(), Vector2(400, 300));
    EXPECT_EQ(camera->GetPivot(), Vector2(400, 300));
    EXPECT_EQ(camera->GetScale(), 1.0f);
    EXPECT_EQ(camera->GetRotation(), 0.0f);

    // Time 0 with a quarter turn: at once, within float precision.
    auto turn = ReadAction("<Action type=\"camera\" pan=\"100,0\" zoom=\"2\" rotation=\"1.5707964\" time=\"0\"/>");
    turn->Execute();
    EXPECT_TRUE(turn->IsDone());
    EXPECT_NEAR(camera->GetPosition().x, 400, 1e-3);
    EXPECT_NEAR(camera->GetPosition().y, 500, 1e-3);
    EXPECT_FLOAT_EQ(camera->GetRotation(), -1.5707964f);
}

TEST(CameraActions, CameraMarkupReadsItsOwnDefaults)
{
    auto read = ReadAction("<Action type=\"camera\" pan=\"10,0\" object=\"x\"/>");
    auto& camera = static_cast<tesActTransformCamera&>(*read);
    EXPECT_EQ(camera.m_zoom, 0.0f);
    EXPECT_FALSE(camera.m_smooth);
    EXPECT_EQ(camera.GetWaitKind(), 0);
    EXPECT_EQ(WriteAction(camera),
              "<Action type=\"camera\" pan=\"10,0\" rotation=\"0\" zoom=\"0\" smooth=\"false\" wait=\"false\" time=\"1\" />");
    // Defaults differ by origin: a new action has zoom 1 with smoothing and waiting on, while
    // markup without these attributes gives zoom 0 and both off. The time is 1 either way.
    tesActTransformCamera fresh;
    EXPECT_EQ(WriteAction(fresh),
              "<Action type=\"camera\" pan=\"0,0\" rotation=\"0\" zoom=\"1\" smooth=\"true\" wait=\"true\" time=\"1\" />");
    EXPECT_EQ(fresh.GetWaitKind(), 1);
    EXPECT_EQ(fresh.GetSummary(), "");
    // One bad component clears the whole pan, so inf,1 becomes 0,0. An infinite time turns into 0,
    // unlike an absent one, which reads as 1.
    auto layered = ReadAction("<Action type=\"camera\" layer=\"bg\" zoom=\"nan\" pan=\"inf,1\" time=\"inf\" wait=\"true\"/>");
    EXPECT_EQ(WriteAction(*layered), "<Action type=\"camera\" pan=\"0,0\" rotation=\"0\" zoom=\"0\" smooth=\"false\" "
                                     "layer=\"bg\" wait=\"true\" time=\"0\" />");

    HeadlessStage stage;
    ASSERT_TRUE(stage.Started());
    stage.Camera()->SetScale(1);
    read->Execute();
    stage.Frame(0);
    // Twelve frames of 0.1 s outlast the default time of 1 s, so the scale has come to rest at the
    // lower limit that zoom 0 gives.
    for (int i = 0; i < 12; ++i) stage.Frame(0.1f);
    EXPECT_EQ(stage.Camera()->GetScale(), 0.001f);
}

TEST(CameraActions, PreviewFrameShowsTheViewAndGoesAway)
{
    HeadlessStage stage(true);
    ASSERT_TRUE(stage.Started());
    hcContainer* camera = stage.Camera();
    const size_t children = camera->GetChildren().size();
    auto action = ReadAction("<Action type=\"camera\" pan=\"30,-20\" zoom=\"2\" rotation=\"0.5\"/>");
    auto& cam = static_cast<tesActTransformCamera&>(*action);
    EXPECT_TRUE(cam.ApplyInstantly(false));
    EXPECT_EQ(cam.GetPreviewFrame(), nullptr);
    EXPECT_TRUE(cam.ApplyInstantly(true));
    hcObject* frame = cam.GetPreviewFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(camera->GetChildren().size(), children + 1);
    EXPECT_EQ(frame->GetSize(), Vector2(800, 600));
    EXPECT_EQ(frame->GetPivot(), Vector2(400, 300));
    // The frame outlines what the camera would see: centre plus pan is (430, 280), scale is 1 / 2
    // because a closer view covers less, and rotation keeps its sign, unlike the camera's own.
    EXPECT_EQ(frame->GetPosition(), Vector2(430, 280));
    EXPECT_EQ(frame->GetScale(), 0.5f);
    EXPECT_EQ(frame->GetRotation(), 0.5f);
    // The camera itself is untouched by the preview.
    EXPECT_EQ(camera->GetScale(), 1.0f);

    // Drags of the frame become pan, rotation and zoom.
    frame->SetPosition({500, 350});
    // Each report follows the change it describes. The results reverse the mapping above: pan is
    // (500 - 400, 350 - 300) and zoom is 1 / 0.25 = 4.
    ReportDrag(cam, frame, tesActTransform::Move);
    frame->SetScale(0.25f);
    ReportDrag(cam, frame, tesActTransform::Scale);
    frame->SetRotation(1);
    ReportDrag(cam, frame, tesActTransform::Rotate);
    EXPECT_EQ(cam.m_pan, Vector2(100, 50));
    EXPECT_EQ(cam.m_zoom, 4.0f);
    EXPECT_EQ(cam.m_rotation, 1.0f);

    cam.UndoPreview();
    EXPECT_EQ(cam.GetPreviewFrame(), nullptr);
    EXPECT_EQ(camera->GetChildren().size(), children);

    // A scene refresh deletes the camera's children, the frame among them: undoing and destroying the
    // action afterwards touches nothing that is gone.
    cam.m_zoom = 0;
    cam.ApplyInstantly(true);
    // The lower limit of 0.001 holds for the preview too, so its scale is 1 / 0.001 = 1000 and not
    // a division by zero.
    EXPECT_FLOAT_EQ(cam.GetPreviewFrame()->GetScale(), 1000.0f);
    stage.App().RefreshScene();
    // No undo was called, so the action has to notice the deletion by itself; a plain kept pointer
    // would dangle here.
    EXPECT_EQ(cam.GetPreviewFrame(), nullptr);
    cam.UndoPreview();
    cam.ApplyInstantly(true);
    stage.App().RefreshScene();
    action.reset();
}

/*
 * Feeds made-up mouse events into hcInputManager and checks what tesObjectMouseHandler and
 * hcMouseCursor make of them. Button and wheel events are judged by the position of the last move,
 * so each test moves the pointer first. The handler collects what happened in flags, and the Take
 * calls read and clear them, which is why a second read gives false. The input manager is a
 * singleton that each test destroys at its end, so no listener or pointer position carries over.
 */
#include "engine/dynamic/tesStoryAccess.h"
#include "support/PlayState.h"
#include "engine/input/hcInputManager.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcMouseCursor.h"
#include "engine/scene/hcScrollCanvas.h"
#include "engine/scene/tesObjectMouseHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {


// The watched object measures 100 x 100 and is left at its default position, so (50, 50) lies over
// it and (300, 50) beside it.
struct MouseHandler : ::testing::Test
{
    PlayState play;
    hcContainer object{nullptr, "watched"};
    tesObjectMouseHandler handler;
    hcInputManager* input = hcInputManager::Get();

    MouseHandler()
    {
        tesStoryAccess::Install(&play);
        object.SetSizeXY(100, 100);
        handler.SetObject(&object);
        handler.SetEnabled(true);
    }
    // The handler is disabled while the input manager it is registered with still exists. The
    // members are destroyed only after this body has run.
    ~MouseHandler() override
    {
        handler.SetEnabled(false);
        hcInputManager::Destroy();
        tesStoryAccess::Install(nullptr);
    }

    void Send(int kind, int a = 0, int b = 0) { input->DispatchEvent(kind, a, b); }
};

} // namespace

TEST_F(MouseHandler, AReleaseAfterAPressOverTheObjectCountsAnywhere)
{
    Send(hcInputManager::kMouseMove, 50, 50);
    Send(hcInputManager::kLeftDown);
    Send(hcInputManager::kMouseMove, 300, 50);
    Send(hcInputManager::kLeftUp);
    EXPECT_TRUE(handler.TakeEntered());
    EXPECT_TRUE(handler.TakePressed());
    EXPECT_TRUE(handler.TakeReleased());
    EXPECT_EQ(handler.GetReleaseButton(), tesObjectMouseHandler::ButtonLeft);
    EXPECT_TRUE(handler.TakeLeft());
    EXPECT_FALSE(handler.TakeMoved()); // the last move ended outside
    // The first TakeReleased cleared the flag, so one release is reported once.
    EXPECT_FALSE(handler.TakeReleased());
}

TEST_F(MouseHandler, APressOutsideIsNeverReported)
{
    Send(hcInputManager::kMouseMove, 300, 50);
    Send(hcInputManager::kLeftDown);
    Send(hcInputManager::kMouseMove, 50, 50);
    Send(hcInputManager::kLeftUp);
    EXPECT_FALSE(handler.TakePressed());
    EXPECT_FALSE(handler.TakeReleased());
    // The press began at (300, 50), so its release over the object does not count, but the last
    // move ended inside and does.
    EXPECT_TRUE(handler.TakeMoved());

    // Two presses in one frame: one report, with the later button.
    Send(hcInputManager::kRightDown);
    Send(hcInputManager::kMiddleDown);
    EXPECT_TRUE(handler.TakePressed());
    EXPECT_EQ(handler.GetPressButton(), tesObjectMouseHandler::ButtonMiddle);
    EXPECT_FALSE(handler.TakePressed());

    // The wheel over the object is consumed.
    EXPECT_TRUE(input->DispatchEvent(hcInputManager::kWheel, 120, 0));
    EXPECT_TRUE(handler.TakeWheeled());
    EXPECT_EQ(handler.GetWheelDelta(), 120);
}

TEST_F(MouseHandler, MovesAreIgnoredWhileTheStoryDoesNotPlay)
{
    play.playing = false;
    Send(hcInputManager::kMouseMove, 50, 50);
    Send(hcInputManager::kLeftDown);
    EXPECT_FALSE(handler.IsHovering());
    EXPECT_FALSE(handler.TakeEntered());
    EXPECT_FALSE(handler.TakePressed());
}

TEST_F(MouseHandler, DisablingTakesItOutOfTheInputManagerAndEnablingAddsItOnce)
{
    handler.SetEnabled(false);
    EXPECT_FALSE(handler.IsRegistered());
    Send(hcInputManager::kMouseMove, 50, 50);
    EXPECT_FALSE(handler.TakeEntered());

    handler.SetEnabled(true);
    handler.SetEnabled(true);
    handler.Register(true);
    Send(hcInputManager::kMouseMove, 60, 50);
    // The move to (50, 50) was missed while disabled, so this one at (60, 50) is the first the
    // handler sees and counts as entering.
    EXPECT_TRUE(handler.TakeEntered());
    // Registered once: one removal takes it out for good.
    handler.SetEnabled(false);
    Send(hcInputManager::kMouseMove, 300, 50);
    EXPECT_FALSE(handler.TakeLeft());
}

TEST(MouseCursor, KeepsTheButtonsAndThePosition)
{
    {
        // The inner block destroys the cursor before the input manager goes.
        hcMouseCursor cursor;
        EXPECT_FALSE(cursor.IsLeftDown());
        EXPECT_FALSE(cursor.IsMiddleDown());
        EXPECT_FALSE(cursor.IsRightDown());
        EXPECT_EQ(cursor.GetPosition(), (hcPoint{0, 0}));
        hcInputManager* input = hcInputManager::Get();
        input->DispatchEvent(hcInputManager::kMouseMove, 7, 9);
        input->DispatchEvent(hcInputManager::kRightDown, 0, 0);
        input->DispatchEvent(hcInputManager::kLeftDown, 0, 0);
        input->DispatchEvent(hcInputManager::kLeftUp, 0, 0);
        EXPECT_FALSE(cursor.IsLeftDown());
        EXPECT_TRUE(cursor.IsRightDown());
        EXPECT_EQ(cursor.GetPosition(), (hcPoint{7, 9}));
    }
    hcInputManager::Destroy();
}

TEST_F(MouseHandler, InsideAScrolledCanvasTheObjectIsWhereItIsDrawnAndNotWhereItIsClippedAway)
{
    // A 100 x 100 canvas scrolled by 50: the object (content x 120 to 160) is drawn at 70 to 110, clipped at 100.
    hcScrollCanvas canvas(nullptr, "canvas");
    canvas.SetSizeXY(100, 100);
    canvas.SetRelative(false);
    canvas.SetScrollPosition(50, 0);
    auto* inner = new hcContainer(nullptr, "inner");
    inner->SetPositionXY(120, 0);
    inner->SetSizeXY(40, 40);
    canvas.AddChild(inner);
    // From here the handler watches the canvas's child instead of the fixture's object.
    handler.SetObject(inner);

    Send(hcInputManager::kMouseMove, 130, 20); // its unscrolled place
    EXPECT_FALSE(handler.TakeEntered());
    // Screen x 80 plus the scroll of 50 is content x 130, inside 120 to 160.
    Send(hcInputManager::kMouseMove, 80, 20);
    EXPECT_TRUE(handler.TakeEntered());
    Send(hcInputManager::kMouseMove, 105, 20); // drawn there but clipped away
    EXPECT_TRUE(handler.TakeLeft());
    // The canvas dies at the end of this test, before the fixture's destructor uses the handler,
    // so the handler goes back to an object that outlives it.
    handler.SetObject(&object);
}

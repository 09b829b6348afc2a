// Dispatch order, claiming, removal during and between dispatches, and the capture path with served states.
#include "engine/app/hcApplication.h"
#include "engine/core/hcDebug.h"
#include "engine/input/hcInputManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One log for all recorders, in the order the hooks ran; separate logs could not show which
// listener was called first.
std::vector<std::string> g_calls;

// Writes each mouse or key call to the log as its name and the event. The entry is made before the
// test's callback runs, so a callback that claims the event or removes the listener still leaves
// its trace.
class Recorder : public hcMouseListener, public hcKeyboardListener
{
public:
    explicit Recorder(std::string name) : m_name(std::move(name)) {}

    void OnLeftDown(hcMouseEvent& e) override { Note("left-down", e); }
    void OnLeftUp(hcMouseEvent& e) override { Note("left-up", e); }
    void OnMouseMove(hcMouseEvent& e) override { Note("move", e); }
    void OnRightDown(hcMouseEvent& e) override { Note("right-down", e); }
    void OnRightUp(hcMouseEvent& e) override { Note("right-up", e); }
    void OnMiddleDown(hcMouseEvent& e) override { Note("middle-down", e); }
    void OnMiddleUp(hcMouseEvent& e) override { Note("middle-up", e); }
    void OnWheel(hcMouseEvent& e) override { Note("wheel " + std::to_string(e.wheelDelta), e); }
    void OnKeyDown(int32_t key) override { Call("key-down " + std::to_string(key)); }
    void OnKeyUp(int32_t key) override { Call("key-up " + std::to_string(key)); }

    std::function<void(hcMouseEvent&)> onMouse;
    std::function<void()> onKey;
    hcMouseEvent last;

private:
    void Note(const std::string& what, hcMouseEvent& e)
    {
        last = e;
        g_calls.push_back(m_name + " " + what);
        if (onMouse)
            onMouse(e);
    }
    void Call(const std::string& what)
    {
        g_calls.push_back(m_name + " " + what);
        if (onKey)
            onKey();
    }
    std::string m_name;
};

class InputManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { g_calls.clear(); }
    // Gives each test a fresh manager: listeners, cursor position and capture do not carry over.
    // The recorders are fixture members and outlive this call, so the manager is gone before the
    // listeners it points to.
    void TearDown() override { hcInputManager::Destroy(); }

    // Hands over the log and leaves it empty, so each check covers only the calls since the
    // previous one.
    std::vector<std::string> Take()
    {
        std::vector<std::string> calls;
        calls.swap(g_calls);
        return calls;
    }

    hcInputManager* input = hcInputManager::Get();
    Recorder a{"a"}, b{"b"}, c{"c"};
};

using Calls = std::vector<std::string>;

} // namespace

TEST_F(InputManagerTest, EventsReachListenersInRegistrationOrder)
{
    // Registered as b, a, c so that an order by name or by address would fail.
    for (Recorder* r : {&b, &a, &c}) {
        input->AddMouseListener(r);
        input->AddKeyboardListener(r);
    }
    EXPECT_FALSE(input->DispatchEvent(hcInputManager::kLeftDown, 0, 0));
    EXPECT_EQ(Take(), (Calls{"b left-down", "a left-down", "c left-down"}));
    input->DispatchEvent(hcInputManager::kKeyDown, 32, 0);
    EXPECT_EQ(Take(), (Calls{"b key-down 32", "a key-down 32", "c key-down 32"}));
    input->DispatchEvent(hcInputManager::kWheel, -120, 0);
    EXPECT_EQ(Take(), (Calls{"b wheel -120", "a wheel -120", "c wheel -120"}));
    input->DispatchEvent(42, 0, 0);
    EXPECT_TRUE(Take().empty()) << "unknown kinds do nothing";
}

TEST_F(InputManagerTest, EachKindCallsItsHook)
{
    input->AddMouseListener(&a);
    input->AddKeyboardListener(&a);
    // The loop runs through the numeric kinds, so the expected list pins their values: 0 is
    // key-down, 2 left-down, 8 move and 9 wheel. The first argument, 5, is the key code for keys
    // and the delta for the wheel.
    for (int kind = 0; kind <= 9; ++kind)
        input->DispatchEvent(kind, 5, 6);
    EXPECT_EQ(Take(), (Calls{"a key-down 5", "a key-up 5", "a left-down", "a left-up", "a right-down", "a right-up",
                             "a middle-down", "a middle-up", "a move", "a wheel 5"}));
}

TEST_F(InputManagerTest, AClaimedMouseEventStopsButKeysReachAll)
{
    input->AddMouseListener(&a);
    input->AddMouseListener(&b);
    input->AddKeyboardListener(&a);
    input->AddKeyboardListener(&b);
    a.onMouse = [](hcMouseEvent& e) { e.handled = true; };
    // A key hook gets only the code and returns nothing, so it has no way to claim the event and b
    // hears the key as well.
    a.onKey = [] {};
    EXPECT_TRUE(input->DispatchEvent(hcInputManager::kLeftDown, 0, 0));
    EXPECT_EQ(Take(), (Calls{"a left-down"}));
    a.onMouse = [](hcMouseEvent& e) { e.handled = e.x > 100; };
    EXPECT_FALSE(input->DispatchEvent(hcInputManager::kMouseMove, 10, 20));
    EXPECT_EQ(Take(), (Calls{"a move", "b move"}));
    input->DispatchEvent(hcInputManager::kKeyUp, 308, 0);
    EXPECT_EQ(Take(), (Calls{"a key-up 308", "b key-up 308"}));
}

TEST_F(InputManagerTest, TheCursorMovesBeforeTheListenersAreCalled)
{
    EXPECT_EQ(input->GetMousePosition(), (hcPoint{400, 300}));
    input->AddMouseListener(&a);
    input->DispatchEvent(hcInputManager::kMouseMove, 10, 20);
    EXPECT_EQ(a.last.x, 10);
    EXPECT_EQ(a.last.y, 20);
    // The zeros passed with the button are not taken as a position; the event repeats 10, 20 from
    // the move.
    input->DispatchEvent(hcInputManager::kRightDown, 0, 0);
    EXPECT_EQ(a.last.x, 10) << "button events carry the last position";
    EXPECT_EQ(input->GetMousePosition(), (hcPoint{10, 20}));
}

TEST_F(InputManagerTest, AListenerRemovedDuringADispatchEndsIt)
{
    input->AddMouseListener(&a);
    input->AddMouseListener(&b);
    input->AddMouseListener(&c);
    // Here b removes itself inside its own hook. That ends the running dispatch, so c misses the
    // left-down; the next event finds the shortened list and reaches both a and c.
    b.onMouse = [this](hcMouseEvent&) { input->RemoveMouseListener(&b); };
    input->DispatchEvent(hcInputManager::kLeftDown, 0, 0);
    EXPECT_EQ(Take(), (Calls{"a left-down", "b left-down"}));
    input->DispatchEvent(hcInputManager::kLeftUp, 0, 0);
    EXPECT_EQ(Take(), (Calls{"a left-up", "c left-up"}));

    input->AddKeyboardListener(&a);
    input->AddKeyboardListener(&b);
    a.onKey = [this] { input->RemoveKeyboardListener(&a); };
    input->DispatchEvent(hcInputManager::kKeyDown, 65, 0);
    EXPECT_EQ(Take(), (Calls{"a key-down 65"}));
    input->DispatchEvent(hcInputManager::kKeyDown, 66, 0);
    EXPECT_EQ(Take(), (Calls{"b key-down 66"}));
}

TEST_F(InputManagerTest, ARemovalBetweenDispatchesLosesNoEvents)
{
    input->AddMouseListener(&a);
    input->AddMouseListener(&b);
    input->AddMouseListener(&c);
    // No dispatch is running here, so the removal must not cut short the next one: c, behind the
    // removed b, still has to hear the left-down.
    input->RemoveMouseListener(&b);
    input->DispatchEvent(hcInputManager::kLeftDown, 0, 0);
    EXPECT_EQ(Take(), (Calls{"a left-down", "c left-down"}));
    input->RemoveMouseListener(nullptr);
    input->AddKeyboardListener(&a);
    input->AddKeyboardListener(&c);
    input->DispatchEvent(hcInputManager::kKeyDown, 1, 0);
    EXPECT_EQ(Take(), (Calls{"a key-down 1", "c key-down 1"}));
}

TEST_F(InputManagerTest, ATwiceAddedListenerHearsTwiceAndGoesInOneRemoval)
{
    input->AddMouseListener(&a);
    input->AddMouseListener(&a);
    // A null listener is not stored; the dispatch below yields just the two calls of a.
    input->AddMouseListener(nullptr);
    input->DispatchEvent(hcInputManager::kMiddleDown, 0, 0);
    EXPECT_EQ(Take(), (Calls{"a middle-down", "a middle-down"}));
    input->RemoveMouseListener(&a);
    input->DispatchEvent(hcInputManager::kMiddleDown, 0, 0);
    EXPECT_TRUE(Take().empty());
}

namespace {

class TestApplication : public hcApplication
{
    void Update(float) override {}
    void Render() override {}
};

// Device states served by the test, one per read.
class FakeCapture : public platform::input::IInputCapture
{
public:
    bool InitKeyboard() override { return keyboardWorks; }
    bool InitMouse() override { return mouseWorks; }
    bool ReadKeyboard(platform::input::KeyState& state) override
    {
        state = keys;
        return true;
    }
    bool ReadMouse(platform::input::MouseState& state) override
    {
        state = mouse;
        // Motion is relative and counts for one read only; left in place, dx could make every
        // Update report another move. Buttons and position stay until the test changes them.
        mouse.dx = mouse.dy = 0;
        return true;
    }
    bool keyboardWorks = true;
    bool mouseWorks = true;
    platform::input::KeyState keys;
    platform::input::MouseState mouse;
};

} // namespace

TEST_F(InputManagerTest, CapturedDevicesTurnChangesIntoEvents)
{
    auto owned = std::make_unique<FakeCapture>();
    // SetCapture takes ownership; the plain pointer stays so the test can change the device states
    // between updates.
    FakeCapture* capture = owned.get();
    input->SetCapture(std::move(owned));
    TestApplication application;
    input->SetApplication(&application);
    input->AddMouseListener(&a);
    input->AddKeyboardListener(&a);
    input->Update();
    EXPECT_TRUE(Take().empty()) << "nothing before both devices are set up";
    ASSERT_TRUE(input->InitKeyboard(nullptr));
    input->Update();
    EXPECT_TRUE(Take().empty());
    ASSERT_TRUE(input->InitMouse(nullptr));
    EXPECT_EQ(hcDebug::Get()->GetLastMessage(), "Mouse input initialized.");

    // The high bit marks entry 57 as held, and the index comes back as the key code. The capture
    // reports states, not changes: the second Update sees the same state as the first and adds no
    // event.
    capture->keys.down[57] = 0x80;
    input->Update();
    input->Update();
    capture->keys.down[57] = 0;
    input->Update();
    EXPECT_EQ(Take(), (Calls{"a key-down 57", "a key-up 57"})) << "a held key gives one press and one release";

    capture->mouse.dx = 3;
    // The cursor takes the absolute 120, 80 and is not moved by dx, which would have given 403
    // from the start at 400.
    capture->mouse.x = 120;
    capture->mouse.y = 80;
    input->Update();
    EXPECT_EQ(input->GetMousePosition(), (hcPoint{120, 80}));
    // Both buttons change in one read and give two events, left before right; dx is already back
    // to 0, so no move comes with them.
    capture->mouse.buttons[0] = capture->mouse.buttons[1] = 0x80;
    input->Update();
    EXPECT_EQ(a.last.x, 120) << "a press without motion reports the last position";
    capture->mouse.buttons[0] = capture->mouse.buttons[1] = 0;
    input->Update();
    EXPECT_EQ(Take(), (Calls{"a move", "a left-down", "a right-down", "a left-up", "a right-up"}));
}

TEST_F(InputManagerTest, DevicesThatCannotStartAreReported)
{
    auto owned = std::make_unique<FakeCapture>();
    owned->keyboardWorks = owned->mouseWorks = false;
    input->SetCapture(std::move(owned));
    EXPECT_FALSE(input->InitKeyboard(nullptr));
    EXPECT_EQ(hcDebug::Get()->GetLastMessage(), "hcInputManager: Failed to initialize keyboard input");
    EXPECT_FALSE(input->InitMouse(nullptr));
    EXPECT_EQ(hcDebug::Get()->GetLastMessage(), "hcInputManager: Failed to initialize mouse input");
    // Without any capture the start fails as well, but DispatchEvent does not go through the
    // capture and still reaches listeners.
    input->SetCapture(nullptr);
    EXPECT_FALSE(input->InitKeyboard(nullptr));
    input->AddMouseListener(&a);
    input->DispatchEvent(hcInputManager::kLeftDown, 0, 0);
    EXPECT_EQ(Take(), (Calls{"a left-down"})) << "fed events work without devices";
}

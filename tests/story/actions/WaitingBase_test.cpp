// The waiting base of the actions that hold the story while their animation runs: whether it holds the
// runner, how it counts, its markup and saved-game state, and its inspector rows.
#include "ActionFixtures.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcProperty.h"
#include "engine/core/properties/hcPropertySet.h"
#include "story/actions/tesWaitAction.h"
#include "story/model/tesActionNotifier.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A kind that offers waiting with its own defaults (waits 1 s); Execute starts its wait, or fails as told.
class Waiter : public tesWaitAction
{
public:
    explicit Waiter(int32_t waitKind = 1) : tesWaitAction(waitKind)
    {
        if (waitKind == 1) {
            SetTime(1.0f);
            Configure(true, true);
        }
    }
    void Execute() override
    {
        if (fail) {
            SetDone();
            return;
        }
        StartWait();
    }
    void OnWaitElapsed() override { ++elapsed; }
    std::string GetTypeName() const override { return "waiter"; }
    std::string GetDescription() const override { return "Waiter"; }
    std::string GetDisplayName() const override { return "Waiter"; }

    int elapsed = 0;
    bool fail = false;
};

std::unique_ptr<Waiter> Loaded(const std::string& element)
{
    auto action = std::make_unique<Waiter>();
    hcXML xml;
    EXPECT_TRUE(xml.Parse(element));
    EXPECT_TRUE(action->Load(&xml));
    return action;
}

// Runs the action as the runner does: Execute, then per frame Update and IsDone; the frames it took.
int RunFrames(tesAction& action, float frame, int limit = 1000)
{
    action.Execute();
    if (action.GetWaitKind() == 0) return 0;
    for (int frames = 1; frames <= limit; ++frames) {
        action.Update(frame);
        if (action.IsDone()) return frames;
    }
    return -1;
}

} // namespace

TEST(WaitingBase, HoldsTheRunnerExactlyWhenItOffersWaitingAndTheOptionIsOn)
{
    const struct
    {
        const char* element;
        int32_t waitKind;
        float time;
    } cases[] = {
        {R"(<Action wait="true" time="2"/>)", 1, 2.0f},
        {R"(<Action wait="false" time="2"/>)", 0, 2.0f},
        {R"(<Action time="3"/>)", 0, 3.0f},     // no "wait": not waiting, whatever the kind's default
        {R"(<Action wait="true"/>)", 1, 1.0f},  // no "time": the kind's own
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        auto action = Loaded(c.element);
        EXPECT_EQ(action->GetWaitKind(), c.waitKind);
        EXPECT_EQ(action->GetTime(), c.time);
    }
    Waiter never(0);
    EXPECT_FALSE(never.CanWait());
    EXPECT_EQ(never.GetWaitKind(), 0);
    never.Configure(true, false);
    EXPECT_EQ(never.GetWaitKind(), 0);
    never.Configure(true, true);
    EXPECT_EQ(never.GetWaitKind(), 1);
}

TEST(WaitingBase, CountsItsTimeAndRunsTheElapsedHookOncePerRun)
{
    auto action = Loaded(R"(<Action wait="true" time="1"/>)");
    EXPECT_EQ(RunFrames(*action, 0.25f), 4);
    EXPECT_EQ(action->elapsed, 1);
    // A second run starts counting from 0 again.
    EXPECT_EQ(RunFrames(*action, 0.5f), 2);
    EXPECT_EQ(action->elapsed, 2);

    // No time: done at Execute, and the runner's one update still runs the hook.
    auto instant = Loaded(R"(<Action wait="true" time="0"/>)");
    instant->Execute();
    EXPECT_TRUE(instant->IsDone());
    instant->Update(0.01f);
    EXPECT_EQ(instant->elapsed, 1);

    // Not waiting: done at Execute, updates change nothing.
    auto passing = Loaded(R"(<Action wait="false" time="1"/>)");
    passing->Execute();
    EXPECT_TRUE(passing->IsDone());
    passing->Update(5.0f);
    EXPECT_EQ(passing->elapsed, 0);
    EXPECT_EQ(passing->GetCounter(), 0.0f);
}

TEST(WaitingBase, AFailureBeforeAnyRunDoesNotRunTheHookOnAShortFrame)
{
    auto action = Loaded(R"(<Action wait="true" time="1"/>)");
    action->fail = true;
    action->Execute();
    EXPECT_TRUE(action->IsDone());
    action->Update(0.1f);
    EXPECT_EQ(action->elapsed, 0);
}

TEST(WaitingBase, MarkupAndSavedGameState)
{
    auto action = Loaded(R"(<Action wait="true" time="2.5"/>)");
    EXPECT_EQ(WriteAction(*action), R"(<Action type="waiter" wait="true" time="2.5" />)");
    Waiter quiet(0);
    EXPECT_EQ(WriteAction(quiet), R"(<Action type="waiter" wait="true" time="0" />)");

    action->Execute();
    action->Update(1.5f);
    hcXML state("CurrentAction");
    ASSERT_TRUE(action->SaveState(&state));
    EXPECT_EQ(state.GetString("counter"), "1.5");
    hcXML none("CurrentAction");
    quiet.SaveState(&none);
    EXPECT_FALSE(none.HasAttribute("counter"));

    // Restored without Execute: the count goes on from the saved value.
    auto restored = Loaded(R"(<Action wait="true" time="2.5"/>)");
    restored->SetDone();
    ASSERT_TRUE(restored->LoadState(&state));
    restored->Skip();
    EXPECT_FALSE(restored->IsDone());
    restored->Update(0.9f);
    EXPECT_FALSE(restored->IsDone());
    restored->Update(0.1f);
    EXPECT_TRUE(restored->IsDone());
    EXPECT_EQ(restored->elapsed, 1);

    EXPECT_FALSE(action->Load(nullptr));
    EXPECT_FALSE(action->Save(nullptr));
}

TEST(WaitingBase, InspectorRowsAndTheWaitOptionChangingTheRunnerAtOnce)
{
    struct Changes : hcObserver<tesActionNotifier>
    {
        void OnActionChanged(tesAction* action) override { changed.push_back(action); }
        std::vector<tesAction*> changed;
    } changes;
    tesActionNotifier::Get()->AddObserver(&changes);

    Waiter action;
    hcPropertySet set;
    action.AddWaitProperties(&set);
    ASSERT_EQ(set.GetCount(), 2u);
    EXPECT_EQ(set.GetAt(0)->GetName(), "Time (sec)");
    EXPECT_EQ(set.GetAt(1)->GetName(), "Wait to complete");
    set.GetAt(1)->SetFromString("false");
    EXPECT_EQ(action.GetWaitKind(), 0);
    EXPECT_EQ(changes.changed, std::vector<tesAction*>{&action});
    set.GetAt(0)->SetFromString("4");
    EXPECT_EQ(action.GetTime(), 4.0f);
    EXPECT_EQ(changes.changed.size(), 1u);

    Waiter never(0);
    hcPropertySet empty;
    never.AddWaitProperties(&empty);
    EXPECT_EQ(empty.GetCount(), 0u);
    tesActionNotifier::Get()->RemoveObserver(&changes);
}

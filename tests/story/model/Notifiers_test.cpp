// The change notifiers: process-wide instances, delivery in registration order, removal during delivery.
#include "story/model/tesActionNotifier.h"
#include "story/model/tesDependencyNotifier.h"
#include "story/model/tesSceneNotifier.h"
#include "story/model/tesStoryNotifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Sends notifications through the shared notifier instances to small listeners and compares what
// they logged with the expected order. Get makes the instance when there is none, and Destroy
// drops it with its registrations, so each test ends with Destroy and leaves no pointers to its
// own listeners behind. A scene listener logs its name and the code, with a plus when data came
// along. Other listeners change the list in the middle of a pass, by removing themselves, deleting
// another listener or sending a nested notification.
struct SceneListener : hcObserver<tesSceneNotifier>
{
    SceneListener(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
    void OnSceneNotification(int code, void* data) override
    {
        log->push_back(name + ":" + std::to_string(code) + (data != nullptr ? "+" : ""));
        if (removeSelf) tesSceneNotifier::Get()->RemoveObserver(this);
    }
    std::vector<std::string>* log;
    std::string name;
    bool removeSelf = false;
};

struct ActionListener : hcObserver<tesActionNotifier>
{
    int commits = 0, layouts = 0;
    void OnCommitEdits() override { ++commits; }
    void OnDialogueLayoutChanged() override { ++layouts; }
};

} // namespace

TEST(Notifiers, InstancesComeAndGo)
{
    // Destroying first gives a known start whatever ran before in this process, and is allowed
    // when no instance exists.
    tesActionNotifier::Destroy();
    EXPECT_FALSE(tesActionNotifier::Exists());
    ActionListener listener;
    tesActionNotifier::Get()->AddObserver(&listener);
    EXPECT_TRUE(tesActionNotifier::Exists());
    tesActionNotifier::Get()->CommitEdits();
    tesActionNotifier::Get()->NotifyDialogueLayout();
    EXPECT_EQ(listener.commits, 1);
    EXPECT_EQ(listener.layouts, 1);
    tesActionNotifier::Destroy();
    EXPECT_FALSE(tesActionNotifier::Exists());
    // Asking for the count creates a new instance, which starts without the old listener; hence
    // the further Destroy after it.
    EXPECT_EQ(tesActionNotifier::Get()->GetObserverCount(), 0u);
    tesActionNotifier::Destroy();

    tesSceneNotifier::Destroy();
    EXPECT_FALSE(tesSceneNotifier::Exists());
    tesSceneNotifier::Get()->Notify(tesSceneNotifier::ObjectAdded); // nobody listens: nothing happens
    tesSceneNotifier::Destroy();
    tesStoryNotifier::Get()->Notify(tesStoryNotifier::PageMoved);
    tesStoryNotifier::Destroy();
    tesDependencyNotifier::Get()->Notify(tesDependencyNotifier::Counted);
    tesDependencyNotifier::Destroy();
}

TEST(Notifiers, DeliveryInOrderAndRemovalAfterThePass)
{
    std::vector<std::string> log;
    SceneListener a(&log, "a"), b(&log, "b"), c(&log, "c");
    tesSceneNotifier* notifier = tesSceneNotifier::Get();
    notifier->AddObserver(&a);
    notifier->AddObserver(&b);
    notifier->AddObserver(&a); // duplicates are ignored
    notifier->AddObserver(&c);
    // The second of three listeners removes itself inside its hook, which would make the third be
    // skipped if the list were shortened during the pass.
    b.removeSelf = true;
    int object = 0;
    // Only the presence of the pointer shows in the log, as the plus. The second pass sends no
    // data, so its entries have none.
    notifier->Notify(tesSceneNotifier::ObjectRemoved, &object);
    EXPECT_EQ(log, (std::vector<std::string>{"a:6+", "b:6+", "c:6+"}));
    log.clear();
    notifier->Notify(tesSceneNotifier::BuildStarting);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "c:1"}));
    tesSceneNotifier::Destroy();
}

namespace {

// Deletes another listener from inside its hook.
struct Deleter : hcObserver<tesSceneNotifier>
{
    // Points at the test's own variable so that it can be set to null after the deletion; a
    // further call would then delete null, which does nothing.
    SceneListener** victim = nullptr;
    void OnSceneNotification(int, void*) override
    {
        delete *victim;
        *victim = nullptr;
    }
};

// Removes itself, then sends a nested notification on the same notifier.
struct Nester : hcObserver<tesSceneNotifier>
{
    std::vector<std::string>* log;
    void OnSceneNotification(int code, void*) override
    {
        log->push_back("nester:" + std::to_string(code));
        // The nester still hears the nested pass. Without this check it would answer its own
        // notification with another one, without end.
        if (code != tesSceneNotifier::ObjectAdded) return;
        tesSceneNotifier::Get()->RemoveObserver(this);
        tesSceneNotifier::Get()->Notify(tesSceneNotifier::SceneChanged);
    }
};

} // namespace

TEST(Notifiers, AnObserverDestroyedDuringDeliveryIsNotCalled)
{
    std::vector<std::string> log;
    Deleter deleter;
    auto* victim = new SceneListener(&log, "victim");
    SceneListener after(&log, "after");
    deleter.victim = &victim;
    tesSceneNotifier* notifier = tesSceneNotifier::Get();
    notifier->AddObserver(&deleter);
    notifier->AddObserver(victim);
    notifier->AddObserver(&after);
    notifier->Notify(tesSceneNotifier::ObjectAdded);
    // The deleter comes first and destroys the victim before its turn, so the pass has to skip
    // that entry and still reach the last listener.
    EXPECT_EQ(log, (std::vector<std::string>{"after:5"}));
    // The deleter and the last listener remain: the deleted one is off the list although nobody
    // called RemoveObserver for it here.
    EXPECT_EQ(notifier->GetObserverCount(), 2u);
    tesSceneNotifier::Destroy();
}

TEST(Notifiers, ANestedNotificationKeepsTheOuterPassWhole)
{
    std::vector<std::string> log;
    Nester nester;
    nester.log = &log;
    SceneListener tail(&log, "tail");
    tesSceneNotifier* notifier = tesSceneNotifier::Get();
    notifier->AddObserver(&nester);
    notifier->AddObserver(&tail);
    notifier->Notify(tesSceneNotifier::ObjectAdded);
    // The nester removed itself before the nested pass: it still hears that pass, and the tail hears both.
    EXPECT_EQ(log, (std::vector<std::string>{"nester:5", "nester:4", "tail:4", "tail:5"}));
    log.clear();
    notifier->Notify(tesSceneNotifier::ObjectAdded);
    // The removal has taken effect by now, so no nested pass starts either.
    EXPECT_EQ(log, (std::vector<std::string>{"tail:5"}));
    tesSceneNotifier::Destroy();
}

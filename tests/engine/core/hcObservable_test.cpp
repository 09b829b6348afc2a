/*
 * Pins down what happens when the observer list changes while a subject is notifying. Fire sends
 * an int to the registered observers; a Recorder logs its name with that value and then runs an
 * optional hook, in which the tests add, remove, delete or fire again. Recorders of one test share
 * a single log, so its order is the order of calls. GetObservers afterwards shows which changes
 * were carried out once the pass had ended.
 */
#include "engine/core/hcObservable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The observer specialisation must be declared before Subject derives from hcObservable<Subject>;
// otherwise the general template could be instantiated for Subject first, which the language
// forbids.
class Subject;
template <>
class hcObserver<Subject> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    virtual void OnEvent(int value) = 0;
};

class Subject : public hcObservable<Subject>
{
public:
    void Fire(int value) { NotifyAll(&hcObserver<Subject>::OnEvent, value); }
};

namespace {
struct Recorder : hcObserver<Subject>
{
    Recorder(std::string n, std::vector<std::string>& l) : name(std::move(n)), log(l) {}
    void OnEvent(int value) override
    {
        // Logged before the hook runs, so a nested Fire shows up after the call that caused it:
        // first A1, then A2.
        log.push_back(name + std::to_string(value));
        if (action) action(value);
    }
    std::string name;
    std::vector<std::string>& log;
    std::function<void(int)> action;
};

struct ObservableTest : ::testing::Test
{
    // The order of members matters: the recorders bind a reference to log, so it must be declared
    // before them. They are destroyed first, while subject still exists.
    Subject subject;
    std::vector<std::string> log;
    Recorder a{"A", log}, b{"B", log}, c{"C", log};
};
} // namespace

TEST_F(ObservableTest, DuplicatesAreIgnoredAndOneRemovalClears)
{
    subject.AddObserver(&a);
    subject.AddObserver(&a);
    EXPECT_EQ(subject.GetObserverCount(), 1u);
    subject.RemoveObserver(&a);
    EXPECT_EQ(subject.GetObserverCount(), 0u);
    subject.RemoveObserver(&b); // unknown: nothing changes
    EXPECT_EQ(subject.GetObserverCount(), 0u);
}

TEST_F(ObservableTest, NullObserverStaysAndIsNeverCalled)
{
    // Null takes a slot like any observer, so the count is 2, but the pass steps over it and only
    // A is logged.
    subject.AddObserver(nullptr);
    subject.AddObserver(&a);
    subject.Fire(1);
    EXPECT_EQ(subject.GetObserverCount(), 2u);
    EXPECT_EQ(log, (std::vector<std::string>{"A1"}));
}

TEST_F(ObservableTest, RemovalDuringNotificationIsDeferred)
{
    subject.AddObserver(&a);
    subject.AddObserver(&b);
    subject.AddObserver(&c);
    // All three removals happen while A is being called. C therefore still gets C1, and the list
    // shrinks to B only when Fire returns.
    a.action = [&](int) {
        subject.RemoveObserver(&c);
        subject.RemoveObserver(&c); // queued twice: the second finds nothing
        subject.RemoveObserver(&a);
    };
    subject.Fire(1);
    EXPECT_EQ(log, (std::vector<std::string>{"A1", "B1", "C1"}));
    EXPECT_EQ(subject.GetObservers(), (std::vector<hcObserver<Subject>*>{&b}));
}

TEST_F(ObservableTest, ObserverAddedDuringNotificationIsCalledInSamePass)
{
    subject.AddObserver(&a);
    // An addition, unlike a removal, takes effect at once: B lands behind A and the running pass
    // still reaches it.
    a.action = [&](int) { subject.AddObserver(&b); };
    subject.Fire(1);
    EXPECT_EQ(log, (std::vector<std::string>{"A1", "B1"}));
}

TEST_F(ObservableTest, NestedNotificationKeepsTheOuterPassDeferred)
{
    subject.AddObserver(&a);
    subject.AddObserver(&b);
    subject.AddObserver(&c);
    a.action = [&](int v) {
        // Only value 1 fires again; without this condition the nested call would recurse without
        // end.
        if (v == 1) subject.Fire(2);
    };
    bool removed = false;
    b.action = [&](int v) {
        if (v == 1 && !removed) {
            removed = true;
            // At this point the inner pass is over but the outer one still runs. If the end of the
            // inner pass had lifted the deferral, A would leave the list at once, the later slots
            // would move up, and C could be missed.
            subject.RemoveObserver(&a);
        }
    };
    subject.Fire(1);
    // The inner end does not end the outer pass's deferral: C still gets the outer notification.
    EXPECT_EQ(log, (std::vector<std::string>{"A1", "A2", "B2", "C2", "B1", "C1"}));
    EXPECT_EQ(subject.GetObservers(), (std::vector<hcObserver<Subject>*>{&b, &c}));
    EXPECT_FALSE(subject.IsNotifying());
}

TEST_F(ObservableTest, ObserverDestroyedDuringNotificationIsSkippedAndDropped)
{
    // Allocated by hand because it has to die in the middle of a pass.
    auto* doomed = new Recorder("D", log);
    subject.AddObserver(&a);
    subject.AddObserver(doomed);
    subject.AddObserver(&b);
    subject.AddObserver(nullptr);
    a.action = [&](int v) {
        if (v != 1) return;
        // This observer is removed and also deleted before its turn, so it must get no call. Its
        // slot cannot simply wait for the end of the pass like B's.
        subject.RemoveObserver(doomed);
        delete doomed;
        subject.RemoveObserver(&b); // only removed: B still gets this pass
    };
    subject.Fire(1);
    EXPECT_EQ(log, (std::vector<std::string>{"A1", "B1"}));
    // The destroyed slot is gone; the null slot added on purpose stays.
    EXPECT_EQ(subject.GetObservers(), (std::vector<hcObserver<Subject>*>{&a, nullptr}));
}

TEST_F(ObservableTest, DestroyedObserverLeavesEveryNotifierAtOnce)
{
    Subject other;
    auto* doomed = new Recorder("D", log);
    subject.AddObserver(doomed);
    subject.AddObserver(&a);
    other.AddObserver(&b);
    other.AddObserver(doomed);
    // B, notified by the other subject, deletes the observer both subjects hold, while the first subject is
    // notifying too (A's hook fires the other subject).
    a.action = [&](int v) {
        if (v == 1) other.Fire(2);
    };
    b.action = [&](int v) {
        if (v == 2) delete doomed;
    };
    subject.Fire(1);
    // D1 and A1 come from the first subject and B2 from the second. The deleted observer stood
    // behind B there, so no D2 follows.
    EXPECT_EQ(log, (std::vector<std::string>{"D1", "A1", "B2"}));
    EXPECT_EQ(subject.GetObservers(), (std::vector<hcObserver<Subject>*>{&a}));
    EXPECT_EQ(other.GetObservers(), (std::vector<hcObserver<Subject>*>{&b}));
    // Values 3 and 4 trigger no hook. These passes only show that neither subject still holds the
    // deleted observer.
    other.Fire(3);
    subject.Fire(4);
    EXPECT_EQ(log, (std::vector<std::string>{"D1", "A1", "B2", "B3", "A4"}));
}

TEST_F(ObservableTest, ObserverOutlivingItsNotifierIsSafe)
{
    auto* shortLived = new Subject;
    shortLived->AddObserver(&a);
    subject.AddObserver(&a);
    // The observer lives on and is destroyed after the test body, so it must have forgotten this
    // subject by then.
    delete shortLived;
    subject.Fire(1);
    EXPECT_EQ(log, (std::vector<std::string>{"A1"}));
    // A copy of a registered observer is registered nowhere.
    {
        // Destroying the copy at the end of this scope must not unregister the original, which the
        // last check confirms.
        Recorder copy = a;
        subject.Fire(2);
    }
    EXPECT_EQ(subject.GetObservers(), (std::vector<hcObserver<Subject>*>{&a}));
}

#include "engine/core/hcObservable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class Subject;
template <>
class hcObserver<Subject>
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
        log.push_back(name + std::to_string(value));
        if (action) action(value);
    }
    std::string name;
    std::vector<std::string>& log;
    std::function<void(int)> action;
};

struct ObservableTest : ::testing::Test
{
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
    a.action = [&](int) { subject.AddObserver(&b); };
    subject.Fire(1);
    EXPECT_EQ(log, (std::vector<std::string>{"A1", "B1"}));
}

TEST_F(ObservableTest, NestedNotificationEndsDeferralForTheOuterPass)
{
    subject.AddObserver(&a);
    subject.AddObserver(&b);
    subject.AddObserver(&c);
    a.action = [&](int v) {
        if (v == 1) subject.Fire(2);
    };
    bool removed = false;
    b.action = [&](int v) {
        if (v == 1 && !removed) {
            removed = true;
            subject.RemoveObserver(&a);
        }
    };
    subject.Fire(1);
    // The nested end cleared the mark, so B's removal of A is immediate and C is skipped in the outer pass.
    EXPECT_EQ(log, (std::vector<std::string>{"A1", "A2", "B2", "C2", "B1"}));
    EXPECT_EQ(subject.GetObservers(), (std::vector<hcObserver<Subject>*>{&b, &c}));
}

#pragma once
// Base of the actions that may hold the story while an animation they started runs on its own: the "wait"
// option ("Wait to complete") and the time ("time"). The action holds the runner (wait kind 1) exactly when
// its kind offers waiting and the option is on; the waiting itself only counts time.
#include "story/actions/tesAction.h"

class tesWaitAction : public tesAction
{
public:
    // 1 makes a kind that offers waiting and holds the runner; 0 one that never waits.
    explicit tesWaitAction(int32_t waitKind);

    // "wait" (absent: not waiting) and "time" (absent: unchanged); the count starts over.
    bool Load(hcXML* xml) override;
    // "wait" and "time", always.
    bool Save(hcXML* xml) override;
    // The seconds already waited ("counter"), for kinds that offer waiting.
    bool LoadState(hcXML* xml) override;
    bool SaveState(hcXML* xml) override;
    // Counts the time while waiting; once it is up, OnWaitElapsed and done.
    void Update(float seconds) override;
    // After a saved game restored this action as current, a waiting action goes on waiting.
    void Skip() override;
    // Called once per run when the time is up.
    virtual void OnWaitElapsed() {}

    void Configure(bool canWait, bool wait);
    void SetTime(float seconds) { m_time = seconds; }
    float GetTime() const { return m_time; }
    float GetCounter() const { return m_counter; }
    bool CanWait() const { return m_canWait; }
    bool IsWaitEnabled() const { return m_wait; }
    bool Waits() const { return m_canWait && m_wait; }

    // "Time (sec)" and "Wait to complete", for kinds that offer waiting.
    void AddWaitProperties(hcPropertySet* set);

protected:
    // The last step of an Execute that started something: waits for the time when the action waits and the
    // time is above 0, else finishes at once.
    void StartWait();

private:
    static void OnWaitOptionEdited(hcProperty* property, void* action);
    void UpdateWaitKind() { SetWaitKind(Waits() ? 1 : 0); }

    float m_counter = 0;
    float m_time = 0;
    bool m_wait = true;
    bool m_canWait = false;
};

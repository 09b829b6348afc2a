#pragma once
// Bases of the traits that show part of the running story's state on their object: the story log and the
// saved games. They keep their object, may follow the story-state notifier, and show the state again at their
// first update when their object was loaded from markup (the object reads its own text or texture after its
// traits, which would hide what the trait showed when it was attached).
#include "engine/dynamic/tesStoryStateNotifier.h"
#include "engine/scene/tesObjectTrait.h"

#include <cstdint>

class hcProperty;

class tesTraitStoryState : public tesObjectTrait, public hcObserver<tesStoryStateNotifier>
{
public:
    ~tesTraitStoryState() override;

    bool Update(float seconds, hcObject* target) override;
    // Stops following the story and forgets the object.
    void OnDetach(hcObject* target) override;

    // Shows the state on the object.
    virtual void Refresh() = 0;

    hcObject* GetTarget() const { return m_target; }
    bool IsObserving() const { return m_observing; }

protected:
    void ObserveStory();
    void StopObservingStory();
    // Shows the state now and, for an object still loading, again at the first update.
    void RefreshAfterAttach(bool loaded);
    // A row callback: the trait shows its state again.
    static void OnRowChanged(hcProperty* property, void* trait);

    hcObject* m_target = nullptr;

private:
    bool m_observing = false;
    bool m_refreshPending = false;
};

// The saved-game traits: which slot they show and whether their object hides while it holds no save.
class tesTraitSavedGameSlot : public tesTraitStoryState
{
public:
    // The slot under the exposed label, when "slot" is exposed.
    bool ExposeProperties(hcPropertySet* set) override;

    int32_t GetSlot() const { return m_slot; }
    void SetSlot(int32_t slot) { m_slot = slot; }
    bool GetHide() const { return m_hide; }
    void SetHide(bool hide) { m_hide = hide; }

protected:
    // "slot" (a value below 1 reads as 0) and "hide" (off unless written; a new trait hides).
    void LoadSlot(hcXML* xml);
    void AddSlotRow(hcPropertySet* set, const std::string& label);

    int32_t m_slot = 0;
    bool m_hide = true;
};

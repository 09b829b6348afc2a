#pragma once
// The protocol every step of a page's, thread's or screen's script follows. The action runner executes an
// action once when it becomes current; an action that waits (waitKind not 0) is then polled once a frame with
// Update and IsDone until it reports done. Lists own their actions and read and write them as "Action"
// elements.
#include "engine/core/properties/hcPropertyOwner.h"

#include <cstdint>
#include <string>

class hcAssetDependencySet;
class hcProperty;
class hcXML;

class tesAction : public hcPropertyOwner
{
public:
    // 0: run and go straight on; 1: wait for time or an event; 2: wait for the reader.
    explicit tesAction(int32_t waitKind);
    // Announced through the property notifier (an inspector showing the action lets go of it).
    virtual ~tesAction();
    tesAction(const tesAction&) = delete;
    tesAction& operator=(const tesAction&) = delete;

    // The title row "[Action] " and the display name; kinds add their rows after it.
    void FillPropertySet(hcPropertySet* set) override;

    virtual bool Load(hcXML* xml) { (void)xml; return true; }
    virtual bool Save(hcXML* xml) { (void)xml; return true; }
    // Run-time state of a saved game, on the "CurrentAction" element.
    virtual bool LoadState(hcXML* xml) { (void)xml; return true; }
    virtual bool SaveState(hcXML* xml) { (void)xml; return true; }
    virtual void Execute() = 0;
    // Once a frame while current and waiting; seconds are already scaled by the play speed.
    virtual void Update(float seconds) { (void)seconds; }
    // The reader asked to go on.
    virtual void OnContinue() {}
    // Resumes after a saved game restored the runner's place.
    virtual void Skip() {}
    // Editor preview of the action's end result, and taking it back.
    virtual bool ApplyInstantly(bool full) { (void)full; return false; }
    virtual void UndoPreview() {}
    virtual std::string GetTypeName() const = 0;
    // The kind's catalogue texts; kinds outside the catalogue give their own.
    virtual std::string GetDescription() const;
    virtual std::string GetDisplayName() const;
    // One line for the editor's action list, in its row markup.
    virtual std::string GetSummary() const { return std::string(); }
    virtual void CollectDependencies(hcAssetDependencySet& set) { (void)set; }

    bool IsDone() const { return m_done; }
    void SetDone() { m_done = true; }
    int32_t GetWaitKind() const { return m_waitKind; }
    bool IsAllowedOnScreens() const { return m_allowedOnScreens != 0; }
    void SetAllowedOnScreens(int32_t value) { m_allowedOnScreens = value; }

    // Logs "Error: Action failed (display name): reason"; the action goes on or finishes as its kind decides.
    void ReportFailure(const std::string& reason) const;
    // Tells the action notifier's observers that this action was edited.
    void NotifyChanged();

    // Change callbacks for the rows kinds add; the user data is the action.
    static void OnPropertyEdited(hcProperty* property, void* action);
    // For rows whose change adds or removes rows: the set is told to rebuild first.
    static void OnPropertyEditedRebuild(hcProperty* property, void* action);
    // For rows whose change shows in the editor's preview: the preview is applied again.
    static void OnPropertyEditedPreview(hcProperty* property, void* action);

protected:
    void SetWaitKind(int32_t waitKind) { m_waitKind = waitKind; }
    void ClearDone() { m_done = false; }

private:
    int32_t m_waitKind;
    bool m_done = false;
    int32_t m_allowedOnScreens = 1;
};

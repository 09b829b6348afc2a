#pragma once
// Gives a cast member a new display name while the story plays: dialogue that names the actor afterwards
// shows the new name, the id stays. Runs and goes straight on; screens refuse it. The editor's preview renames
// the member and its undo gives the old name back.
#include "story/actions/tesActActorBase.h"
#include "story/actions/tesAction.h"

#include <string>

class tesActActorRename : public tesAction, public tesActActorBase
{
public:
    tesActActorRename();

    void FillPropertySet(hcPropertySet* set) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    void Execute() override;
    bool ApplyInstantly(bool full) override;
    void UndoPreview() override;
    std::string GetTypeName() const override { return "actor-rename"; }
    std::string GetSummary() const override;
    void OnActorChanged(const std::string& actor) override;

    const std::string& GetNewName() const { return m_newName; }
    void SetNewName(const std::string& name) { m_newName = name; }

private:
    std::string m_newName;
    // What the preview overwrote: the member's id and its name before.
    std::string m_previewActor;
    std::string m_previousName;
    bool m_previewApplied = false;
};

#pragma once
// Shows a saved game's caption, description or time stamp in its text object, and hides its object when the
// slot holds no save (unless told not to). It follows saves only when attached while the story plays; in the
// editor the object keeps what the author wrote.
#include "engine/scene/tesTraitStoryState.h"

class tesTraitGameStateCaption : public tesTraitSavedGameSlot
{
public:
    enum Type { Caption = 0, Description = 1, Timestamp = 2 };

    std::string GetTypeName() const override { return "GameStateInfo"; }
    std::string GetDisplayName() const override { return "Show saved game info"; }
    void OnAttach(hcObject* target, bool loaded) override;
    void Load(hcXML* xml) override;
    void Save(hcXML* xml, int flag) override;
    void FillPropertySet(hcPropertySet* set) override;
    bool CanAttachTo(hcObject* object) override;

    void OnGameStateSaved(int32_t slot) override;

    // Shows the slot's record on the target while the story plays and saved games are available.
    void Refresh() override;

    int32_t GetType() const { return m_type; }
    void SetType(int32_t type) { m_type = type; }

private:
    int32_t m_type = Caption;
};

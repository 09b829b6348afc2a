#pragma once
// Story-agent traits: they keep the object they are attached to recorded in the current scene's agent list
// under a role, so that the dialogue action finds the text objects that show the phrase (role 1) and the
// speaker's name (role 2), and whether to tint them with the speaker's colour.
#include "engine/scene/tesObjectTrait.h"

#include <functional>
#include <memory>

// The current scene's record of story agents, as the story model keeps it.
class tesAgentList
{
public:
    tesAgentList() = default;
    tesAgentList(const tesAgentList&) = delete;
    tesAgentList& operator=(const tesAgentList&) = delete;
    virtual ~tesAgentList() = default;
    // An object already recorded only takes the new role.
    virtual void RegisterAgent(hcObject* object, int role) = 0;
    // Erases the object's first record.
    virtual void UnregisterAgent(hcObject* object) = 0;
    // Expires when the list is destroyed, so that an agent can leave the list it joined even after another
    // scene became current, and never reaches a list that is gone.
    std::weak_ptr<tesAgentList* const> GetHandle() const { return m_handle; }

private:
    std::shared_ptr<tesAgentList* const> m_handle = std::make_shared<tesAgentList* const>(this);
};

// How the traits reach the current scene (the open screen's, else the current page's); the story manager
// installs it. Without a provider, or while it answers null, nothing is recorded or erased.
using tesAgentListProvider = std::function<tesAgentList*()>;
void SetAgentListProvider(tesAgentListProvider provider);
tesAgentList* GetCurrentAgentList();

class tesTraitStoryAgent : public tesObjectTrait
{
public:
    enum Role { RoleDialogue = 1, RoleName = 2, RolePortrait = 3 };

    bool Update(float seconds, hcObject* target) override;
    void OnAttach(hcObject* target, bool loaded) override;
    void OnDetach(hcObject* target) override;
    virtual int GetAgentRole() const = 0;

    void RegisterWithScene();
    hcObject* GetTarget() const { return m_target; }

protected:
    hcObject* m_target = nullptr;

private:
    // Leaves the list the object was registered in, if it still exists.
    void LeaveRegisteredList(hcObject* object);

    std::weak_ptr<tesAgentList* const> m_registeredIn;
};

// The shared part of the dialogue and name agents: the actor-colour flag, its markup and its row.
class tesTraitActorAgent : public tesTraitStoryAgent
{
public:
    bool CanAttachTo(hcObject* object) override;
    void Load(hcXML* xml) override;
    void Save(hcXML* xml, int flag) override;
    void FillPropertySet(hcPropertySet* set) override;

    bool UsesActorColor() const { return m_actorColor; }
    void SetActorColor(bool actorColor) { m_actorColor = actorColor; }

private:
    bool m_actorColor = true;
};

class tesTraitDialogueAgent : public tesTraitActorAgent
{
public:
    std::string GetTypeName() const override { return "ShowDialogue"; }
    std::string GetDisplayName() const override { return "Show dialogue/paragraph"; }
    int GetAgentRole() const override { return RoleDialogue; }
};

class tesTraitNameAgent : public tesTraitActorAgent
{
public:
    std::string GetTypeName() const override { return "ShowName"; }
    std::string GetDisplayName() const override { return "Show paragraph name"; }
    int GetAgentRole() const override { return RoleName; }
};

// Marks an object with states as the portrait of one cast member: the dialogue action finds it by the
// speaker's id and switches its state. Attached during play it hides the object until a line shows it.
class tesTraitPortraitAgent : public tesTraitStoryAgent
{
public:
    std::string GetTypeName() const override { return "Portrait"; }
    std::string GetDisplayName() const override { return "Portrait"; }
    int GetAgentRole() const override { return RolePortrait; }
    bool CanAttachTo(hcObject* object) override;
    void OnAttach(hcObject* target, bool loaded) override;
    void Load(hcXML* xml) override;
    void Save(hcXML* xml, int flag) override;
    void FillPropertySet(hcPropertySet* set) override;

    const std::string& GetActor() const { return m_actor; }
    void SetActor(const std::string& actor) { m_actor = actor; }

private:
    std::string m_actor;
};

hcObjectModifier* CreateDialogueAgent();
hcObjectModifier* CreatePortraitAgent();
hcObjectModifier* CreateNameAgent();
// Enters the story and saved-game traits in the catalogue, in menu order: the waiting indicator, the dialogue,
// name and portrait agents and the story log under "Story", the saved-game thumbnail and caption under "Game
// state". Called once by the story application when it registers its object kinds.
void RegisterStoryTraits();

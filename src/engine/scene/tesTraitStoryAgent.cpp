/*
 * Records objects in the current scene's agent list, removes them again, and registers the story
 * traits. OnAttach stores the target and calls RegisterWithScene, which asks the installed
 * provider for the list and keeps a weak handle to it; OnDetach leaves through that handle, not
 * through the provider. An object attached before a list is available stays unrecorded until
 * RegisterWithScene is called again. The dialogue, name and portrait agents add their role, markup
 * and rows to this.
 */
#include "engine/scene/tesTraitStoryAgent.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/dynamic/tesStoryAccess.h"
#include "engine/scene/StoryPlaying.h"
#include "engine/scene/hcModifierRegistry.h"
#include "engine/scene/hcObject.h"
#include "engine/scene/tesTraitGameStateCaption.h"
#include "engine/scene/tesTraitGameStateThumbnail.h"
#include "engine/scene/tesTraitStoryLog.h"
#include "engine/scene/tesTraitWaitIndicator.h"

namespace {
tesAgentListProvider& Provider()
{
    // Built at the first call, so a provider can be installed even while other source files
    // initialize their statics.
    static tesAgentListProvider provider;
    return provider;
}
} // namespace

void SetAgentListProvider(tesAgentListProvider provider) { Provider() = std::move(provider); }

// The test comes first because calling an empty std::function throws; the second pair of
// parentheses runs the provider.
tesAgentList* GetCurrentAgentList() { return Provider() ? Provider()() : nullptr; }

bool tesTraitStoryAgent::Update(float seconds, hcObject* target)
{
    (void)seconds, (void)target;
    return false;
}

void tesTraitStoryAgent::OnAttach(hcObject* target, bool loaded)
{
    (void)loaded;
    m_target = target;
    RegisterWithScene();
}

void tesTraitStoryAgent::RegisterWithScene()
{
    if (m_target == nullptr) return;
    tesAgentList* agents = GetCurrentAgentList();
    // While no list is current, an earlier record and its handle stay as they are.
    if (agents == nullptr) return;
    const auto joined = m_registeredIn.lock();
    // When the object moves from list A to list B, its record in A goes first, since
    // m_registeredIn holds a single handle and would lose track of A. If the list is the same,
    // registering again only updates the role.
    if (joined != nullptr && *joined != agents) LeaveRegisteredList(m_target);
    agents->RegisterAgent(m_target, GetAgentRole());
    m_registeredIn = agents->GetHandle();
}

void tesTraitStoryAgent::LeaveRegisteredList(hcObject* object)
{
    // An expired handle means the list is gone and its record with it, so nothing is called. The
    // lock keeps only the shared pointer cell alive, not the list itself.
    if (const auto joined = m_registeredIn.lock()) (*joined)->UnregisterAgent(object);
    // Cleared so that a second call finds nothing to unregister.
    m_registeredIn.reset();
}

void tesTraitStoryAgent::OnDetach(hcObject* target)
{
    // The scene that recorded the object may no longer be the current one (a screen closed with a transition
    // deletes its objects after another scene became current): the record is erased where it was made.
    LeaveRegisteredList(target);
    m_target = nullptr;
}

bool tesTraitActorAgent::CanAttachTo(hcObject* object) { return object != nullptr && object->IsKindOf("Object"); }

void tesTraitActorAgent::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return;
    tesTraitStoryAgent::Load(xml);
    m_actorColor = xml->GetBool("actor-color", true);
}

void tesTraitActorAgent::Save(hcXML* xml, int flag)
{
    if (xml == nullptr || !xml->HasDocument()) return;
    tesTraitStoryAgent::Save(xml, flag);
    // Written only when off, to match the default of true in Load: markup without the attribute
    // means on.
    xml->SetBoolIfFalse("actor-color", m_actorColor);
}

void tesTraitActorAgent::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    set->AddBool("Show actor color", &m_actorColor);
}

bool tesTraitPortraitAgent::CanAttachTo(hcObject* object) { return object != nullptr && object->IsKindOf("StateObject"); }

void tesTraitPortraitAgent::OnAttach(hcObject* target, bool loaded)
{
    tesTraitStoryAgent::OnAttach(target, loaded);
    // During play a portrait stays hidden until a dialogue line of its actor shows it.
    if (target != nullptr && IsStoryPlaying()) target->SetVisible(false);
}

void tesTraitPortraitAgent::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return;
    tesTraitStoryAgent::Load(xml);
    m_actor = xml->GetString("actor");
}

void tesTraitPortraitAgent::Save(hcXML* xml, int flag)
{
    if (xml == nullptr || !xml->HasDocument()) return;
    tesTraitStoryAgent::Save(xml, flag);
    xml->SetString("actor", m_actor);
}

void tesTraitPortraitAgent::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    std::vector<std::string> ids;
    // Without story access the row is still added, with no actors to choose from.
    if (tesStoryAccess* story = tesStoryAccess::Get()) story->CollectCastIds(ids);
    hcPropStringEnum* row = set->AddStringEnum("Actor", &m_actor);
    row->SetReadOnly(true);
    for (const std::string& id : ids) row->AddChoice(id);
}

// The three factories return a new object and keep no pointer to it, so it belongs to the caller.
hcObjectModifier* CreateDialogueAgent() { return new tesTraitDialogueAgent(); }

hcObjectModifier* CreatePortraitAgent() { return new tesTraitPortraitAgent(); }

hcObjectModifier* CreateNameAgent() { return new tesTraitNameAgent(); }

void RegisterStoryTraits()
{
    RegisterTrait("Waiting indicator", "ShowOnWait", "Story", "Object", &CreateModifier<tesTraitWaitIndicator>);
    // From here down the second string equals the trait's GetTypeName and the fourth the kind its
    // CanAttachTo tests, so a change on one side needs the same change on the other.
    RegisterTrait("Show dialogue/paragraph", "ShowDialogue", "Story", "Object", &CreateDialogueAgent);
    RegisterTrait("Show paragraph name", "ShowName", "Story", "Object", &CreateNameAgent);
    RegisterTrait("Portrait", "Portrait", "Story", "StateObject", &CreatePortraitAgent);
    RegisterTrait("Show story log", "ShowLog", "Story", "Object", &CreateModifier<tesTraitStoryLog>);
    RegisterTrait("Show game state thumbnail", "GameStateThumbnail", "Game state", "Image",
                  &CreateModifier<tesTraitGameStateThumbnail>);
    RegisterTrait("Show saved game info", "GameStateInfo", "Game state", "Object",
                  &CreateModifier<tesTraitGameStateCaption>);
}

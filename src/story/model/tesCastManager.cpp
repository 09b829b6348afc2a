/*
 * Keeps the cast as copies under unique ids and, separately, a stage map from ids to the wrappers
 * now shown. An actor is built from a member's appearance, placed by the caller and then recorded
 * on stage. The stage does not own wrappers held by a layer, so removal goes through the layer
 * when there is one and deletes directly otherwise. All live casts are listed in one place, so
 * that a wrapper deleted elsewhere can be dropped from every stage. Changes to the set of members
 * are announced to observers; stage changes are not.
 */
#include "story/model/tesCastManager.h"

#include "engine/core/CutUtf8.h"
#include "engine/core/hcNameChanges.h"
#include "engine/scene/hcObject.h"
#include "story/model/tesObject.h"
#include "story/model/tesObjectFactory.h"
#include "story/model/tesSceneLayer.h"

#include <algorithm>
#include <cstdio>

tesCastMember::tesCastMember(const std::string& name, hcObject* object) : m_name(name)
{
    if (object == nullptr) return;
    m_appearance.Reset(object->GetTypeName());
    object->Save(&m_appearance, 0);
    m_hasAppearance = true;
}

tesCastMember::tesCastMember(const std::string& name, const hcXML& markup) : m_name(name)
{
    m_appearance.AssignFrom(markup);
    m_hasAppearance = m_appearance.HasCursor();
    // Keeps a root in the document even without an appearance; the flag, not the document, tells
    // whether there is one.
    if (!m_hasAppearance) m_appearance.Reset("root");
}

// The member initializers run first, so the assignment works on a document that already has its
// root.
tesCastMember::tesCastMember(const tesCastMember& other) { *this = other; }

tesCastMember& tesCastMember::operator=(const tesCastMember& other)
{
    if (this == &other) return *this;
    m_name = other.m_name;
    m_id = other.m_id;
    m_gender = other.m_gender;
    m_color = other.m_color;
    m_appearance.AssignFrom(other.m_appearance);
    m_hasAppearance = other.m_hasAppearance;
    return *this;
}

// The id is not read here: the manager reads it from the same element and may have to change it.
// On an empty name the other fields stay as they were.
bool tesCastMember::Load(hcXML* xml)
{
    m_name = xml->GetString("name");
    if (m_name.empty()) return false;
    m_color = xml->GetColor("color", hcColor{1, 1, 1, 1});
    m_gender = xml->GetInt("gender", 0);
    m_hasAppearance = xml->EnterFirstChild();
    if (m_hasAppearance) {
        m_appearance.AssignFrom(*xml);
        xml->Leave();
    } else {
        m_appearance.Reset("root");
    }
    return true;
}

void tesCastMember::Save(hcXML* xml) const
{
    xml->SetString("name", m_name);
    xml->SetColor("color", m_color);
    xml->SetInt("gender", m_gender);
    if (m_hasAppearance) xml->AppendCopy(m_appearance, false);
}

std::string tesCastManager::AddMember(const std::string& id, const tesCastMember& member)
{
    // Cut on a character boundary: half a character would make the id unreadable and unnameable.
    const std::string base = CutUtf8(id, kMaxIdLength);
    std::string unique = base;
    // With "Ann" taken the next is "Ann#1", then "Ann#2". Loading comes through here too, so a
    // repeated id in a file is renamed and not overwritten.
    for (int n = 1; m_members.count(unique) != 0; ++n) unique = base + "#" + std::to_string(n);
    auto copy = std::make_unique<tesCastMember>(member);
    // The member's id must equal its map key, since the actor object is named from it.
    copy->m_id = unique;
    // Taken before the move, which leaves the unique pointer empty.
    tesCastMember* added = copy.get();
    m_members[unique] = std::move(copy);
    NotifyAll(&Observer::OnCastChanged, added);
    return unique;
}

void tesCastManager::RemoveMember(const std::string& id)
{
    if (m_members.erase(id) == 0) return;
    NotifyAll(&Observer::OnCastChanged, static_cast<tesCastMember*>(nullptr));
}

tesCastMember* tesCastManager::FindMember(const std::string& id) const
{
    auto found = m_members.find(id);
    return found != m_members.end() ? found->second.get() : nullptr;
}

void tesCastManager::ClearMembers()
{
    m_members.clear();
    NotifyAll(&Observer::OnCastChanged, static_cast<tesCastMember*>(nullptr));
}

bool tesCastManager::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    // Observers hear null for the clearing, then each member as it is added, then null again once
    // the load is complete.
    ClearMembers();
    if (xml->EnterChild("Member")) {
        do {
            tesCastMember member;
            // A member without a name is left out and the load goes on.
            if (member.Load(xml)) AddMember(xml->GetString("id"), member);
        } while (xml->NextSibling("Member"));
        xml->Leave();
    }
    NotifyAll(&Observer::OnCastChanged, static_cast<tesCastMember*>(nullptr));
    return true;
}

bool tesCastManager::Save(hcXML* xml) const
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    for (const auto& [id, member] : m_members) {
        xml->AddChild("Member");
        xml->SetString("id", id);
        member->Save(xml);
        xml->Leave();
    }
    return true;
}

std::vector<std::string> tesCastManager::GetMemberIds() const
{
    std::vector<std::string> ids;
    for (const auto& entry : m_members) ids.push_back(entry.first);
    return ids;
}

bool tesCastManager::RenameMember(const std::string& id, const std::string& name)
{
    tesCastMember* member = FindMember(id);
    if (member == nullptr) return false;
    // Only the display name changes; the id and the map key stay, so stage entries and references
    // by id still match.
    member->m_name = name;
    return true;
}

tesObject* tesCastMember::MakeActorObject() const
{
    if (!m_hasAppearance) return nullptr;
    // Works on a copy, because the factory takes a modifiable document and this method is const.
    hcXML markup(m_appearance);
    tesObject* wrapper = tesObjectFactory::Get()->CreateFromMarkup(&markup, true);
    if (wrapper == nullptr) return nullptr;
    if (wrapper->GetEngineObject() == nullptr) {
        // There is no engine object to release here, so deleting the wrapper is enough.
        delete wrapper;
        return nullptr;
    }
    wrapper->GetEngineObject()->SetName("Actor: " + m_id);
    hcNameChanges::Note();
    wrapper->UpdateMarkup(false);
    wrapper->BindScripts();
    return wrapper;
}

// Nothing is recorded here. Two calls before the actor is put on stage build two separate
// wrappers, each owned by the caller.
tesObject* tesCastManager::GetActor(const std::string& id)
{
    if (tesObject* actor = FindActorOnStage(id); actor != nullptr) return actor;
    const tesCastMember* member = FindMember(id);
    tesObject* wrapper = member != nullptr ? member->MakeActorObject() : nullptr;
    if (wrapper != nullptr) wrapper->SetActorWrapper(true);
    return wrapper;
}

tesObject* tesCastManager::FindActorOnStage(const std::string& id) const
{
    auto found = m_stage.find(id);
    return found != m_stage.end() ? found->second : nullptr;
}

namespace {

// A wrapper does not own its engine object: a wrapper no layer holds takes its object along.
void DeleteWithObject(tesObject* wrapper)
{
    wrapper->ReleaseEngineObject();
    delete wrapper;
}

// The casts alive now; a story has one, tests may hold several.
std::vector<tesCastManager*>& LiveCasts()
{
    // A local static exists from the first call on, so a cast constructed during program start can
    // already register.
    static std::vector<tesCastManager*> casts;
    return casts;
}

} // namespace

// Without the destroy flag this does nothing, and the wrapper stays wherever it is. Otherwise its
// layer removes it, or it is deleted here with its engine object when no layer holds it.
void tesCastManager::DropWrapper(tesObject* wrapper, bool destroy)
{
    // A wrapper waiting for its script to return is deleted then, whatever holds it now.
    if (wrapper == nullptr || !destroy || wrapper->IsDeletePending()) return;
    if (tesSceneLayer* layer = wrapper->GetLayer(); layer != nullptr) layer->RemoveObject(wrapper, true);
    else DeleteWithObject(wrapper);
}

tesCastManager::tesCastManager() { LiveCasts().push_back(this); }

tesCastManager::~tesCastManager()
{
    std::vector<tesCastManager*>& casts = LiveCasts();
    // Leaves the list so that later wrapper deletions do not reach a dead cast. Wrappers still on
    // stage are not deleted.
    casts.erase(std::remove(casts.begin(), casts.end(), this), casts.end());
}

// Entries are matched by pointer, because the deleting side knows the wrapper but not the id. The
// wrapper is only compared, not read, so this also works while it is being destroyed.
void tesCastManager::ForgetDeletedWrapper(const tesObject* wrapper)
{
    for (tesCastManager* cast : LiveCasts())
        std::erase_if(cast->m_stage, [wrapper](const auto& entry) { return entry.second == wrapper; });
}

void tesCastManager::SetActorOnStage(const std::string& id, tesObject* wrapper)
{
    if (wrapper == nullptr) return;
    // The entry is written after the old wrapper's deletion, which drops the entries naming it.
    auto found = m_stage.find(id);
    tesObject* previous = found != m_stage.end() ? found->second : nullptr;
    // Recording the same wrapper again must not delete it, as it is about to be stored. One
    // pending deletion is left to whoever deletes it later.
    if (previous != nullptr && previous != wrapper && previous->GetLayer() == nullptr && !previous->IsDeletePending())
        DeleteWithObject(previous);
    wrapper->SetActorWrapper(true);
    m_stage[id] = wrapper;
}

bool tesCastManager::RemoveActorOnStage(const std::string& id, bool destroy)
{
    auto found = m_stage.find(id);
    if (found == m_stage.end()) return false;
    tesObject* wrapper = found->second;
    // Erased before the wrapper is dropped: its deletion can erase stage entries itself and would
    // leave this iterator dangling.
    m_stage.erase(found);
    DropWrapper(wrapper, destroy);
    return true;
}

void tesCastManager::ClearStage(bool destroy)
{
    std::map<std::string, tesObject*> stage;
    // The loop runs over a local map, since deleting a wrapper can change the stage map and would
    // disturb iteration over it. The stage is already empty when the first wrapper goes.
    stage.swap(m_stage);
    for (auto& entry : stage) DropWrapper(entry.second, destroy);
}

bool tesCastManager::IsActorKind(const std::string& typeName)
{
    // The comparison is exact, so "image" is refused.
    return typeName == "CanvasSet" || typeName == "Set" || typeName == "Image";
}

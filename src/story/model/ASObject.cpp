#include "story/model/ASObject.h"

#include "engine/core/hcDebug.h"
#include "engine/dynamic/tesStoryAccess.h"
#include "engine/scene/hcObject.h"
#include "engine/scene/hcObjectModDestroy.h"
#include "story/model/tesGameMemoryManager.h"
#include "story/model/tesObject.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesVariableTable.h"

#include <algorithm>
#include <cstdint>

namespace {
bool StoryIsPlaying()
{
    const tesStoryAccess* access = tesStoryAccess::Get();
    return access != nullptr && access->IsPlaying();
}
} // namespace

ASObject::ASObject(tesObject* owner) : m_owner(owner)
{
    if (owner == nullptr) return;
    m_ownerLife = owner->GetLifeToken();
    m_object = owner->GetEngineObject();
    if (m_object != nullptr) m_objectLife = m_object->GetLifeToken();
    m_madeWithObject = m_object != nullptr;
}

ASObject::ASObject(hcObject* object) : m_object(object), m_madeWithObject(object != nullptr)
{
    if (object != nullptr) m_objectLife = object->GetLifeToken();
}

void ASObject::Release()
{
    if (--m_refCount <= 0) delete this;
}

void ASObject::Empty()
{
    m_owner = nullptr;
    m_object = nullptr;
    m_ownerLife.reset();
    m_objectLife.reset();
}

tesObject* ASObject::GetOwner() const
{
    if (m_owner == nullptr || m_ownerLife.expired()) return nullptr;
    if (m_madeWithObject && GetObject() == nullptr) return nullptr;
    return m_owner;
}

uint32_t ASObject::GetUID() const
{
    if (const tesObject* owner = GetOwner()) return static_cast<uint32_t>(owner->GetUID());
    const hcObject* object = GetObject();
    if (object == nullptr) return 0;
    // Both halves of the address: stable while the object lives, distinct between live objects in practice.
    const auto address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object));
    return static_cast<uint32_t>(address ^ (address >> 32));
}

std::string ASObject::GetName() const
{
    if (const hcObject* object = GetObject()) return object->GetName();
    if (const tesObject* owner = GetOwner()) return owner->GetName();
    return std::string();
}

tesObjectRef ASObject::GetVariableKey() const
{
    if (const tesObject* owner = GetOwner()) return tesObjectRef::FromUID(static_cast<uint32_t>(owner->GetUID()));
    if (const hcObject* object = GetObject()) return tesObjectRef::FromObject(object);
    return tesObjectRef::FromUID(0);
}

ASVariant* ASObject::GetVariable(const std::string& name, bool create) const
{
    return tesProjectManager::Get()->GetGameMemory()->GetObjectVariable(GetVariableKey(), name, create);
}

void ASObject::Destroy()
{
    if (!StoryIsPlaying()) {
        hcDebug::Get()->Write("Scripts are only allowed to destroy objects during play", hcDebug::Warning, true);
        return;
    }
    // The handle may be the wrapper's own, which the wrapper empties on the way: keep the wrapper at hand.
    tesObject* owner = GetOwner();
    Empty();
    if (owner != nullptr) owner->DestroyFromScript();
}

void ASObject::DestroyAfter(float seconds)
{
    if (!StoryIsPlaying()) {
        hcDebug::Get()->Write("Scripts are only allowed to destroy objects during play", hcDebug::Warning, true);
        return;
    }
    // A handle without wrapper (a parent, a child, a layer's root object) may name what the story owns: a
    // layer's container, the scene root, the camera or a part of an object. Only a story object's own engine
    // object may go, and then through its wrapper.
    tesObject* owner = GetOwner();
    if (owner == nullptr) {
        const hcObject* object = GetObject();
        if (object == nullptr) return;
        owner = tesObject::OwnerOf(object);
        if (owner == nullptr) {
            hcDebug::Get()->Write("Scripts can only destroy story objects", hcDebug::Warning, true);
            return;
        }
    }
    if (!owner->BeginTimedDestroy()) return;
    // The OnDestroy script may itself have deleted the object.
    hcObject* object = GetObject();
    if (object == nullptr) return;
    object->AddModifier(new hcObjectModDestroy(std::max(seconds, 0.0f)), false, false);
}

#include "story/model/ASObject.h"

#include "story/model/tesObject.h"

#include <cstdint>

ASObject::ASObject(tesObject* owner) : m_owner(owner), m_object(owner != nullptr ? owner->GetEngineObject() : nullptr) {}

ASObject::ASObject(hcObject* object) : m_object(object) {}

void ASObject::Release()
{
    if (--m_refCount <= 0) delete this;
}

void ASObject::Empty()
{
    m_owner = nullptr;
    m_object = nullptr;
}

uint32_t ASObject::GetUID() const
{
    if (m_owner != nullptr) return static_cast<uint32_t>(m_owner->GetUID());
    if (m_object == nullptr) return 0;
    // Both halves of the address: stable while the object lives, distinct between live objects in practice.
    const auto address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(m_object));
    return static_cast<uint32_t>(address ^ (address >> 32));
}

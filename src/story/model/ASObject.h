#pragma once
// The record through which scripts hold a scene object: a reference-counted handle naming a story wrapper
// and the engine object it had when the handle was made, or a bare engine object. The handle keeps weak
// liveness tokens of both, so once either is deleted (a destroy, a destroy modifier, the page left, the
// object replaced) the handle acts as an empty one and never reaches freed memory. Deleting a handle touches
// neither the wrapper nor the engine object.
#include "engine/core/Conversions.h"
#include "engine/core/hcLifeToken.h"

#include <cstdint>
#include <string>

class ASVariant;
class hcObject;
class tesObject;
class tesObjectRef;

class ASObject
{
public:
    // A handle of the wrapper and the engine object attached to it now; one reference.
    explicit ASObject(tesObject* owner);
    // A handle of an engine object without wrapper (none gives an empty handle); one reference.
    explicit ASObject(hcObject* object);
    virtual ~ASObject() = default;
    ASObject(const ASObject&) = delete;
    ASObject& operator=(const ASObject&) = delete;

    void AddRef() { ++m_refCount; }
    // Deletes the handle when the last reference goes.
    void Release();
    int32_t GetRefCount() const { return m_refCount; }

    // Owner and object become none.
    void Empty();
    bool IsEmpty() const { return GetOwner() == nullptr && GetObject() == nullptr; }

    // The wrapper while it lives; none once the engine object the handle was made with has gone (the handle
    // is stale then and acts as an empty one).
    tesObject* GetOwner() const;
    // The engine object while it lives.
    hcObject* GetObject() const
    {
        return m_object != nullptr && !m_objectLife.expired() ? m_object : nullptr;
    }
    // The wrapper's uid; else a 32-bit identity of the engine object; 0 for an empty handle.
    uint32_t GetUID() const;
    // The engine object's name; else the wrapper's; else empty.
    std::string GetName() const;
    // The key of the object's own game variables: the wrapper's uid, else the engine object's identity, else 0.
    tesObjectRef GetVariableKey() const;
    // The object's own game variable of that name (under GetVariableKey), made empty when missing and create is set; none without game memory. The game
    // memory keeps its reference: a caller handing the variable to a script adds one.
    ASVariant* GetVariable(const std::string& name, bool create) const;

    // During play: runs the wrapper's OnDestroy, deletes its engine object, takes it out of its layer,
    // announces the removal and deletes the wrapper (once its own running script has returned). The handle is
    // emptied. Outside play only a warning is logged.
    void Destroy();
    // During play: runs the wrapper's OnDestroy once and lets a destroy modifier delete the engine object
    // after the seconds; the wrapper then leaves its layer. Outside play only a warning is logged.
    void DestroyAfter(float seconds);

    // What the vector getters return for a handle without engine object.
    Vector2& CachedPosition() { return m_cachedPosition; }
    Vector2& CachedPivot() { return m_cachedPivot; }
    Vector2& CachedSize() { return m_cachedSize; }

private:
    tesObject* m_owner = nullptr;
    hcObject* m_object = nullptr;
    hcLifeToken::Weak m_ownerLife;
    hcLifeToken::Weak m_objectLife;
    // Made with an engine object: when it goes, the whole handle is stale.
    bool m_madeWithObject = false;
    int32_t m_refCount = 1;
    Vector2 m_cachedPosition;
    Vector2 m_cachedPivot;
    Vector2 m_cachedSize;
};

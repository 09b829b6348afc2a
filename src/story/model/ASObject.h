#pragma once
// The record through which scripts hold a scene object: a reference-counted handle naming a story wrapper
// and the engine object it had when the handle was made, or a bare engine object. The wrapper gives its own
// handle to its script events; when it lets that handle go it empties it first, so a script that kept the
// handle then holds an empty one and never reaches a gone object. Deleting a handle touches neither.
#include <cstdint>
#include <string>

namespace AngelScript {
class asIScriptEngine;
}
class hcObject;
class tesObject;

class ASObject
{
public:
    // A handle of the wrapper and the engine object attached to it now; one reference.
    explicit ASObject(tesObject* owner);
    // A handle of an engine object without wrapper; one reference.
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
    // The engine object went away under the handle (a destroy modifier removed it).
    void ForgetObject() { m_object = nullptr; }
    bool IsEmpty() const { return m_owner == nullptr && m_object == nullptr; }

    tesObject* GetOwner() const { return m_owner; }
    hcObject* GetObject() const { return m_object; }
    // The wrapper's uid; else a 32-bit identity of the engine object; 0 for an empty handle.
    uint32_t GetUID() const;
    // The wrapper's name; else the engine object's; else empty.
    std::string GetName() const;
    // During play: runs the wrapper's OnDestroy, deletes its engine object, takes it out of its layer,
    // announces the removal and deletes the wrapper (once its own running script has returned). The handle is
    // emptied. Outside play only a warning is logged.
    void Destroy();

private:
    tesObject* m_owner = nullptr;
    hcObject* m_object = nullptr;
    int32_t m_refCount = 1;
};

// The script type "Object" over these handles: scripts receive handles (their events' sender) but cannot
// make them.
void RegisterObjectScriptType(AngelScript::asIScriptEngine* engine);

/*
 * Lets scripts list, test, count and switch the named states of a set through the type "Set". Each
 * call finds the state part of the live engine object through StatesOf and does nothing, or
 * answers zero or false, when there is none.
 */
#include "script/ASStateObject.h"

#include "engine/scene/hcObject.h"
#include "engine/scene/hcStateObject.h"
#include "engine/script/ScriptRegistration.h"
#include "script/ASObjectKind.h"
#include "story/model/ASObject.h"

#include <angelscript.h>
#include <angelscript/scriptarray.h>

#include <string>

using namespace AngelScript;

namespace {

const ASObjectKind kSet{"Set", "StateObject", "Script: Casting error: %s (%s) can not be converted into StateObject"};

// The named-state part of a live set; none without one. Sets have no markup path.
hcStateObject* StatesOf(const ASObject* handle)
{
    // Two kinds of engine object carry states, so the second is tried when the first does not
    // match. The cast passes null through, which makes null the one sign of a missing set.
    hcObject* object = ObjectOfKind(handle, "Set");
    if (object == nullptr) object = ObjectOfKind(handle, "CanvasSet");
    return dynamic_cast<hcStateObject*>(object);
}

void EnumerateStates(ASObject* self, CScriptArray* names)
{
    const hcStateObject* states = StatesOf(self);
    // Without a live set the array keeps whatever it held; it is not emptied.
    if (states == nullptr || names == nullptr) return;
    const auto& list = states->GetStateNames();
    names->Resize(static_cast<asUINT>(list.size()));
    // The array's elements are strings that already exist after Resize, so they are assigned to,
    // not constructed.
    for (asUINT i = 0; i < list.size(); ++i) *static_cast<std::string*>(names->At(i)) = list[i];
}

void ChangeState(ASObject* self, const std::string& name)
{
    // The name is not compared with the known states here; scripts can ask HasState first.
    if (hcStateObject* states = StatesOf(self)) states->SetState(name, true);
}

uint32_t GetStateCount(const ASObject* self)
{
    const hcStateObject* states = StatesOf(self);
    return states != nullptr ? static_cast<uint32_t>(states->GetStateNames().size()) : 0;
}

bool HasState(const ASObject* self, const std::string& name)
{
    const hcStateObject* states = StatesOf(self);
    return states != nullptr && states->HasState(name);
}

} // namespace

void RegisterSetScriptType(asIScriptEngine* engine)
{
    RegisterObjectKind(engine, kSet, {
        {"void EnumerateStates(array<string>& inout)", asFUNCTION(EnumerateStates)},
        {"void ChangeState(const string& in)", asFUNCTION(ChangeState)},
        {"uint GetStateCount() const", asFUNCTION(GetStateCount)},
        {"bool HasState(const string& in) const", asFUNCTION(HasState)},
    });
}

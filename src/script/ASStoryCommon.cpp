/*
 * Gives the story's script types one shared way to reach the running story, check numbers, hand
 * wrappers to scripts and register members. Lookups run along a chain from application to manager
 * to player, and a null at one step is passed on, so a caller tests only the last result.
 */
#include "script/ASStoryCommon.h"

#include "engine/script/ScriptRegistration.h"
#include "engine/script/tesAngelScriptEngine.h"
#include "story/app/tesApplication.h"
#include "story/model/ASObject.h"
#include "story/model/tesStoryManager.h"
#include "story/player/tesStoryPlayer.h"

#include <angelscript/scriptarray.h>

#include <cmath>

using namespace AngelScript;

namespace asstory {

tesStoryManager* Story()
{
    tesApplication* app = tesApplication::Get();
    // The application's own manager comes first; the static one answers only while no application
    // exists.
    return app != nullptr ? &app->GetStoryManager() : tesStoryManager::Get();
}

tesStoryPlayer* Player()
{
    tesStoryManager* story = Story();
    return story != nullptr ? story->GetStoryPlayer() : nullptr;
}

bool IsPlaying()
{
    const tesStoryPlayer* player = Player();
    return player != nullptr && player->IsPlaying();
}

void ReportError(const std::string& label, const std::string& text)
{
    if (tesAngelScriptEngine* host = tesAngelScriptEngine::Instance())
        host->ReportMessage("Script error (" + label + "): " + text, true);
}

bool AllFinite(const char* label, std::initializer_list<float> values)
{
    // Stops at the first bad value, so a call with several of them sends a single report.
    for (const float value : values) {
        if (std::isfinite(value)) continue;
        ReportError(label, "Numbers must be finite");
        return false;
    }
    return true;
}

// The test comes before the cast because casting -7 directly would give 4294967289, which differs
// from kInvalidIndex; here -1 and -7 both give 0xFFFFFFFF, and 5 stays 5.
uint32_t ToIndex(int32_t index) { return index < 0 ? kInvalidIndex : static_cast<uint32_t>(index); }

ASObject* HandleOf(tesObject* object) { return object != nullptr ? new ASObject(object) : nullptr; }

void FillObjectArray(CScriptArray* array, const std::vector<tesObject*>& objects)
{
    if (array == nullptr) return;
    // Emptied first, so that every slot written below holds no handle that would need releasing.
    array->Resize(0);
    // The slots must exist before At can address them. Each slot of a handle array holds a
    // pointer, hence the write through ASObject**.
    array->Resize(static_cast<asUINT>(objects.size()));
    for (asUINT i = 0; i < objects.size(); ++i) *static_cast<ASObject**>(array->At(i)) = new ASObject(objects[i]);
}

void ReleaseHandle(ASObject* handle)
{
    if (handle != nullptr) handle->Release();
}

void Method(asIScriptEngine* engine, const char* type, const char* declaration, const asSFuncPtr& function,
            asECallConvTypes convention)
{
    // The engine answers a refused declaration with a negative code, which the assertion catches
    // at registration time.
    const int r = engine->RegisterObjectMethod(type, declaration, function, convention);
    HC_SCRIPT_ASSERT(r);
}

void Counting(asIScriptEngine* engine, const char* type, const asSFuncPtr& addRef, const asSFuncPtr& release)
{
    // With OBJLAST the object arrives as the last argument, here the only one, so both behaviours
    // can be plain functions that take the object pointer.
    int r = engine->RegisterObjectBehaviour(type, asBEHAVE_ADDREF, "void f()", addRef, asCALL_CDECL_OBJLAST);
    HC_SCRIPT_ASSERT(r);
    r = engine->RegisterObjectBehaviour(type, asBEHAVE_RELEASE, "void f()", release, asCALL_CDECL_OBJLAST);
    HC_SCRIPT_ASSERT(r);
}

} // namespace asstory

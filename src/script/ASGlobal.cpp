#include "script/ASGlobal.h"

#include "engine/script/ASVariant.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script/tesAngelScriptEngine.h"
#include "story/model/ASObject.h"
#include "story/model/tesGameMemoryManager.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesVariableTable.h"

#include <angelscript.h>

#include <string>

using namespace AngelScript;

namespace {

// ---- Print: the text goes to the host's observers (the console) at level 0, never to the log. -----------

void Send(const std::string& text)
{
    if (tesAngelScriptEngine* host = tesAngelScriptEngine::Instance()) host->NotifyWithMessage(0, text);
}

void PrintText(const std::string& text) { Send(text); }
// Numbers print as a one-number variant does: through a single-precision float.
void PrintInt(const int& value) { Send(ASVariant(static_cast<float>(value)).GetText()); }
void PrintFloat(const float& value) { Send(ASVariant(value).GetText()); }
void PrintDouble(const double& value) { Send(ASVariant(static_cast<float>(value)).GetText()); }
void PrintBool(const bool& value) { Send(value ? "True" : "False"); }
void PrintVector(float x, float y, float z, float w)
{
    ASVariant variant;
    variant.SetVector(x, y, z, w);
    Send(variant.GetText());
}
void PrintVector2(const Vector2& v) { PrintVector(v.x, v.y, 0, 0); }
void PrintVector3(const Vector3& v) { PrintVector(v.x, v.y, v.z, 0); }
void PrintVector4(const Vector4& v) { PrintVector(v.x, v.y, v.z, v.w); }
void PrintVariant(const ASVariant& variant) { Send(variant.GetText()); }

Vector2 GetMousePosition()
{
    tesAngelScriptEngine* host = tesAngelScriptEngine::Instance();
    if (host == nullptr) return {};
    return {static_cast<float>(host->GetMouseX()), static_cast<float>(host->GetMouseY())};
}

// ---- Game variables -----------------------------------------------------------------------------------------

tesGameMemoryManager* Memory() { return tesProjectManager::Get()->GetGameMemory(); }

// The variable itself, with a reference for the script, which gives it back when it is done with it.
ASVariant* Handed(ASVariant* variable)
{
    if (variable != nullptr) variable->AddRef();
    return variable;
}

ASVariant* Variable(const std::string& name) { return Handed(Memory()->GetVariable(name, true)); }

ASVariant* ObjectVariable(ASObject* handle, const std::string& name)
{
    if (handle == nullptr) return nullptr;
    ASVariant* variable = Handed(handle->GetVariable(name, true));
    handle->Release();
    return variable;
}

bool VariableExists(const std::string& name) { return Memory()->GetVariable(name, false) != nullptr; }

bool ObjectVariableExists(ASObject* handle, const std::string& name)
{
    if (handle == nullptr) return false;
    const bool exists = handle->GetVariable(name, false) != nullptr;
    handle->Release();
    return exists;
}

void EraseObjects() { Memory()->ClearObjectVariables(); }
void EraseAll() { Memory()->Reset(); }
void EraseVariable(const std::string& name) { Memory()->RemoveVariable(name); }

void EraseObject(ASObject* handle)
{
    if (handle == nullptr) return;
    Memory()->RemoveObjectVariable(handle->GetVariableKey(), std::string(), true);
    handle->Release();
}

void EraseObjectVariable(ASObject* handle, std::string& name)
{
    if (handle == nullptr) return;
    Memory()->RemoveObjectVariable(handle->GetVariableKey(), name, false);
    handle->Release();
}

const uint32_t kInvalidIndex = 0xFFFFFFFFu;

void Function(asIScriptEngine* engine, const char* declaration, const asSFuncPtr& function)
{
    const int r = engine->RegisterGlobalFunction(declaration, function, asCALL_CDECL);
    HC_SCRIPT_ASSERT(r);
}

} // namespace

void RegisterGlobalFunctions(asIScriptEngine* engine)
{
    Function(engine, "void Print(const string& in)", asFUNCTION(PrintText));
    Function(engine, "void Print(const int& in)", asFUNCTION(PrintInt));
    Function(engine, "void Print(const float& in)", asFUNCTION(PrintFloat));
    Function(engine, "void Print(const double& in)", asFUNCTION(PrintDouble));
    Function(engine, "void Print(const bool& in)", asFUNCTION(PrintBool));
    Function(engine, "void Print(const Vector2& in)", asFUNCTION(PrintVector2));
    Function(engine, "void Print(const Vector3& in)", asFUNCTION(PrintVector3));
    Function(engine, "void Print(const Vector4& in)", asFUNCTION(PrintVector4));
    Function(engine, "void Print(const Variant& in)", asFUNCTION(PrintVariant));
    Function(engine, "Vector2 GetMousePosition()", asFUNCTION(GetMousePosition));

    // The variables are handed out as handles, so that the script gives back every reference it took.
    Function(engine, "Variant@ _VAR(Object@ obj, const string& in)", asFUNCTION(ObjectVariable));
    Function(engine, "Variant@ _VAR(const string& in)", asFUNCTION(Variable));
    Function(engine, "bool _VAR_EXISTS(Object@ obj, const string& in)", asFUNCTION(ObjectVariableExists));
    Function(engine, "bool _VAR_EXISTS(const string& in)", asFUNCTION(VariableExists));
    Function(engine, "void _VAR_ERASE_OBJECTS()", asFUNCTION(EraseObjects));
    Function(engine, "void _VAR_ERASE_ALL()", asFUNCTION(EraseAll));
    Function(engine, "void _VAR_ERASE(const string& in)", asFUNCTION(EraseVariable));
    Function(engine, "void _VAR_ERASE(Object@ obj)", asFUNCTION(EraseObject));
    Function(engine, "void _VAR_ERASE(Object@ obj, string& in)", asFUNCTION(EraseObjectVariable));

    int r = engine->RegisterEnum("MouseButton");
    HC_SCRIPT_ASSERT(r);
    r = engine->RegisterEnumValue("MouseButton", "MB_LEFT", 1);
    HC_SCRIPT_ASSERT(r);
    r = engine->RegisterEnumValue("MouseButton", "MB_MIDDLE", 2);
    HC_SCRIPT_ASSERT(r);
    r = engine->RegisterEnumValue("MouseButton", "MB_RIGHT", 3);
    HC_SCRIPT_ASSERT(r);
    r = engine->RegisterGlobalProperty("const uint INVALID_INDEX", const_cast<uint32_t*>(&kInvalidIndex));
    HC_SCRIPT_ASSERT(r);
}

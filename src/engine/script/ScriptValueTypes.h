#pragma once
// The small value types every later script declaration uses: Vector2, Vector3, Vector4 (the engine's own
// float records) and Color (an hcColor). Registered first, before Variant.
namespace AngelScript {
class asIScriptEngine;
}

void RegisterVector2Type(AngelScript::asIScriptEngine* engine);
void RegisterVector3Type(AngelScript::asIScriptEngine* engine);
void RegisterVector4Type(AngelScript::asIScriptEngine* engine);
void RegisterColorType(AngelScript::asIScriptEngine* engine);

#pragma once
// The global script functions: the console (Print), the mouse position, game variables (the "$" dialect
// reads them through _VAR), the enum MouseButton and the constant INVALID_INDEX.
namespace AngelScript {
class asIScriptEngine;
}

void RegisterGlobalFunctions(AngelScript::asIScriptEngine* engine);

#pragma once
// The global script functions: the console (Print), the mouse position, scene objects, a line of text from the
// reader, music, sound and video, game variables (the "$" dialect reads them through _VAR), coordinate
// conversions, the cursor, colours from HSL, the enum MouseButton and the constant INVALID_INDEX.
namespace AngelScript {
class asIScriptEngine;
}

void RegisterGlobalFunctions(AngelScript::asIScriptEngine* engine);

#pragma once
// The script type "ScrollCanvas": its scroll position, range and relative flag.
namespace AngelScript {
class asIScriptEngine;
}

void RegisterScrollCanvasScriptType(AngelScript::asIScriptEngine* engine);

#pragma once
// The script type "Set": the named states of image sets and group sets.
namespace AngelScript {
class asIScriptEngine;
}

void RegisterSetScriptType(AngelScript::asIScriptEngine* engine);

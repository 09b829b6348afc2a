#pragma once
// The script type "Button": the enabled flag and the caption.
namespace AngelScript {
class asIScriptEngine;
}

void RegisterButtonScriptType(AngelScript::asIScriptEngine* engine);

#pragma once
// The script type "Text": the text and the font of text objects.
namespace AngelScript {
class asIScriptEngine;
}

void RegisterTextScriptType(AngelScript::asIScriptEngine* engine);

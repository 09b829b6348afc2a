#pragma once
// The script type "Slider": its value and range.
namespace AngelScript {
class asIScriptEngine;
}

void RegisterSliderScriptType(AngelScript::asIScriptEngine* engine);

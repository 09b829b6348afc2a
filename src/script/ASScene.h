#pragma once
// The script type "__Scene" (a page's or screen's own scene, handed over without counting: it lives as long
// as its page), its object factories, and the global function "__SCENE" that scripts write as "Scene".
namespace AngelScript {
class asIScriptEngine;
}

void RegisterSceneScriptType(AngelScript::asIScriptEngine* engine);

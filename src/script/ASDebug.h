#pragma once
// The debug group of the script API: the memory report (cached assets and the graphics resources the
// device tracks) and the purge of unused assets.
#include <string>

namespace AngelScript {
class asIScriptEngine;
}

std::string BuildMemoryReport();

void RegisterDebugFunctions(AngelScript::asIScriptEngine* engine);

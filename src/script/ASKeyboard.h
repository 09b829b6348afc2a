#pragma once
// The keyboard group of the script API: the enum KeyCode (the key codes the page key events pass) and
// KeyName, the readable name of a code.
#include <cstdint>
#include <string>

namespace AngelScript {
class asIScriptEngine;
}

// "Undefined (%d)" for a code without a name.
std::string KeyName(uint32_t code);

void RegisterKeyboardFunctions(AngelScript::asIScriptEngine* engine);

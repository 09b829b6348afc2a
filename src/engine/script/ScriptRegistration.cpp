/*
 * Registers script methods one after another and ends the process at the first result below zero,
 * so a caller that gets control back knows its whole list was accepted.
 */
#include "engine/script/ScriptRegistration.h"

#include <cstdio>
#include <cstdlib>

void ScriptRegistrationFailed(const char* check, const char* file, int line)
{
    std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", check, file, line);
    std::fflush(stderr);
    std::abort();
}

void RegisterScriptMethods(AngelScript::asIScriptEngine* engine, const char* type, std::initializer_list<ScriptMethod> methods)
{
    for (const ScriptMethod& method : methods) {
        const int r = engine->RegisterObjectMethod(type, method.declaration, method.function, method.convention);
        HC_SCRIPT_ASSERT(r);
    }
}

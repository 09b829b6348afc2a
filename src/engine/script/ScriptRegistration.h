#pragma once
// Registration of script types must never fail: a rejected declaration is a programming error, so it stops
// the program (also in release builds) naming the check, the file and the line.
[[noreturn]] void ScriptRegistrationFailed(const char* check, const char* file, int line);

#define HC_SCRIPT_CHECK(result, check)                                                                       \
    do {                                                                                                     \
        if ((result) < 0) ScriptRegistrationFailed(check, __FILE__, __LINE__);                               \
    } while (0)

// The usual form, "r >= 0".
#define HC_SCRIPT_ASSERT(result) HC_SCRIPT_CHECK(result, "r >= 0")

#include <angelscript.h>

#include <initializer_list>

// One method of a script type: its declaration, the function and its calling convention (the object first,
// unless a member returns a text and goes through the generic interface).
struct ScriptMethod
{
    const char* declaration;
    AngelScript::asSFuncPtr function;
    AngelScript::asECallConvTypes convention = AngelScript::asCALL_CDECL_OBJFIRST;
};

// Registers the methods on the type in the order given; a rejected one stops the program.
void RegisterScriptMethods(AngelScript::asIScriptEngine* engine, const char* type, std::initializer_list<ScriptMethod> methods);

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

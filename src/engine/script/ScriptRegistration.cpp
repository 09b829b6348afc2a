#include "engine/script/ScriptRegistration.h"

#include <cstdio>
#include <cstdlib>

void ScriptRegistrationFailed(const char* check, const char* file, int line)
{
    std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", check, file, line);
    std::fflush(stderr);
    std::abort();
}

// Built into the runner only in the sanitizer build. Libraries below the runner keep allocations for the life
// of the process (fontconfig its parsed configuration, D-Bus and Mesa's software driver their connections and
// caches); the leak checker must not fail every run of the runner for them.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:swrast_dri.so\n";
}

// fontconfig keeps the configuration FcInit loads for the life of the process; that is not our leak.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// fontconfig loses a few hundred bytes while parsing its XML configuration, once per process;
// the leak checker of the sanitizer build must not blame the tests for it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

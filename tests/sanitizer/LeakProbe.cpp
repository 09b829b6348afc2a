// Leaks on purpose. The sanitizer build runs it to show that a leak in our own code is still reported while
// the suppressions of third-party libraries are in use.
#include <cstdio>

namespace {
int* volatile g_block = nullptr;

[[gnu::noinline]] void LeakOnPurpose()
{
    g_block = new int[16];
    g_block = nullptr;
}
} // namespace

int main()
{
    LeakOnPurpose();
    std::puts("one block of 64 bytes left unreachable");
    return 0;
}

// The engine's smoke program: starts, reports what it can do, and exits.
// It grows with the engine (window, drawing, sound) until the editor takes over as the program to run.
#include <cstdio>

int main()
{
    std::printf("Tessivo engine smoke program\n");
    return 0;
}

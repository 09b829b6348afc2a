// The reference for the runner's memory: a bare SDL2 window with an OpenGL context of a given size that
// clears and presents a few frames, then prints its peak resident memory in kB (VmHWM).
#include <SDL.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef void (*ClearColorFn)(float, float, float, float);
typedef void (*ClearFn)(unsigned);

int main(int argc, char** argv)
{
    const int w = argc > 1 ? atoi(argv[1]) : 800, h = argc > 2 ? atoi(argv[2]) : 600;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : NULL;
    if (context == NULL) return 1;
    ClearColorFn clearColor = (ClearColorFn)SDL_GL_GetProcAddress("glClearColor");
    ClearFn clear = (ClearFn)SDL_GL_GetProcAddress("glClear");
    for (int i = 0; i < 30; ++i) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {}
        clearColor(0.1f * (float)(i % 10), 0.2f, 0.3f, 1.0f);
        clear(0x4000); // the colour buffer
        SDL_GL_SwapWindow(window);
        SDL_Delay(16);
    }
    FILE* status = fopen("/proc/self/status", "r");
    char line[256];
    while (status != NULL && fgets(line, sizeof line, status) != NULL)
        if (strncmp(line, "VmHWM:", 6) == 0) printf("%ld\n", strtol(line + 6, NULL, 10));
    if (status != NULL) fclose(status);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

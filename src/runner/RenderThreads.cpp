/*
 * Sizes the software renderer's thread pool from the canvas area and the cores this process may
 * run on, then hands the count over through an environment variable.
 */
#include "runner/RenderThreads.h"

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <string>

int SoftwareRenderThreads(int cpus, int width, int height)
{
    const long long pixels = static_cast<long long>(std::max(width, 0)) * std::max(height, 0);
    // Rounds up: 3840x2160 gives 4 shares, so 3 wanted, cut to 2, and to 1 on two cores.
    const long long shares = (pixels + kPixelsPerRenderThread - 1) / kPixelsPerRenderThread;
    const long long wanted = std::min<long long>(std::max(shares - 1, 0LL), kMaxRenderThreads);
    return static_cast<int>(std::clamp<long long>(wanted, 0, std::max(cpus - 1, 0)));
}

void LimitSoftwareRenderThreads(int width, int height)
{
    const char* set = std::getenv("LP_NUM_THREADS");
    if (set != nullptr && *set != '\0') return;
    cpu_set_t mask;
    CPU_ZERO(&mask);
    const int cpus = sched_getaffinity(0, sizeof(mask), &mask) == 0 ? CPU_COUNT(&mask) : 1;
    setenv("LP_NUM_THREADS", std::to_string(SoftwareRenderThreads(cpus, width, height)).c_str(), 1);
}

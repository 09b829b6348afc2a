#include "runner/RenderThreads.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

int SoftwareRenderThreads(int cpus, double load)
{
    if (!std::isfinite(load) || load < 0) load = 0;
    const int busy = int(std::lround(load));
    const int free = cpus - std::min(busy, cpus) - 1; // one core for the runner's own thread
    return std::clamp(free, 0, kMaxRenderThreads);
}

void LimitSoftwareRenderThreads()
{
    const char* set = std::getenv("LP_NUM_THREADS");
    if (set != nullptr && *set != '\0') return;
    cpu_set_t mask;
    CPU_ZERO(&mask);
    const int cpus = sched_getaffinity(0, sizeof(mask), &mask) == 0 ? CPU_COUNT(&mask) : 1;
    double load = 0;
    if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1) load = 0;
        std::fclose(file);
    }
    setenv("LP_NUM_THREADS", std::to_string(SoftwareRenderThreads(cpus, load)).c_str(), 1);
}

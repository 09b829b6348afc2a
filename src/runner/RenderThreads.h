#pragma once
// Mesa's software renderer starts one drawing thread per core. On a machine busy with other work those
// threads compete with it and with the runner's own thread, and a 2D scene gains nothing from more than
// a couple of them: the runner asks for no more than the cores that are free, at most kMaxRenderThreads.

constexpr int kMaxRenderThreads = 2;

// Drawing threads for `cpus` usable cores under a run-queue load of `load` (the one-minute load average):
// the cores not taken by the load and by the runner's own thread, between 0 (draw on the calling thread)
// and kMaxRenderThreads.
int SoftwareRenderThreads(int cpus, double load);

// Sets LP_NUM_THREADS from the usable cores and the load average unless it is already set (the user's
// choice wins). Must run before the first GL context is made.
void LimitSoftwareRenderThreads();

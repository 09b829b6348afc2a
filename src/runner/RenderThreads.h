#pragma once
// Mesa's software renderer starts one drawing thread per core. The runner's frames are 2D pictures of the
// canvas: up to a large canvas the calling thread draws one as fast as it can be handed to threads, and every
// drawing thread only adds CPU (handing over, waking, a share of each frame's setup) and competes with other
// work on the machine. The runner asks for threads by the canvas's size: none up to kPixelsPerRenderThread
// pixels, one more for each further such share, at most kMaxRenderThreads and never more than the cores
// beside the runner's own.

constexpr int kMaxRenderThreads = 2;
constexpr long long kPixelsPerRenderThread = 1920LL * 1080LL;

// Drawing threads for a canvas of width x height pixels on `cpus` usable cores.
int SoftwareRenderThreads(int cpus, int width, int height);

// Sets LP_NUM_THREADS for the canvas unless it is already set (the user's choice wins). Must run before the
// first GL context is made.
void LimitSoftwareRenderThreads(int width, int height);

#pragma once
// The project's canvas size, which the transitions' full-page pictures and overlays take.
#include "engine/core/Conversions.h"

Vector2 GetTransitionCanvasSize();

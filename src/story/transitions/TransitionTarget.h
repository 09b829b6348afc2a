#pragma once
// The off-screen picture a page transition is handed. The renderer's capture targets hold a render surface;
// a transition only ever needs that surface, which it wraps without owning.
#include "engine/graphics/hcDXRenderSurface.h"

using tesRenderTarget = hcDXRenderSurface;

// The render surface behind a target, or null when there is no target or it holds none.
inline hcDXRenderSurface* GetTargetSurface(tesRenderTarget* target) { return target; }

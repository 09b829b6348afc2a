#pragma once
// What a transition should show at a canvas position, worked out from the geometry each kind describes:
// the old page A, the new page B, the band weights, shades and overlays, blended as the device blends.
// No answer for positions too close to an edge of the drawing or of the pages' colour areas.
#include "TransitionHarness.h"

#include <optional>

namespace transitiontest {

// p is the progress (elapsed / duration); colour is the transition colour.
std::optional<Rgb> Expected(const std::string& id, float p, const hcColor& color, float w, float h, int x, int y);

} // namespace transitiontest

/*
 * Hands each opacity the tween computes to SetOpacity, the end value included.
 */
#include "engine/scene/hcObjectModAlpha.h"

#include "engine/scene/hcObject.h"

void hcObjectModAlpha::Apply(hcObject& target, const float& value) { target.SetOpacity(value); }

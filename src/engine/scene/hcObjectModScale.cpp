/*
 * Passes each tweened scale to SetScale, the end value included.
 */
#include "engine/scene/hcObjectModScale.h"

#include "engine/scene/hcObject.h"

void hcObjectModScale::Apply(hcObject& target, const float& value) { target.SetScale(value); }

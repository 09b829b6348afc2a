/*
 * Passes each tweened angle unwrapped, so 0 to 4 pi makes two full turns.
 */
#include "engine/scene/hcObjectModRotate.h"

#include "engine/scene/hcObject.h"

void hcObjectModRotate::Apply(hcObject& target, const float& value) { target.SetRotation(value); }

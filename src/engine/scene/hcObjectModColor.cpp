/*
 * Hands each colour the tween computes to SetColor, alpha included.
 */
#include "engine/scene/hcObjectModColor.h"

#include "engine/scene/hcObject.h"

void hcObjectModColor::Apply(hcObject& target, const hcColor& value) { target.SetColor(value); }

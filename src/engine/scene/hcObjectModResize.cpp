/*
 * Feeds each tweened size to SetSize instead of writing the size directly.
 */
#include "engine/scene/hcObjectModResize.h"

#include "engine/scene/hcObject.h"

void hcObjectModResize::Apply(hcObject& target, const Vector2& value) { target.SetSize(value); }

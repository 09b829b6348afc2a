/*
 * Feeds each tweened point to SetPosition, the end point included.
 */
#include "engine/scene/hcObjectModPointToPoint.h"

#include "engine/scene/hcObject.h"

void hcObjectModPointToPoint::Apply(hcObject& target, const Vector2& value) { target.SetPosition(value); }

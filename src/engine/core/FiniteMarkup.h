#pragma once
// Numbers read from markup that must be usable as they are. A value that is not finite (NaN, an infinity, or a
// number too large for a float) gives the fallback, so a hand-edited or hostile file cannot leave a position,
// zoom, angle or time that poisons every later computation. Shared by the actions and the saved-game readers.
#include "engine/core/Conversions.h"

class hcXML;

// The float attribute; a non-finite value gives the fallback.
float ReadFiniteFloat(const hcXML* xml, const char* name, float fallback);
// The vector attribute; a vector with a non-finite part gives the fallback.
Vector2 ReadFiniteVector2(const hcXML* xml, const char* name, const Vector2& fallback);
// The float attribute kept inside [low, high]; one that is not a number gives the default.
float ReadClamped(const hcXML* xml, const char* name, float def, float low, float high);

#pragma once
// The math group of the script API: random numbers, angle conversion, PI and TWOPI, clamp, min, max,
// invert, cross and dot (beside the library's own math functions).
namespace AngelScript {
class asIScriptEngine;
}

// A random number from 0 to 1, both included, from the C runtime's generator.
float RandomUnit();
// For n other than 0: 0 to abs(n) - 1; 0 for n = 0 without drawing a number.
int RandomBelow(int n);

void RegisterMathFunctions(AngelScript::asIScriptEngine* engine);

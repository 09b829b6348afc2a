/*
 * Supplies scripts with global functions for random numbers, angles, clamping, minimum and
 * maximum, and vector products, plus two constants. The functions keep no state of their own; the
 * random pair shares the C runtime's generator, so each draw by one moves the sequence for the
 * other. RegisterMathFunctions binds them with the C calling convention and needs Vector2, Vector3
 * and Vector4 registered first, because the declarations name them.
 */
#include "script/ASMath.h"

#include "engine/core/Conversions.h"
#include "engine/script/ScriptRegistration.h"

#include <angelscript.h>

#include <cstdlib>

using namespace AngelScript;

namespace {

constexpr double kPi = 3.141592653589793;
// The engine keeps the address of a registered property, so both constants are objects with static
// storage.
const double kPiConstant = kPi;
const double kTwoPiConstant = 6.283185307179586;

// The generator's next 15-bit value: glibc's rand() reaches 2^31 - 1, so only the low 15 bits are used.
int Draw15() { return std::rand() & 0x7FFF; }

// The work is done in double and rounded to float once, at the end.
float Radians(float degrees) { return static_cast<float>(double(degrees) * kPi / 180.0); }
float Degrees(float radians) { return static_cast<float>(double(radians) * 180.0 / kPi); }

// Above high becomes high; below low then becomes low, so low wins when it lies above high.
template <class T> T Clamp(T value, T low, T high)
{
    // With value 5, low 8 and high 3 the result is first 3, then 8.
    T result = value > high ? high : value;
    return result < low ? low : result;
}

int MinInt(int a, int b) { return a < b ? a : b; }
int MaxInt(int a, int b) { return a > b ? a : b; }
// Ties and failed comparisons (NaN) give the second argument.
template <class T> T Min(T a, T b) { return b > a ? a : b; }
// The order of the arguments matters with NaN: Max(NaN, 2) is 2, while Max(2, NaN) is NaN.
template <class T> T Max(T a, T b) { return b < a ? a : b; }
// 0.25 becomes 0.75; the input is not clamped, so 3 gives -2.
template <class T> T Invert(T x) { return 1 - x; }

// The x axis crossed with the y axis gives the z axis; swapping the arguments flips the sign.
Vector3 Cross(const Vector3 a, const Vector3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot4(const Vector4 a, const Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
float Dot3(const Vector3 a, const Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Dot2(const Vector2 a, const Vector2 b) { return a.x * b.x + a.y * b.y; }

void Function(asIScriptEngine* engine, const char* declaration, const asSFuncPtr& function)
{
    const int r = engine->RegisterGlobalFunction(declaration, function, asCALL_CDECL);
    HC_SCRIPT_ASSERT(r);
}

} // namespace

// Dividing by the largest draw makes exactly 1 reachable and leaves 32768 possible results.
float RandomUnit() { return static_cast<float>(Draw15()) / 32767.0f; }

int RandomBelow(int n)
{
    // A remainder by zero is undefined in C++, so this test must stay ahead of the division. For
    // other n, a draw of 10 with n = -3 gives 1, and no result exceeds 32767 however large n is.
    if (n == 0) return 0;
    // The drawn value is never negative, so the remainder is 0 to abs(n) - 1 whatever the sign of n.
    return Draw15() % n;
}

void RegisterMathFunctions(asIScriptEngine* engine)
{
    Function(engine, "float randf()", asFUNCTION(RandomUnit));
    Function(engine, "int rand(int)", asFUNCTION(RandomBelow));
    Function(engine, "float rad(float)", asFUNCTION(Radians));
    Function(engine, "float deg(float)", asFUNCTION(Degrees));
    // The engine takes a plain void pointer, hence the cast; the const in the declaration keeps
    // scripts from writing.
    int r = engine->RegisterGlobalProperty("const double PI", const_cast<double*>(&kPiConstant));
    HC_SCRIPT_ASSERT(r);
    r = engine->RegisterGlobalProperty("const double TWOPI", const_cast<double*>(&kTwoPiConstant));
    HC_SCRIPT_ASSERT(r);
    // asFUNCTIONPR picks the template instance by its signature, as the bare name stands for
    // several.
    Function(engine, "int clamp(int,int,int)", asFUNCTIONPR(Clamp, (int, int, int), int));
    Function(engine, "float clamp(float,float,float)", asFUNCTIONPR(Clamp, (float, float, float), float));
    Function(engine, "double clamp(double,double,double)", asFUNCTIONPR(Clamp, (double, double, double), double));
    Function(engine, "int min(int,int)", asFUNCTION(MinInt));
    Function(engine, "float min(float,float)", asFUNCTIONPR(Min, (float, float), float));
    Function(engine, "double min(double,double)", asFUNCTIONPR(Min, (double, double), double));
    Function(engine, "int max(int,int)", asFUNCTION(MaxInt));
    Function(engine, "float max(float,float)", asFUNCTIONPR(Max, (float, float), float));
    Function(engine, "double max(double,double)", asFUNCTIONPR(Max, (double, double), double));
    Function(engine, "float invert(float)", asFUNCTIONPR(Invert, (float), float));
    Function(engine, "double invert(double)", asFUNCTIONPR(Invert, (double), double));
    Function(engine, "Vector3 cross(const Vector3, const Vector3)", asFUNCTION(Cross));
    Function(engine, "float dot(const Vector4, const Vector4)", asFUNCTION(Dot4));
    Function(engine, "float dot(const Vector3, const Vector3)", asFUNCTION(Dot3));
    Function(engine, "float dot(const Vector2, const Vector2)", asFUNCTION(Dot2));
}

/*
 * Gives scripts the view as pan, rotation and zoom, each read from or written to the application's
 * camera object. Setters first pass their numbers to AllFinite and then ask MayChange; after that
 * the *Now helpers write the camera directly, while the *Over helpers attach an animation to it.
 * The conversion between script terms and camera terms sits in those helpers and the getters, so
 * the entry points pass script values through unchanged. Without a camera the getters return
 * fallback values and the changes do nothing. The plain Reset alone skips both checks.
 */
#include "script/ASCamera.h"

#include "engine/app/hcApplication.h"
#include "engine/core/hcDebug.h"
#include "engine/dynamic/tesStoryAccess.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcObjectModPointToPoint.h"
#include "engine/scene/hcObjectModRotate.h"
#include "engine/scene/hcObjectModScale.h"
#include "engine/script/ScriptRegistration.h"
#include "script/ASStoryCommon.h"
#include "story/model/tesProjectManager.h"

#include <angelscript.h>

#include <cmath>

using namespace AngelScript;

// The view in script terms: pan is the offset from the canvas centre (position = centre - pan), rotation
// turns the other way from the camera object's own, and zoom is its scale. The receiver object is only a
// placeholder: every method finds the application's camera anew.
namespace {

// Lower bound for any scale that passes through Zoom, which keeps it above zero: a script asking
// for 0 or -2 gets 0.001.
constexpr float kMinZoom = 0.001f;

// Declared but never defined: the script object has no content, and no function here dereferences
// the pointer it receives.
struct CameraPlaceholder;

// Null when there is no application, or when the application has no camera. Callers test the
// result on each call and do not keep the pointer.
hcObject* CameraObject()
{
    hcApplication* app = hcApplication::GetInstance();
    return app != nullptr ? app->GetCamera() : nullptr;
}

Vector2 CanvasCentre()
{
    // The size is read on each call, so pan follows a change of canvas. The conversion to float
    // comes before the division: a width of 1281 gives 640.5, not 640.
    const hcPoint size = tesProjectManager::Get()->GetCanvasSize();
    return {float(size.x) / 2, float(size.y) / 2};
}

// Changes are refused outside play, with a warning in the log.
bool MayChange()
{
    // No story at all counts as not playing, so that case also ends in the warning and a refusal.
    const tesStoryAccess* story = tesStoryAccess::Get();
    if (story != nullptr && story->IsPlaying()) return true;
    hcDebug::Get()->Write("Camera can only be transformed during play", hcDebug::Warning, true);
    return false;
}

// Below the minimum, and a NaN that would make the whole view vanish, become the minimum.
float Zoom(float z) { return z >= kMinZoom ? z : kMinZoom; }
// A negative or NaN time is no time.
float Time(float t) { return t > 0 ? t : 0.0f; }

Vector2 GetPan(CameraPlaceholder*)
{
    const hcObject* camera = CameraObject();
    if (camera == nullptr) return {};
    const Vector2 c = CanvasCentre();
    // Inverse of PanNow. On a 1280 x 720 canvas the centre is (640, 360), so a camera at (540,
    // 310) reads as a pan of (100, 50).
    return {c.x - camera->GetPosition().x, c.y - camera->GetPosition().y};
}

float GetRotation(CameraPlaceholder*)
{
    const hcObject* camera = CameraObject();
    return camera != nullptr ? -camera->GetRotation() : 0.0f;
}

float GetZoom(CameraPlaceholder*)
{
    const hcObject* camera = CameraObject();
    // The 0 returned without a camera lies below kMinZoom, so it is no zoom that the setters here
    // could have produced.
    return camera != nullptr ? camera->GetScale() : 0.0f;
}

void PanNow(const Vector2& pan)
{
    if (hcObject* camera = CameraObject()) {
        const Vector2 c = CanvasCentre();
        // Must stay the mirror of GetPan, or reading a pan and writing it back would move the
        // view. With the centre at (640, 360), a pan of (100, 50) places the camera at (540, 310).
        camera->SetPosition({c.x - pan.x, c.y - pan.y});
    }
}

void RotateNow(float rotation)
{
    if (hcObject* camera = CameraObject()) camera->SetRotation(-rotation);
}

void ZoomNow(float zoom)
{
    if (hcObject* camera = CameraObject()) camera->SetScale(Zoom(zoom));
}

// A running animation of the same quantity is replaced; it starts from where that one had brought the camera.
void PanOver(const Vector2& pan, float time, bool smooth)
{
    if (hcObject* camera = CameraObject()) {
        const Vector2 c = CanvasCentre();
        // The start is the camera's own position and needs no conversion; only the target comes
        // from script terms. The modifier is handed over with new and neither kept nor deleted
        // here.
        camera->AddModifier(new hcObjectModPointToPoint(camera->GetPosition(), {c.x - pan.x, c.y - pan.y}, Time(time), smooth),
                            false, true);
    }
}

void RotateOver(float rotation, float time, bool smooth)
{
    // Only the target is negated, since the start is read from the camera in its own sense. With
    // the camera at -10, which a script reads as 10, a request for 30 runs from -10 to -30.
    if (hcObject* camera = CameraObject())
        camera->AddModifier(new hcObjectModRotate(camera->GetRotation(), -rotation, Time(time), smooth), false, true);
}

void ZoomOver(float zoom, float time, bool smooth)
{
    // The target has the same minimum as in ZoomNow, so an animated zoom cannot end at zero or
    // below it.
    if (hcObject* camera = CameraObject())
        camera->AddModifier(new hcObjectModScale(camera->GetScale(), Zoom(zoom), Time(time), smooth), false, true);
}

void SetPan(CameraPlaceholder*, const Vector2& pan)
{
    // The order of the tests matters for the log: numbers that AllFinite refuses never reach
    // MayChange, so the warning about play is not added for them.
    if (asstory::AllFinite("Camera.Pan", {pan.x, pan.y}) && MayChange()) PanNow(pan);
}

void SetRotation(CameraPlaceholder*, float rotation)
{
    if (asstory::AllFinite("Camera.Rotate", {rotation}) && MayChange()) RotateNow(rotation);
}

void SetZoom(CameraPlaceholder*, float zoom)
{
    if (asstory::AllFinite("Camera.Zoom", {zoom}) && MayChange()) ZoomNow(zoom);
}

// At rest at once, in play or not; running animations go on from there.
void Reset(CameraPlaceholder*)
{
    // Works on the camera without MayChange, which is why this overload also acts outside play
    // while the timed ones do not.
    hcObject* camera = CameraObject();
    if (camera == nullptr) return;
    camera->SetPosition(CanvasCentre());
    camera->SetRotation(0);
    camera->SetScale(1.0f);
}

// A compound change checks play once: outside play only its own warning is written.
void ResetOver(CameraPlaceholder*, float time, bool smooth)
{
    // The helpers below do no checking of their own, so both tests must come before the first of
    // them; a refused call then leaves all three quantities untouched.
    if (!asstory::AllFinite("Camera.Reset", {time}) || !MayChange()) return;
    PanOver(Vector2(), time, smooth);
    RotateOver(0.0f, time, smooth);
    ZoomOver(1.0f, time, smooth);
}

// In the overloads with a time but no flag, smooth is true; a script has to pass the bool to get
// false.
void ResetSmooth(CameraPlaceholder* self, float time) { ResetOver(self, time, true); }

void Pan(CameraPlaceholder* self, const Vector2& pan) { SetPan(self, pan); }
void PanTimed(CameraPlaceholder*, const Vector2& pan, float time, bool smooth)
{
    if (asstory::AllFinite("Camera.Pan", {pan.x, pan.y, time}) && MayChange()) PanOver(pan, time, smooth);
}
void PanSmooth(CameraPlaceholder* self, const Vector2& pan, float time) { PanTimed(self, pan, time, true); }

void Rotate(CameraPlaceholder* self, float rotation) { SetRotation(self, rotation); }
void RotateTimed(CameraPlaceholder*, float rotation, float time, bool smooth)
{
    if (asstory::AllFinite("Camera.Rotate", {rotation, time}) && MayChange()) RotateOver(rotation, time, smooth);
}
void RotateSmooth(CameraPlaceholder* self, float rotation, float time) { RotateTimed(self, rotation, time, true); }

void ZoomTo(CameraPlaceholder* self, float zoom) { SetZoom(self, zoom); }
void ZoomTimed(CameraPlaceholder*, float zoom, float time, bool smooth)
{
    if (asstory::AllFinite("Camera.Zoom", {zoom, time}) && MayChange()) ZoomOver(zoom, time, smooth);
}
void ZoomSmooth(CameraPlaceholder* self, float zoom, float time) { ZoomTimed(self, zoom, time, true); }

void Transform(CameraPlaceholder*, const Vector2& pan, float zoom, float rotation)
{
    // All four numbers are tested together, so one bad value refuses the whole call instead of
    // applying the pan and dropping the rest.
    if (!asstory::AllFinite("Camera.Transform", {pan.x, pan.y, zoom, rotation}) || !MayChange()) return;
    PanNow(pan);
    ZoomNow(zoom);
    RotateNow(rotation);
}

void TransformTimed(CameraPlaceholder*, const Vector2& pan, float zoom, float rotation, float time, bool smooth)
{
    if (!asstory::AllFinite("Camera.Transform", {pan.x, pan.y, zoom, rotation, time}) || !MayChange()) return;
    // Three separate modifiers share one time and one smooth flag, so pan, zoom and rotation run
    // side by side.
    PanOver(pan, time, smooth);
    ZoomOver(zoom, time, smooth);
    RotateOver(rotation, time, smooth);
}

void TransformSmooth(CameraPlaceholder* self, const Vector2& pan, float zoom, float rotation, float time)
{
    TransformTimed(self, pan, zoom, rotation, time, true);
}

void Method(asIScriptEngine* engine, const char* declaration, const asSFuncPtr& function)
{
    // With this calling convention AngelScript passes the object as the first argument, so each
    // registered function must begin with a CameraPlaceholder pointer, even where it ignores it.
    const int r = engine->RegisterObjectMethod("__Camera", declaration, function, asCALL_CDECL_OBJFIRST);
    HC_SCRIPT_ASSERT(r);
}

} // namespace

void RegisterCameraType(asIScriptEngine* engine)
{
    // The type has to exist before methods can be added to it. NOHANDLE bars scripts from holding
    // handles to the camera, so the type needs no reference counting.
    const int r = engine->RegisterObjectType("__Camera", 0, asOBJ_REF | asOBJ_NOHANDLE);
    HC_SCRIPT_ASSERT(r);
    Method(engine, "Vector2 get_pan() const", asFUNCTION(GetPan));
    Method(engine, "void set_pan(const Vector2& in)", asFUNCTION(SetPan));
    Method(engine, "float get_rotation() const", asFUNCTION(GetRotation));
    Method(engine, "void set_rotation(float)", asFUNCTION(SetRotation));
    Method(engine, "float get_zoom() const", asFUNCTION(GetZoom));
    Method(engine, "void set_zoom(float)", asFUNCTION(SetZoom));
    Method(engine, "void Reset()", asFUNCTION(Reset));
    // asFUNCTION does not compare the C++ signature with the declaration, so each pair must be
    // kept in step by hand. The overloads have distinct C++ names, which leaves every address
    // unambiguous.
    Method(engine, "void Reset(float time)", asFUNCTION(ResetSmooth));
    Method(engine, "void Reset(float time, bool)", asFUNCTION(ResetOver));
    Method(engine, "void Pan(const Vector2& in)", asFUNCTION(Pan));
    Method(engine, "void Pan(const Vector2& in, float)", asFUNCTION(PanSmooth));
    Method(engine, "void Pan(const Vector2& in, float, bool)", asFUNCTION(PanTimed));
    Method(engine, "void Rotate(float)", asFUNCTION(Rotate));
    Method(engine, "void Rotate(float, float)", asFUNCTION(RotateSmooth));
    Method(engine, "void Rotate(float, float, bool)", asFUNCTION(RotateTimed));
    Method(engine, "void Zoom(float)", asFUNCTION(ZoomTo));
    Method(engine, "void Zoom(float, float)", asFUNCTION(ZoomSmooth));
    Method(engine, "void Zoom(float, float, bool)", asFUNCTION(ZoomTimed));
    Method(engine, "void Transform(const Vector2& in, float z, float r)", asFUNCTION(Transform));
    Method(engine, "void Transform(const Vector2& in, float z, float r, float t)", asFUNCTION(TransformSmooth));
    Method(engine, "void Transform(const Vector2& in, float z, float r, float t, bool)", asFUNCTION(TransformTimed));
}

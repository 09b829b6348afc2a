/*
 * Implements the script type "ScrollCanvas" over two sources: the live engine object, and the
 * attributes stored in the object's markup. Getters read the live canvas when there is an engine
 * object and the stored text when there is none. Setters change the canvas if there is one and
 * store the text too, so an object not yet built can also be given values. The four scroll calls
 * meet in ScrollTo.
 */
#include "script/ASScrollCanvas.h"
#include "script/ASStoryCommon.h"

#include "engine/core/Conversions.h"
#include "engine/scene/hcScrollCanvas.h"
#include "engine/script/ScriptRegistration.h"
#include "script/ASObjectKind.h"
#include "story/model/ASObject.h"

#include <angelscript.h>

using namespace AngelScript;

namespace {

const ASObjectKind kScrollCanvas{"ScrollCanvas", "ScrollCanvas",
                                 "Script: Casting error: %s (%s) can not be converted into a ScrollCanvas object"};

// Null stands for no engine object as well as for one of another kind; callers ask HasEngineObject
// to tell the two apart.
hcScrollCanvas* CanvasOf(const ASObject* handle)
{
    return dynamic_cast<hcScrollCanvas*>(ObjectOfKind(handle, "ScrollCanvas"));
}

bool GetRelative(const ASObject* self)
{
    if (HasEngineObject(self)) {
        const hcScrollCanvas* canvas = CanvasOf(self);
        return canvas != nullptr && canvas->IsRelative();
    }
    if (self->GetOwner() == nullptr) return false;
    // True is the answer unless StoredBool writes another value over it. A handle without an owner
    // has already returned false.
    bool relative = true;
    StoredBool(self, "relative", relative);
    return relative;
}

void SetRelative(ASObject* self, bool relative)
{
    hcScrollCanvas* canvas = CanvasOf(self);
    // An engine object that is no scroll canvas gets neither the change nor the stored attribute.
    if (HasEngineObject(self) && canvas == nullptr) return;
    if (canvas != nullptr) canvas->SetRelative(relative);
    StoreText(self, "relative", BoolToString(relative));
}

Vector2 GetScrollPosition(const ASObject* self)
{
    if (HasEngineObject(self)) {
        const hcScrollCanvas* canvas = CanvasOf(self);
        return canvas != nullptr ? canvas->GetScrollPosition() : Vector2();
    }
    Vector2 position;
    StoredVector2(self, "scroll-position", position);
    return position;
}

// Sets the position (not a movement by it); a component given as none keeps its current value.
void ScrollTo(ASObject* self, const float* x, const float* y)
{
    // A component left out is checked as 0, so it cannot cause a refusal. The test comes first so
    // that a rejected number reaches neither canvas nor markup.
    if (!asstory::AllFinite("ScrollCanvas.Scroll", {x != nullptr ? *x : 0.0f, y != nullptr ? *y : 0.0f})) return;
    hcScrollCanvas* canvas = CanvasOf(self);
    if (HasEngineObject(self) && canvas == nullptr) return;
    if (canvas != nullptr) {
        const Vector2 current = canvas->GetScrollPosition();
        // With the canvas at (10, 20), ScrollY(50) asks for (10, 50).
        canvas->SetScrollPosition(x != nullptr ? *x : current.x, y != nullptr ? *y : current.y);
    }
    if (self->GetOwner() == nullptr) return;
    // The missing component is filled from the stored position, not from the live one, and the
    // number is stored as the script gave it. The two sources can therefore differ.
    Vector2 stored;
    StoredVector2(self, "scroll-position", stored);
    if (x != nullptr) stored.x = *x;
    if (y != nullptr) stored.y = *y;
    StoreText(self, "scroll-position", Vector2ToString(stored));
}

void Scroll(ASObject* self, const Vector2& position) { ScrollTo(self, &position.x, &position.y); }
void ScrollXY(ASObject* self, float x, float y) { ScrollTo(self, &x, &y); }
void ScrollX(ASObject* self, float x) { ScrollTo(self, &x, nullptr); }
void ScrollY(ASObject* self, float y) { ScrollTo(self, nullptr, &y); }

Vector2 GetScrollRange(const ASObject* self)
{
    // The range exists only on a live canvas; without one the result is a default Vector2.
    const hcScrollCanvas* canvas = CanvasOf(self);
    return canvas != nullptr ? canvas->GetMaxScroll() : Vector2();
}

} // namespace

void RegisterScrollCanvasScriptType(asIScriptEngine* engine)
{
    RegisterObjectKind(engine, kScrollCanvas, {
        {"bool get_relative() const", asFUNCTION(GetRelative)},
        {"void set_relative(bool)", asFUNCTION(SetRelative)},
        {"void Scroll(const Vector2& in)", asFUNCTION(Scroll)},
        {"void Scroll(float, float)", asFUNCTION(ScrollXY)},
        {"void ScrollX(float)", asFUNCTION(ScrollX)},
        {"void ScrollY(float)", asFUNCTION(ScrollY)},
        {"Vector2 GetScrollPosition() const", asFUNCTION(GetScrollPosition)},
        {"Vector2 GetScrollRange() const", asFUNCTION(GetScrollRange)},
    });
}

/*
 * Implements the script type "Slider", whose value and range live in the engine object and in the
 * markup attributes "value", "from" and "to". Reading prefers the engine object and falls back on
 * the attributes when there is none. Writing goes to both, except that an engine object which is
 * no slider stops the call before anything is stored.
 */
#include "script/ASSlider.h"

#include "engine/core/Conversions.h"
#include "engine/scene/tesSliderBase.h"
#include "engine/script/ScriptRegistration.h"
#include "script/ASObjectKind.h"
#include "story/model/ASObject.h"

#include <angelscript.h>

using namespace AngelScript;

namespace {

const ASObjectKind kSlider{"Slider", "Slider", "Script: Casting error: %s (%s) can not be converted into a Slider object"};

tesSliderBase* SliderOf(const ASObject* handle) { return dynamic_cast<tesSliderBase*>(ObjectOfKind(handle, "Slider")); }

float GetValue(const ASObject* self)
{
    if (HasEngineObject(self)) {
        const tesSliderBase* slider = SliderOf(self);
        // An engine object of another kind reads as 0 and does not fall back on the markup.
        return slider != nullptr ? slider->GetValue() : 0.0f;
    }
    float value = 0;
    StoredFloat(self, "value", value);
    return value;
}

// The slider clamps the value into its range; the markup keeps what the script gave.
void SetValue(ASObject* self, float value)
{
    tesSliderBase* slider = SliderOf(self);
    if (HasEngineObject(self) && slider == nullptr) return;
    // In a range of 0 to 1, setting 5 leaves the live slider at 1 while the markup holds 5.
    if (slider != nullptr) slider->SetValue(value);
    StoreText(self, "value", FloatToString(value));
}

Vector2 GetRange(const ASObject* self)
{
    if (HasEngineObject(self)) {
        const tesSliderBase* slider = SliderOf(self);
        return slider != nullptr ? Vector2(slider->GetFrom(), slider->GetTo()) : Vector2();
    }
    if (self->GetOwner() == nullptr) return Vector2();
    // An object not yet built starts from the range 0 to 1, and each bound stands unless its
    // attribute replaces it.
    Vector2 range(0, 1);
    StoredFloat(self, "from", range.x);
    StoredFloat(self, "to", range.y);
    return range;
}

// The slider orders the bounds; the markup keeps them in the order given.
void SetRange(ASObject* self, const Vector2& range)
{
    tesSliderBase* slider = SliderOf(self);
    if (HasEngineObject(self) && slider == nullptr) return;
    if (slider != nullptr) slider->SetRange(range.x, range.y);
    // After a range of (10, 0) the live slider reports (0, 10), whereas "from" stays 10 and "to"
    // stays 0 in the markup. Code that reads the attributes must not assume that from is the
    // smaller.
    StoreText(self, "from", FloatToString(range.x));
    StoreText(self, "to", FloatToString(range.y));
}

} // namespace

void RegisterSliderScriptType(asIScriptEngine* engine)
{
    RegisterObjectKind(engine, kSlider, {
        {"float get_value() const", asFUNCTION(GetValue)},
        {"void set_value(float)", asFUNCTION(SetValue)},
        {"Vector2 get_range() const", asFUNCTION(GetRange)},
        {"void set_range(const Vector2& in)", asFUNCTION(SetRange)},
    });
}

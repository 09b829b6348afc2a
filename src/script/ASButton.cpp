/*
 * Gives scripts a Button type whose calls work on a handle with or without an engine object behind
 * it. Setters change the live button, if there is one, and also store the value as text on the
 * handle; the getter prefers the live button and falls back to the stored value.
 */
#include "script/ASButton.h"

#include "engine/core/Conversions.h"
#include "engine/scene/hcButton.h"
#include "engine/script/ScriptRegistration.h"
#include "script/ASObjectKind.h"
#include "story/model/ASObject.h"

#include <angelscript.h>

using namespace AngelScript;

namespace {

const ASObjectKind kButton{"Button", "Button", "Script: Casting error: %s (%s) can not be converted into a Button object"};

hcButton* ButtonOf(const ASObject* handle) { return dynamic_cast<hcButton*>(ObjectOfKind(handle, "Button")); }

bool GetEnabled(const ASObject* self)
{
    if (HasEngineObject(self)) {
        const hcButton* button = ButtonOf(self);
        return button != nullptr && button->IsEnabled();
    }
    // Stays false when nothing is stored and StoredBool leaves it alone.
    bool value = false;
    StoredBool(self, "enabled", value);
    return value;
}

void SetEnabled(ASObject* self, bool value)
{
    hcButton* button = ButtonOf(self);
    // An engine object of another kind is left untouched, and nothing is stored for it either.
    if (HasEngineObject(self) && button == nullptr) return;
    if (button != nullptr) button->SetEnabled(value);
    StoreText(self, "enabled", BoolToString(value));
}

void SetCaption(ASObject* self, const std::string& caption)
{
    hcButton* button = ButtonOf(self);
    if (HasEngineObject(self) && button == nullptr) return;
    if (button != nullptr) button->SetCaption(caption);
    StoreText(self, "caption", caption);
}

} // namespace

void RegisterButtonScriptType(asIScriptEngine* engine)
{
    // asFUNCTION drops the C++ signature, so each declaration must be kept in step with its
    // function by hand; self is not declared.
    RegisterObjectKind(engine, kButton, {
        {"bool get_enabled() const", asFUNCTION(GetEnabled)},
        {"void set_enabled(bool)", asFUNCTION(SetEnabled)},
        {"void SetCaption(const string& in)", asFUNCTION(SetCaption)},
    });
}

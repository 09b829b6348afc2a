/*
 * Registers the script type "Text" and its access to text and font. The accessors take one of two
 * paths: with an engine object they ask that object, cast to its concrete class, and without one
 * they use the values kept on the wrapper under "text" and "font". The getters return strings and
 * are therefore registered through the generic convention.
 */
#include "script/ASText.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/text/hcBitmapFont.h"
#include "engine/text/hcBitmapText.h"
#include "engine/text/hcSmartText.h"
#include "engine/text/hcSystemText.h"
#include "script/ASObjectKind.h"
#include "story/model/ASObject.h"

#include <angelscript.h>

#include <string>

using namespace AngelScript;

namespace {

const ASObjectKind kText{"Text", "Text", "Script: Casting error: %s (%s) can not be converted into a Text object"};

std::string GetText(const ASObject* self)
{
    if (HasEngineObject(self)) {
        // An engine object that is no text gives an empty string; the stored value is not
        // consulted for it.
        const auto* text = dynamic_cast<const hcTextBase*>(ObjectOfKind(self, "TextBase"));
        return text != nullptr ? text->GetText() : std::string();
    }
    std::string stored;
    StoredText(self, "text", stored);
    return stored;
}

void SetText(ASObject* self, const std::string& value)
{
    auto* text = dynamic_cast<hcTextBase*>(ObjectOfKind(self, "TextBase"));
    // Separates two reasons for a null text: an engine object of another kind ends the call with
    // nothing stored, while a wrapper without engine object goes on and stores the value.
    if (HasEngineObject(self) && text == nullptr) return;
    if (text != nullptr) text->SetText(value, true);
    // Reached after a live text was changed as well, so the stored value follows each successful
    // set.
    StoreText(self, "text", value);
}

std::string GetFont(const ASObject* self)
{
    if (HasEngineObject(self)) {
        // System texts are asked first because they name a font face and have no bitmap font
        // object to look up.
        if (const auto* system = dynamic_cast<const hcSystemText*>(ObjectOfKind(self, "SystemText"))) return system->GetFontFace();
        const hcObject* text = ObjectOfKind(self, "Text");
        if (text == nullptr) return std::string();
        const hcBitmapFont* font = nullptr;
        // The two classes hand out their font through different getters. A text of neither class,
        // or one without a font, gives the word "null", whereas an object that is no text gives an
        // empty string.
        if (const auto* smart = dynamic_cast<const hcSmartText*>(text)) font = smart->GetBitmapFont();
        else if (const auto* bitmap = dynamic_cast<const hcBitmapText*>(text)) font = bitmap->GetFont();
        return font != nullptr ? font->GetName() : "null";
    }
    std::string stored;
    StoredText(self, "font", stored);
    return stored;
}

// Only a bitmap text takes a font from a script; a wrapper without engine object stores the name.
bool SetFont(ASObject* self, const std::string& name)
{
    if (HasEngineObject(self)) {
        hcObject* text = ObjectOfKind(self, "Text");
        if (text == nullptr) return false;
        // The cast turns a missing resource and one of another class into the same null, so the
        // call fails before the text is touched.
        auto* font = dynamic_cast<hcBitmapFont*>(hcAssetManager::Get()->GetResource("Font", name));
        if (font == nullptr) return false;
        if (auto* smart = dynamic_cast<hcSmartText*>(text)) {
            smart->SetBitmapFont(font);
            return true;
        }
        auto* bitmap = dynamic_cast<hcBitmapText*>(text);
        // A text that is neither smart nor bitmap fails the cast and gives false; otherwise the
        // bitmap text itself decides whether it takes the font.
        return bitmap != nullptr && bitmap->SetFont(font);
    }
    if (self->GetOwner() == nullptr) return false;
    // The name is stored without looking it up among the assets, so true here does not mean that
    // the font exists.
    StoreText(self, "font", name);
    return true;
}


} // namespace

void RegisterTextScriptType(asIScriptEngine* engine)
{
    RegisterObjectKind(engine, kText, {
        {"string GetText()", asFUNCTION(TextGeneric<GetText>), asCALL_GENERIC},
        {"void SetText(const string& in)", asFUNCTION(SetText)},
        {"string GetFont()", asFUNCTION(TextGeneric<GetFont>), asCALL_GENERIC},
        {"bool SetFont(const string& in)", asFUNCTION(SetFont)},
    });
}

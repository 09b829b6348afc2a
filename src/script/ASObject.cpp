/*
 * Implements the members that script object types have in common: transform, colour, blending,
 * events, variables, children and visibility. A handle can lead to a live engine object, through
 * GetObject, and to a story wrapper that holds markup, through GetOwner; either can be missing, so
 * each is tested on its own. Transform values and times that are not finite are refused, and
 * colours are clamped, before anything is changed. Events and persistence go to the wrapper alone,
 * while the parent, the children and the mouse test need the live object. RegisterObjectMembers
 * attaches the whole set to a named type, so several types can share it.
 */
#include "script/ASObject.h"
#include "script/ASObjectKind.h"
#include "script/ASStoryCommon.h"

#include "engine/core/Conversions.h"
#include "engine/core/hcColor.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcNameChanges.h"
#include "engine/dynamic/tesStoryAccess.h"
#include "engine/input/hcInputManager.h"
#include "engine/scene/hcObject.h"
#include "engine/script/ASVariant.h"
#include "engine/script/ScriptGeneric.h"
#include "engine/script/ScriptRegistration.h"
#include "story/model/ASObject.h"
#include "story/model/tesObject.h"

#include <angelscript.h>

#include <algorithm>
#include <cstdio>
#include <string>

using namespace AngelScript;

// Every member works on the live engine object when the handle has one; a setter then also writes the
// wrapper's stored markup, and without an engine object the getters read that markup. A stale or empty
// handle gives the defaults and changes nothing.
namespace {

// Without a story access the answer is false, so callers take their path for a story that is not
// playing.
bool StoryIsPlaying()
{
    const tesStoryAccess* access = tesStoryAccess::Get();
    return access != nullptr && access->IsPlaying();
}

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

// Colours are stored as bytes: a component outside 0..1 would wrap around in the text form.
hcColor Clamped(const hcColor& color)
{
    return hcColor(Clamp01(color.r), Clamp01(color.g), Clamp01(color.b), Clamp01(color.a));
}

// The wrapper's markup takes the value when it is next read (scripts may set a value every frame).
template <class T>
void Store(ASObject* self, const char* attribute, const T& value)
{
    // A handle without a wrapper has no markup, so the value then reaches the live object alone.
    if (tesObject* owner = self->GetOwner()) owner->SetMarkupAttributeLater(attribute, value);
}

// ---- Transform ------------------------------------------------------------------------------------------

// Without an engine object the handle's cache takes the stored attribute (kept as it was when the attribute
// is absent; (0, 0) without a wrapper).
Vector2& CachedVector(ASObject* self, Vector2& cache, const char* attribute)
{
    if (const tesObject* owner = self->GetOwner()) owner->GetMarkupVector2(attribute, cache);
    else cache = Vector2();
    // The cache belongs to the handle, so the reference outlives this call. A script that writes
    // through it changes the cache alone; the stored attribute changes through the setter.
    return cache;
}

// The engine object's own vectors: a script that changes a component moves the live object at once.
Vector2& GetPosition(ASObject* self)
{
    // The cast opens the object's own field to the script: position.x = 5 writes straight into it,
    // without passing through SetPosition or Store. The reference is good only as long as the
    // object lives.
    if (hcObject* object = self->GetObject()) return const_cast<Vector2&>(object->GetPosition());
    return CachedVector(self, self->CachedPosition(), "position");
}
Vector2& GetPivot(ASObject* self)
{
    if (hcObject* object = self->GetObject()) return const_cast<Vector2&>(object->GetPivot());
    return CachedVector(self, self->CachedPivot(), "pivot");
}
Vector2& GetSize(ASObject* self)
{
    // A component written through this reference does not pass through SetSize, so the dirty flag
    // is not raised here; a script can raise it with Refresh.
    if (hcObject* object = self->GetObject()) return const_cast<Vector2&>(object->GetSize());
    return CachedVector(self, self->CachedSize(), "size");
}

float MarkupFloat(const ASObject* self, const char* attribute)
{
    // The starting 0 is also the answer for a handle without a wrapper.
    float value = 0;
    if (const tesObject* owner = self->GetOwner()) owner->GetMarkupFloat(attribute, value);
    return value;
}

float GetScale(const ASObject* self)
{
    if (const hcObject* object = self->GetObject()) return object->GetScale();
    return MarkupFloat(self, "scale");
}
float GetRotation(const ASObject* self)
{
    if (const hcObject* object = self->GetObject()) return object->GetRotation();
    return MarkupFloat(self, "rotation");
}
bool GetVisible(const ASObject* self)
{
    if (const hcObject* object = self->GetObject()) return object->IsVisible();
    // A handle with neither an engine object nor a wrapper counts as hidden.
    bool value = false;
    if (const tesObject* owner = self->GetOwner()) owner->GetMarkupBool("visible", value);
    return value;
}

ASObject* GetParent(const ASObject* self)
{
    const hcObject* object = self->GetObject();
    // Null means that the handle itself has no live object, which a script can tell apart from the
    // empty handle it gets for a root. The new handle is not released here, because a function
    // that returns Object@ gives its reference to the script engine.
    if (object == nullptr) return nullptr;
    // The parent of a root object is a new empty handle, not none.
    return new ASObject(object->GetParent());
}

std::string GetName(const ASObject* self) { return self->GetName(); }

void SetPosition(ASObject* self, const Vector2& value)
{
    // The test stands before both writes, so a refused value leaves the live object and the markup
    // as they were. The other transform setters follow the same order.
    if (!asstory::AllFinite("Object.position", {value.x, value.y})) return;
    if (hcObject* object = self->GetObject()) object->SetPosition(value);
    Store(self, "position", value);
}
void SetPivot(ASObject* self, const Vector2& value)
{
    if (!asstory::AllFinite("Object.pivot", {value.x, value.y})) return;
    if (hcObject* object = self->GetObject()) object->SetPivot(value);
    Store(self, "pivot", value);
}
void SetSize(ASObject* self, const Vector2& value)
{
    if (!asstory::AllFinite("Object.size", {value.x, value.y})) return;
    if (hcObject* object = self->GetObject()) {
        object->SetSize(value);
        // Raised once the new size is in place; it is the same flag Refresh raises.
        object->SetDirtyFlag();
    }
    Store(self, "size", value);
}
void SetScale(ASObject* self, float value)
{
    if (!asstory::AllFinite("Object.scale", {value})) return;
    if (hcObject* object = self->GetObject()) object->SetScale(value);
    Store(self, "scale", value);
}
void SetRotation(ASObject* self, float value)
{
    if (!asstory::AllFinite("Object.rotation", {value})) return;
    if (hcObject* object = self->GetObject()) object->SetRotation(value);
    Store(self, "rotation", value);
}
void SetVisible(ASObject* self, bool value)
{
    // Switches at once, whatever the story is doing; a change over time goes through Show and
    // Hide.
    if (hcObject* object = self->GetObject()) object->SetVisible(value);
    Store(self, "visible", BoolToString(value));
}
void SetName(ASObject* self, const std::string& value)
{
    if (hcObject* object = self->GetObject()) {
        object->SetName(value);
        // Only the renaming of a live object is reported; a name that reaches just the markup is
        // not.
        hcNameChanges::Note();
    }
    Store(self, "name", value);
}

// ---- Colour ---------------------------------------------------------------------------------------------

// The stored colour, when the handle has a wrapper whose markup holds one.
bool StoredColor(const ASObject* self, hcColor& color)
{
    const tesObject* owner = self->GetOwner();
    std::string text;
    // False covers both a missing wrapper and a missing attribute, and color is then left
    // untouched. Callers therefore fill it beforehand with the default they want: GetComponent
    // with zeros, GetColor with opaque white.
    if (owner == nullptr || !owner->GetMarkupString("color", text)) return false;
    color = hcColor(text);
    return true;
}

// Serves as the template argument of GetComponent and SetComponent, so one body covers the four
// channels and each instance still has an address of its own to register.
enum Component { Red, Green, Blue, Alpha };

// Returns a reference into the caller's colour, so the same switch serves reading and writing.
// Alpha takes the default branch, which also gives each path a return value.
float& ComponentOf(hcColor& color, Component component)
{
    switch (component) {
    case Red: return color.r;
    case Green: return color.g;
    case Blue: return color.b;
    default: return color.a;
    }
}

template <Component C>
float GetComponent(const ASObject* self)
{
    // Without a live object or a stored colour each channel reads 0, opacity included, whereas
    // GetColor answers opaque white.
    hcColor color(0, 0, 0, 0);
    if (const hcObject* object = self->GetObject()) color = object->GetColor();
    else StoredColor(self, color);
    return ComponentOf(color, C);
}

template <Component C>
void SetComponent(ASObject* self, float value)
{
    // Clamped once for both targets: a red of 1.5 becomes 1 in the live object and in the markup.
    value = Clamp01(value);
    if (hcObject* object = self->GetObject()) {
        // The whole colour is read, one channel replaced and the result written back, so the other
        // three channels keep their live values.
        hcColor color = object->GetColor();
        ComponentOf(color, C) = value;
        object->SetColor(color);
        object->SetDirtyFlag();
    }
    // Without a wrapper there is nowhere to store the colour, so its text is not built.
    if (self->GetOwner() == nullptr) return;
    // The markup is rebuilt from its own stored colour, not from the live one, so channels that
    // differ between the two stay different. Where no colour is stored the base is opaque white:
    // setting red to 0.5 stores (0.5, 1, 1, 1).
    hcColor stored(1, 1, 1, 1);
    StoredColor(self, stored);
    ComponentOf(stored, C) = value;
    // The other three channels come from the markup text and may lie outside 0 to 1, so the whole
    // colour is clamped before it is written back.
    Store(self, "color", Clamped(stored).ToString());
}

hcColor GetColor(const ASObject* self)
{
    if (const hcObject* object = self->GetObject()) return object->GetColor();
    hcColor color(1, 1, 1, 1);
    StoredColor(self, color);
    return color;
}

void SetColor(ASObject* self, const hcColor& value)
{
    // One clamped copy feeds both the live object and the markup, so the two receive the same
    // colour.
    const hcColor color = Clamped(value);
    if (hcObject* object = self->GetObject()) {
        object->SetColor(color);
        object->SetDirtyFlag();
    }
    Store(self, "color", color.ToString());
}

void SetColorRGB(ASObject* self, float r, float g, float b)
{
    const hcColor color = Clamped(hcColor(r, g, b, 1));
    // The live object keeps its alpha; the markup gets an opaque colour.
    if (hcObject* object = self->GetObject()) object->SetRGB(color.r, color.g, color.b);
    Store(self, "color", color.ToString());
}

void SetColorRGBA(ASObject* self, float r, float g, float b, float a)
{
    const hcColor color = Clamped(hcColor(r, g, b, a));
    // Unlike the form with three components, this one gives the alpha to the live object as well
    // as to the markup.
    if (hcObject* object = self->GetObject()) object->SetColorRGBA(color.r, color.g, color.b, color.a);
    Store(self, "color", color.ToString());
}

// ---- Blending, pixelated, type -------------------------------------------------------------------------

int GetBlending(const ASObject* self)
{
    if (const hcObject* object = self->GetObject()) return object->GetBlendMode();
    std::string text;
    const tesObject* owner = self->GetOwner();
    if (owner == nullptr || !owner->GetMarkupString("blending", text)) return hcObject::BlendNormal;
    // These are the words SetBlending stores. Other text counts as normal, just like a missing
    // attribute, so a new mode needs its word in both functions.
    if (text == "multiply") return hcObject::BlendMultiply;
    if (text == "add") return hcObject::BlendAdditive;
    return hcObject::BlendNormal;
}

void SetBlending(ASObject* self, int mode)
{
    // Unknown modes above the table change nothing; a negative one draws as normal.
    if (mode >= 3) return;
    if (hcObject* object = self->GetObject()) object->SetBlendMode(mode);
    // The live object takes the number as given, while the markup takes a word: -1 is passed on as
    // -1 but stored as "normal".
    const char* text = mode == hcObject::BlendMultiply ? "multiply" : mode == hcObject::BlendAdditive ? "add" : "normal";
    Store(self, "blending", text);
}

bool GetPixelated(const ASObject* self)
{
    if (const hcObject* object = self->GetObject()) return object->IsPixelated();
    bool value = false;
    if (const tesObject* owner = self->GetOwner()) owner->GetMarkupBool("pixelated", value);
    return value;
}

void SetPixelated(ASObject* self, bool value)
{
    if (hcObject* object = self->GetObject()) object->SetPixelated(value);
    Store(self, "pixelated", BoolToString(value));
}

std::string GetType(const ASObject* self)
{
    if (const hcObject* object = self->GetObject()) return object->GetTypeName();
    if (const tesObject* owner = self->GetOwner()) return owner->GetTypeName();
    return std::string();
}

// ---- Script events --------------------------------------------------------------------------------------

template <int E>
std::string GetEvent(const ASObject* self)
{
    // E is the event's number in tesObject, fixed at compile time so that each script property has
    // a function address of its own. Event names belong to the wrapper, so a handle that has only
    // a live object reads as having none.
    const tesObject* owner = self->GetOwner();
    return owner != nullptr ? owner->GetEventKey(E) : std::string();
}

template <int E>
void SetEvent(ASObject* self, const std::string& function)
{
    tesObject* owner = self->GetOwner();
    if (owner == nullptr) return;
    // Asked once, so that the test below and the call to SetEventKey act on the same answer.
    const bool playing = StoryIsPlaying();
    // Outside play the name is stored, to be bound when play starts; during play it is bound at once.
    if (!playing) owner->SetMarkupAttribute(tesObject::kEventNames[E], function);
    // Called in both cases, after the markup outside play; the last argument tells it which case
    // applies.
    owner->SetEventKey(E, function, playing);
}

// ---- Game variables -------------------------------------------------------------------------------------

// Indexing a handle reaches the object's own variable. The script receives a handle of it and gives that
// reference back when done, so the variable is freed once game memory lets it go.
ASVariant* Index(const ASObject* self, const std::string& name)
{
    ASVariant* variable = self->GetVariable(name, true);
    // The script engine releases the handle it is given, and this reference pays for that release.
    // A null variable is passed on as a null handle.
    if (variable != nullptr) variable->AddRef();
    return variable;
}

// ---- Children ---------------------------------------------------------------------------------------------

uint32_t GetChildCount(const ASObject* self)
{
    const hcObject* object = self->GetObject();
    return object != nullptr ? object->GetChildCount() : 0;
}

ASObject* GetChildAt(const ASObject* self, uint32_t index)
{
    const hcObject* object = self->GetObject();
    // The index is unsigned, so a script's -1 arrives as a huge number and gives null like any
    // other index past the end.
    if (object == nullptr || index >= object->GetChildCount()) return nullptr;
    const auto& children = object->GetChildren();
    // Tested again on the very list that is indexed, so the access stays in range even if the
    // count and the list should differ.
    if (index >= children.size()) return nullptr;
    // Each call makes a new handle, so asking twice for one child gives two handles of the same
    // object.
    return new ASObject(children[index]);
}

ASObject* GetChildNamed(const ASObject* self, const std::string& name)
{
    const hcObject* object = self->GetObject();
    if (object == nullptr) return nullptr;
    // Looks at direct children only, in list order, and compares names exactly, case included.
    // When several share a name the first one wins.
    for (hcObject* child : object->GetChildren())
        if (child != nullptr && child->GetName() == name) return new ASObject(child);
    return nullptr;
}

// ---- Show, hide and the rest ------------------------------------------------------------------------------

void ShowOrHide(ASObject* self, int mode, float seconds)
{
    // The wrapper is required even when there is a live object. From there three ways lead on:
    // without a live object the markup is changed, with a positive time the wrapper takes over,
    // and with zero or less the object switches at once.
    tesObject* owner = self->GetOwner();
    if (owner == nullptr) return;
    hcObject* object = self->GetObject();
    if (object == nullptr) {
        // Written straight away, not through Store, and with no regard to the time, since there is
        // nothing live to change gradually.
        owner->SetMarkupAttribute("visible", mode == tesObject::ModeShow ? "true" : "false");
        return;
    }
    // Show(1.5) passes 1.5 on to the wrapper; Show(0) and Show(-1) take effect before the call
    // returns. Neither branch writes the visible attribute here.
    if (seconds > 0) owner->ShowHide(mode, seconds);
    else object->SetVisible(mode == tesObject::ModeShow);
}

void Hide(ASObject* self, float seconds)
{
    // The check comes first because NaN fails the test for a positive time and would be taken as a
    // request to switch at once.
    if (asstory::AllFinite("Object.Hide", {seconds})) ShowOrHide(self, tesObject::ModeHide, seconds);
}
void Show(ASObject* self, float seconds)
{
    if (asstory::AllFinite("Object.Show", {seconds})) ShowOrHide(self, tesObject::ModeShow, seconds);
}

void Refresh(ASObject* self)
{
    if (hcObject* object = self->GetObject()) object->SetDirtyFlag();
}

bool IsMouseOver(const ASObject* self)
{
    const hcObject* object = self->GetObject();
    if (object == nullptr) return false;
    // The mouse position goes to ContainsPoint as it stands, so both have to use the same
    // coordinates.
    const hcPoint& mouse = hcInputManager::Get()->GetMousePosition();
    return object->ContainsPoint(mouse.x, mouse.y);
}

bool IsOfType(const ASObject* self, const std::string& type)
{
    // A live object is asked through IsKindOf, while the fallback below accepts only an exact
    // match with the wrapper's type name.
    if (const hcObject* object = self->GetObject()) return object->IsKindOf(type);
    if (const tesObject* owner = self->GetOwner()) return owner->GetTypeName() == type;
    return false;
}

// Destroy and DestroyAfter have different names here, though scripts see two overloads of Destroy;
// that way each can be a template argument without a cast.
void Destroy(ASObject* self) { self->Destroy(); }
void DestroyAfter(ASObject* self, float seconds)
{
    if (asstory::AllFinite("Object.Destroy", {seconds})) self->DestroyAfter(seconds);
}

void SetPersistent(ASObject* self, float value)
{
    // Tested before the handle is looked at, so the warning is written even for a handle without a
    // wrapper.
    if (!StoryIsPlaying()) {
        hcDebug::Get()->Write("Scripts are only allowed to alter object persistence during play", hcDebug::Warning, true);
        return;
    }
    // Any number other than 0 turns persistence on, negative ones included.
    if (tesObject* owner = self->GetOwner()) owner->SetPersistent(value != 0);
}

std::string AsString(const ASObject* self)
{
    char uid[16];
    // The longest signed 32-bit number takes 11 characters, so 16 bytes leave room for the
    // terminator. A UID from 2^31 upward prints as a negative number, although GetUID gives
    // scripts the unsigned value.
    std::snprintf(uid, sizeof uid, "%d", static_cast<int>(self->GetUID()));
    // GetType is empty for a handle with neither an engine object nor a wrapper, and the angle
    // brackets then enclose nothing.
    return self->GetName() + " <" + GetType(self) + "> (UID = " + uid + ")";
}

uint32_t GetUID(const ASObject* self) { return self->GetUID(); }

void AddRefHandle(ASObject* self) { self->AddRef(); }
void ReleaseHandle(ASObject* self) { self->Release(); }

} // namespace

// The type must already be registered as a counted reference type. The types named in the
// declarations, among them Vector2, Color, BlendingMode, Variant and UID, must be known to the
// engine as well. That includes Object, which get_parent and GetChild return even when the members
// are put on another type.
void RegisterObjectMembers(asIScriptEngine* engine, const char* type)
{
    int r = engine->RegisterObjectBehaviour(type, asBEHAVE_ADDREF, "void f()", asFUNCTION(AddRefHandle), asCALL_CDECL_OBJLAST);
    HC_SCRIPT_ASSERT(r);
    // A counted type needs both behaviours: the engine calls them as scripts copy and drop
    // handles, and an unmatched call would leak the handle or free it too early.
    r = engine->RegisterObjectBehaviour(type, asBEHAVE_RELEASE, "void f()", asFUNCTION(ReleaseHandle), asCALL_CDECL_OBJLAST);
    HC_SCRIPT_ASSERT(r);

    constexpr asECallConvTypes generic = asCALL_GENERIC;
    // The get_ and set_ prefixes are AngelScript's form for property accessors. Functions that
    // return text go through TextGeneric, the others through Generic. The declarations are plain
    // strings that the C++ compiler cannot compare with the functions beside them, so a changed
    // parameter or return type has to be changed in both places.
    RegisterScriptMethods(engine, type, {
        {"Vector2& get_position()", asFUNCTION(Generic<GetPosition>), asCALL_GENERIC},
        {"Vector2& get_pivot()", asFUNCTION(Generic<GetPivot>), asCALL_GENERIC},
        {"Vector2& get_size()", asFUNCTION(Generic<GetSize>), asCALL_GENERIC},
        {"float get_scale() const", asFUNCTION(Generic<GetScale>), asCALL_GENERIC},
        {"float get_rotation() const", asFUNCTION(Generic<GetRotation>), asCALL_GENERIC},
        {"bool get_visible() const", asFUNCTION(Generic<GetVisible>), asCALL_GENERIC},
        {"Object@ get_parent() const", asFUNCTION(Generic<GetParent>), asCALL_GENERIC},
        {"string get_name() const", asFUNCTION(TextGeneric<GetName>), generic},
        {"void set_position(const Vector2& in)", asFUNCTION(Generic<SetPosition>), asCALL_GENERIC},
        {"void set_pivot(const Vector2& in)", asFUNCTION(Generic<SetPivot>), asCALL_GENERIC},
        {"void set_size(const Vector2& in)", asFUNCTION(Generic<SetSize>), asCALL_GENERIC},
        {"void set_scale(float)", asFUNCTION(Generic<SetScale>), asCALL_GENERIC},
        {"void set_rotation(float)", asFUNCTION(Generic<SetRotation>), asCALL_GENERIC},
        {"void set_visible(bool)", asFUNCTION(Generic<SetVisible>), asCALL_GENERIC},
        {"void set_name(const string& in)", asFUNCTION(Generic<SetName>), asCALL_GENERIC},
        {"float get_red() const", asFUNCTION(Generic<GetComponent<Red>>), asCALL_GENERIC},
        {"float get_green() const", asFUNCTION(Generic<GetComponent<Green>>), asCALL_GENERIC},
        {"float get_blue() const", asFUNCTION(Generic<GetComponent<Blue>>), asCALL_GENERIC},
        {"float get_opacity() const", asFUNCTION(Generic<GetComponent<Alpha>>), asCALL_GENERIC},
        {"void set_red(float)", asFUNCTION(Generic<SetComponent<Red>>), asCALL_GENERIC},
        {"void set_green(float)", asFUNCTION(Generic<SetComponent<Green>>), asCALL_GENERIC},
        {"void set_blue(float)", asFUNCTION(Generic<SetComponent<Blue>>), asCALL_GENERIC},
        {"void set_opacity(float)", asFUNCTION(Generic<SetComponent<Alpha>>), asCALL_GENERIC},
        {"string get_OnUpdate() const", asFUNCTION(TextGeneric<GetEvent<tesObject::OnUpdate>>), generic},
        {"string get_OnShow() const", asFUNCTION(TextGeneric<GetEvent<tesObject::OnShow>>), generic},
        {"string get_OnHide() const", asFUNCTION(TextGeneric<GetEvent<tesObject::OnHide>>), generic},
        {"string get_OnCreate() const", asFUNCTION(TextGeneric<GetEvent<tesObject::OnCreate>>), generic},
        {"string get_OnDestroy() const", asFUNCTION(TextGeneric<GetEvent<tesObject::OnDestroy>>), generic},
        {"string get_OnMouseEnter() const", asFUNCTION(TextGeneric<GetEvent<tesObject::OnMouseEnter>>), generic},
        {"string get_OnMouseLeave() const", asFUNCTION(TextGeneric<GetEvent<tesObject::OnMouseLeave>>), generic},
        {"string get_OnMouseClick() const", asFUNCTION(TextGeneric<GetEvent<tesObject::OnMouseClick>>), generic},
        {"string get_OnMouseRelease() const", asFUNCTION(TextGeneric<GetEvent<tesObject::OnMouseRelease>>), generic},
        {"string get_OnMouseMove() const", asFUNCTION(TextGeneric<GetEvent<tesObject::OnMouseMove>>), generic},
        {"string get_OnMouseWheel() const", asFUNCTION(TextGeneric<GetEvent<tesObject::OnMouseWheel>>), generic},
        {"void set_OnUpdate(const string& in)", asFUNCTION(Generic<SetEvent<tesObject::OnUpdate>>), asCALL_GENERIC},
        {"void set_OnShow(const string& in)", asFUNCTION(Generic<SetEvent<tesObject::OnShow>>), asCALL_GENERIC},
        {"void set_OnHide(const string& in)", asFUNCTION(Generic<SetEvent<tesObject::OnHide>>), asCALL_GENERIC},
        {"void set_OnCreate(const string& in)", asFUNCTION(Generic<SetEvent<tesObject::OnCreate>>), asCALL_GENERIC},
        {"void set_OnDestroy(const string& in)", asFUNCTION(Generic<SetEvent<tesObject::OnDestroy>>), asCALL_GENERIC},
        {"void set_OnMouseEnter(const string& in)", asFUNCTION(Generic<SetEvent<tesObject::OnMouseEnter>>), asCALL_GENERIC},
        {"void set_OnMouseLeave(const string& in)", asFUNCTION(Generic<SetEvent<tesObject::OnMouseLeave>>), asCALL_GENERIC},
        {"void set_OnMouseClick(const string& in)", asFUNCTION(Generic<SetEvent<tesObject::OnMouseClick>>), asCALL_GENERIC},
        {"void set_OnMouseRelease(const string& in)", asFUNCTION(Generic<SetEvent<tesObject::OnMouseRelease>>), asCALL_GENERIC},
        {"void set_OnMouseMove(const string& in)", asFUNCTION(Generic<SetEvent<tesObject::OnMouseMove>>), asCALL_GENERIC},
        {"void set_OnMouseWheel(const string& in)", asFUNCTION(Generic<SetEvent<tesObject::OnMouseWheel>>), asCALL_GENERIC},
        {"BlendingMode get_blending() const", asFUNCTION(Generic<GetBlending>), asCALL_GENERIC},
        {"void set_blending(BlendingMode)", asFUNCTION(Generic<SetBlending>), asCALL_GENERIC},
        {"bool get_pixelated() const", asFUNCTION(Generic<GetPixelated>), asCALL_GENERIC},
        {"void set_pixelated(bool)", asFUNCTION(Generic<SetPixelated>), asCALL_GENERIC},
        {"string get_type() const", asFUNCTION(TextGeneric<GetType>), generic},
        // The index behaviour of the older library: a handle, so the reference taken is given back.
        {"Variant@ opIndex(const string& in) const", asFUNCTION(Generic<Index>), asCALL_GENERIC},
        {"Color GetColor() const", asFUNCTION(Generic<GetColor>), asCALL_GENERIC},
        {"void SetColor(const Color& in)", asFUNCTION(Generic<SetColor>), asCALL_GENERIC},
        {"void SetColor(float, float, float)", asFUNCTION(Generic<SetColorRGB>), asCALL_GENERIC},
        {"void SetColor(float, float, float, float)", asFUNCTION(Generic<SetColorRGBA>), asCALL_GENERIC},
        {"uint GetChildCount() const", asFUNCTION(Generic<GetChildCount>), asCALL_GENERIC},
        {"Object@ GetChild(uint) const", asFUNCTION(Generic<GetChildAt>), asCALL_GENERIC},
        {"Object@ GetChild(const string& in) const", asFUNCTION(Generic<GetChildNamed>), asCALL_GENERIC},
        {"void Hide(float)", asFUNCTION(Generic<Hide>), asCALL_GENERIC},
        {"void Show(float)", asFUNCTION(Generic<Show>), asCALL_GENERIC},
        {"void Refresh()", asFUNCTION(Generic<Refresh>), asCALL_GENERIC},
        {"bool IsMouseOver() const", asFUNCTION(Generic<IsMouseOver>), asCALL_GENERIC},
        {"bool IsOfType(const string& in) const", asFUNCTION(Generic<IsOfType>), asCALL_GENERIC},
        {"void Destroy()", asFUNCTION(Generic<Destroy>), asCALL_GENERIC},
        {"void Destroy(float)", asFUNCTION(Generic<DestroyAfter>), asCALL_GENERIC},
        {"void SetPersistent(float)", asFUNCTION(Generic<SetPersistent>), asCALL_GENERIC},
        {"string AsString() const", asFUNCTION(TextGeneric<AsString>), generic},
        {"UID GetUID() const", asFUNCTION(Generic<GetUID>), asCALL_GENERIC},
    });
}

// Has to run before other types receive these members, because their declarations mention Object.
void RegisterObjectScriptType(asIScriptEngine* engine)
{
    // Size 0 with asOBJ_REF makes a type that scripts reach through handles. It is registered
    // before the members, which find it by its name.
    const int r = engine->RegisterObjectType("Object", 0, asOBJ_REF);
    HC_SCRIPT_ASSERT(r);
    RegisterObjectMembers(engine, "Object");
}

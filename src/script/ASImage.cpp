/*
 * Implements the image and video types of the script API on top of the handle ASObject. A handle
 * may have a live engine object or only the stored description of its owner, so most setters
 * change the live image if there is one and also store the value as text, and the getters ask the
 * live image first and fall back to the stored value. Texture, animation and channel changes can
 * be refused for the wrong kind of object, and then nothing is stored. The same member set is
 * registered for Image and Video, and Video adds its channel.
 */
#include "script/ASImage.h"
#include "script/ASStoryCommon.h"

#include "engine/assets/hcAnimation.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcShape.h"
#include "engine/assets/hcTexture.h"
#include "engine/core/Conversions.h"
#include "engine/core/hcDebug.h"
#include "engine/scene/hcImage.h"
#include "engine/scene/hcVideoImage.h"
#include "engine/script/ScriptGeneric.h"
#include "engine/script/ScriptRegistration.h"
#include "script/ASImageMask.h"
#include "script/ASObject.h"
#include "script/ASObjectKind.h"
#include "story/model/ASObject.h"
#include "story/model/tesObject.h"

#include <angelscript.h>
#include <angelscript/scriptarray.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace AngelScript;

namespace {

// Used for the casts set up at registration: kImage for casts from Object, kVideo for casts from
// Object and from Image.
const ASObjectKind kImage{"Image", "Image", "Script: Casting error: %s (%s) can not be converted into an Image object"};
const ASObjectKind kVideo{"Video", "Video", "Script: Casting error: %s (%s) can not be converted into a Video object"};

// The handle's engine object when it is an image (images, borders, image sets, video images).
hcImage* ImageOf(const ASObject* handle) { return dynamic_cast<hcImage*>(ObjectOfKind(handle, "Image")); }

// Only plain images and borders take a texture from a script.
bool TakesTexture(const hcObject* object)
{
    // Compares exact type names, not class ancestry: image sets and video images are also hcImage
    // objects and would pass a dynamic_cast.
    const std::string type = object->GetTypeName();
    return type == "Image" || type == "Border";
}

void SetFlip(ASObject* self, bool flip)
{
    if (hcImage* image = ImageOf(self)) {
        image->SetFlip(flip);
        // Marked dirty after the new value is in place. The same order is kept in SetMirror.
        image->SetDirtyFlag();
    }
    // Stored with or without a live image, so GetFlip has a value to read while no engine object
    // exists.
    StoreText(self, "flip", BoolToString(flip));
}

bool GetFlip(const ASObject* self)
{
    if (const hcImage* image = ImageOf(self)) return image->IsFlipped();
    bool flip = false;
    // The local false is the answer when nothing usable is stored.
    StoredBool(self, "flip", flip);
    return flip;
}

void SetMirror(ASObject* self, bool mirror)
{
    if (hcImage* image = ImageOf(self)) {
        image->SetMirror(mirror);
        image->SetDirtyFlag();
    }
    StoreText(self, "mirror", BoolToString(mirror));
}

bool GetMirror(const ASObject* self)
{
    // The live state wins over the stored text, which is consulted only when the handle leads to
    // no image.
    if (const hcImage* image = ImageOf(self)) return image->IsMirrored();
    bool mirror = false;
    StoredBool(self, "mirror", mirror);
    return mirror;
}

bool SetTexture(ASObject* self, const std::string& name)
{
    hcObject* object = self->GetObject();
    // A live object of another kind is refused before anything is changed or stored. With no live
    // object the name is stored and the result is true, without asking whether the asset exists.
    if (object != nullptr && !TakesTexture(object)) return false;
    bool result = true;
    // Images and borders are both images.
    if (auto* image = static_cast<hcImage*>(object)) {
        // Reached only for an image or border, which is what makes the static_cast above valid; a
        // null object stays null through it and skips this block.
        hcTexture* texture = hcAssetManager::Get()->GetTextureByName(name);
        if (texture == nullptr) {
            result = false;
            LogWarning(hcDebug::Get(), "Script: Error in SetTexture: Texture asset (%s) not found", name.c_str());
        }
        // A failed call leaves the image without texture.
        image->SetTexture(texture);
    }
    // Also runs after a failed lookup, so the missing name is stored although the call returns
    // false.
    StoreText(self, "texture", name);
    return result;
}

std::string GetTexture(const ASObject* self)
{
    if (const hcObject* object = self->GetObject()) {
        // Tells apart three answers for a live object: "generated" for kinds that take no texture
        // from a script, "null" for an image without one, otherwise the asset's name.
        if (!TakesTexture(object)) return "generated";
        return object->GetTexture() != nullptr ? object->GetTexture()->GetName() : "null";
    }
    std::string name = "null";
    StoredText(self, "texture", name);
    return name;
}

void SetClipping(ASObject* self, const Vector4& clip)
{
    // Huge or undefined numbers saturate on the way to whole pixels.
    if (hcImage* image = ImageOf(self)) image->SetClipRect(RectFromVector4(clip));
    // The text keeps the numbers as given, while the live image received whole pixels; the two can
    // differ in their fractions.
    StoreText(self, "clip", Vector4ToString(clip));
}

Vector4 GetClipping(const ASObject* self)
{
    if (const hcImage* image = ImageOf(self)) return RectToVector4(image->GetClipRect());
    const tesObject* owner = self->GetOwner();
    if (owner == nullptr) return Vector4();
    Vector4 clip;
    // Without a live image the stored clip comes first, then the whole stored size: a size of 200
    // x 100 with no clip gives (0, 0, 200, 100). With neither, a default Vector4 is returned.
    if (owner->GetMarkupFloats4("clip", clip)) return clip;
    Vector2 size;
    if (owner->GetMarkupVector2("size", size)) return Vector4(0, 0, size.x, size.y);
    return Vector4();
}

bool SetShape(ASObject* self, const std::string& name)
{
    bool result = true;
    if (hcObject* object = self->GetObject()) {
        hcShape* shape = hcAssetManager::Get()->GetShape(name);
        // The name "null" is the accepted way to remove a shape: the lookup may fail without a
        // warning and the result stays true. Any other unknown name also removes the shape, but
        // warns and returns false.
        if (shape == nullptr && name != "null") {
            result = false;
            LogWarning(hcDebug::Get(), "Script: Error in SetShape: Shape asset (%s) not found", name.c_str());
        }
        object->SetShape(shape);
    }
    StoreText(self, "shape", name);
    return result;
}

std::string GetShape(const ASObject* self)
{
    // A custom shape without a name also reads as "null", so that answer does not prove that the
    // object has no shape.
    if (const hcObject* object = self->GetObject())
        return object->HasCustomShape() && !object->GetShapeName().empty() ? object->GetShapeName() : "null";
    std::string name = "null";
    StoredText(self, "shape", name);
    return name;
}

// The names of the image's animation sequences, in ascending byte order; none without animation.
bool AnimationNames(const ASObject* self, std::vector<std::string>& names)
{
    hcImage* image = ImageOf(self);
    const hcAnimation* animation = image != nullptr ? image->GetPlayback().GetAnimation() : nullptr;
    // False means there is no animation at all; true may still come with an empty list.
    if (animation == nullptr) return false;
    for (const auto& sequence : animation->GetSequences())
        if (sequence != nullptr) names.push_back(sequence->GetName());
    // Gives scripts an order that does not depend on how the animation keeps its sequences.
    std::sort(names.begin(), names.end());
    return true;
}

uint32_t GetAnimationCount(const ASObject* self)
{
    std::vector<std::string> names;
    // The result is not needed, as the list stays empty without an animation. Counting the same
    // list keeps the number equal to the length EnumerateAnimations gives.
    AnimationNames(self, names);
    return static_cast<uint32_t>(names.size());
}

void EnumerateAnimations(const ASObject* self, CScriptArray* array)
{
    std::vector<std::string> names;
    // Without an animation the script's array keeps its old contents; it is not emptied.
    if (array == nullptr || !AnimationNames(self, names)) return;
    // Resize creates the string elements first, so the loop assigns to existing strings. The array
    // comes by reference and not as a handle, so there is no reference to release.
    array->Resize(static_cast<asUINT>(names.size()));
    for (asUINT i = 0; i < names.size(); ++i) *static_cast<std::string*>(array->At(i)) = names[i];
}

void ChangeAnimation(ASObject* self, const std::string& name)
{
    if (self->GetObject() != nullptr) {
        hcImage* image = ImageOf(self);
        if (image != nullptr && image->GetPlayback().GetAnimation() != nullptr) image->SetAnimation(name, true);
        // A live object ends the call here whether or not the animation was changed, and the name
        // is not stored. The stored path below serves only handles without an engine object.
        return;
    }
    const tesObject* owner = self->GetOwner();
    if (owner != nullptr && owner->GetTypeName() == "Image") StoreText(self, "sequence", name);
}

bool HasMask(const ASObject* self)
{
    if (hcImage* image = ImageOf(self)) return image->GetMask().GetTexture() != nullptr;
    tesObject* owner = self->GetOwner();
    // A live object that is no image has no mask, whatever its markup says; the markup is asked
    // only when nothing is live.
    if (owner == nullptr || self->GetObject() != nullptr) return false;
    hcXML& markup = owner->GetMarkup();
    if (!markup.HasCursor() || !markup.EnterChild("Mask")) return false;
    // EnterChild moved the cursor of markup that belongs to the owner, so it must be moved back,
    // or the next reader would start inside Mask.
    markup.Leave();
    return true;
}

ASImageMask* GetMask(const ASObject* self)
{
    hcImage* image = ImageOf(self);
    // Each call makes a new wrapper, whose first reference goes to the script. Without a live
    // image the result is null, even when HasMask found a mask in the markup.
    return image != nullptr ? new ASImageMask(image) : nullptr;
}

void SetTiling(ASObject* self, const Vector2& tile)
{
    // A refused pair changes neither the live image nor the stored text.
    if (!asstory::AllFinite("Image.SetTiling", {tile.x, tile.y})) return;
    if (hcImage* image = ImageOf(self)) image->SetTile(tile);
    StoreText(self, "tile", Vector2ToString(tile));
}

void SetTilingXY(ASObject* self, float x, float y) { SetTiling(self, Vector2(x, y)); }

Vector2 GetTiling(const ASObject* self)
{
    if (const hcImage* image = ImageOf(self)) return image->GetTile();
    // One repeat in each direction is the answer when no tiling is stored.
    Vector2 tile(1, 1);
    StoredVector2(self, "tile", tile);
    return tile;
}

uint32_t GetChannel(const ASObject* self)
{
    if (HasEngineObject(self)) {
        const auto* video = dynamic_cast<const hcVideoImage*>(ObjectOfKind(self, "Video"));
        // The script type is unsigned, so a negative channel is raised to 0 first; -1 would
        // otherwise read as 4294967295.
        return video != nullptr ? static_cast<uint32_t>(std::max(video->GetChannel(), 0)) : 0;
    }
    float channel = 0;
    StoredFloat(self, "channel", channel);
    // The stored channel is read as a float and has to be brought into the range of an unsigned
    // number, which a plain cast does not do for every value.
    return SaturatingCast<uint32_t>(channel);
}

void SetChannel(ASObject* self, uint32_t channel)
{
    // Larger numbers are lowered and not refused: 7 selects channel 2, and 2 is also what gets
    // stored.
    channel = std::min(channel, 2u);
    auto* video = dynamic_cast<hcVideoImage*>(ObjectOfKind(self, "Video"));
    // A live object that is not a video ends the call before the store; with no live object the
    // channel is only stored.
    if (HasEngineObject(self) && video == nullptr) return;
    if (video != nullptr) video->SetChannel(channel);
    StoreText(self, "channel", std::to_string(channel));
}

} // namespace

void RegisterImageMembers(asIScriptEngine* engine, const char* type)
{
    // The type must already be registered under this name, and so must the others used in the
    // declarations, such as Mask and array<string>.
    RegisterObjectMembers(engine, type);
    // The wrappers take a function as template argument, which is why overloads such as SetTiling
    // need separate C++ names. Functions returning a string use TextGeneric, the others here
    // Generic, apart from EnumerateAnimations, which is registered directly.
    RegisterScriptMethods(engine, type, {
        {"void set_flip(bool b)", asFUNCTION(Generic<SetFlip>), asCALL_GENERIC},
        {"bool get_flip() const", asFUNCTION(Generic<GetFlip>), asCALL_GENERIC},
        {"void set_mirror(bool b)", asFUNCTION(Generic<SetMirror>), asCALL_GENERIC},
        {"bool get_mirror() const", asFUNCTION(Generic<GetMirror>), asCALL_GENERIC},
        {"bool SetTexture(const string& in)", asFUNCTION(Generic<SetTexture>), asCALL_GENERIC},
        {"string GetTexture() const", asFUNCTION(TextGeneric<GetTexture>), asCALL_GENERIC},
        {"void SetClipping(const Vector4& in)", asFUNCTION(Generic<SetClipping>), asCALL_GENERIC},
        {"Vector4 GetClipping() const", asFUNCTION(Generic<GetClipping>), asCALL_GENERIC},
        {"bool SetShape(const string& in)", asFUNCTION(Generic<SetShape>), asCALL_GENERIC},
        {"string GetShape() const", asFUNCTION(TextGeneric<GetShape>), asCALL_GENERIC},
        {"uint GetAnimationCount() const", asFUNCTION(Generic<GetAnimationCount>), asCALL_GENERIC},
        {"void EnumerateAnimations(array<string>&) const", asFUNCTION(EnumerateAnimations)},
        {"void ChangeAnimation(const string& in)", asFUNCTION(Generic<ChangeAnimation>), asCALL_GENERIC},
        {"bool HasMask() const", asFUNCTION(Generic<HasMask>), asCALL_GENERIC},
        {"Mask@ GetMask() const", asFUNCTION(Generic<GetMask>), asCALL_GENERIC},
        {"void SetTiling(float, float)", asFUNCTION(Generic<SetTilingXY>), asCALL_GENERIC},
        {"void SetTiling(const Vector2& in)", asFUNCTION(Generic<SetTiling>), asCALL_GENERIC},
        {"Vector2 GetTiling() const", asFUNCTION(Generic<GetTiling>), asCALL_GENERIC},
    });
}

void RegisterImageScriptType(asIScriptEngine* engine)
{
    const int r = engine->RegisterObjectType("Image", 0, asOBJ_REF);
    HC_SCRIPT_ASSERT(r);
    RegisterImageMembers(engine, "Image");
    // The cast and the conversion follow once the type exists, since both refer to it by name.
    RegisterObjectKindCast(engine, "Object", kImage);
    RegisterObjectKindConversion(engine, "Image", "Object");
}

void RegisterVideoScriptType(asIScriptEngine* engine)
{
    const int r = engine->RegisterObjectType("Video", 0, asOBJ_REF);
    HC_SCRIPT_ASSERT(r);
    RegisterImageMembers(engine, "Video");
    RegisterScriptMethods(engine, "Video", {
        {"uint get_channel() const", asFUNCTION(Generic<GetChannel>), asCALL_GENERIC},
        {"void set_channel(uint)", asFUNCTION(Generic<SetChannel>), asCALL_GENERIC},
    });
    RegisterObjectKindCast(engine, "Object", kVideo);
    // Names the type Image, so RegisterImageScriptType has to run before this function.
    RegisterObjectKindCast(engine, "Image", kVideo);
    RegisterObjectKindConversion(engine, "Video", "Object");
    RegisterObjectKindConversion(engine, "Video", "Image");
}

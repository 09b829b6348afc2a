/*
 * Lets scripts read and change the mask part of an image through the counted type Mask. Script
 * calls land in the free functions here, which ask the handle for the mask through GetMask and
 * fall back to a default, or do nothing, when it answers null. The handle pairs a raw image
 * pointer with a weak life token, and the pointer is followed only while the token is alive.
 * RegisterMaskScriptType binds the functions and needs string, Vector2 and Vector4 to be known to
 * the engine already.
 */
#include "script/ASImageMask.h"
#include "script/ASStoryCommon.h"

#include "engine/core/Conversions.h"
#include "engine/scene/hcImage.h"
#include "engine/scene/hcImageMask.h"
#include "engine/script/ScriptRegistration.h"

#include <angelscript.h>

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace AngelScript;

ASImageMask::ASImageMask(hcImage* image) : m_image(image)
{
    if (image != nullptr) m_life = image->GetLifeToken();
}

void ASImageMask::Release()
{
    // The count starts at 1 for the creator, so one AddRef needs two Releases to free the handle.
    // The destructor is private, so code outside the class cannot delete it directly.
    if (--m_refCount <= 0) delete this;
}

hcImageMask* ASImageMask::GetMask() const
{
    // The token is tested before the image is dereferenced, because m_image is not cleared when
    // the image goes. The pointer returned is borrowed: fetch it anew for each call.
    return m_image != nullptr && !m_life.expired() ? &m_image->GetMask() : nullptr;
}

namespace {

void AddRefMask(ASImageMask* self) { self->AddRef(); }
void ReleaseMask(ASImageMask* self) { self->Release(); }

void SetFlip(ASImageMask* self, bool flip)
{
    if (hcImageMask* mask = self->GetMask()) mask->SetFlip(flip);
}
bool GetFlip(const ASImageMask* self)
{
    const hcImageMask* mask = self->GetMask();
    return mask != nullptr && mask->IsFlipped();
}
void SetMirror(ASImageMask* self, bool mirror)
{
    if (hcImageMask* mask = self->GetMask()) mask->SetMirror(mirror);
}
bool GetMirror(const ASImageMask* self)
{
    const hcImageMask* mask = self->GetMask();
    return mask != nullptr && mask->IsMirrored();
}

void GetTexture(asIScriptGeneric* generic)
{
    const hcImageMask* mask = static_cast<const ASImageMask*>(generic->GetObject())->GetMask();
    std::string name = mask != nullptr ? mask->GetTextureName() : std::string();
    // The engine copies the string here, so a local is enough.
    generic->SetReturnObject(&name);
}

void SetTexture(ASImageMask* self, const std::string& name)
{
    if (hcImageMask* mask = self->GetMask()) mask->SetTextureByName(name);
}

Vector4 GetRect(const ASImageMask* self)
{
    const hcImageMask* mask = self->GetMask();
    if (mask == nullptr) return Vector4();
    // Edges become x, y, width and height. The subtraction runs in 64 bits so that far apart edges
    // cannot overflow, and swapped edges still give a positive size: left 50 and right 10 read as
    // x 50, width 40.
    const hcRect& r = mask->GetPixelRect();
    return Vector4(float(r.left), float(r.top), float(std::llabs(int64_t(r.right) - r.left)),
                   float(std::llabs(int64_t(r.bottom) - r.top)));
}

// The sums are formed before they are cut to whole pixels; huge values and NaN saturate.
void SetRectVector(ASImageMask* self, const Vector4& rect)
{
    hcImageMask* mask = self->GetMask();
    if (mask == nullptr) return;
    // Position and size become edges: (10, 20, 100, 50) is set as left 10, top 20, right 110,
    // bottom 70.
    mask->SetPixelRect({SaturatingCast<int32_t>(rect.x), SaturatingCast<int32_t>(rect.y),
                        SaturatingCast<int32_t>(double(rect.x) + double(rect.z)),
                        SaturatingCast<int32_t>(double(rect.y) + double(rect.w))});
}

void SetRectInts(ASImageMask* self, int32_t x, int32_t y, int32_t width, int32_t height)
{
    hcImageMask* mask = self->GetMask();
    if (mask == nullptr) return;
    // Widening x first keeps the sum from overflowing: x 2147483647 with width 1 ends at
    // 2147483647.
    mask->SetPixelRect({x, y, SaturatingCast<int32_t>(double(int64_t(x) + width)),
                        SaturatingCast<int32_t>(double(int64_t(y) + height))});
}

void SetTiling(ASImageMask* self, const Vector2& tile)
{
    // One component that is not finite rejects the whole call, and the mask keeps its tiling.
    if (!asstory::AllFinite("ImageMask.SetTiling", {tile.x, tile.y})) return;
    if (hcImageMask* mask = self->GetMask()) mask->SetTile(tile);
}
void SetTilingXY(ASImageMask* self, float x, float y) { SetTiling(self, Vector2(x, y)); }

} // namespace

void RegisterMaskScriptType(asIScriptEngine* engine)
{
    int r = engine->RegisterObjectType("Mask", 0, asOBJ_REF);
    HC_SCRIPT_ASSERT(r);
    // The engine calls these two as it copies and drops handles, passing the object as the last
    // argument.
    r = engine->RegisterObjectBehaviour("Mask", asBEHAVE_ADDREF, "void f()", asFUNCTION(AddRefMask), asCALL_CDECL_OBJLAST);
    HC_SCRIPT_ASSERT(r);
    r = engine->RegisterObjectBehaviour("Mask", asBEHAVE_RELEASE, "void f()", asFUNCTION(ReleaseMask), asCALL_CDECL_OBJLAST);
    HC_SCRIPT_ASSERT(r);
    RegisterScriptMethods(engine, "Mask", {
        {"void set_flip(bool b)", asFUNCTION(SetFlip)},
        {"bool get_flip() const", asFUNCTION(GetFlip)},
        {"void set_mirror(bool b)", asFUNCTION(SetMirror)},
        {"bool get_mirror() const", asFUNCTION(GetMirror)},
        {"string GetTexture() const", asFUNCTION(GetTexture), asCALL_GENERIC},
        {"void SetTexture(const string& in)", asFUNCTION(SetTexture)},
        {"Vector4 GetRect() const", asFUNCTION(GetRect)},
        {"void SetRect(const Vector4& in)", asFUNCTION(SetRectVector)},
        {"void SetRect(int,int,int,int)", asFUNCTION(SetRectInts)},
        {"void SetTiling(float, float)", asFUNCTION(SetTilingXY)},
        {"void SetTiling(const Vector2& in)", asFUNCTION(SetTiling)},
    });
}

/*
 * Draws a texture, or part of it, on a quad or custom shape. Load chooses the source of the
 * texture rectangle: an animation asset, else an inline animation, else a fixed region, else the
 * whole texture. Changes only mark the image dirty; Rebuild then turns the source rectangle,
 * mirroring, tiling and mask into texture coordinates, and Draw uploads the geometry and sets the
 * samplers. Update advances the player and dirties the image only when the frame changes. Textures
 * are counted at the asset manager, so they are exchanged through SetTexture.
 */
#include "engine/scene/hcImage.h"

#include "engine/assets/hcAnimation.h"
#include "engine/assets/hcAssetDependencySet.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcTexture.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropStringEnum.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/graphics/ResourceLoadErrorNotifier.h"
#include "engine/graphics/hcOverlayRenderer.h"
#include "platform/gfx/Device.h"

#include <cfloat>
#include <cstdio>
#include <set>
#include <utility>

namespace {

std::string FormatFloats(const char* format, float a, float b, float c = 0, float d = 0)
{
    // Arguments beyond those the format names are ignored, so one helper serves one to four
    // values. Four "%g" floats with commas fit well within the buffer, and snprintf terminates the
    // text in any case.
    char text[128];
    std::snprintf(text, sizeof text, format, double(a), double(b), double(c), double(d));
    return text;
}

} // namespace

hcImage::hcImage(hcObject* parent, const std::string& name) : hcFlipable(parent, name) { ResetGeometry(); }

hcImage::~hcImage()
{
    // The inline animation is owned here and goes first, detaching the player if needed; the
    // second call lets go of an animation asset.
    DeleteInlineAnimation();
    m_player.SetAnimation(nullptr);
}

hcObject* CreateImage() { return new hcImage(nullptr, ""); }

bool hcImage::IsKindOf(const std::string& typeName) const
{
    return typeName == "Image" || hcFlipable::IsKindOf(typeName);
}

void hcImage::SetTexture(hcTexture* texture)
{
    // The image holds one counted use of its texture. With no asset manager there is nothing to
    // count, and only the pointer changes.
    if (hcAssetManager::Exists()) {
        hcAssetManager::Get()->Release(m_texture);
        hcAssetManager::Get()->AddRef(texture);
    }
    m_texture = texture;
    SetDirtyFlag();
}

void hcImage::DeleteInlineAnimation()
{
    if (m_inlineAnimation == nullptr) return;
    // The player counts a use of the animation it holds: it lets go before the animation is deleted.
    if (m_player.GetAnimation() == m_inlineAnimation.get()) m_player.SetAnimation(nullptr);
    m_inlineAnimation.reset();
}

void hcImage::SetAnimationResource(hcAnimation* animation, bool restart)
{
    m_player.SetAnimation(animation);
    if (animation != nullptr && restart) m_player.Play();
}

// The restart flag is not used: selecting a sequence never starts playing.
void hcImage::SetAnimation(const std::string& sequence, bool restart)
{
    (void)restart;
    m_player.SelectSequenceByName(sequence);
}

void hcImage::SetTile(const Vector2& tile)
{
    m_tile = tile;
    // Factors of 1,1 switch tiling off here, whereas in markup the mere presence of "tile"
    // switches it on.
    m_tiling = tile.x != 1.0f || tile.y != 1.0f;
    SetDirtyFlag();
}

void hcImage::SetClipRect(const hcRect& rect)
{
    DeleteInlineAnimation();
    // The region is kept as x, y, width, height: edges 10,20,110,70 become 10,20,100,50. The
    // differences are taken in 64 bits because extreme edges would overflow an int.
    m_region = Vector4(float(rect.left), float(rect.top), float(int64_t(rect.right) - rect.left), float(int64_t(rect.bottom) - rect.top));
    SetSizeXY(m_region.z, m_region.w);
    m_autoSize = false;
    m_customRegion = true;
    // Tiling also selects wrapped addressing; with tile factors of 1,1 the region is still drawn
    // just once.
    m_tiling = true;
    SetDirtyFlag();
}

hcRect hcImage::GetClipRect() const
{
    // The same precedence as in GetTextureRect: a fixed region hides the animation frame. The
    // object's size is the last resort.
    if (m_customRegion)
        return {SaturatingCast<int>(m_region.x), SaturatingCast<int>(m_region.y),
                SaturatingCast<int>(m_region.x + m_region.z), SaturatingCast<int>(m_region.y + m_region.w)};
    hcRect frame;
    if (m_player.GetFrameRect(frame)) return frame;
    return {0, 0, SaturatingCast<int>(m_size.x), SaturatingCast<int>(m_size.y)};
}

// ---- Markup -----------------------------------------------------------------------------------------------

void hcImage::ReportMissingTexture()
{
    LogError(hcDebug::Get(), "Failed to load texture resource: '%s'", m_textureName.c_str());
    const std::string subject = m_name.empty() ? std::string("Unnamed Image") : "Image named '" + m_name + "'";
    ResourceLoadErrorNotifier::Get()->Report(4, "Texture asset '" + m_textureName + "' is invalid or doesn't exist",
                                             subject);
}

void hcImage::StartAnimation(hcAnimation* animation, bool sized)
{
    m_player.SetAnimation(animation);
    // A sequence named by the markup is selected. Otherwise the default sequence's name is copied
    // into the field, so the property page shows what is playing.
    if (!m_sequenceName.empty())
        SetAnimation(m_sequenceName, false);
    else if (animation->GetDefaultSequence() != nullptr)
        m_sequenceName = animation->GetDefaultSequence()->GetName();
    m_player.Play();
    hcRect first;
    if (!sized && animation->GetFirstFrameRect(first))
        // In 64 bits: a frame rectangle from markup may span the whole integer range.
        SetSizeXY(float(std::abs(int64_t(first.right) - first.left)), float(std::abs(int64_t(first.bottom) - first.top)));
}

bool hcImage::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    hcAssetManager* assets = hcAssetManager::Get();

    m_tiling = false;
    m_textureWrap = false;
    m_textureName = xml->GetString("texture");
    if (hcTexture* texture = assets->GetTextureByName(m_textureName)) SetTexture(texture);

    hcFlipable::Load(xml);
    // An explicit "size" stops the texture, the first frame and the region from setting the size
    // further down.
    const bool sized = xml->HasAttribute("size");

    hcAnimation* animation = nullptr;
    if (xml->HasAttribute("animation")) {
        m_animationName = xml->GetString("animation");
        animation = assets->GetAnimationByName(m_animationName);
    }
    m_sequenceName = xml->GetString("sequence");

    // A texture that cannot be loaded fails the load, but the rest of the markup is still read: the object
    // stays in its scene and is written back whole (its texture name included), so nothing is lost when its
    // scene is saved before the texture is there again.
    bool textureMissing = false;
    if (m_texture != nullptr) {
        if (!sized) {
            // A provisional size: the first frame or the region, if there is one, replaces it
            // below.
            const hcPoint content = m_texture->GetContentSize();
            SetSizeXY(float(content.x), float(content.y));
        }
    } else {
        // An image without its own texture is complete if the default sequence names one; Update
        // takes over the sequence's texture when a frame changes.
        const bool animationTexture = animation != nullptr && animation->GetDefaultSequence() != nullptr &&
                                      !animation->GetDefaultSequence()->GetTextureName().empty();
        if (!animationTexture) {
            ReportMissingTexture();
            textureMissing = true;
        }
    }

    if (xml->HasAttribute("tile")) {
        m_tiling = true;
        const Vector2 tile = xml->GetVector2("tile", {1, 1});
        // Factors that are zero or negative fall back to 1 separately, so "0,3" gives 1,3.
        m_tile = {tile.x > 0 ? tile.x : 1, tile.y > 0 ? tile.y : 1};
    }
    if (xml->HasAttribute("clip")) m_tiling = true;

    // The former inline animation and region are dropped before a source is chosen, because a
    // leftover region would win over the new animation in GetTextureRect.
    DeleteInlineAnimation();
    m_customRegion = false;

    if (animation != nullptr) {
        StartAnimation(animation, sized);
        m_player.LoadState(xml);
    } else {
        // Created on trial: if the "Animation" child is absent, fails to load or has no sequences,
        // it is dropped again and the fixed region is considered.
        m_inlineAnimation = std::make_unique<hcAnimation>();
        if (xml->EnterChild("Animation")) {
            if (!m_inlineAnimation->Load(xml)) m_inlineAnimation.reset();
            xml->Leave();
        }
        if (m_inlineAnimation != nullptr && !m_inlineAnimation->GetSequences().empty()) {
            StartAnimation(m_inlineAnimation.get(), sized);
            m_player.LoadState(xml);
        } else {
            DeleteInlineAnimation();
            if (xml->HasAttribute("clip") || xml->HasAttribute("rect")) {
                m_customRegion = true;
                m_region = xml->GetFloats4("rect");
                // "clip" wins when both attributes are present.
                if (xml->HasAttribute("clip")) m_region = xml->GetFloats4("clip");
                // With the last two values zero, the first two are a size at the origin: 64,32,0,0
                // becomes 0,0,64,32.
                if (m_region.z == 0 && m_region.w == 0) m_region = Vector4(0, 0, m_region.x, m_region.y);
                if (!sized) SetSizeXY(m_region.z, m_region.w);
            }
        }
    }

    m_animationSpeed = xml->HasAttribute("animation-speed") ? xml->GetFloat("animation-speed", 0) : 1.0f;
    m_mask.Load(xml);
    SetDirtyFlag();
    return !textureMissing;
}

bool hcImage::Save(hcXML* xml, int flag)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    // Without a texture (its file was missing at load) the name the markup gave is kept.
    const std::string& texture = m_texture != nullptr ? m_texture->GetName() : m_textureName;
    xml->SetString("texture", texture.empty() ? std::string("null") : texture);
    hcFlipable::Save(xml, flag);
    // Written even for factors of 1,1, since Load takes tiling from the attribute's presence.
    if (m_tiling) xml->SetString("tile", FormatFloats("%g,%g", m_tile.x, m_tile.y));
    m_mask.Save(xml);
    // One source is written, with an animation asset ahead of the others as in Load. The player's
    // state is added only for flag 1.
    if (!m_animationName.empty()) {
        xml->SetString("animation", m_animationName);
        if (m_animationSpeed != 1.0f) xml->SetString("animation-speed", FormatFloats("%g", m_animationSpeed, 0));
        if (flag == 1) m_player.SaveState(xml);
    } else if (m_customRegion) {
        xml->SetString("clip", FormatFloats("%g,%g,%g,%g", m_region.x, m_region.y, m_region.z, m_region.w));
    } else if (m_inlineAnimation != nullptr) {
        if (m_animationSpeed != 1.0f) xml->SetString("animation-speed", FormatFloats("%g", m_animationSpeed, 0));
        if (xml->AddChild("Animation")) {
            m_inlineAnimation->Save(xml);
            xml->Leave();
        }
        // Written after leaving the child, so the state lands on the image's own element, where
        // Load reads it.
        if (flag == 1) m_player.SaveState(xml);
        // A lone sequence needs no name, as StartAnimation falls back to the default one.
        if (!m_sequenceName.empty() && m_inlineAnimation->GetSequences().size() > 1)
            xml->SetString("sequence", m_sequenceName);
    }
    return true;
}

// ---- Frame ------------------------------------------------------------------------------------------------

void hcImage::Update(float seconds)
{
    hcObject::Update(seconds);
    // The speed scales time: 0.1 seconds at speed 2 advance the player by 0.2, and speed 0 holds
    // the frame.
    m_player.Advance(seconds * m_animationSpeed);
    // Without a new frame the coordinates still hold, and the rebuild is spared.
    if (!m_player.TakeFrameChanged()) return;
    hcTexture* sequenceTexture = m_player.GetSequenceTexture();
    // Sequences can bring their own textures. Comparing first avoids needless release and count
    // calls on every frame.
    if (sequenceTexture != nullptr && sequenceTexture != m_texture) SetTexture(sequenceTexture);
    SetDirtyFlag();
}

hcRectF hcImage::GetTextureRect()
{
    if (m_texture == nullptr) return {0, 0, 1, 1};
    const hcPoint actual = m_texture->GetActualSize();
    // Pixels are divided by the texture's actual size: the region 64,0,64,64 in a 256 x 128
    // texture gives 0.25, 0, 0.5, 0.5. A zero size counts as 1 to avoid dividing by zero.
    const float w = actual.x > 0 ? float(actual.x) : 1.0f;
    const float h = actual.y > 0 ? float(actual.y) : 1.0f;
    if (m_customRegion) return {m_region.x / w, m_region.y / h, (m_region.x + m_region.z) / w, (m_region.y + m_region.w) / h};
    if (m_player.GetAnimation() != nullptr) {
        hcRect frame;
        if (!m_player.GetFrameRect(frame)) return {0, 0, 1, 1};
        return {frame.left / w, frame.top / h, frame.right / w, frame.bottom / h};
    }
    // The whole picture ends at the texture's size scale, which need not be 1.
    const Vector2 scale = m_texture->GetSizeScale();
    return {0, 0, scale.x, scale.y};
}

void hcImage::Rebuild()
{
    if (m_device == nullptr) return;
    // A quad made before the device existed has no vertices yet.
    if (!m_customShape && m_geometry.GetVertexCount() == 0) m_geometry.MakeQuad();
    hcRectF r = GetTextureRect();
    // Swapped edges make the coordinates run backwards, so the geometry itself stays as it is.
    if (m_mirror) std::swap(r.left, r.right);
    if (m_flip) std::swap(r.top, r.bottom);
    if (m_tiling) {
        // Tiling stretches the span from its left edge and keeps its sign: 0..1 with factor 2
        // becomes 0..2, and the mirrored 1..0 becomes 1..-1.
        r.right = r.left + (r.right - r.left) * m_tile.x;
        r.bottom = r.top + (r.bottom - r.top) * m_tile.y;
    }
    m_geometry.SetColor(m_color);
    m_geometry.MapTextureRect(r.left, r.top, r.right, r.bottom);
    const hcRectF& mask = m_mask.GetTextureRect();
    m_geometry.MapMaskRect(mask.left, mask.top, mask.right, mask.bottom);
    // Marks the vertices for upload, which Draw triggers through RebuildIfDirty.
    m_geometry.Invalidate();
}

void hcImage::Draw()
{
    if (m_device == nullptr) return;
    gfx::RenderState& state = m_device->State();
    // Sampler addressing is shared device state; both stages are put back at the end so that later
    // objects are not affected.
    const gfx::SamplerState saved0 = state.sampler[0];
    const gfx::SamplerState saved1 = state.sampler[1];
    // Scrolled mask coordinates may have left 0..1 since the last upload: upload first, then choose.
    m_geometry.RebuildIfDirty();
    if (m_mask.GetTexture() != nullptr) {
        m_device->SetTexture(1, m_mask.GetTexture()->GetD3DTexture());
        // Clamping keeps the mask's opposite edge from bleeding in, but coordinates outside 0..1
        // need the addressing already in force.
        if (!m_geometry.IsMaskOutOfRange()) m_device->SetSamplerAddress(1, gfx::Address::Clamp, gfx::Address::Clamp);
    }
    const gfx::Address address = IsTextureWrapped() ? gfx::Address::Wrap : gfx::Address::Clamp;
    m_device->SetSamplerAddress(0, address, address);
    // The geometry is in unit coordinates; this scale brings it to the object's size and must stay
    // in force for the outline too.
    PushSizeScale();
    m_geometry.Draw();
    // Unbound before the outline, so that its lines and markers are not drawn with the image's
    // texture.
    m_device->SetTexture(0, nullptr);
    if (m_shapeOutline) DrawShapeOutline();
    PopSizeScale();
    m_device->SetSamplerAddress(0, saved0.u, saved0.v);
    m_device->SetSamplerAddress(1, saved1.u, saved1.v);
    // A mask left on stage 1 could modulate whatever is drawn next.
    m_device->SetTexture(1, nullptr);
}

void hcImage::DrawShapeOutline()
{
    const uint32_t count = m_geometry.GetVertexCount();
    hcOverlayRenderer batch;
    batch.Begin(m_device, 4 * (count + 1));
    batch.AddWireframe(m_geometry, hcColor(0.75f, 0.75f, 0.75f, 1.0f));
    // Drawn in the geometry's unit space: the size-scaled world transform that is current.
    const gfx::Mat4 world = m_device->GetWorld();
    batch.FlushWithTransform(world);
    // Markers of 4 x 4 screen pixels, in the unit coordinates of the size-scaled transform.
    const float scale = GetWorldScale();
    // Half a marker is 2 pixels: at width 100 and world scale 2 the object covers 200 pixels, so
    // the half width is 2 / 200 = 0.01.
    const Vector2 half(2 / (scale * m_size.x), 2 / (scale * m_size.y));
    batch.Begin(m_device, 5 * (count + 1));
    for (uint32_t i = 0; i < count; ++i) {
        const hcShapeVertex* v = m_geometry.GetVertex(i);
        batch.AddCenteredRect(Vector2(v->coord.x, v->coord.y), half, hcColor(1.0f, 0.2f, 1.0f, 1.0f));
    }
    batch.FlushWithTransform(world);
}

void hcImage::RestoreResources()
{
    if (!m_textureName.empty()) {
        // The asset manager reloads its textures in place: the reference count stays as it is. A texture
        // that was missing and can now be loaded is taken (and counted) as a new one.
        if (hcTexture* texture = hcAssetManager::Get()->GetTextureByName(m_textureName)) {
            if (m_texture == nullptr)
                SetTexture(texture);
            else
                m_texture = texture;
        }
    }
    m_geometry.Invalidate();
    SetDirtyFlag();
}

void hcImage::CollectDependencies(hcAssetDependencySet* set)
{
    if (set == nullptr) return;
    if (m_texture != nullptr && m_texture->GetName() != "[Generated]") set->Add("Texture", m_texture->GetName());
    if (!m_animationName.empty()) set->Add("Animation", m_animationName);
    if (m_mask.GetTexture() != nullptr) set->Add("Texture", m_mask.GetTextureName());
    if (m_inlineAnimation != nullptr) {
        // Sequences often share a texture; the local set lets each name through once, and empty
        // names are skipped.
        std::set<std::string> added;
        for (const auto& sequence : m_inlineAnimation->GetSequences()) {
            const std::string& name = sequence->GetTextureName();
            if (name.empty() || !added.insert(name).second) continue;
            set->Add("Texture", name);
        }
    }
    hcObject::CollectDependencies(set);
}

// ---- Property page ----------------------------------------------------------------------------------------

void hcImage::OnSequenceChosen(hcProperty* property, void* image)
{
    // While the owning set suppresses notifications, a change of the row must not switch the
    // sequence.
    if (property != nullptr && property->GetOwnerSet() != nullptr && property->GetOwnerSet()->IsNotifySuppressed()) return;
    auto* self = static_cast<hcImage*>(image);
    // The row is bound to this field, so it already holds the chosen name. The player keeps its
    // playing state, as SetAnimation ignores the flag.
    self->SetAnimation(self->m_sequenceName, true);
}

void hcImage::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    set->AddString("Name", &m_name)->SetBackgroundColor(0xDDFFDD);
    FillColorProperties(set);
    FillFlipProperties(set);
    set->AddBool("Pixelate", &m_pixelated);
    // The choices come from the animation the player holds, asset or inline; without one the group
    // is left out.
    if (hcAnimation* animation = m_player.GetAnimation()) {
        set->AddTitle("Animation");
        hcPropStringEnum* choice = set->AddStringEnum("Animation name", &m_sequenceName, &hcImage::OnSequenceChosen, this);
        for (const auto& sequence : animation->GetSequences()) choice->AddChoice(sequence->GetName());
        set->AddFloat("Animation Speed", &m_animationSpeed, -FLT_MAX, FLT_MAX);
    }
    hcObject::FillPropertySet(set);
}

/*
 * Keeps a page's background and draws it. The texture name and the counted texture pointer are
 * separate: Load stores only the name, and ApplyTexture later looks it up and takes the use count.
 * Changes of the pointer go through SetTexture, which keeps the asset manager's count in step. The
 * custom flag chooses between the page's own colour and picture and the default look, in drawing,
 * saving and the property rows alike.
 */
#include "story/model/tesPageBackground.h"
#include "engine/core/properties/hcPropertyNotifier.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcTexture.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertyBind.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/dynamic/tesPropDynamic.h"
#include "engine/dynamic/tesPropDynamicTreeProviders.h"
#include "engine/graphics/hcDXTexture.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/graphics/hcOverlayRenderer.h"

tesPageBackground::tesPageBackground(const tesPageBackground& other)
    : hcPropertyOwner(other), m_color(other.m_color), m_custom(other.m_custom), m_textureName(other.m_textureName)
{
    // m_texture is still null here, so nothing is released and the copy only adds its own use.
    SetTexture(other.m_texture);
}

tesPageBackground& tesPageBackground::operator=(const tesPageBackground& other)
{
    if (this == &other) return *this;
    m_color = other.m_color;
    m_custom = other.m_custom;
    m_textureName = other.m_textureName;
    SetTexture(other.m_texture);
    return *this;
}

// Setting null gives back the use count this object holds.
tesPageBackground::~tesPageBackground()
{
    hcPropertyNotifier::AnnounceDestroyed(this);
    SetTexture(nullptr);
}

// m_color keeps its value while the custom flag is off, but callers get the default.
hcColor tesPageBackground::GetColor() const { return m_custom ? m_color : hcColor(kDefaultColor); }

void tesPageBackground::SetTexture(hcTexture* texture)
{
    // Without this check, setting the held texture again would release it before counting it anew.
    if (texture == m_texture) return;
    // The manager may already be gone when a background is destroyed late, so its existence is
    // checked before the release.
    if (m_texture != nullptr && hcAssetManager::Exists()) hcAssetManager::Get()->Release(m_texture);
    m_texture = texture;
    if (m_texture != nullptr) hcAssetManager::Get()->AddRef(m_texture);
}

void tesPageBackground::ApplyTexture()
{
    if (m_textureName.empty() || m_textureName == "null") {
        // Clearing the name turns "null" into the plain empty form, which Save does not write.
        m_textureName.clear();
        SetTexture(nullptr);
        return;
    }
    SetTexture(hcAssetManager::Get()->GetTextureByName(m_textureName));
}

// Without apply the old texture is dropped at once, so it can't be drawn under the new name;
// Reload or ApplyTexture fetches the new one.
void tesPageBackground::SetTextureName(const std::string& name, bool apply)
{
    m_textureName = name;
    if (apply)
        ApplyTexture();
    else
        SetTexture(nullptr);
}

// Either attribute alone makes the background custom; with neither, the default look returns. No
// texture is fetched here.
bool tesPageBackground::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    m_custom = false;
    SetTextureName("", false);
    if (xml->HasAttribute("color")) {
        m_color = xml->GetColor("color", m_color);
        m_custom = true;
    }
    if (xml->HasAttribute("background")) {
        m_textureName = xml->GetString("background");
        m_custom = true;
    }
    return true;
}

bool tesPageBackground::Save(hcXML* xml) const
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    // Writing nothing is enough for the default look, because Load clears the flag when both
    // attributes are absent.
    if (!m_custom) return true;
    xml->SetColor("color", m_color);
    if (!m_textureName.empty()) xml->SetString("background", m_textureName);
    return true;
}

// The flag decides whether the colour and image rows exist, so the set is told to update.
void tesPageBackground::OnCustomChanged(hcProperty* property, void* background)
{
    (void)background;
    if (property != nullptr && property->GetOwnerSet() != nullptr) property->GetOwnerSet()->NotifyChanged();
}

// Skipped while the set suppresses notifications. Otherwise the name may have been edited through
// its row, and the texture is looked up again to match it.
void tesPageBackground::OnAppearanceChanged(hcProperty* property, void* background)
{
    if (property != nullptr && property->GetOwnerSet() != nullptr && property->GetOwnerSet()->IsNotifySuppressed()) return;
    static_cast<tesPageBackground*>(background)->ApplyTexture();
}

void tesPageBackground::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    set->AddTitle("Background");
    set->AddBool("Custom background", &m_custom, &OnCustomChanged, this);
    if (!m_custom) return;
    set->AddColor("Background color", &m_color, &OnAppearanceChanged, this);
    hcProperty* image = set->AddProperty(
        new tesPropDynamic("Background image", m_textureName, new tesPropDynamicAssetTreeProvider("Texture")));
    new hcPropertyBind<std::string>(image, &m_textureName, &OnAppearanceChanged, this);
}

// Does nothing without a device. Order matters: the plain fill goes in first, and the picture or
// band is laid over it.
void tesPageBackground::Render(const hcPoint& size, const gfx::Mat4& world)
{
    gfx::Device* device = hcDirectXDevice::Get()->GetD3DDevice();
    if (device == nullptr) return;
    const Vector2 extent(float(size.x), float(size.y));
    hcOverlayRenderer batch;
    batch.Begin(device, 16);
    if (m_custom) {
        hcDXTexture* picture = m_texture != nullptr ? m_texture->GetHardwareTexture() : nullptr;
        // The picture is stretched over the whole canvas: when it has no transparency the colour beneath
        // never shows, and the full-size fill is not drawn.
        const bool covers = picture != nullptr && picture->GetTexture() != nullptr && picture->GetTexture()->IsOpaque();
        // A missing picture, or one with transparency, needs the colour beneath it.
        if (!covers) batch.AddFilledRect(Vector2(0, 0), extent, m_color);
        if (picture != nullptr)
            batch.AddTexturedQuad(Vector2(0, 0), extent, m_texture->GetHardwareTexture(), Vector2(0, 0),
                                  m_texture->GetSizeScale(), hcColor(1, 1, 1, 1));
    } else {
        batch.AddFilledRect(Vector2(0, 0), extent, hcColor(kDefaultColor));
        // On a canvas 720 high the band starts at 570 and runs to the bottom edge, shading from
        // the default colour to the lighter one.
        const float top = extent.y - float(kBandHeight);
        batch.AddGradientRect(hcRectF{0, top, extent.x, extent.y}, 2, hcColor(kDefaultColor), hcColor(kBandColor));
    }
    batch.FlushWithTransform(world);
}

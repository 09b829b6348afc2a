#pragma once
// What a page draws behind its scene: a custom colour with an optional texture stretched over the page, or
// the dark default with a lighter band along the bottom.
#include "engine/core/Conversions.h"
#include "engine/core/hcColor.h"
#include "engine/core/properties/hcPropertyOwner.h"
#include "platform/gfx/Matrix.h"

#include <string>

class hcPropertySet;
class hcProperty;
class hcTexture;
class hcXML;

class tesPageBackground : public hcPropertyOwner
{
public:
    static constexpr uint32_t kDefaultColor = 0xFF202020;
    static constexpr uint32_t kBandColor = 0xFF404040;
    static constexpr int kBandHeight = 150;

    tesPageBackground() = default;
    // The copy takes its own use count of the texture.
    tesPageBackground(const tesPageBackground& other);
    tesPageBackground& operator=(const tesPageBackground& other);
    virtual ~tesPageBackground();

    bool HasColor() const { return m_custom; }
    void SetHasColor(bool custom) { m_custom = custom; }
    hcColor GetColor() const;
    void SetColor(const hcColor& color) { m_color = color; }
    const std::string& GetTextureName() const { return m_textureName; }
    hcTexture* GetTexture() const { return m_texture; }

    // Keeps one use count of the texture (none for null).
    void SetTexture(hcTexture* texture);
    // Looks the named texture up (an empty name or "null" means none) and keeps it.
    void ApplyTexture();
    void SetTextureName(const std::string& name, bool apply);
    // Takes up the named texture again (a page that becomes current).
    void Reload() { ApplyTexture(); }

    bool Load(hcXML* xml);
    bool Save(hcXML* xml) const;
    void FillPropertySet(hcPropertySet* set) override;
    // Draws over the rectangle from (0, 0) to the size.
    void Render(const hcPoint& size, const gfx::Mat4& world);

private:
    static void OnCustomChanged(hcProperty* property, void* background);
    static void OnAppearanceChanged(hcProperty* property, void* background);

    hcColor m_color{0, 0, 0, 1};
    bool m_custom = false;
    hcTexture* m_texture = nullptr;
    std::string m_textureName;
};

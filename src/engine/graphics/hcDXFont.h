#pragma once
// A system font at a point size (a FreeType face found through fontconfig, at 96 dpi, with its glyph
// cache). Released with a lost device and opened again after the reset. The face is shared with other
// fonts of the same request and stays open a while after the last one goes, for the next scene.
#include "engine/graphics/hcHardwareResource.h"
#include "platform/fonts/FontFace.h"
#include "platform/fonts/GlyphCache.h"
#include "platform/gfx/Device.h"

#include <memory>
#include <string>

class hcDXFont : public hcHardwareResource
{
public:
    // Throws hcHardwareException when no face can be opened.
    hcDXFont(gfx::Device* device, const std::string& face, int pointSize, bool bold, bool italic);
    ~hcDXFont() override;

    const std::string& GetFaceName() const { return m_faceName; }
    int GetPointSize() const { return m_pointSize; }
    bool IsBold() const { return m_bold; }
    bool IsItalic() const { return m_italic; }
    // Null while released.
    platform::fonts::FontFace* GetFace() const { return m_face.get(); }
    platform::fonts::GlyphCache* GetGlyphCache() const { return m_glyphs.get(); }

    void Release() override;
    void OnDeviceLost() override;
    void OnDeviceReset() override;
    uint32_t GetMemorySize() const override { return 4096; }
    std::string GetTypeName() const override { return "Font"; }

private:
    void CreateFont(gfx::Device* device);
    void ReleaseFont();

    std::shared_ptr<platform::fonts::FontFace> m_face;
    std::unique_ptr<platform::fonts::GlyphCache> m_glyphs;
    std::string m_faceName;
    int m_pointSize;
    bool m_bold;
    bool m_italic;
};

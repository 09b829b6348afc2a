/*
 * Builds a font's face and glyph cache from the platform font system and follows the graphics
 * device's lifetime. The constructor and OnDeviceReset both go through CreateFont, while Release,
 * OnDeviceLost and the destructor drop the pair through ReleaseFont. Observers are told of each
 * release, loss, reset and destruction.
 */
#include "engine/graphics/hcDXFont.h"

#include "engine/core/hcDebug.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "platform/fonts/FontSystem.h"

namespace {

platform::fonts::FontSystem& Fonts()
{
    static platform::fonts::FontSystem system;
    return system;
}

} // namespace

hcDXFont::hcDXFont(gfx::Device* device, const std::string& face, int pointSize, bool bold, bool italic)
    : m_faceName(face), m_pointSize(pointSize), m_bold(bold), m_italic(italic)
{
    CreateFont(device);
}

hcDXFont::~hcDXFont()
{
    // Observers hear this while the face and glyphs can still exist; Release and OnDeviceLost
    // notify after dropping them.
    Notify(&hcObserver<hcHardwareResource>::OnResourceDestroyed);
    ReleaseFont();
}

void hcDXFont::CreateFont(gfx::Device* device)
{
    // The device is only checked for null; the face comes from the shared font system.
    if (device == nullptr) throw hcHardwareException("Invalid device", hcInvalidDeviceResult);
    ReleaseFont();
    platform::fonts::FaceRequest request;
    request.family = m_faceName;
    request.pixelSize = platform::fonts::PointsToPixels(m_pointSize);
    request.bold = m_bold;
    request.italic = m_italic;
    std::string error;
    platform::fonts::FaceMatch match;
    m_face = Fonts().ShareFace(request, &match, &error);
    // An empty face name asks for no particular family, so its substitute brings no warning.
    if (m_face && !match.familyMatched && !m_faceName.empty())
        LogWarning(hcDebug::Get(), "Font face '%s' is not installed, using '%s'", m_faceName.c_str(),
                   match.family.c_str());
    if (!m_face) {
        // A face that cannot be read is replaced by the default sans-serif face, silently.
        request.family = "sans-serif";
        m_face = Fonts().ShareFace(request, nullptr, &error);
    }
    if (!m_face) throw hcHardwareException("Failed to create font: Invalid data", int32_t(gfx::Result::InvalidData));
    // The cache is built on *m_face, so ReleaseFont resets the cache before the face.
    m_glyphs = std::make_unique<platform::fonts::GlyphCache>(*m_face);
}

void hcDXFont::ReleaseFont()
{
    m_glyphs.reset();
    m_face.reset();
}

void hcDXFont::Release()
{
    ReleaseFont();
    Notify(&hcObserver<hcHardwareResource>::OnResourceReleased);
}

void hcDXFont::OnDeviceLost()
{
    ReleaseFont();
    Notify(&hcObserver<hcHardwareResource>::OnResourceLost);
}

void hcDXFont::OnDeviceReset()
{
    CreateFont(hcDirectXDevice::Get()->GetD3DDevice());
    Notify(&hcObserver<hcHardwareResource>::OnResourceReset);
}

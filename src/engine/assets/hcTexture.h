#pragma once
// The texture asset: one image file (or one archived image) held as a hardware texture of the device, with
// the sizes drawing needs. Textures the program makes at run time (video frames, snapshots, thumbnails) are
// hcTexture objects too, wrapped around a hardware texture made elsewhere.
#include "engine/assets/hcResource.h"
#include "engine/core/Conversions.h"
#include "engine/graphics/hcHardwareResource.h"

#include <cstdint>

class hcDXTexture;
namespace gfx {
class Texture;
}

class hcTexture : public hcResource, public hcObserver<hcHardwareResource>
{
public:
    hcTexture() = default;
    explicit hcTexture(const std::string& name) : hcResource(name) {}
    ~hcTexture() override;

    std::string GetTypeName() const override { return "Texture"; }
    bool Load(hcXML* xml) override;
    // The file a texture's markup names ("source", or the older "src").
    static std::string SourceOf(const hcXML& markup);
    void Save(hcXML* xml) override;
    bool Reload() override;
    void Inspect(hcXML* xml) override;
    // A new image showing the texture at its custom size (else its content size), owned by the caller.
    hcObject* CreateObject() override;

    // Loads the picture from the archive that holds the texture's name, else from the file.
    virtual bool OpenSource(const std::string& source);
    // Loads the picture from an image file (a path already resolved) or from an image file held in memory.
    bool LoadSource(const std::string& path);
    bool LoadSourceFromMemory(const void* data, uint32_t size);

    // Attaches a hardware texture made elsewhere; without ownership it is not deleted with the texture.
    void SetHardwareTexture(hcDXTexture* texture, bool owned);
    // Forgets the hardware texture without deleting it.
    void DetachHardwareTexture();
    hcDXTexture* GetHardwareTexture() const { return m_hardware; }
    // The device texture to draw with, or null.
    gfx::Texture* GetD3DTexture() const;

    // The texture-coordinate extent of the picture: content / actual size (1 without an actual size).
    Vector2 GetSizeScale() const;
    // 1 / actual size (0 without an actual size).
    Vector2 GetTexelSize() const;

    const std::string& GetSource() const { return m_source; }
    hcPoint GetContentSize() const { return m_contentSize; }
    hcPoint GetActualSize() const { return m_actualSize; }
    hcPoint GetCustomSize() const { return m_customSize; }
    void SetContentSize(const hcPoint& size) { m_contentSize = size; }
    void SetCustomSize(const hcPoint& size) { m_customSize = size; }

    void OnResourceDestroyed(hcHardwareResource* resource) override;
    void OnResourceReset(hcHardwareResource* resource) override;

private:
    void TakeHardwareSizes();
    void DropHardwareTexture();
    void DiscardFailedHardwareTexture();

    hcPoint m_actualSize;
    hcPoint m_contentSize;
    hcPoint m_customSize;
    std::string m_source;
    bool m_notOwned = false;
    hcDXTexture* m_hardware = nullptr;
    bool m_reloadingFromReset = false;
};

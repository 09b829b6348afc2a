#pragma once
// A texture of the drawing device (a gfx::Texture underneath: BGRA8 on OpenGL). Lives in the default pool:
// a lost device frees it and its owner reloads it after the reset.
#include "engine/graphics/hcHardwareResource.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Image.h"

#include <memory>
#include <string>

// Usage bits of empty textures.
constexpr uint32_t hcUsageRenderTarget = 0x1;
constexpr uint32_t hcUsageDynamic = 0x200;

class hcDXTexture : public hcHardwareResource
{
public:
    hcDXTexture() = default;
    ~hcDXTexture() override;

    // An empty texture. Throws hcHardwareException on failure.
    void Create(gfx::Device* device, uint32_t width, uint32_t height, uint32_t usage, gfx::Format format, gfx::Pool pool);
    // A texture holding an image file's picture; may be called again to reload in place. Throws
    // hcHardwareException when the bytes cannot be read as an image or the texture cannot be made.
    bool CreateFromFile(gfx::Device* device, const std::string& path);
    bool CreateFromMemory(gfx::Device* device, const void* data, uint32_t size);

    // Reads and decodes a picture file as CreateFromFile does, without a device (the picture read-ahead uses
    // it on its worker thread): Ok with the decoded picture (colour key made transparent) and the size its
    // header announced; NotAvailable for an unreadable file, OutOfMemory for one too large (fileTooLarge is
    // set) or announcing too large a picture, InvalidData for bytes that are no picture.
    static gfx::Result ReadPictureFile(const std::string& path, gfx::Size& announced, gfx::Image& image,
                                       bool* fileTooLarge = nullptr);
    static gfx::Result DecodePicture(const uint8_t* data, size_t size, gfx::Size& announced, gfx::Image& image);

    // Requested or image size, at most the actual size.
    gfx::Size GetContentSize() const { return m_contentSize; }
    // Size of the texture as created.
    gfx::Size GetActualSize() const { return m_actualSize; }
    gfx::Texture* GetTexture() const { return m_texture.get(); }
    gfx::Device* GetDevice() const { return m_device; }

    void Release() override;
    void OnDeviceLost() override;
    void OnDeviceReset() override;
    uint32_t GetMemorySize() const override { return m_memorySize; }
    std::string GetTypeName() const override { return "Texture"; }

protected:
    // Frees the texture and zeroes the sizes; null device throws "Invalid device".
    void BeginCreate(gfx::Device* device);
    void ReleaseTexture();
    // The size a picture of the announced size is made at on this device: cropped to its largest texture,
    // with a warning naming the file (when known).
    static gfx::Size FitToDevice(gfx::Device* device, gfx::Size announced, const std::string* path);
    bool Upload(gfx::Device* device, gfx::Image image, gfx::Size requested, const std::string* path);

    std::unique_ptr<gfx::Texture> m_texture;
    gfx::Device* m_device = nullptr;
    uint32_t m_memorySize = 0;
    gfx::Size m_contentSize;
    gfx::Size m_actualSize;
};

// Message of a failed texture creation for the result (empty textures and textures from images differ).
std::string hcTextureErrorText(gfx::Result result, bool fromImage);

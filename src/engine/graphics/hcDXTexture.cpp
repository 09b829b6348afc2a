/*
 * Fills a device texture, either empty or from a picture in a file or in memory. BeginCreate first
 * empties the object, then pictures pass through DecodePicture, FitToDevice and Upload. The static
 * reading functions touch no members and report a gfx::Result, which lets them run without a
 * device. The creating methods turn a failed result into an hcHardwareException that carries the
 * code, and hcDirectXDevice uses that code to decide on a retry.
 */
#include "engine/graphics/hcDXTexture.h"

#include "engine/core/hcDebug.h"
#include "engine/graphics/PictureReadAhead.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "platform/os/ReadFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Pictures larger than this are refused before decoding: 16384 x 16384 texels of 4 bytes.
constexpr uint64_t kMaxImageBytes = 1ull << 30;
// Added to the picture limit, this lets an uncompressed picture of the largest accepted size
// through with its header: 1073741824 + 1048576 = 1074790400 bytes.
constexpr uint64_t kMaxHeaderBytes = 1ull << 20;

} // namespace

std::string hcTextureErrorText(gfx::Result result, bool fromImage)
{
    switch (result) {
    case gfx::Result::OutOfMemory: return "Failed to create texture: Out of memory";
    case gfx::Result::OutOfVideoMemory: return "Failed to create texture: Out of video memory";
    case gfx::Result::InvalidCall: return "Failed to create texture: Invalid call";
    // For an empty texture this result and InvalidData leave the switch and end as "Unknown
    // error".
    case gfx::Result::NotAvailable:
        if (fromImage) return "Failed to create texture: Not available";
        break;
    case gfx::Result::InvalidData:
        if (fromImage) return "Failed to create texture: Invalid data";
        break;
    default: break;
    }
    return "Unknown error";
}

hcDXTexture::~hcDXTexture()
{
    // Observers are told first because hcDirectXDevice answers by calling Release on a tracked
    // texture. In this destructor that call reaches hcDXTexture::Release even for a derived
    // object, and the ReleaseTexture below then has nothing to do.
    Notify(&hcObserver<hcHardwareResource>::OnResourceDestroyed);
    ReleaseTexture();
}

void hcDXTexture::ReleaseTexture()
{
    m_texture.reset();
}

void hcDXTexture::BeginCreate(gfx::Device* device)
{
    ReleaseTexture();
    // Cleared before the device is checked, so the exception leaves an empty texture with no sizes
    // of an earlier picture.
    m_contentSize = m_actualSize = gfx::Size{};
    m_memorySize = 0;
    m_device = device;
    if (device == nullptr) throw hcHardwareException("Invalid device", hcInvalidDeviceResult);
}

void hcDXTexture::Create(gfx::Device* device, uint32_t width, uint32_t height, uint32_t usage, gfx::Format format,
                         gfx::Pool pool)
{
    BeginCreate(device);
    const bool dynamic = (usage & hcUsageDynamic) != 0;
    const gfx::Size requested{int(std::min<uint32_t>(width, INT32_MAX)), int(std::min<uint32_t>(height, INT32_MAX))};
    const gfx::Result r = device->CreateTexture(requested, format, pool, dynamic, m_texture);
    if (r != gfx::Result::Ok) throw hcHardwareException(hcTextureErrorText(r, false), int32_t(r));
    m_actualSize = m_texture->Actual();
    // On a device that rounds 100x60 up to 128x64, the content stays 100x60 and the actual size is
    // 128x64. Drawing code needs both to find the used part of the texture.
    m_contentSize = gfx::Size{std::min(requested.w, m_actualSize.w), std::min(requested.h, m_actualSize.h)};
    // Four bytes per texel: what the texture really occupies.
    m_memorySize = uint32_t(requested.w) * uint32_t(requested.h) * 4u;
}

bool hcDXTexture::CreateFromFile(gfx::Device* device, const std::string& path)
{
    BeginCreate(device);
    gfx::Size announced;
    gfx::Image image;
    // A picture that was read ahead skips the disk and the decoding; otherwise both happen here,
    // on the calling thread.
    if (!picture_read_ahead::Take(path, announced, image)) {
        bool fileTooLarge = false;
        const gfx::Result r = ReadPictureFile(path, announced, image, &fileTooLarge);
        // An oversized file and an oversized picture share the result OutOfMemory, so only the
        // flag tells which of them to log.
        if (fileTooLarge)
            LogError(hcDebug::Get(), "Texture (%s): the file is larger than %d MiB: not loaded", path.c_str(),
                     int(kMaxImageBytes >> 20));
        if (r != gfx::Result::Ok) throw hcHardwareException(hcTextureErrorText(r, true), int32_t(r));
    }
    // The image is moved along because it can take up to 1 GiB, and a copy would double that.
    return Upload(device, std::move(image), FitToDevice(device, announced, &path), &path);
}

bool hcDXTexture::CreateFromMemory(gfx::Device* device, const void* data, uint32_t size)
{
    BeginCreate(device);
    gfx::Size announced;
    gfx::Image image;
    const gfx::Result r = DecodePicture(static_cast<const uint8_t*>(data), size, announced, image);
    if (r != gfx::Result::Ok) throw hcHardwareException(hcTextureErrorText(r, true), int32_t(r));
    // The null path makes FitToDevice warn without a file name and makes Upload count memory by
    // the picture's size.
    return Upload(device, std::move(image), FitToDevice(device, announced, nullptr), nullptr);
}

gfx::Result hcDXTexture::ReadPictureFile(const std::string& path, gfx::Size& announced, gfx::Image& image,
                                         bool* fileTooLarge)
{
    std::string bytes;
    // A picture file holds at most the largest picture taken plus its header.
    const platform::os::ReadStatus read = platform::os::ReadWholeFile(path, kMaxImageBytes + kMaxHeaderBytes, bytes);
    if (read == platform::os::ReadStatus::TooLarge) {
        // The flag is set but not cleared here, so the caller has to start it at false.
        if (fileTooLarge) *fileTooLarge = true;
        return gfx::Result::OutOfMemory;
    }
    if (read != platform::os::ReadStatus::Ok) return gfx::Result::NotAvailable;
    return DecodePicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), announced, image);
}

gfx::Result hcDXTexture::DecodePicture(const uint8_t* data, size_t size, gfx::Size& announced, gfx::Image& image)
{
    // Only the header is read at first. A small file can announce an enormous picture, and it has
    // to be refused before memory is set aside for its texels.
    const std::optional<gfx::Size> info = gfx::ImageInfo(data, size);
    if (!info || info->w <= 0 || info->h <= 0) return gfx::Result::InvalidData;
    // The product is taken in 64 bits: 32768 x 32768 x 4 is 2^32, which would wrap to 0 in 32 bits
    // and pass. Exactly 16384 x 16384 is still accepted.
    if (uint64_t(info->w) * uint64_t(info->h) * 4 > kMaxImageBytes) return gfx::Result::OutOfMemory;
    std::optional<gfx::Image> decoded = gfx::DecodeImage(data, size);
    if (!decoded) return gfx::Result::InvalidData;
    // Opaque magenta is the colour key: it becomes transparent.
    gfx::ApplyColorKey(*decoded, 0xFFFF00FF);
    // The outputs are written only after everything has succeeded, so on failure the caller's
    // values stay as they were.
    announced = *info;
    image = std::move(*decoded);
    return gfx::Result::Ok;
}

// Works on the announced size alone and touches no texels. Each side is limited by itself, so with
// a maximum of 4096 a 5000x3000 picture becomes 4096x3000 and its proportions are not kept.
gfx::Size hcDXTexture::FitToDevice(gfx::Device* device, gfx::Size announced, const std::string* path)
{
    gfx::Size requested = announced;
    const gfx::Caps& caps = device->GetCaps();
    if (!caps.pow2Only) {
        // Larger pictures are cropped to the maximum: no filter scales them down.
        if (requested.w > caps.maxTexW) {
            if (path) LogWarning(hcDebug::Get(), "Texture (%s): Width exceeds hardware maximum (%d > %d).", path->c_str(), requested.w, caps.maxTexW);
            else LogWarning(hcDebug::Get(), "Texture : Width exceeds hardware maximum (%d > %d).", requested.w, caps.maxTexW);
            requested.w = caps.maxTexW;
        }
        if (requested.h > caps.maxTexH) {
            if (path) LogWarning(hcDebug::Get(), "Texture (%s): Height exceeds hardware maximum (%d > %d).", path->c_str(), requested.h, caps.maxTexH);
            else LogWarning(hcDebug::Get(), "Texture : Height exceeds hardware maximum (%d > %d).", requested.h, caps.maxTexH);
            requested.h = caps.maxTexH;
        }
    } else {
        // The device rounds up to powers of two; sides beyond the maximum are cropped.
        requested.w = std::min(requested.w, caps.maxTexW);
        requested.h = std::min(requested.h, caps.maxTexH);
    }
    return requested;
}

bool hcDXTexture::Upload(gfx::Device* device, gfx::Image image, gfx::Size requested, const std::string* path)
{
    // Noted before the image is moved into the device call, after which its size can no longer be
    // relied on.
    const gfx::Size picture{image.w, image.h};
    const gfx::Result r = device->CreateTextureFromImage(std::move(image), requested, m_texture);
    if (r != gfx::Result::Ok) throw hcHardwareException(hcTextureErrorText(r, true), int32_t(r));
    // False makes CreateTextureWithRetry give up at once, without a second attempt or a log entry.
    if (!m_texture) return false;
    m_actualSize = m_texture->Actual();
    m_contentSize = gfx::Size{std::min(picture.w, m_actualSize.w), std::min(picture.h, m_actualSize.h)};
    // A 100x60 picture in a 128x64 texture counts 32768 bytes when it came from a file and 24000
    // when it came from memory.
    m_memorySize = path ? uint32_t(m_actualSize.w) * uint32_t(m_actualSize.h) * 4u : uint32_t(picture.w) * uint32_t(picture.h) * 4u;
    return true;
}

void hcDXTexture::Release()
{
    ReleaseTexture();
    Notify(&hcObserver<hcHardwareResource>::OnResourceReleased);
}

void hcDXTexture::OnDeviceLost()
{
    ReleaseTexture();
    // GetUsedTextureMemory adds this value up, so a lost texture stops counting. The content and
    // actual sizes stay readable.
    m_memorySize = 0;
    Notify(&hcObserver<hcHardwareResource>::OnResourceLost);
}

// GetTexture stays null after this until the owner calls one of the create methods again, which
// also stores the current device.
void hcDXTexture::OnDeviceReset()
{
    // Nothing to recreate: the owner reloads the picture.
    Notify(&hcObserver<hcHardwareResource>::OnResourceReset);
}

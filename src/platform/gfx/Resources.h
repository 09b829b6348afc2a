#pragma once
// GL objects handed out by the device: textures, render surfaces (textures that can be drawn into) and
// vertex buffers. The device keeps a list of its live resources; when it goes away first, they drop their
// GL objects and stay as empty shells, so a late delete never touches a dead context.
#include "platform/gfx/GfxTypes.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace gfx {

class Device;

class Resource
{
public:
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;
    virtual ~Resource();

    Device* GetDevice() const { return m_device; }
    // Bytes of video memory the object occupies.
    virtual uint32_t MemorySize() const = 0;

protected:
    explicit Resource(Device& device);
    // Frees the GL objects; the device's context is current.
    virtual void DropGL() = 0;

    Device* m_device;
    friend class Device;
};

class Texture : public Resource
{
public:
    struct Locked
    {
        uint8_t* bits = nullptr;
        int pitch = 0; // bytes per row
    };

    ~Texture() override;

    Size Actual() const { return m_size; }
    Format GetFormat() const { return m_format; }
    Pool GetPool() const { return m_pool; }
    bool IsDynamic() const { return m_dynamic; }
    uint32_t MemorySize() const override;
    int BytesPerTexel() const { return m_format == Format::A8 ? 1 : 4; }
    // Every texel is known to be fully opaque: a format without alpha, or a picture without transparency
    // (until it is locked).
    bool IsOpaque() const { return m_opaque || m_format == Format::X8R8G8B8; }

    // Gives the texel bytes (B, G, R, A per texel; one byte for A8), top row first. Dynamic textures keep a
    // CPU copy and may be locked from any thread; the copy is uploaded on the drawing thread when the
    // texture is next used. Other textures are read back first and must be locked on the drawing thread.
    Locked Lock();
    void Unlock();

    // The GL texture name with pending texel changes uploaded; drawing thread only.
    unsigned GLName();

protected:
    Texture(Device& device, Size size, Format format, Pool pool, bool dynamic);
    // Allocates storage (initial texels optional, Lock layout). Result::Ok or the failure.
    Result Allocate(const uint8_t* texels);
    void DropGL() override;

    unsigned m_name = 0;
    Size m_size;
    Format m_format;
    Pool m_pool;
    bool m_dynamic;
    bool m_opaque = false;

private:
    void UploadPending();

    std::mutex m_lock;
    std::vector<uint8_t> m_staging;
    bool m_pending = false;
    friend class Device;
};

class RenderSurface : public Texture
{
public:
    ~RenderSurface() override;

    bool HasDepthStencil() const { return m_depth != 0; }
    unsigned Framebuffer() const { return m_framebuffer; }

protected:
    RenderSurface(Device& device, Size size);
    Result Allocate(bool depthStencil);
    void DropGL() override;

private:
    unsigned m_framebuffer = 0;
    unsigned m_depth = 0;
    friend class Device;
};

class VertexBuffer : public Resource
{
public:
    ~VertexBuffer() override;

    uint32_t Capacity() const { return m_capacity; }
    uint32_t MemorySize() const override { return m_capacity * sizeof(Vertex); }
    // A CPU array of Capacity() vertices; Unlock uploads it (drawing thread).
    Vertex* Lock();
    void Unlock();
    unsigned GLName() const { return m_name; }

protected:
    VertexBuffer(Device& device, uint32_t capacity);
    Result Allocate();
    void DropGL() override;

private:
    unsigned m_name = 0;
    uint32_t m_capacity;
    std::vector<Vertex> m_staging;
    friend class Device;
};

} // namespace gfx

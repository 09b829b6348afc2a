/*
 * Holds a device vertex buffer and converts shape vertices to the hardware layout. Fill locks the
 * buffer, writes the converted vertices and unlocks it, and Bind hands it to the device for
 * drawing. After a release or a loss there is no buffer, so the access methods test for it, while
 * m_capacity remains to tell OnDeviceReset what size to make.
 */
#include "engine/graphics/hcDXVertexBuffer.h"

#include "engine/graphics/hcDirectXDevice.h"

#include <algorithm>

namespace {

std::string BufferErrorText(gfx::Result r)
{
    switch (r) {
    case gfx::Result::OutOfMemory: return "Failed to create vertex buffer: Out of memory";
    case gfx::Result::OutOfVideoMemory: return "Failed to create vertex buffer: Out of video memory";
    case gfx::Result::InvalidCall: return "Failed to create vertex buffer: Invalid call";
    default: return "Unknown error";
    }
}

} // namespace

hcDXVertexBuffer::hcDXVertexBuffer(gfx::Device* device, uint32_t vertexCount) : m_device(device)
{
    if (device == nullptr) throw hcHardwareException("Invalid device", hcInvalidDeviceResult);
    CreateBuffer(vertexCount);
}

hcDXVertexBuffer::~hcDXVertexBuffer()
{
    Notify(&hcObserver<hcHardwareResource>::OnResourceDestroyed);
    m_buffer.reset();
}

void hcDXVertexBuffer::CreateBuffer(uint32_t count)
{
    const gfx::Result r = m_device->CreateVertexBuffer(count, m_buffer);
    if (r != gfx::Result::Ok) {
        // A capacity of zero also makes later resets pass over this buffer, since OnDeviceReset
        // recreates only for a positive one.
        m_capacity = 0;
        throw hcHardwareException(BufferErrorText(r), int32_t(r));
    }
    m_capacity = count;
}

// When the result is 0 the caller's pointer is left unset and nothing is locked; any other result
// needs a matching Unlock.
uint32_t hcDXVertexBuffer::Lock(gfx::Vertex** data)
{
    if (!m_buffer) return 0;
    gfx::Vertex* v = m_buffer->Lock();
    if (v == nullptr) return 0;
    if (data) *data = v;
    return m_capacity;
}

void hcDXVertexBuffer::Unlock()
{
    if (m_buffer) m_buffer->Unlock();
}

gfx::Vertex hcDXVertexBuffer::ToHardware(const hcShapeVertex& v)
{
    return gfx::Vertex{v.coord.x, v.coord.y, v.coord.z, v.color.ToARGB(), v.uv.x, v.uv.y, v.maskUv.x, v.maskUv.y};
}

void hcDXVertexBuffer::Fill(const std::vector<hcShapeVertex>& vertices)
{
    gfx::Vertex* data = nullptr;
    const uint32_t capacity = Lock(&data);
    if (capacity == 0) return;
    // Surplus vertices are dropped: 120 vertices into a capacity of 100 write 100. With fewer, the
    // rest of the buffer is not written.
    const size_t n = std::min<size_t>(vertices.size(), capacity);
    for (size_t i = 0; i < n; ++i) data[i] = ToHardware(vertices[i]);
    Unlock();
}

bool hcDXVertexBuffer::Bind(gfx::Device* device)
{
    if (device == nullptr || !m_buffer) return false;
    device->SetVertexBuffer(m_buffer.get());
    return true;
}

void hcDXVertexBuffer::Release()
{
    m_buffer.reset();
    Notify(&hcObserver<hcHardwareResource>::OnResourceReleased);
}

void hcDXVertexBuffer::OnDeviceLost()
{
    m_buffer.reset();
    Notify(&hcObserver<hcHardwareResource>::OnResourceLost);
}

void hcDXVertexBuffer::OnDeviceReset()
{
    if (m_capacity > 0 && !m_buffer) {
        // Fetched again because a failed reset replaces the gfx::Device, which would leave the
        // stored pointer dangling.
        m_device = hcDirectXDevice::Get()->GetD3DDevice();
        if (m_device == nullptr) throw hcHardwareException("Invalid device", hcInvalidDeviceResult);
        CreateBuffer(m_capacity);
    }
    Notify(&hcObserver<hcHardwareResource>::OnResourceReset);
}

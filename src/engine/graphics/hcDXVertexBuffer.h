#pragma once
// A buffer of 32-byte hardware vertices (position, 0xAARRGGBB colour, texture pair, mask pair). Its capacity
// survives a lost device; the buffer itself is recreated empty after the reset.
#include "engine/graphics/hcHardwareResource.h"
#include "engine/graphics/hcShapeVertex.h"
#include "platform/gfx/Device.h"

#include <memory>
#include <vector>

class hcDXVertexBuffer : public hcHardwareResource
{
public:
    // Throws hcHardwareException when the buffer cannot be made.
    hcDXVertexBuffer(gfx::Device* device, uint32_t vertexCount);
    ~hcDXVertexBuffer() override;

    // The capacity in vertices with the data pointer, or 0 when there is no buffer.
    uint32_t Lock(gfx::Vertex** data);
    void Unlock();
    // Writes min(list length, capacity) vertices, colours packed as 0xAARRGGBB.
    void Fill(const std::vector<hcShapeVertex>& vertices);
    bool Bind(gfx::Device* device);
    uint32_t GetCapacity() const { return m_capacity; }
    gfx::VertexBuffer* GetBuffer() const { return m_buffer.get(); }
    gfx::Device* GetDevice() const { return m_device; }

    void Release() override;
    void OnDeviceLost() override;
    void OnDeviceReset() override;
    uint32_t GetMemorySize() const override { return m_capacity * 32u; }
    std::string GetTypeName() const override { return "Vertex buffer"; }

    static gfx::Vertex ToHardware(const hcShapeVertex& v);

private:
    void CreateBuffer(uint32_t count);

    std::unique_ptr<gfx::VertexBuffer> m_buffer;
    gfx::Device* m_device;
    uint32_t m_capacity = 0;
};

#pragma once
// Base of the transitions drawn as one small vertex strip (page turn, page flip, gradient fades), rebuilt on
// every update. It owns the vertex buffer and observes it: a lost device empties it, the reset refills it,
// and a buffer deleted elsewhere is forgotten.
#include "engine/core/Conversions.h"
#include "engine/graphics/hcHardwareResource.h"
#include "platform/gfx/GfxTypes.h"
#include "story/transitions/tesPageTransition.h"

class hcDXVertexBuffer;
namespace gfx {
class Device;
}

class tesMeshTransition : public tesPageTransition, public hcObserver<hcHardwareResource>
{
public:
    explicit tesMeshTransition(int32_t flags);
    ~tesMeshTransition() override;

    void Update(float seconds) override;
    void Render() override;
    void OnResize() override;
    void SetSourceImage(tesRenderTarget* target) override;
    virtual void BuildMesh() = 0;

    void OnResourceDestroyed(hcHardwareResource* resource) override;
    void OnResourceReset(hcHardwareResource* resource) override;

    // Texture coordinates of a picture position: (x / texture width, y / texture height), (0, 0) without a
    // texture size.
    Vector2 GetTexCoord(float x, float y) const;

    // A new buffer of the vertex count in place of the current one; none without a device or when the
    // device cannot make one (it logs why).
    void CreateMesh(uint32_t vertexCount);
    void ReleaseMesh();

    hcDXVertexBuffer* GetVertexBuffer() const { return m_buffer; }
    int32_t GetVertexCount() const { return m_vertexCount; }
    const Vector2& GetPictureSize() const { return m_pictureSize; }
    const Vector2& GetTextureSize() const { return m_textureSize; }
    const hcRectF& GetPictureRect() const { return m_pictureRect; }

protected:
    // The engine's device, or null when it has none.
    static gfx::Device* Device();
    // True when there is something to draw with.
    bool CanDraw() const;
    // The whole buffer for writing (null when there is none or the lock fails); End unlocks it.
    gfx::Vertex* BeginMesh();
    void EndMesh();
    // A vertex at a picture position, textured from that position, mask pair zero.
    gfx::Vertex MakeVertex(float x, float y, uint32_t argb) const;
    // Binds the buffer with sampler 0 clamped and stage 1 empty, runs the draw, and puts the addressing back.
    template <class Draw> void DrawClamped(Draw draw);

private:
    hcDXVertexBuffer* m_buffer = nullptr;
    int32_t m_vertexCount = 0;
    Vector2 m_pictureSize;
    Vector2 m_textureSize;
    hcRectF m_pictureRect;
};

#include "engine/graphics/hcDXVertexBuffer.h"
#include "platform/gfx/Device.h"

template <class Draw>
void tesMeshTransition::DrawClamped(Draw draw)
{
    gfx::Device* device = Device();
    // A buffer whose device object is gone (between a loss and the reset) draws nothing.
    if (device == nullptr || m_buffer == nullptr || m_buffer->GetBuffer() == nullptr) return;
    gfx::RenderState& state = device->State();
    const gfx::Address savedU = state.sampler[0].u;
    const gfx::Address savedV = state.sampler[0].v;
    device->SetSamplerAddress(0, gfx::Address::Clamp, gfx::Address::Clamp);
    UnbindMaskStage();
    m_buffer->Bind(device);
    draw(*device);
    device->SetTexture(0, nullptr);
    device->SetSamplerAddress(0, savedU, savedV);
}

/*
 * Holds the vertex buffer and picture sizes for transitions that draw a single strip. A derived
 * kind creates its buffer at start and writes the vertices in BuildMesh, between BeginMesh and
 * EndMesh; updates, resizes and buffer resets run BuildMesh again. SetSourceImage records the
 * sizes from which positions and texture coordinates are worked out.
 */
#include "story/transitions/tesMeshTransition.h"

#include "engine/assets/hcTexture.h"
#include "engine/graphics/hcDXRenderSurface.h"
#include "engine/graphics/tesRenderTarget.h"
#include "engine/graphics/hcDirectXDevice.h"

tesMeshTransition::tesMeshTransition(int32_t flags) : tesPageTransition(flags) {}

tesMeshTransition::~tesMeshTransition() { ReleaseMesh(); }

gfx::Device* tesMeshTransition::Device() { return hcDirectXDevice::Get()->GetD3DDevice(); }

void tesMeshTransition::ReleaseMesh()
{
    if (m_buffer != nullptr) {
        // Stop observing first: the buffer's destruction then needs nothing from this transition.
        hcDXVertexBuffer* buffer = m_buffer;
        m_buffer = nullptr;
        buffer->RemoveObserver(this);
        delete buffer;
    }
    m_vertexCount = 0;
}

void tesMeshTransition::CreateMesh(uint32_t vertexCount)
{
    // Without a device the current buffer is kept, whereas a failed creation below leaves none.
    if (Device() == nullptr) return;
    ReleaseMesh();
    hcDXVertexBuffer* buffer = hcDirectXDevice::Get()->CreateVertexBuffer(vertexCount);
    if (buffer == nullptr) return; // the device has logged why
    m_buffer = buffer;
    m_buffer->AddObserver(this);
    // The count is the buffer's own capacity, and it decides how many triangles Render draws.
    m_vertexCount = int32_t(m_buffer->GetCapacity());
}

bool tesMeshTransition::CanDraw() const { return Device() != nullptr && m_buffer != nullptr && m_vertexCount > 0; }

void tesMeshTransition::OnResourceDestroyed(hcHardwareResource* resource)
{
    // Only the pointer is dropped, since the buffer is being destroyed elsewhere; CanDraw then
    // returns false.
    if (resource == m_buffer) m_buffer = nullptr;
}

void tesMeshTransition::OnResourceReset(hcHardwareResource* resource)
{
    // The buffer comes back empty after a reset.
    if (resource == m_buffer) BuildMesh();
}

void tesMeshTransition::SetSourceImage(tesRenderTarget* target)
{
    tesPageTransition::SetSourceImage(target);
    // A null target keeps the last sizes, while a target without a surface resets them.
    if (target == nullptr) return;
    m_pictureSize = Vector2();
    m_textureSize = Vector2();
    m_pictureRect = hcRectF();
    hcDXRenderSurface* surface = target != nullptr ? target->GetSurface() : nullptr;
    if (surface == nullptr) return;
    // The picture and the texture holding it are measured separately: a picture 800 wide in a
    // texture 1024 wide has its right edge at u = 800 / 1024, about 0.78, not at 1.
    const gfx::Size content = surface->GetContentSize();
    const gfx::Size actual = surface->GetActualSize();
    m_pictureSize = Vector2(float(content.w), float(content.h));
    m_textureSize = Vector2(float(actual.w), float(actual.h));
    m_pictureRect = hcRectF{0, 0, m_pictureSize.x, m_pictureSize.y};
}

void tesMeshTransition::Update(float seconds)
{
    tesPageTransition::Update(seconds);
    // Follows the base update so that the vertices are built from the state it leaves.
    BuildMesh();
}

void tesMeshTransition::OnResize() { BuildMesh(); }

Vector2 tesMeshTransition::GetTexCoord(float x, float y) const
{
    if (m_textureSize.x == 0.0f || m_textureSize.y == 0.0f) return Vector2(0, 0);
    return Vector2(x / m_textureSize.x, y / m_textureSize.y);
}

gfx::Vertex tesMeshTransition::MakeVertex(float x, float y, uint32_t argb) const
{
    const Vector2 uv = GetTexCoord(x, y);
    return gfx::Vertex{x, y, 0.0f, argb, uv.x, uv.y, 0.0f, 0.0f};
}

gfx::Vertex* tesMeshTransition::BeginMesh()
{
    if (m_buffer == nullptr) return nullptr;
    gfx::Vertex* data = nullptr;
    // Lock reports failure as 0; the caller then gets null and must write nothing.
    if (m_buffer->Lock(&data) == 0) return nullptr;
    return data;
}

void tesMeshTransition::EndMesh()
{
    if (m_buffer != nullptr) m_buffer->Unlock();
}

void tesMeshTransition::Render()
{
    if (!CanDraw()) return;
    gfx::Texture* source = GetSourceTexture() != nullptr ? GetSourceTexture()->GetD3DTexture() : nullptr;
    DrawClamped([&](gfx::Device& device) {
        device.SetTexture(0, source);
        // A strip of n vertices holds n - 2 triangles, so 6 vertices give 4.
        device.DrawPrimitive(gfx::Prim::TriStrip, 0, uint32_t(m_vertexCount - 2));
    });
}

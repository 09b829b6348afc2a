#include "story/transitions/tesPTGradientColor.h"

#include "engine/assets/hcTexture.h"
#include "engine/scene/hcImage.h"
#include "story/transitions/FirstImage.h"

tesPTGradientColorBase::~tesPTGradientColorBase() { DeleteFirstImage(); }

void tesPTGradientColorBase::DeleteFirstImage()
{
    delete m_first;
    m_first = nullptr;
}

void tesPTGradientColorBase::OnStart()
{
    CreateMesh(6);
    m_opaque = GetColor();
    m_clear = m_opaque;
    m_clear.a = 0.0f;
    BuildMesh();
}

void tesPTGradientColorBase::SetSourceImage(tesRenderTarget* target)
{
    // The image shows the old wrapper: it goes before the wrapper is replaced.
    DeleteFirstImage();
    tesMeshTransition::SetSourceImage(target);
    m_first = MakeFirstImage(GetSourceTexture());
}

void tesPTGradientColorBase::WriteBand(GradientDirection direction)
{
    const bool firstHalf = IsFirstHalf();
    float b = GetProgress() * 2.0f;
    if (!firstHalf) b -= 1.0f;
    // Sweeping in, the colour lies on the side the band has passed; sweeping out, on the side ahead.
    const GradientPattern ahead = AheadOpaquePattern(direction);
    const GradientPattern pattern = firstHalf ? OtherPattern(ahead) : ahead;
    GradientLinePoint points[6];
    BuildGradientBand(direction, b, pattern, GetPictureRect(), m_opaque.ToARGB(), m_clear.ToARGB(), points);
    gfx::Vertex* v = BeginMesh();
    if (v == nullptr) return;
    for (int i = 0; i < 6; ++i) v[i] = MakeVertex(points[i].x, points[i].y, points[i].argb);
    EndMesh();
}

void tesPTGradientColorBase::Render()
{
    if (!CanDraw()) return;
    // The image still points at a device made anew since the last frame: bring it onto the current one.
    if (TakeDeviceChange() && m_first != nullptr) m_first->OnDeviceReset();
    UnbindMaskStage();
    if (IsFirstHalf() && m_first != nullptr) m_first->Render();
    DrawClamped([&](gfx::Device& device) {
        device.SetTexture(0, nullptr);
        device.DrawPrimitive(gfx::Prim::TriStrip, 0, uint32_t(GetVertexCount() - 2));
    });
}

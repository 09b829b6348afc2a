#include "story/transitions/tesPTFlipPage.h"

namespace {
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kFoldGrey = 0xFF808080u;
} // namespace

void tesPTFlipPageBase::OnStart()
{
    CreateMesh(9);
    BuildMesh();
}

void tesPTFlipPageBase::WriteFlip(bool fromRight)
{
    const float W = GetPictureSize().x;
    const float H = GetPictureSize().y;
    const float s = GetProgress() * 2.0f;
    const float a = W * s;
    const float d = H * 0.1f;
    // c: where the fold meets the top edge; side: the corner's side; far: the opposite side.
    const float c = fromRight ? W - a : a;
    const float side = fromRight ? W : 0.0f;
    const float far = fromRight ? 0.0f : W;

    gfx::Vertex* v = BeginMesh();
    if (v == nullptr) return;
    v[0] = MakeVertex(far, 0, kWhite);
    v[1] = MakeVertex(c, 0, kWhite);
    v[2] = MakeVertex(far, H, kWhite);
    v[3] = MakeVertex(c, a - d, kWhite);
    v[4] = MakeVertex(side, H, kWhite);
    v[5] = MakeVertex(side, a, kWhite);
    v[6] = MakeVertex(side, a, kFoldGrey);
    v[7] = MakeVertex(c, 0, kFoldGrey);
    // The flap's tip shows the folded-away corner of the picture.
    v[8] = MakeVertex(c, a - d, kWhite);
    const Vector2 corner = GetTexCoord(side, 0);
    v[8].u = corner.x;
    v[8].v = corner.y;
    EndMesh();
}

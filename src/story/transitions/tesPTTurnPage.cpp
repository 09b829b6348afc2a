#include "story/transitions/tesPTTurnPage.h"

#include "engine/assets/hcTexture.h"
#include "story/transitions/TransitionMath.h"

#include <cmath>

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The turn's progress: fast at first, slowing toward the end.
float TurnProgress(float p) { return std::sin(p * 0.5f * kTransitionPi); }

} // namespace

void tesPTTurnPageBase::OnStart()
{
    CreateMesh(8);
    BuildMesh();
}

void tesPTTurnPageBase::WriteTurn(bool leftward)
{
    const float W = GetPictureSize().x;
    const float H = GetPictureSize().y;
    const float b = TurnProgress(GetProgress());
    // A right turn's leaf moves toward the left edge.
    const float edge = leftward ? W - W * b : W * b;
    const float lift = std::sin(b * kTransitionPi) * H * 0.05f;
    const uint32_t s1 = OpaqueGrey((1.0f - b) * 255.0f);
    const bool passed = b >= 0.5f;
    const uint32_t s2 = passed ? OpaqueGrey(b * 255.0f) : s1;

    gfx::Vertex* v = BeginMesh();
    if (v == nullptr) return;
    const float outer = leftward ? 0.0f : W;
    const float half = W * 0.5f;
    v[0] = MakeVertex(outer, H, kWhite);
    v[1] = MakeVertex(outer, 0, kWhite);
    v[2] = MakeVertex(half, 0, s1);
    v[3] = MakeVertex(half, H, s1);
    v[4] = MakeVertex(half, 0, s2);
    v[5] = MakeVertex(half, H, s2);
    v[6] = MakeVertex(edge, H - lift, kWhite);
    v[7] = MakeVertex(edge, -lift, kWhite);
    // Before the centre the leaf is the old page's far half; after it, the new page's near half, so the
    // moving edge carries the far edge's u first and the near edge's after.
    const float rightU = GetTexCoord(W, 0).x;
    const float edgeU = (passed != leftward) ? rightU : 0.0f;
    v[6].u = edgeU;
    v[7].u = edgeU;
    v[6].v = GetTexCoord(0, H).y;
    v[7].v = 0.0f;
    EndMesh();
}

void tesPTTurnPageBase::Render()
{
    if (!CanDraw()) return;
    hcTexture* sourceTexture = GetSourceTexture();
    hcTexture* targetTexture = GetTargetTexture();
    gfx::Texture* source = sourceTexture != nullptr ? sourceTexture->GetD3DTexture() : nullptr;
    const bool showTarget = targetTexture != nullptr && TurnProgress(GetProgress()) >= 0.5f;
    gfx::Texture* leaf = showTarget ? targetTexture->GetD3DTexture() : source;
    DrawClamped([&](gfx::Device& device) {
        device.SetTexture(0, source);
        device.DrawPrimitive(gfx::Prim::TriFan, 0, 2);
        device.SetTexture(0, leaf);
        device.DrawPrimitive(gfx::Prim::TriFan, 4, 2);
    });
}

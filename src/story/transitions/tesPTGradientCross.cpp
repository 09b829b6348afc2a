/*
 * Writes a white six-vertex strip whose alpha changes across one moving band, with the side still
 * ahead of the band left opaque.
 */
#include "story/transitions/tesPTGradientCross.h"

namespace {
constexpr uint32_t kOpaque = 0xFFFFFFFFu;
constexpr uint32_t kClear = 0x00FFFFFFu;
} // namespace

void tesPTGradientCrossBase::OnStart()
{
    // The buffer has to exist first, or BuildMesh finds nothing to lock and returns.
    CreateMesh(6);
    BuildMesh();
}

void tesPTGradientCrossBase::WriteBand(GradientDirection direction)
{
    GradientLinePoint points[6];
    // Progress goes in unscaled, so a single sweep fills the whole transition.
    BuildGradientBand(direction, GetProgress(), AheadOpaquePattern(direction), GetPictureRect(), kOpaque, kClear, points);
    gfx::Vertex* v = BeginMesh();
    if (v == nullptr) return;
    for (int i = 0; i < 6; ++i) v[i] = MakeVertex(points[i].x, points[i].y, points[i].argb);
    EndMesh();
}

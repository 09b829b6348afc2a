// The manipulator's drawing over the scene: selection frames, the handles of a single selected object, the
// band and the veil of action editing. Rebuilt every frame from the manipulator's state, which it never
// changes. Shapes are placed in view pixels on the CPU and drawn in scene space, so that many selected
// objects share one batch; only the pivot marker and the rotation handle are drawn in the object's turned
// frame.
#include "engine/app/hcApplication.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/graphics/hcOverlayRenderer.h"
#include "engine/text/hcTextBase.h"
#include "story/app/tesSceneManipulator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

const hcColor kCornerFill(0xFFFF8000u);
const hcColor kEdgeFill(0xFF0080FFu);
const hcColor kRotationFill(0xFF60FF00u);
const hcColor kOutline(0xFF00FF00u);
const hcColor kRemovingBand(0xFFFF0000u);
const hcColor kGroupFill(0x300000FFu);
const hcColor kBlack(0xFF000000u);
const hcColor kMarkerDark(0x80000000u);
const hcColor kMarkerLight(0x80FFFFFFu);
const hcColor kWhite(0xFFFFFFFFu);
const hcColor kFreeTextEdge(0xFFFFFF00u);
const hcColor kVeil(0x80000000u);

using tesManipulation::Finite;
using tesManipulation::Transform;

Vector2 Mid(const Vector2& a, const Vector2& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }


// The object's rectangle in view pixels: top-left, top-right, bottom-right, bottom-left.
std::array<Vector2, 4> PlacedCorners(const hcObject* object)
{
    const gfx::Mat4 world = object->GetWorldMatrix();
    const Vector2 size = object->GetSize();
    return {Transform(Vector2(0, 0), world), Transform(Vector2(size.x, 0), world), Transform(size, world),
            Transform(Vector2(0, size.y), world)};
}

bool AllFinite(const std::array<Vector2, 4>& corners)
{
    for (const Vector2& c : corners)
        if (!Finite(c)) return false;
    return true;
}

// The view point moved to the centre of the device pixel it falls in. A 1-pixel line between such points
// covers whole pixels; between points on pixel boundaries the rasteriser would pick either neighbour.
Vector2 OnPixelCentre(const Vector2& v)
{
    hcApplication* app = hcApplication::GetInstance();
    if (app == nullptr) return v;
    const Vector2 offset = app->GetPixelAlignmentOffset();
    const hcPoint viewport = app->GetViewportSize();
    // View to device pixels: the projection turns y over, so the alignment offset counts the other way there.
    const float kx = float(viewport.x) / 2 + offset.x, ky = float(viewport.y) / 2 - offset.y;
    return {std::floor(v.x + kx) + 0.5f - kx, std::floor(v.y + ky) + 0.5f - ky};
}

// A 7 x 7 square of whole pixels centred on the pixel the point falls in: a 1-pixel black border around
// the fill. Quads whose edges lie on pixel boundaries cover exactly the pixels inside.
void AddHandle(hcOverlayRenderer& batch, const Vector2& centre, const hcColor& fill)
{
    const Vector2 c = OnPixelCentre(centre);
    const Vector2 p(c.x - 3.5f, c.y - 3.5f);
    batch.AddFilledRect(p, Vector2(7, 7), kBlack);
    batch.AddFilledRect(Vector2(p.x + 1, p.y + 1), Vector2(5, 5), fill);
}

void AddLine(hcOverlayRenderer& batch, const Vector2& a, const Vector2& b, const hcColor& color)
{
    batch.AddLine(OnPixelCentre(a), OnPixelCentre(b), color);
}

void AddOutline(hcOverlayRenderer& batch, const std::array<Vector2, 4>& c, const hcColor& color)
{
    const Vector2 a = OnPixelCentre(c[0]);
    batch.AddLineStrip({a, OnPixelCentre(c[1]), OnPixelCentre(c[2]), OnPixelCentre(c[3]), a}, color);
}

gfx::Mat4 AlignedScene()
{
    Vector2 offset;
    if (hcApplication* app = hcApplication::GetInstance()) offset = app->GetPixelAlignmentOffset();
    return gfx::Translation(offset.x, offset.y, 0);
}

} // namespace

void tesSceneManipulator::DrawOverlay()
{
    gfx::Device* device = hcDirectXDevice::Get()->GetD3DDevice();
    if (device == nullptr) return;
    hcObject* single = GetSingleSelectedObject();

    if (single != nullptr) {
        const std::array<Vector2, 4> c = PlacedCorners(single);
        if (AllFinite(c)) {
            hcOverlayRenderer batch;
            batch.Begin(device, 30);
            if (m_actionEditing) {
                // Everything outside the object darkened: a strip between its rectangle and one a million times
                // larger around it.
                const gfx::Mat4 world = single->GetWorldMatrix();
                const Vector2 size = single->GetSize();
                const float far = 1e6f * std::max({size.x, size.y, 1.0f});
                const std::array<Vector2, 4> outer = {
                    Transform(Vector2(-far, -far), world), Transform(Vector2(size.x + far, -far), world),
                    Transform(Vector2(size.x + far, size.y + far), world), Transform(Vector2(-far, size.y + far), world)};
                batch.AddTriangleStrip({c[0], outer[0], c[1], outer[1], c[2], outer[2], c[3], outer[3], c[0], outer[0]},
                                       kVeil);
            }
            AddOutline(batch, c, kOutline);
            if (m_selectionType == "Text" && single->IsKindOf("TextBase")) {
                const auto* text = static_cast<const hcTextBase*>(single);
                if (!text->GetTrim()) AddLine(batch, c[2], c[3], kFreeTextEdge);
                if (!text->GetWrap()) AddLine(batch, c[2], c[1], kFreeTextEdge);
            }
            batch.FlushInScene();
        }
    } else if (m_selection.size() > 1) {
        // All fills in one strip (quads joined by degenerate triangles) and all frames in one line list: two
        // draws however many objects are selected.
        std::vector<Vector2> fills, frames;
        fills.reserve(m_selection.size() * 6);
        frames.reserve(m_selection.size() * 8);
        for (const tesObject* object : m_selection) {
            if (object->GetEngineObject() == nullptr) continue;
            const std::array<Vector2, 4> c = PlacedCorners(object->GetEngineObject());
            if (!AllFinite(c)) continue;
            if (!fills.empty()) {
                fills.push_back(fills.back());
                fills.push_back(c[0]);
            }
            fills.insert(fills.end(), {c[0], c[1], c[3], c[2]});
            const std::array<Vector2, 4> p = {OnPixelCentre(c[0]), OnPixelCentre(c[1]), OnPixelCentre(c[2]),
                                              OnPixelCentre(c[3])};
            frames.insert(frames.end(), {p[0], p[1], p[1], p[2], p[2], p[3], p[3], p[0]});
        }
        hcOverlayRenderer batch;
        batch.Begin(device, uint32_t(fills.size() + frames.size()));
        batch.AddTriangleStrip(fills, kGroupFill);
        batch.AddLineList(frames, kOutline);
        batch.FlushInScene();
    }

    if (single != nullptr && m_mode != Band) {
        const uint32_t flags = single->GetManipulationFlags();
        const bool rotation = (m_restrictions & NoRotate) == 0 && single->GetTypeName() != "SystemText";
        const bool edges = (m_restrictions & NoResize) == 0 || (flags & ShowEdgeHandles) != 0;
        const bool corners = (m_restrictions & NoScale) == 0;
        const bool guides = (m_restrictions & NoPivot) == 0 && m_ctrl && m_shift && m_alt && (flags & FixedPivot) == 0;
        const gfx::Mat4 world = single->GetWorldMatrix();
        const Vector2 size = single->GetSize();
        const Vector2 c0 = Transform(Vector2(0, 0), world), c1 = Transform(Vector2(size.x, 0), world),
                      c2 = Transform(Vector2(0, size.y), world), c3 = Transform(size, world);
        const float scale = single->GetWorldScale();
        const Vector2 pivot(single->GetPivot().x * scale, single->GetPivot().y * scale);
        // The turned frame of the pivot marker: the object's world rotation about its placed origin.
        const gfx::Mat4 pivotFrame = gfx::RotationZ(single->GetWorldRotation()) *
                                     gfx::Translation(std::floor(c0.x), std::floor(c0.y), 0) * AlignedScene();
        if (!Finite(c0) || !Finite(c1) || !Finite(c2) || !Finite(c3) || !Finite(pivot)) return;

        if (rotation) {
            hcOverlayRenderer marker;
            marker.Begin(device, 4 * 6 + 18 + 4);
            for (int quarter = 0; quarter < 4; ++quarter)
                marker.AddFilledArc(pivot, 12, float(quarter) * kPi / 2, float(quarter + 1) * kPi / 2,
                                    quarter % 2 == 0 ? kMarkerDark : kMarkerLight, 4);
            marker.AddCircle(pivot, 12, kWhite, 16);
            marker.AddLine(Vector2(pivot.x - 32, pivot.y), Vector2(pivot.x + 32, pivot.y), kBlack);
            marker.AddLine(Vector2(pivot.x, pivot.y - 32), Vector2(pivot.x, pivot.y + 32), kBlack);
            marker.FlushWithTransform(pivotFrame);
        }

        hcOverlayRenderer handles;
        handles.Begin(device, 8 * 8 + 4);
        if (edges)
            for (const Vector2& m : {Mid(c0, c1), Mid(c0, c2), Mid(c1, c3), Mid(c2, c3)})
                AddHandle(handles, m, kEdgeFill);
        if (corners)
            for (const Vector2& corner : {c0, c1, c2, c3}) AddHandle(handles, corner, kCornerFill);
        if (guides) {
            AddLine(handles, Mid(c2, c3), Mid(c0, c1), kVeil);
            AddLine(handles, Mid(c1, c3), Mid(c0, c2), kVeil);
        }
        handles.FlushInScene();

        if (rotation) {
            hcOverlayRenderer knob;
            knob.Begin(device, 3 * 10);
            const Vector2 centre(pivot.x + 32, pivot.y);
            knob.AddFilledCircle(centre, 4, kRotationFill, 8);
            knob.AddCircle(centre, 4, kBlack, 8);
            knob.AddCircle(centre, 8, kBlack, 8);
            knob.FlushWithTransform(pivotFrame);
        }
    }

    if (m_mode == Band) {
        hcOverlayRenderer band;
        band.Begin(device, 5);
        const Vector2 low(std::min(m_pressPoint.x, m_bandEnd.x), std::min(m_pressPoint.y, m_bandEnd.y));
        const Vector2 high(std::max(m_pressPoint.x, m_bandEnd.x), std::max(m_pressPoint.y, m_bandEnd.y));
        AddOutline(band, {low, Vector2(high.x, low.y), high, Vector2(low.x, high.y)},
                   m_ctrl && !m_shift ? kRemovingBand : kOutline);
        band.FlushInScene();
    }
}

/*
 * Computes a soft edge crossing a rectangle as two parallel lines, half the picture's width or
 * height apart, plus one outer line that closes the strip. Progress places the two lines, and the
 * pattern picks the opaque side and the outer line. The result depends on the arguments alone.
 */
#include "story/transitions/GradientBand.h"

namespace {

struct Line
{
    float x0, y0, x1, y1; // the low-end point first: left end for S and N, bottom end for all others
};

bool IsVertical(GradientDirection d) { return d == GradientDirection::S || d == GradientDirection::N; }
bool IsHorizontal(GradientDirection d) { return d == GradientDirection::E || d == GradientDirection::W; }
// SE and NW slant like the picture's diagonal from bottom left to top right.
bool IsRising(GradientDirection d) { return d == GradientDirection::SE || d == GradientDirection::NW; }

} // namespace

// Each reversed direction shares its lines with a forward one: N with S, W with E, SW with NE, NW
// with SE.
bool IsReversedGradient(GradientDirection d)
{
    return d == GradientDirection::N || d == GradientDirection::W || d == GradientDirection::SW ||
           d == GradientDirection::NW;
}

GradientPattern AheadOpaquePattern(GradientDirection d)
{
    // Ahead of a downward sweep lies the bottom, so S gives High; N moves up and gives Low.
    return IsReversedGradient(d) ? GradientPattern::Low : GradientPattern::High;
}

GradientPattern OtherPattern(GradientPattern p) { return p == GradientPattern::Low ? GradientPattern::High : GradientPattern::Low; }

void BuildGradientBand(GradientDirection direction, float q, GradientPattern pattern, const hcRectF& r,
                       uint32_t opaque, uint32_t clear, GradientLinePoint out[6])
{
    if (IsReversedGradient(direction)) q = 1.0f - q;
    const float Lf = r.left, T = r.top, R = r.right, B = r.bottom;
    Line far{}, nearLine{}, low{}, high{};
    if (IsVertical(direction)) {
        const float L = B - T;
        // The far line travels 1.5 lengths so that the band is outside the picture at both ends:
        // with T = 0 and L = 100, far and near are 0 and -50 at q = 0, 75 and 25 at 0.5, 150 and
        // 100 at 1.
        const float pf = T + (L + L * 0.5f) * q;
        const float pn = pf - L * 0.5f;
        far = {Lf, pf, R, pf};
        nearLine = {Lf, pn, R, pn};
        low = {Lf, T, R, T};
        high = {Lf, B, R, B};
    } else if (IsHorizontal(direction)) {
        const float L = R - Lf;
        const float pf = Lf + (L + L * 0.5f) * q;
        const float pn = pf - L * 0.5f;
        far = {pf, B, pf, T};
        nearLine = {pn, B, pn, T};
        low = {Lf, B, Lf, T};
        high = {R, B, R, T};
    } else {
        const float Wd = R - Lf;
        // A slanted line is itself one width wide, so the travel grows to 2.5 widths; at q = 1 the
        // near line's left end has just reached the right edge.
        const float pf = Lf + (Wd + Wd * 0.5f + Wd) * q;
        const float pn = pf - Wd * 0.5f;
        const bool rising = IsRising(direction);
        auto slant = [&](float p) { return rising ? Line{p - Wd, B, p, T} : Line{p, B, p - Wd, T}; };
        far = slant(pf);
        nearLine = slant(pn);
        low = {Lf - Wd, B, Lf - Wd, T};
        const float highX = rising ? R : R + Wd;
        high = {highX, B, highX, T};
    }
    const Line* lines[3];
    uint32_t colours[3];
    if (pattern == GradientPattern::Low) {
        lines[0] = &low, lines[1] = &nearLine, lines[2] = &far;
        colours[0] = opaque, colours[1] = opaque, colours[2] = clear;
    } else {
        lines[0] = &nearLine, lines[1] = &far, lines[2] = &high;
        colours[0] = clear, colours[1] = opaque, colours[2] = opaque;
    }
    // Both ends go out in the same order for each line, otherwise the strip would twist.
    for (int i = 0; i < 3; ++i) {
        out[2 * i] = GradientLinePoint{lines[i]->x0, lines[i]->y0, colours[i]};
        out[2 * i + 1] = GradientLinePoint{lines[i]->x1, lines[i]->y1, colours[i]};
    }
}

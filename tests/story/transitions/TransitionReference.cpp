/*
 * Computes the colour a transition should show at one pixel, without using the device. Expected
 * picks a formula from the id: simple blends go through Mix, gradient kinds take their weight from
 * BandWeight, and Turn and Flip work out which page lies at the position. Page colours come
 * through Pages, which gives no answer near a colour boundary, and that empty result travels up to
 * the caller as "do not check here".
 */
#include "TransitionReference.h"

#include <cmath>
#include <functional>

namespace transitiontest {
namespace {

constexpr float kPi = 3.1415927f;
constexpr float kMargin = 2.5f;

using Page = std::function<Rgb(float, float)>;

// An alpha of 1 gives over and 0 gives under, each channel rounded to nearest. Red over yellow at
// 0.75 is (255, 64, 0), as 255 * 0.25 = 63.75.
Rgb Mix(const Rgb& over, const Rgb& under, float alpha)
{
    auto c = [alpha](int o, int u) { return int(std::lround(o * alpha + u * (1.0f - alpha))); };
    return Rgb{c(over.r, under.r), c(over.g, under.g), c(over.b, under.b)};
}

Rgb Scale(const Rgb& c, float shade)
{
    return Rgb{int(std::lround(c.r * shade)), int(std::lround(c.g * shade)), int(std::lround(c.b * shade))};
}

Rgb ColourOf(const hcColor& c) { return Rgb{int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255))}; }

// Pages sampled at picture positions; none near a colour boundary.
struct Pages
{
    float w, h;
    bool Clear(float x, float y) const
    {
        // Both pages share this test, so page B also gives no answer near the horizontal centre
        // line, although its colour does not change there.
        return std::fabs(x - w * 0.5f) > kMargin && std::fabs(y - h * 0.5f) > kMargin && x > kMargin &&
               y > kMargin && x < w - kMargin && y < h - kMargin;
    }
    std::optional<Rgb> A(float x, float y) const { return Clear(x, y) ? std::optional(PageA(x, y, w, h)) : std::nullopt; }
    std::optional<Rgb> B(float x, float y) const { return Clear(x, y) ? std::optional(PageB(x, y, w, h)) : std::nullopt; }
};

bool Starts(const std::string& id, const char* prefix) { return id.rfind(prefix, 0) == 0; }

// Weight of the band's opaque side at (x, y); pattern high: opaque past the far line.
float BandWeight(const std::string& dir, float q, bool high, float w, float h, float x, float y)
{
    // The reversed directions run the same band backwards. Ahead lists the same four names, and
    // the two lists must agree or the band's opaque side flips.
    const bool reversed = dir == "n" || dir == "w" || dir == "sw" || dir == "nw";
    if (reversed) q = 1.0f - q;
    float t, pf, pn;
    if (dir == "s" || dir == "n") {
        // The band is half the canvas deep and travels one and a half canvases, so it is off the
        // picture at both ends. For h = 600, q = 0 gives lines -300 and 0, q = 0.5 gives 150 and
        // 450, and q = 1 gives 600 and 900.
        t = y, pf = h * 1.5f * q, pn = pf - h * 0.5f;
    } else if (dir == "e" || dir == "w") {
        t = x, pf = w * 1.5f * q, pn = pf - w * 0.5f;
    } else {
        const bool rising = dir == "se" || dir == "nw";
        // Scaling y by w / h makes t run from 0 to 2w between opposite corners, whatever the
        // canvas shape.
        t = rising ? x + w * y / h : x + w * (h - y) / h;
        pf = w * 2.5f * q, pn = pf - w * 0.5f;
    }
    float ramp = (t - pn) / (pf - pn); // 0 at the near line, 1 at the far line
    ramp = std::fmin(1.0f, std::fmax(0.0f, ramp));
    return high ? ramp : 1.0f - ramp;
}

bool Ahead(const std::string& dir) { return !(dir == "n" || dir == "w" || dir == "sw" || dir == "nw"); }

std::optional<Rgb> Turn(bool right, float p, const Pages& pages, float px, float py)
{
    const float W = pages.w, H = pages.h, half = W * 0.5f;
    // The sine makes the leaf start fast and settle slowly: b reaches 0.5, where the leaf crosses
    // the centre, at p = 1/3.
    const float b = std::sin(p * 0.5f * kPi);
    const float edge = right ? W - W * b : W * b;
    const float lift = std::sin(b * kPi) * H * 0.05f;
    // Shades are cut to whole steps of 1/255: b = 0.75 gives 63.75, which becomes 63.
    const float s1 = float(int(std::trunc((1.0f - b) * 255.0f)) & 0xFF) / 255.0f;
    const bool passed = b >= 0.5f;
    const float s2 = passed ? float(int(std::trunc(b * 255.0f)) & 0xFF) / 255.0f : s1;
    // Besides skipping blurred edges, this keeps the division by edge - half below away from zero:
    // a position inside the leaf is more than the margin from both.
    if (std::fabs(px - half) < kMargin || std::fabs(px - edge) < kMargin) return std::nullopt;
    // Distance from the outer edge of the half that stays, 0..1 at the centre line.
    const bool inStay = right ? px < half : px > half;
    const bool inLeaf = right ? (passed ? px > edge && px < half : px > half && px < edge)
                              : (passed ? px < edge && px > half : px < half && px > edge);
    const bool leafCovers = inLeaf;
    if (leafCovers) {
        const float f = (px - half) / (edge - half); // 0 at the centre, 1 at the moving edge
        // The leaf is sheared upwards, not at all at the centre line and by the full lift at its
        // moving edge.
        const float yTop = -lift * f, yBottom = H - lift * f;
        if (py < yTop + kMargin || py > yBottom - kMargin) return std::nullopt;
        const float shade = s2 + (1.0f - s2) * f;
        const float v = (py - yTop) / H;
        // Before the centre: the old page's far half; after: the new page's near half.
        const float farU = right ? 1.0f : 0.0f;
        const float nearU = right ? 0.0f : 1.0f;
        // For a right turn on an 800 wide canvas with b = 0.75, the edge is at 200. At px = 300.5,
        // f = 0.4975 and u = 0.25125, so page B is read at x = 201.
        const float u = 0.5f + ((passed ? nearU : farU) - 0.5f) * f;
        const std::optional<Rgb> c = passed ? pages.B(u * W, v * H) : pages.A(u * W, v * H);
        if (!c) return std::nullopt;
        return Scale(*c, shade);
    }
    // Checked after the leaf, because past the centre the leaf lies over part of the staying half.
    if (inStay) {
        const float f = std::fabs(px - (right ? 0.0f : W)) / half; // 0 outside, 1 at the centre line
        const std::optional<Rgb> c = pages.A(px, py);
        if (!c) return std::nullopt;
        return Scale(*c, 1.0f + (s1 - 1.0f) * f);
    }
    return pages.B(px, py);
}

std::optional<Rgb> Flip(bool left, float p, const Pages& pages, float px, float py)
{
    const float W = pages.w;
    // The fold's top end crosses the whole width by p = 0.5 and then moves on outside the canvas,
    // so that the fold can clear the lower corner too.
    const float a = W * p * 2.0f;
    const float c = left ? W - a : a;
    // Distance above the fold (the side the corner was folded away from) and beyond the fold's top end.
    const float above = left ? (px - c) - py : (c - px) - py;
    if (above > kMargin * 2) return pages.B(px, py);
    if (left ? px < c - kMargin : px > c + kMargin) return pages.A(px, py);
    // What remains is the fold itself and the flap beside it, for which no colour is worked out.
    return std::nullopt;
}

} // namespace

std::optional<Rgb> Expected(const std::string& id, float p, const hcColor& color, float w, float h, int x, int y)
{
    const Pages pages{w, h};
    // Pixels are judged at their centres.
    const float px = float(x) + 0.5f, py = float(y) + 0.5f;
    const std::optional<Rgb> a = pages.A(px, py), b = pages.B(px, py);
    if (!a || !b) return std::nullopt;
    if (id == "cross") return Mix(*a, *b, 1.0f - p);
    if (id == "flash" || id == "color") {
        // Rises from 0 at the start to 1 at the midpoint and falls back: p = 0.25 and p = 0.75
        // both give 0.5. The page is swapped where the opacity is 1, so the swap is hidden.
        const float opacity = 1.0f - std::fabs(0.5f - p) / 0.5f;
        const Rgb base = p <= 0.5f ? *a : *b;
        if (id == "color") return Mix(ColourOf(color), base, opacity);
        const int add = int(std::lround(255 * opacity));
        return Rgb{std::min(255, base.r + add), std::min(255, base.g + add), std::min(255, base.b + add)};
    }
    if (Starts(id, "gradcross-")) {
        const std::string dir = id.substr(10);
        return Mix(*a, *b, BandWeight(dir, p, Ahead(dir), w, h, px, py));
    }
    if (Starts(id, "gradcolor-")) {
        const std::string dir = id.substr(10);
        const bool firstHalf = p < 0.5f;
        // Each half of the run is a full sweep: the colour comes in over page A, then leaves page
        // B. At p = 0.5 the second sweep begins at q = 0 with the colour everywhere.
        const float q = firstHalf ? p * 2.0f : p * 2.0f - 1.0f;
        const bool high = firstHalf ? !Ahead(dir) : Ahead(dir);
        const float weight = BandWeight(dir, q, high, w, h, px, py) * color.a;
        return Mix(ColourOf(color), firstHalf ? *a : *b, weight);
    }
    if (id == "turn-right" || id == "turn-left") return Turn(id == "turn-right", p, pages, px, py);
    if (id == "flip" || id == "flip-right") return Flip(id == "flip", p, pages, px, py);
    // An unknown id has no answer anywhere, which makes the picture test fail on its minimum of
    // checked positions.
    return std::nullopt;
}

} // namespace transitiontest

// Draws the pictures and synthesises the music of the sample novel, so that every asset it uses is made by
// the project itself. Usage: SampleAssets OUTPUT_FOLDER (the files land in OUTPUT_FOLDER/Assets/Sample/).
#include "platform/gfx/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Channels are meant to run from 0 to 1, and the colour is not premultiplied by a. Nothing clamps
// r, g and b until Canvas::Save turns them into bytes.
struct Colour
{
    float r, g, b, a;
};

// Blends linearly, alpha included: t = 0 gives x and t = 1 gives y. t is not clamped, so the
// caller must keep it between 0 and 1.
Colour Mix(Colour x, Colour y, float t)
{
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// Takes 0xRRGGBB with alpha passed separately. For example, 0xF29E6D splits into 242, 158 and 109,
// which become about 0.95, 0.62 and 0.43.
Colour Rgb(uint32_t rgb, float a = 1.0f)
{
    return {float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f, float(rgb & 0xFF) / 255.0f, a};
}

// A picture with straight alpha, painted with "over" compositing and soft (one-pixel) edges.
class Canvas
{
public:
    // Starts fully transparent, so whatever is left unpainted stays see-through in the saved file.
    // Pixels are stored row by row from the top.
    Canvas(int w, int h) : m_w(w), m_h(h), m_pixels(size_t(w) * h, Colour{0, 0, 0, 0}) {}

    int W() const { return m_w; }
    int H() const { return m_h; }

    // Pixels outside the canvas are ignored, so shapes may hang over its edges. The weighted
    // colour sum is divided by the resulting alpha to keep it straight: half-opaque white on an
    // empty pixel stays white at alpha 0.5, while on opaque black it gives grey 0.5 at alpha 1.
    void Blend(int x, int y, Colour c, float coverage = 1.0f)
    {
        if (x < 0 || y < 0 || x >= m_w || y >= m_h) return;
        const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
        if (a <= 0) return;
        Colour& d = m_pixels[size_t(y) * m_w + x];
        const float out = a + d.a * (1 - a);
        if (out <= 0) return;
        d.r = (c.r * a + d.r * d.a * (1 - a)) / out;
        d.g = (c.g * a + d.g * d.a * (1 - a)) / out;
        d.b = (c.b * a + d.b * d.a * (1 - a)) / out;
        d.a = out;
    }

    void VerticalGradient(int y0, int y1, Colour top, Colour bottom)
    {
        for (int y = std::max(0, y0); y < std::min(m_h, y1); ++y) {
            // Dividing by one less than the row count makes the last row exactly the bottom
            // colour: for rows 0 to 379, the last t is 379 / 379 = 1. The max avoids dividing by
            // zero for a one-row band. t is measured from the unclipped y0, so a band starting
            // above the canvas keeps its slope.
            const Colour c = Mix(top, bottom, float(y - y0) / float(std::max(1, y1 - y0 - 1)));
            for (int x = 0; x < m_w; ++x) Blend(x, y, c);
        }
    }

    // Any shape given by a signed distance (negative inside), with a one-pixel soft edge.
    template <class Distance>
    void Shape(float x0, float y0, float x1, float y1, Colour c, Distance distance)
    {
        // The box is widened a little because the soft edge reaches half a pixel beyond the
        // outline, then clipped to the canvas. The given bounds must enclose the shape, or it is
        // cut off.
        for (int y = std::max(0, int(y0) - 1); y < std::min(m_h, int(y1) + 2); ++y)
            for (int x = std::max(0, int(x0) - 1); x < std::min(m_w, int(x1) + 2); ++x) {
                // Distances are sampled at the pixel centre, hence the half-pixel offset.
                const float d = distance(float(x) + 0.5f, float(y) + 0.5f);
                // Coverage is full at half a pixel inside, 0.5 on the outline and zero from half a
                // pixel outside.
                Blend(x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f));
            }
    }

    void Ellipse(float cx, float cy, float rx, float ry, Colour c)
    {
        // The distance is exact for circles but only approximate for ellipses. It is scaled by the
        // smaller radius, so the edge is blurrier at the ends of the long axis: with radii 70 and
        // 22, one pixel there changes the value by only about 0.31.
        Shape(cx - rx, cy - ry, cx + rx, cy + ry, c, [=](float x, float y) {
            const float nx = (x - cx) / rx, ny = (y - cy) / ry;
            return (std::sqrt(nx * nx + ny * ny) - 1.0f) * std::min(rx, ry);
        });
    }

    void RoundRect(float x, float y, float w, float h, float radius, Colour c)
    {
        // Symmetry folds the four corners into one, and the distance is taken to an inner box
        // shrunk by the radius. In the centre of a 40 x 36 box with radius 3, qx is -17 and qy is
        // -15, giving -15 - 3 = -18, the distance to the nearest side. The radius must not exceed
        // half the shorter side.
        Shape(x, y, x + w, y + h, c, [=](float px, float py) {
            const float qx = std::fabs(px - (x + w / 2)) - (w / 2 - radius);
            const float qy = std::fabs(py - (y + h / 2)) - (h / 2 - radius);
            const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
            return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
        });
    }

    // A polygon given by its corners (even-odd rule), edges softened by their distance.
    void Polygon(const std::vector<std::pair<float, float>>& p, Colour c)
    {
        // The bounds start inverted so that the first corner replaces them. With no corners they
        // stay inverted, and Shape then visits no pixel.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (auto [x, y] : p) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        Shape(x0, y0, x1, y1, c, [&](float x, float y) {
            bool inside = false;
            float best = 1e9f;
            // j trails i by one and starts at the last corner, so the closing edge is included
            // without repeating the first corner in the list.
            for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
                const auto [xi, yi] = p[i];
                const auto [xj, yj] = p[j];
                // Counts the edges crossed by a ray going right from the point. The first test
                // treats one end of an edge as excluded, so a shared corner is not counted twice,
                // and it also rejects horizontal edges before the division by yj - yi.
                if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
                const float ex = xj - xi, ey = yj - yi;
                // Projects the point onto the edge and clamps the result to its ends, so the
                // distance is to the segment and not to the endless line through it.
                const float t = std::clamp(((x - xi) * ex + (y - yi) * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
                const float dx = x - (xi + t * ex), dy = y - (yi + t * ey);
                best = std::min(best, std::sqrt(dx * dx + dy * dy));
            }
            return inside ? -best : best;
        });
    }

    // A thick stroke along a quadratic curve (a mouth, a brow).
    void Curve(float ax, float ay, float bx, float by, float cx, float cy, float width, Colour c)
    {
        // Stamps 61 overlapping discs from a to c. The curve is only pulled towards b: a mouth
        // with ends at y = 186 and control at y = 202 reaches 194 in the middle. Overlapping discs
        // composite on one another, so a translucent colour would build up along the stroke.
        for (int i = 0; i <= 60; ++i) {
            const float t = float(i) / 60.0f;
            const float x = (1 - t) * (1 - t) * ax + 2 * (1 - t) * t * bx + t * t * cx;
            const float y = (1 - t) * (1 - t) * ay + 2 * (1 - t) * t * by + t * t * cy;
            Ellipse(x, y, width / 2, width / 2, c);
        }
    }

    bool Save(const std::filesystem::path& path) const
    {
        gfx::Image image;
        image.w = m_w;
        image.h = m_h;
        image.rgba.resize(size_t(m_w) * m_h * 4);
        for (size_t i = 0; i < m_pixels.size(); ++i) {
            const Colour& c = m_pixels[i];
            // Rounds instead of truncating, so 0.5 becomes 128.
            image.rgba[i * 4 + 0] = uint8_t(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
            image.rgba[i * 4 + 1] = uint8_t(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
            image.rgba[i * 4 + 2] = uint8_t(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
            image.rgba[i * 4 + 3] = uint8_t(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255));
        }
        const std::vector<uint8_t> png = gfx::EncodePng(image);
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        // Writing zero bytes succeeds, so an empty encoding result has to be tested separately.
        // The stream is also bad if the folder does not exist.
        return bool(file) && !png.empty();
    }

private:
    int m_w, m_h;
    std::vector<Colour> m_pixels;
};

// A small deterministic generator for stars and waves.
uint32_t g_seed = 20261216u;
// The multiplication wraps modulo 2^32 by design. The top 24 bits fit a float exactly, so the
// result is at least 0 and below 1. The state is shared by the scenes, so adding or removing a
// call changes everything drawn at random afterwards.
float Random()
{
    g_seed = g_seed * 1664525u + 1013904223u;
    return float(g_seed >> 8) / float(1u << 24);
}

// The far colour lies at the horizon and the near colour at the bottom edge. The gradient covers
// the full width, so with opaque colours it hides anything painted below the horizon earlier.
void Sea(Canvas& c, int horizon, Colour near, Colour far, Colour glint)
{
    c.VerticalGradient(horizon, c.H(), far, near);
    for (int i = 0; i < 140; ++i) {
        const float y = horizon + 6 + Random() * float(c.H() - horizon - 6);
        const float x = Random() * float(c.W());
        // Glints lengthen towards the viewer to suggest depth: 11.5 pixels long at 6 below the
        // horizon, 60 at 200 below.
        const float len = 10 + (y - horizon) * 0.25f;
        c.RoundRect(x, y, len, 2, 1, Colour{glint.r, glint.g, glint.b, glint.a * (0.3f + 0.5f * Random())});
    }
}

// x is the tower's centre line and base its foot; the other sizes scale with height. The lamp room
// and roof rise above base - height by a further 0.9 of the width.
void Lighthouse(Canvas& c, float x, float base, float height, Colour body, Colour stripe, Colour lamp)
{
    const float w = height * 0.16f;
    c.Polygon({{x - w / 2, base}, {x + w / 2, base}, {x + w * 0.32f, base - height}, {x - w * 0.32f, base - height}}, body);
    for (int i = 1; i <= 3; ++i) {
        const float y = base - height * (0.25f * float(i));
        // Follows the taper of the body, whose half-width shrinks from 0.5w to 0.32w. For height
        // 300, w is 48, so the middle stripe has a half-width of 24 - 8.64 * 0.5 = 19.68.
        const float half = w / 2 - (w * 0.18f) * (float(i) * 0.25f);
        c.Polygon({{x - half, y}, {x + half, y}, {x + half * 0.95f, y - height * 0.08f}, {x - half * 0.95f, y - height * 0.08f}}, stripe);
    }
    c.RoundRect(x - w * 0.3f, base - height - w * 0.45f, w * 0.6f, w * 0.45f, 3, lamp);
    c.Polygon({{x - w * 0.4f, base - height - w * 0.45f}, {x + w * 0.4f, base - height - w * 0.45f}, {x, base - height - w * 0.9f}}, body);
}

bool PierAtDusk(const std::filesystem::path& path)
{
    Canvas c(800, 600);
    c.VerticalGradient(0, 380, Rgb(0x2B2D5C), Rgb(0xF29E6D));
    c.Ellipse(560, 360, 70, 70, Rgb(0xFFD48A, 0.95f));
    // Must follow the sun, which spans y 290 to 430: the opaque sea covers the part below 380, so
    // it appears to be setting.
    Sea(c, 380, Rgb(0x1C2340), Rgb(0x5A4E78), Rgb(0xFFC98F, 0.8f));
    Lighthouse(c, 140, 385, 150, Rgb(0x2A2238), Rgb(0x3A2E48), Rgb(0xFFE9A8));
    // The pier: planks on posts running out of the right side.
    c.Polygon({{330, 600}, {800, 600}, {800, 470}, {520, 470}}, Rgb(0x4A3326));
    for (int i = 0; i < 9; ++i) c.RoundRect(420 + i * 45.0f, 470, 10, 130, 3, Rgb(0x2E1F17));
    for (int i = 0; i < 6; ++i) c.RoundRect(380 + i * 70.0f, 500 + i * 15.0f, 60, 4, 2, Rgb(0x6B4A36, 0.7f));
    return c.Save(path);
}

bool LighthouseAtNight(const std::filesystem::path& path)
{
    Canvas c(800, 600);
    c.VerticalGradient(0, 420, Rgb(0x060A1E), Rgb(0x1D2B55));
    for (int i = 0; i < 90; ++i) {
        const float r = 0.6f + Random() * 1.4f;
        c.Ellipse(Random() * 800, Random() * 380, r, r, Rgb(0xFFFFFF, 0.5f + 0.5f * Random()));
    }
    c.Ellipse(120, 90, 34, 34, Rgb(0xEDEFD8));
    Sea(c, 420, Rgb(0x050814), Rgb(0x15213F), Rgb(0x9FB4E8, 0.5f));
    c.Polygon({{450, 420}, {800, 420}, {800, 600}, {380, 600}}, Rgb(0x121826));
    // The beam is painted before the tower, so the body covers its tip and the light seems to come
    // from behind it.
    c.Polygon({{560, 150}, {800, 80}, {800, 220}}, Rgb(0xFFF3B0, 0.28f));
    Lighthouse(c, 560, 440, 300, Rgb(0xE8E4DA), Rgb(0xB23A3A), Rgb(0xFFF3B0));
    return c.Save(path);
}

bool CottageMorning(const std::filesystem::path& path)
{
    Canvas c(800, 600);
    c.VerticalGradient(0, 600, Rgb(0x8EC9F0), Rgb(0xE8F4FA));
    c.Ellipse(650, 110, 50, 50, Rgb(0xFFF1B8));
    for (int i = 0; i < 4; ++i) c.Ellipse(120 + i * 150.0f, 130 + (i % 2) * 40.0f, 70, 22, Rgb(0xFFFFFF, 0.85f));
    // The hills are large ellipses centred below the canvas, so only their tops show, at y = 400
    // here and y = 440 for the next one.
    c.Ellipse(250, 700, 520, 300, Rgb(0x7FB069));
    c.Ellipse(700, 720, 400, 280, Rgb(0x5E9650));
    c.RoundRect(420, 330, 200, 140, 4, Rgb(0xF2E3C6));
    // The roof overhangs the walls by 20 pixels on both sides and overlaps their top by 5, which
    // leaves no gap.
    c.Polygon({{400, 335}, {640, 335}, {520, 250}}, Rgb(0x9C4A3A));
    c.RoundRect(500, 400, 40, 70, 3, Rgb(0x6B4A36));
    c.RoundRect(440, 360, 40, 36, 3, Rgb(0x9BC7E0));
    c.RoundRect(565, 360, 40, 36, 3, Rgb(0x9BC7E0));
    return c.Save(path);
}

// Colours are packed for Rgb. The accent paints the collar and, when longHair is false, the cap as
// well.
struct Look
{
    uint32_t skin, hair, coat, accent;
    bool longHair;
};

// Calm has no branch of its own in Figure; it takes the final else branches, as would any value
// added without one.
enum class Face { Calm, Smile, Worried, Grin };

// A figure from the chest up, 260 x 420, centred horizontally, feet off the bottom edge.
bool Figure(const std::filesystem::path& path, const Look& look, Face face)
{
    Canvas c(260, 420);
    const float cx = 130;
    // Long hair needs two layers: this one goes first, to lie behind the coat, neck and face, and
    // the fringe is painted after the face.
    if (look.longHair) c.RoundRect(cx - 72, 70, 144, 200, 60, Rgb(look.hair));
    c.Polygon({{cx - 110, 420}, {cx + 110, 420}, {cx + 80, 250}, {cx - 80, 250}}, Rgb(look.coat));
    c.RoundRect(cx - 84, 240, 168, 70, 34, Rgb(look.coat));
    c.Polygon({{cx - 22, 250}, {cx + 22, 250}, {cx, 300}}, Rgb(look.accent));
    c.RoundRect(cx - 16, 200, 32, 50, 10, Rgb(look.skin));
    c.Ellipse(cx, 150, 62, 74, Rgb(look.skin));
    if (look.longHair) {
        // The last two corners cut back into the outline, so the forehead shows below the fringe.
        c.Polygon({{cx - 66, 150}, {cx - 60, 95}, {cx, 70}, {cx + 60, 95}, {cx + 66, 150}, {cx + 40, 110}, {cx - 10, 100}}, Rgb(look.hair));
    } else {
        c.Polygon({{cx - 64, 140}, {cx - 58, 90}, {cx - 10, 68}, {cx + 50, 80}, {cx + 66, 135}, {cx + 30, 100}, {cx - 30, 104}}, Rgb(look.hair));
        c.RoundRect(cx - 68, 74, 136, 20, 8, Rgb(look.accent)); // a cap
    }
    const Colour ink = Rgb(0x2A1E1A);
    const float eyeY = 150;
    if (face == Face::Smile || face == Face::Grin) {
        // The control point lies above both ends, and y grows downwards, so the eye becomes an
        // upward arc, as if closed in a smile.
        c.Curve(cx - 34, eyeY + 2, cx - 24, eyeY - 8, cx - 14, eyeY + 2, 4, ink);
        c.Curve(cx + 14, eyeY + 2, cx + 24, eyeY - 8, cx + 34, eyeY + 2, 4, ink);
    } else {
        c.Ellipse(cx - 24, eyeY, 6, 8, ink);
        c.Ellipse(cx + 24, eyeY, 6, 8, ink);
    }
    if (face == Face::Worried) {
        // The inner end of the brow is 4 pixels higher than the outer one, which gives the worried
        // slant; the next line mirrors it.
        c.Curve(cx - 36, eyeY - 18, cx - 26, eyeY - 26, cx - 14, eyeY - 22, 3, ink);
        c.Curve(cx + 14, eyeY - 22, cx + 26, eyeY - 26, cx + 36, eyeY - 18, 3, ink);
        c.Curve(cx - 16, 196, cx, 186, cx + 16, 196, 4, ink);
    } else if (face == Face::Smile) {
        c.Curve(cx - 20, 186, cx, 202, cx + 20, 186, 4, ink);
    } else if (face == Face::Grin) {
        c.Polygon({{cx - 24, 184}, {cx + 24, 184}, {cx + 14, 200}, {cx - 14, 200}}, ink);
        c.RoundRect(cx - 18, 185, 36, 6, 2, Rgb(0xFFFFFF));
    } else {
        c.Curve(cx - 14, 192, cx, 196, cx + 14, 192, 4, ink);
    }
    c.Ellipse(cx - 40, 176, 10, 6, Rgb(0xE88A8A, face == Face::Worried ? 0.2f : 0.5f));
    c.Ellipse(cx + 40, 176, 10, 6, Rgb(0xE88A8A, face == Face::Worried ? 0.2f : 0.5f));
    return c.Save(path);
}

// The inner radius is 14 - 3 = 11, so the border keeps an even width around the corners. The fill
// is laid over the edge colour, not in place of it: a fill of 0.82 over an edge of 0.9 gives alpha
// 0.82 + 0.9 * 0.18 = 0.982, with some edge colour showing through.
bool Panel(const std::filesystem::path& path, int w, int h, Colour fill, Colour edge)
{
    Canvas c(w, h);
    c.RoundRect(0, 0, float(w), float(h), 14, edge);
    c.RoundRect(3, 3, float(w - 6), float(h - 6), 11, fill);
    return c.Save(path);
}

// A gentle looping tune: a melody over a slow bass, plucked-string envelopes, 16-bit mono WAV.
bool Tune(const std::filesystem::path& path)
{
    const int rate = 22050;
    const double beat = 0.4;
    // One entry per beat, in semitones from 261.63 Hz; a negative entry is a rest.
    const int melody[] = {0, 4, 7, 12, 11, 7, 4, 2, 0, 4, 9, 7, 5, 4, 2, -1};
    // Here negative values are pitches below the base note, not rests. Each entry lasts two beats,
    // so eight of them fill the melody's 16.
    const int bass[] = {-12, -12, -8, -8, -7, -7, -5, -5};
    const int beats = int(sizeof(melody) / sizeof(melody[0]));
    // 22050 * 0.4 * 16 = 141120 samples, or 6.4 seconds.
    const int frames = int(rate * beat * beats);
    std::vector<double> mix(size_t(frames), 0.0);
    // Adds a note to whatever is already in the mix, so notes may overlap. Start and length are in
    // seconds, and 12 semitones double the frequency: 12 gives 523.26 Hz. A note running past the
    // end is cut there, not wrapped to the beginning.
    auto pluck = [&](double start, double length, double semitone, double gain) {
        const double hz = 261.63 * std::pow(2.0, semitone / 12.0);
        const int from = int(start * rate), to = std::min(frames, int((start + length) * rate));
        for (int i = from; i < to; ++i) {
            const double t = double(i - from) / rate;
            // Volume rises over 1/80 of a second, so the note starts without a click, then decays
            // to about 5% after one second.
            const double envelope = std::min(1.0, t * 80.0) * std::exp(-t * 3.0);
            const double tone = std::sin(2 * M_PI * hz * t) + 0.3 * std::sin(4 * M_PI * hz * t) + 0.1 * std::sin(6 * M_PI * hz * t);
            mix[size_t(i)] += gain * envelope * tone;
        }
    };
    for (int i = 0; i < beats; ++i)
        if (melody[i] >= 0) pluck(i * beat, beat * 2.5, melody[i], 0.22);
    for (int i = 0; i < 8; ++i) pluck(i * beat * 2, beat * 2, bass[i], 0.18);
    std::vector<uint8_t> wav;
    // WAV numbers are little-endian, so the low byte goes first: 22050 (0x5622) in four bytes is
    // 22 56 00 00.
    auto put = [&wav](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) wav.push_back(uint8_t(v >> (8 * i)));
    };
    wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
    // This size counts what follows the field: 4 bytes for WAVE, 24 for the format chunk, 8 for
    // the data header, and two per sample.
    put(uint32_t(36 + frames * 2), 4);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // In order: format chunk size, PCM, one channel, sample rate, bytes per second, bytes per
    // frame, bits per sample. The rates and sizes must agree with the 16-bit mono samples written
    // below.
    put(16, 4), put(1, 2), put(1, 2), put(uint32_t(rate), 4), put(uint32_t(rate * 2), 4), put(2, 2), put(16, 2);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    put(uint32_t(frames * 2), 4);
    // Full scale is 26000, leaving headroom below the 16-bit limit of 32767. Going through int16_t
    // keeps the two's complement bits of negative samples: -1 is stored as FF FF.
    for (double sample : mix) put(uint16_t(int16_t(std::lround(std::clamp(sample, -1.0, 1.0) * 26000.0))), 2);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
    return bool(file);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Usage: SampleAssets OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "Assets" / "Sample";
    // Has to come before the drawing, since opening an output file does not create its folder.
    // Missing parents are created too, and an existing folder is fine; a failure throws.
    std::filesystem::create_directories(folder);
    const Look mira{0xF1C9A5, 0x5B3A29, 0x2F5D7C, 0xE8D8B0, true};
    const Look tomas{0xD9A57E, 0x2B2220, 0x8A5A2B, 0x3C6E47, false};
    // The && chain runs in order and stops at the first failure, leaving earlier files in place.
    // The order also decides which random numbers the two scenes with sea receive.
    const bool ok = PierAtDusk(folder / "pier_dusk.png") && LighthouseAtNight(folder / "lighthouse_night.png") &&
                    CottageMorning(folder / "cottage_morning.png") &&
                    Figure(folder / "mira_calm.png", mira, Face::Calm) &&
                    Figure(folder / "mira_smile.png", mira, Face::Smile) &&
                    Figure(folder / "mira_worried.png", mira, Face::Worried) &&
                    Figure(folder / "tomas_neutral.png", tomas, Face::Calm) &&
                    Figure(folder / "tomas_grin.png", tomas, Face::Grin) &&
                    Panel(folder / "textbox.png", 760, 150, Rgb(0x10142A, 0.82f), Rgb(0xE8D8B0, 0.9f)) &&
                    Panel(folder / "namebox.png", 220, 44, Rgb(0x2F5D7C, 0.95f), Rgb(0xE8D8B0, 0.9f)) &&
                    Panel(folder / "button.png", 480, 56, Rgb(0x10142A, 0.85f), Rgb(0xE8D8B0, 0.9f)) &&
                    Panel(folder / "button_hover.png", 480, 56, Rgb(0x2F5D7C, 0.95f), Rgb(0xFFF3B0, 1.0f)) &&
                    Tune(folder / "harbour_theme.wav");
    if (!ok) {
        std::fprintf(stderr, "SampleAssets: could not write every file into %s\n", folder.string().c_str());
        // Exit code 1 means a file failed, while 2 means wrong arguments.
        return 1;
    }
    return 0;
}

// Draws the built-in pictures. The editor's: the 129 icon slots, the About logo and the start screen's picture as
// PNG data in a C++ source file, and the placeholder pictures "novideo.jpg" and "thumbnail.jpg" into the root
// folder's "Config/". With --splash, the three pictures of the splash pages every game package carries, as PNG
// data in a source file.
// Usage: EditorPictures SOURCE_OUTPUT ROOT_FOLDER
//        EditorPictures --splash SOURCE_OUTPUT
#include "platform/exe/IconGroup.h"
#include "platform/gfx/Image.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Rgb
{
    float r, g, b;
};

Rgb Hue(float degrees, float saturation, float value)
{
    const float h = std::fmod(degrees, 360.0f) / 60.0f;
    const float c = value * saturation, x = c * (1 - std::fabs(std::fmod(h, 2.0f) - 1)), m = value - c;
    Rgb rgb{0, 0, 0};
    if (h < 1) rgb = {c, x, 0};
    else if (h < 2) rgb = {x, c, 0};
    else if (h < 3) rgb = {0, c, x};
    else if (h < 4) rgb = {0, x, c};
    else if (h < 5) rgb = {x, 0, c};
    else rgb = {c, 0, x};
    return {rgb.r + m, rgb.g + m, rgb.b + m};
}

void Put(gfx::Image& img, int x, int y, Rgb c, float a)
{
    if (x < 0 || y < 0 || x >= img.w || y >= img.h) return;
    uint8_t* p = &img.rgba[(size_t(y) * img.w + x) * 4];
    p[0] = uint8_t(std::clamp(c.r, 0.0f, 1.0f) * 255);
    p[1] = uint8_t(std::clamp(c.g, 0.0f, 1.0f) * 255);
    p[2] = uint8_t(std::clamp(c.b, 0.0f, 1.0f) * 255);
    p[3] = uint8_t(std::clamp(a, 0.0f, 1.0f) * 255);
}

gfx::Image Blank(int w, int h)
{
    gfx::Image img;
    img.w = w;
    img.h = h;
    img.rgba.assign(size_t(w) * h * 4, 0);
    return img;
}

// A rounded tile in the slot's own colour with a dark rim and a small pattern of the slot number's bits, so
// that neighbouring slots look different.
gfx::Image Icon(int slot, int size)
{
    gfx::Image img = Blank(size, size);
    const Rgb fill = Hue(float(slot) * 47.0f, 0.55f, 0.9f);
    const Rgb rim = Hue(float(slot) * 47.0f, 0.7f, 0.45f);
    const float s = float(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = std::max(std::fabs(x + 0.5f - s / 2) - s / 2 + 3, 0.0f);
            const float dy = std::max(std::fabs(y + 0.5f - s / 2) - s / 2 + 3, 0.0f);
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d > 2.5f) continue;
            Put(img, x, y, d > 1.5f ? rim : fill, 1.0f);
        }
    const int cell = size / 8;
    for (int bit = 0; bit < 7; ++bit) {
        if (((slot >> bit) & 1) == 0) continue;
        const int cx = 2 * cell + (bit % 3) * cell * 3 / 2, cy = 2 * cell + (bit / 3) * cell * 3 / 2;
        for (int y = cy; y < cy + cell; ++y)
            for (int x = cx; x < cx + cell; ++x) Put(img, x, y, rim, 1.0f);
    }
    return img;
}

// The program's picture: a page with a folded corner over a ribbon.
gfx::Image Logo(int size)
{
    gfx::Image img = Blank(size, size);
    const float s = float(size);
    const Rgb paper{0.97f, 0.95f, 0.88f}, ink{0.25f, 0.2f, 0.45f}, ribbon{0.8f, 0.2f, 0.3f};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / s, v = (y + 0.5f) / s;
            if (u < 0.15f || u > 0.85f || v < 0.08f || v > 0.92f) continue;
            const bool fold = u > 0.65f && v < 0.28f && u - 0.65f > v - 0.08f;
            Rgb c = fold ? Rgb{0.85f, 0.82f, 0.75f} : paper;
            if (!fold && (u < 0.18f || u > 0.82f || v < 0.11f || v > 0.89f)) c = ink;
            if (!fold && v > 0.3f && v < 0.75f && int(v * s) % std::max(2, size / 8) == 0 && u > 0.25f && u < 0.75f) c = ink;
            if (std::fabs(u - 0.35f) < 0.06f && v > 0.6f) c = ribbon;
            Put(img, x, y, c, 1.0f);
        }
    return img;
}

gfx::Image Flat(int w, int h, Rgb background, Rgb mark)
{
    gfx::Image img = Blank(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A diagonal cross marks the picture as a stand-in.
            const float u = float(x) / float(w), v = float(y) / float(h);
            const bool on = std::fabs(u - v) < 0.02f || std::fabs(u + v - 1) < 0.02f;
            Put(img, x, y, on ? mark : background, 1.0f);
        }
    return img;
}

void WriteArray(std::ofstream& out, const std::string& name, const std::vector<uint8_t>& bytes)
{
    out << "const unsigned char " << name << "[] = {";
    for (size_t i = 0; i < bytes.size(); ++i) out << (i % 24 == 0 ? "\n    " : "") << int(bytes[i]) << ",";
    out << "\n};\n";
}

// Capital letters of a 5 x 7 pixel font, one row per byte (bit 4 is the left column).
struct Glyph
{
    char letter;
    uint8_t rows[7];
};
constexpr Glyph kGlyphs[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}}, {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}}, {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}}, {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}}, {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x1B, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
};

// A line of capitals with its top left corner at (left, top), each font pixel drawn as a square of `scale`
// pixels.
void DrawTextAt(gfx::Image& img, const std::string& text, int scale, Rgb colour, int left, int top)
{
    const int advance = 6 * scale;
    for (size_t i = 0; i < text.size(); ++i)
        for (const Glyph& glyph : kGlyphs) {
            if (glyph.letter != text[i]) continue;
            for (int row = 0; row < 7; ++row)
                for (int column = 0; column < 5; ++column) {
                    if (((glyph.rows[row] >> (4 - column)) & 1) == 0) continue;
                    for (int y = 0; y < scale; ++y)
                        for (int x = 0; x < scale; ++x)
                            Put(img, left + int(i) * advance + column * scale + x, top + row * scale + y, colour, 1.0f);
                }
        }
}

// A line of capitals centred in the picture.
void DrawText(gfx::Image& img, const std::string& text, int scale, Rgb colour)
{
    const int width = int(text.size()) * 6 * scale - scale, height = 7 * scale;
    DrawTextAt(img, text, scale, colour, (img.w - width) / 2, (img.h - height) / 2);
}

// The start screen's picture (640 x 400): a dark band with the program's picture and name, and on a light
// ground the headings of the two feed columns ("NEWS" from x 18, "HELP" from x 335) above a rule at y 133; the
// items are drawn over the ground from y 137.
gfx::Image StartScreenPicture()
{
    gfx::Image img = Blank(640, 400);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const float v = float(y) / 104.0f;
            const Rgb band{0.25f - 0.08f * v, 0.2f - 0.06f * v, 0.45f - 0.1f * v};
            Put(img, x, y, y < 104 ? band : Rgb{0.99f, 0.99f, 1.0f}, 1.0f);
        }
    const gfx::Image mark = Logo(64);
    for (int y = 0; y < mark.h; ++y)
        for (int x = 0; x < mark.w; ++x) {
            const uint8_t* p = &mark.rgba[(size_t(y) * mark.w + x) * 4];
            if (p[3] != 0) Put(img, x + 20, y + 20, {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f}, 1.0f);
        }
    DrawTextAt(img, "TESSIVO", 5, {0.95f, 0.93f, 0.86f}, 100, 34);
    const Rgb heading{0.35f, 0.3f, 0.5f};
    DrawTextAt(img, "NEWS", 2, heading, 18, 116);
    DrawTextAt(img, "HELP", 2, heading, 335, 116);
    for (int x = 18; x < 622; ++x)
        if (x < 330 || x >= 335) Put(img, x, 133, {0.85f, 0.85f, 0.9f}, 1.0f);
    return img;
}

// The splash logo (277 x 75): the program's picture beside its name on a transparent ground, and the two
// lines of text above and below it (92 x 13 and 164 x 21).
int WriteSplash(const std::string& source)
{
    gfx::Image logo = Blank(277, 75);
    const gfx::Image mark = Logo(64);
    for (int y = 0; y < mark.h; ++y)
        for (int x = 0; x < mark.w; ++x) {
            const uint8_t* p = &mark.rgba[(size_t(y) * mark.w + x) * 4];
            if (p[3] != 0) Put(logo, x + 4, y + 5, {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f}, 1.0f);
        }
    gfx::Image name = Blank(205, 75);
    DrawText(name, "TESSIVO", 5, {0.95f, 0.93f, 0.86f});
    for (int y = 0; y < name.h; ++y)
        for (int x = 0; x < name.w; ++x)
            if (name.rgba[(size_t(y) * name.w + x) * 4 + 3] != 0) Put(logo, x + 70, y, {0.95f, 0.93f, 0.86f}, 1.0f);
    gfx::Image created = Blank(92, 13);
    DrawText(created, "MADE WITH", 1, {0.75f, 0.75f, 0.75f});
    gfx::Image bottom = Blank(164, 21);
    DrawText(bottom, "POWERED BY TESSIVO", 1, {0.6f, 0.6f, 0.6f});

    const std::string temporary = source + ".tmp";
    std::ofstream out(temporary, std::ios::binary);
    out << "// Generated by data/generator/EditorPictures.cpp; do not edit.\n#include \"packaging/SplashPictures.h\"\n\n"
        << "namespace {\n";
    WriteArray(out, "kLogo", gfx::EncodePng(logo));
    WriteArray(out, "kCreated", gfx::EncodePng(created));
    WriteArray(out, "kBottom", gfx::EncodePng(bottom));
    out << "} // namespace\n\nconst SplashPicture kSplashLogo = {kLogo, sizeof kLogo};\n"
        << "const SplashPicture kSplashCreated = {kCreated, sizeof kCreated};\n"
        << "const SplashPicture kSplashBottom = {kBottom, sizeof kBottom};\n";
    out.close();
    if (!out) return 1;
    std::filesystem::rename(temporary, source);
    return 0;
}

bool WriteJpeg(const std::string& path, const gfx::Image& img)
{
    return stbi_write_jpg(path.c_str(), img.w, img.h, 4, img.rgba.data(), 90) != 0;
}

// The program's default icon (16, 32 and 48 pixels, PNG images): written as the root's "tessivo.ico" and as
// the runner's icon group 110, so that an exported game without an icon of the author's still has one.
int WriteRunnerIcon(const std::string& runner, const std::string& root)
{
    platform::exe::IconFile icon;
    for (int size : {16, 32, 48}) {
        platform::exe::IconImage image;
        image.width = image.height = uint8_t(size);
        image.planes = 1;
        image.bitCount = 32;
        image.bytes = gfx::EncodePng(Logo(size));
        icon.images.push_back(std::move(image));
    }
    if (!platform::exe::WriteIconGroup(runner, platform::exe::ResourceName::Id(110), platform::exe::kLanguageUserDefault,
                                       icon))
        return 1;
    const std::vector<uint8_t> bytes = platform::exe::WriteIconFile(icon);
    std::ofstream out(root + "/tessivo.ico", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    return out ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--splash") return WriteSplash(argv[2]);
    if (argc == 4 && std::string(argv[1]) == "--runner-icon") return WriteRunnerIcon(argv[2], argv[3]);
    if (argc != 3) {
        std::fprintf(stderr, "usage: EditorPictures SOURCE_OUTPUT ROOT_FOLDER | --splash SOURCE_OUTPUT | --runner-icon RUNNER ROOT_FOLDER\n");
        return 2;
    }
    const std::string source = argv[1], root = argv[2];
    const std::string temporary = source + ".tmp";
    std::ofstream out(temporary, std::ios::binary);
    out << "// Generated by data/generator/EditorPictures.cpp; do not edit.\n#include \"editor/app/EditorPictures.h\"\n\n"
        << "namespace {\n";
    constexpr int kSlots = 129;
    const int empty[] = {0, 64, 104, 107, 109, 111, 112};
    std::vector<bool> filled(kSlots, true);
    for (int slot : empty) filled[size_t(slot)] = false;
    for (int slot = 0; slot < kSlots; ++slot) {
        if (!filled[size_t(slot)]) continue;
        gfx::Image img;
        if (slot == 102) img = Blank(16, 16); // the scene view's hidden cursor: every pixel transparent
        else if (slot == 110) img = Logo(16);
        else img = Icon(slot, slot == 62 ? 32 : 16);
        WriteArray(out, "kIcon" + std::to_string(slot), gfx::EncodePng(img));
    }
    WriteArray(out, "kLogo", gfx::EncodePng(Logo(64)));
    WriteArray(out, "kStart", gfx::EncodePng(StartScreenPicture()));
    out << "} // namespace\n\nconst EditorPicture kIconPictures[129] = {\n";
    for (int slot = 0; slot < kSlots; ++slot) {
        if (filled[size_t(slot)])
            out << "    {kIcon" << slot << ", sizeof kIcon" << slot << "},\n";
        else
            out << "    {nullptr, 0},\n";
    }
    out << "};\nconst EditorPicture kAboutLogo = {kLogo, sizeof kLogo};\n"
        << "const EditorPicture kStartScreenPicture = {kStart, sizeof kStart};\n";
    out.close();
    if (!out) return 1;
    std::filesystem::rename(temporary, source);

    std::filesystem::create_directories(root + "/Config");
    if (!WriteJpeg(root + "/Config/novideo.jpg", Flat(256, 192, {0.1f, 0.1f, 0.12f}, {0.45f, 0.45f, 0.5f}))) return 1;
    if (!WriteJpeg(root + "/Config/thumbnail.jpg", Flat(64, 48, {0.5f, 0.5f, 0.55f}, {0.8f, 0.8f, 0.85f}))) return 1;
    return 0;
}

// Draws the built-in pictures. The editor's: the 129 icon slots, the About logo and the start screen's picture as
// PNG data in a C++ source file, and the placeholder pictures "novideo.jpg" and "thumbnail.jpg" into the root
// folder's "Config/", and a contact sheet of the icon slots (a PNG to look the set over). With --splash, the
// three pictures of the splash pages every game package carries, as PNG data in a source file.
// Usage: EditorPictures SOURCE_OUTPUT ROOT_FOLDER SYMBOL_FONT LETTER_FONT LABEL_FONT CONTACT_SHEET
//        EditorPictures --splash SOURCE_OUTPUT
#include "platform/exe/IconGroup.h"
#include "platform/gfx/Image.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Rgb
{
    float r, g, b;
};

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

// The slot pictures are pictograms of an open-licensed icon font (and a few letters of a sans font), drawn
// with FreeType in the colour of the slot's family, some with a small second pictogram in the lower right
// corner (add, stop, enter, ...) that tells apart slots sharing a subject.
enum class Family
{
    Story,     // story flow: pages, chapters, dialogue, branches, waits
    Audio,     // sound and music
    Objects,   // scene objects, layers, pictures
    Actors,    // the cast
    Camera,    // camera, movement and effects
    Variables, // game variables and switches
    Command,   // plain editing commands
    Add,       // "add" badges and tools
    Remove,    // remove, stop
    Play,      // test play
    Folder,    // folders of the asset trees
    File,      // documents: new, open, save, scripts
};

Rgb Colour(Family family)
{
    switch (family) {
    case Family::Story: return {0.18f, 0.42f, 0.72f};
    case Family::Audio: return {0.86f, 0.48f, 0.12f};
    case Family::Objects: return {0.10f, 0.58f, 0.53f};
    case Family::Actors: return {0.52f, 0.27f, 0.70f};
    case Family::Camera: return {0.58f, 0.36f, 0.16f};
    case Family::Variables: return {0.32f, 0.58f, 0.14f};
    case Family::Command: return {0.30f, 0.30f, 0.32f};
    case Family::Add: return {0.16f, 0.62f, 0.24f};
    case Family::Remove: return {0.80f, 0.18f, 0.16f};
    case Family::Play: return {0.14f, 0.62f, 0.26f};
    case Family::Folder: return {0.85f, 0.62f, 0.08f};
    case Family::File: return {0.26f, 0.38f, 0.50f};
    }
    return {0, 0, 0};
}

// The pictograms in use, by their name in the icon font.
struct Pictogram
{
    const char* name;
    uint32_t code;
};
constexpr Pictogram kPictograms[] = {
    {"square-o", 0xf096},
    {"hand-pointer-o", 0xf25a},
    {"music", 0xf001},
    {"file-o", 0xf016},
    {"folder-open-o", 0xf115},
    {"floppy-o", 0xf0c7},
    {"play-circle", 0xf144},
    {"play", 0xf04b},
    {"stop", 0xf04d},
    {"desktop", 0xf108},
    {"th", 0xf00a},
    {"search-plus", 0xf00e},
    {"comment", 0xf075},
    {"hourglass-half", 0xf252},
    {"hourglass-o", 0xf250},
    {"mouse-pointer", 0xf245},
    {"volume-up", 0xf028},
    {"volume-mute", 0xf32f},
    {"user", 0xf007},
    {"male", 0xf183},
    {"female", 0xf182},
    {"user-o", 0xf2c0},
    {"sign-in", 0xf090},
    {"sign-out", 0xf08b},
    {"pencil", 0xf040},
    {"camera", 0xf030},
    {"film", 0xf008},
    {"code-fork", 0xf126},
    {"tag", 0xf02b},
    {"share", 0xf064},
    {"list-ul", 0xf0ca},
    {"file-text-o", 0xf0f6},
    {"file-text", 0xf15c},
    {"book", 0xf02d},
    {"clone", 0xf24d},
    {"globe", 0xf0ac},
    {"picture-o", 0xf03e},
    {"font", 0xf031},
    {"cube", 0xf1b2},
    {"cubes", 0xf1b3},
    {"object-group", 0xf247},
    {"th-large", 0xf009},
    {"paint-brush", 0xf1fc},
    {"puzzle-piece", 0xf12e},
    {"link", 0xf0c1},
    {"eye", 0xf06e},
    {"eye-slash", 0xf070},
    {"lock", 0xf023},
    {"unlock", 0xf09c},
    {"crosshairs", 0xf05b},
    {"plus-square-o", 0xf196},
    {"minus-square-o", 0xf147},
    {"exchange", 0xf0ec},
    {"adjust", 0xf042},
    {"arrows", 0xf047},
    {"arrows-h", 0xf07e},
    {"arrows-v", 0xf07d},
    {"bolt", 0xf0e7},
    {"crop", 0xf125},
    {"expand", 0xf065},
    {"rotate-right", 0xf01e},
    {"arrows-alt", 0xf0b2},
    {"keyboard-o", 0xf11c},
    {"caret-up", 0xf0d8},
    {"caret-down", 0xf0d7},
    {"check", 0xf00c},
    {"map-marker", 0xf041},
    {"star", 0xf005},
    {"spinner", 0xf110},
    {"bullseye", 0xf140},
    {"ban", 0xf05e},
    {"window-maximize", 0xf2d0},
    {"caret-square-o-down", 0xf150},
    {"caret-square-o-up", 0xf151},
    {"list-alt", 0xf022},
    {"toggle-on", 0xf205},
    {"tint", 0xf043},
    {"hashtag", 0xf292},
    {"sliders", 0xf1de},
    {"th-list", 0xf00b},
    {"code", 0xf121},
    {"question-circle", 0xf059},
    {"cog", 0xf013},
    {"copy", 0xf0c5},
    {"info-circle", 0xf05a},
    {"exclamation-triangle", 0xf071},
    {"archive", 0xf187},
    {"folder", 0xf07b},
    {"plus", 0xf067},
    {"trash-o", 0xf014},
    {"arrow-up", 0xf062},
    {"arrow-down", 0xf063},
    {"angle-double-up", 0xf102},
    {"angle-double-down", 0xf103},
    {"chevron-circle-left", 0xf137},
    {"chevron-circle-right", 0xf138},
    {"file-code-o", 0xf1c9},
    {"cogs", 0xf085},
    {"tasks", 0xf0ae},
    {"fast-forward", 0xf050},
    {"pencil-square-o", 0xf044},
};

uint32_t PictogramCode(const char* name)
{
    for (const Pictogram& p : kPictograms)
        if (std::strcmp(p.name, name) == 0) return p.code;
    std::fprintf(stderr, "EditorPictures: no pictogram named %s\n", name);
    std::exit(1);
}

enum class Style
{
    Plain,   // the pictogram in the family colour
    Tile,    // a white pictogram on a rounded tile of the family colour
    Outline, // a white pictogram with a black outline
};

// One slot's picture: a pictogram (or, with letters, a short text in bold sans) and an optional badge.
struct SlotPicture
{
    int slot;
    const char* pictogram;
    const char* letters;
    Family family;
    const char* badge;
    Family badgeFamily;
    const char* caption; // what the slot stands for: its names and its callers' uses
    Style style = Style::Plain;
};

constexpr Family kNone = Family::Command;

// Every filled slot but 5 (the actor: set from slot 83), 62 (the program's picture at 32 x 32), 102 (the
// hidden cursor) and 110 (the program's picture).
const SlotPicture kSlotPictures[] = {
    {1, "globe", nullptr, Family::Objects, "plus", Family::Add, "add global layer"},
    {2, "clone", nullptr, Family::Objects, "plus", Family::Add, "add layer"},
    {3, "square-o", nullptr, Family::Objects, nullptr, kNone, "Border"},
    {4, "hand-pointer-o", nullptr, Family::Objects, nullptr, kNone, "Button"},
    {6, "arrow-down", nullptr, Family::Command, nullptr, kNone, "move down"},
    {7, "angle-double-down", nullptr, Family::Command, nullptr, kNone, "move to bottom"},
    {8, "folder", nullptr, Family::Folder, nullptr, kNone, "folder"},
    {9, nullptr, "T", Family::Objects, nullptr, kNone, "settext, Text; bitmap font"},
    {10, "folder", nullptr, Family::Folder, "font", Family::Objects, "fonts folder"},
    {11, "globe", nullptr, Family::Objects, nullptr, kNone, "Global; globalize layer"},
    {12, "clone", nullptr, Family::Objects, nullptr, kNone, "Layer; localize layer"},
    {13, "plus", nullptr, Family::Add, nullptr, kNone, "add, insert action"},
    {14, "cube", nullptr, Family::Objects, nullptr, kNone, "Object; assets used"},
    {15, "trash-o", nullptr, Family::Remove, nullptr, kNone, "remove, delete"},
    {16, "folder", nullptr, Family::Folder, "code", Family::File, "scripts folder"},
    {17, "picture-o", nullptr, Family::Objects, nullptr, kNone, "Image, Texture; import images"},
    {18, "arrow-up", nullptr, Family::Command, nullptr, kNone, "move up"},
    {19, "angle-double-up", nullptr, Family::Command, nullptr, kNone, "move to top"},
    {20, "hourglass-o", nullptr, Family::Story, "mouse-pointer", Family::Command, "waits for the reader"},
    {21, "hourglass-half", nullptr, Family::Story, nullptr, kNone, "wait; waits for itself"},
    {22, "volume-up", nullptr, Family::Audio, nullptr, kNone, "playbgm, playsnd, playvocal, Audio"},
    {23, "folder", nullptr, Family::Folder, "music", Family::Audio, "audio folder"},
    {24, "th-large", nullptr, Family::Objects, nullptr, kNone, "change_state, Set, CanvasSet; all assets"},
    {25, "object-group", nullptr, Family::Objects, nullptr, kNone, "Group"},
    {26, "paint-brush", nullptr, Family::Objects, nullptr, kNone, "Canvas, SmartCanvas"},
    {27, "comment", nullptr, Family::Story, nullptr, kNone, "say; dialogue"},
    {28, "list-ul", nullptr, Family::Story, nullptr, kNone, "menu, Menu"},
    {29, "book", nullptr, Family::Story, nullptr, kNone, "Chapter; the novel tab"},
    {30, "file-text-o", nullptr, Family::Story, nullptr, kNone, "Page"},
    {31, "play-circle", nullptr, Family::Play, nullptr, kNone, "play from beginning"},
    {32, "play", nullptr, Family::Play, "file-text-o", Family::Story, "play from current page"},
    {33, "file-text-o", nullptr, Family::Story, "plus", Family::Add, "add page"},
    {34, "book", nullptr, Family::Story, "plus", Family::Add, "add chapter"},
    {35, "stop", nullptr, Family::Remove, nullptr, kNone, "stop; exit"},
    {36, "cubes", nullptr, Family::Objects, nullptr, kNone, "scene; add to scene; game state thumbnail"},
    {37, "file-o", nullptr, Family::File, nullptr, kNone, "new project"},
    {38, "folder-open-o", nullptr, Family::Folder, nullptr, kNone, "open"},
    {39, "floppy-o", nullptr, Family::File, nullptr, kNone, "save"},
    {40, "th", nullptr, Family::Command, nullptr, kNone, "toggle grid"},
    {41, "search-plus", nullptr, Family::Command, nullptr, kNone, "zoom"},
    {42, "tasks", nullptr, Family::Story, nullptr, kNone, "thread, Thread"},
    {43, "chevron-circle-right", nullptr, Family::Command, nullptr, kNone, "side panel hidden: show it"},
    {44, "chevron-circle-left", nullptr, Family::Command, nullptr, kNone, "side panel shown: hide it"},
    {45, "file-code-o", nullptr, Family::File, nullptr, kNone, "script"},
    {46, "info-circle", nullptr, Family::Command, nullptr, kNone, "information"},
    {47, "cogs", nullptr, Family::File, nullptr, kNone, "build scripts"},
    {48, "eye", nullptr, Family::Command, nullptr, kNone, "showhide; visible"},
    {49, "eye-slash", nullptr, Family::Command, nullptr, kNone, "hidden"},
    {50, "plus-square-o", nullptr, Family::Command, nullptr, kNone, "closed: unfold"},
    {51, "minus-square-o", nullptr, Family::Command, nullptr, kNone, "open: fold"},
    {52, "exchange", nullptr, Family::Camera, nullptr, kNone, "page transition"},
    {53, "lock", nullptr, Family::Command, nullptr, kNone, "locked"},
    {54, "unlock", nullptr, Family::Command, nullptr, kNone, "unlocked"},
    {55, "crosshairs", nullptr, Family::Remove, nullptr, kNone, "target layer"},
    {56, "picture-o", nullptr, Family::Objects, "eye-slash", Family::Command, "hidden texture"},
    {57, "desktop", nullptr, Family::Play, "play", Family::Play, "play as stand-alone"},
    {58, "font", nullptr, Family::Objects, nullptr, kNone, "SystemText; text object; author mode"},
    {59, "arrows", nullptr, Family::Camera, nullptr, kNone, "move"},
    {60, "adjust", nullptr, Family::Camera, nullptr, kNone, "fade"},
    {61, "file-text", nullptr, Family::File, nullptr, kNone, "novel: properties, project files"},
    {63, "pencil-square-o", nullptr, Family::File, nullptr, kNone, "markup design tool"},
    {65, "code-fork", nullptr, Family::Story, nullptr, kNone, "if"},
    {66, nullptr, "&", Family::Variables, nullptr, kNone, "add statement (and)"},
    {67, nullptr, "OR", Family::Variables, nullptr, kNone, "add statement (or)"},
    {68, "check", nullptr, Family::Command, nullptr, kNone, "valid (tick)"},
    {69, "map-marker", nullptr, Family::Camera, nullptr, kNone, "showat"},
    {70, "volume-mute", nullptr, Family::Audio, nullptr, kNone, "stopbgm, stopvocal, stopsnd"},
    {71, "bolt", nullptr, Family::Camera, nullptr, kNone, "shake-scene, shake"},
    {72, "tag", nullptr, Family::Story, nullptr, kNone, "label"},
    {73, "share", nullptr, Family::Story, nullptr, kNone, "goto"},
    {74, "share", nullptr, Family::Story, "tag", Family::Story, "goto-label"},
    {75, "archive", nullptr, Family::Objects, nullptr, kNone, "asset"},
    {76, "keyboard-o", nullptr, Family::Story, nullptr, kNone, "input"},
    {77, "caret-up", nullptr, Family::Command, nullptr, kNone, "balloon pointer", Style::Outline},
    {78, "puzzle-piece", nullptr, Family::Objects, nullptr, kNone, "prefab"},
    {79, "exclamation-triangle", nullptr, Family::Audio, nullptr, kNone, "warning"},
    {80, "film", nullptr, Family::Objects, nullptr, kNone, "playvideo, Video"},
    {81, "film", nullptr, Family::Objects, "ban", Family::Remove, "stopvideo"},
    {82, "star", nullptr, Family::Objects, nullptr, kNone, "shape"},
    {83, "user", nullptr, Family::Actors, nullptr, kNone, "actor; cast member"},
    {84, "female", nullptr, Family::Actors, nullptr, kNone, "cast member, female"},
    {85, "male", nullptr, Family::Actors, nullptr, kNone, "cast member, male"},
    {86, "spinner", nullptr, Family::Objects, nullptr, kNone, "change_anim; animation"},
    {87, "bullseye", nullptr, Family::Objects, nullptr, kNone, "Hotspot"},
    {88, "crop", nullptr, Family::Camera, nullptr, kNone, "transform"},
    {89, "expand", nullptr, Family::Camera, nullptr, kNone, "resize"},
    {90, "rotate-right", nullptr, Family::Camera, nullptr, kNone, "rotate"},
    {91, "arrows-alt", nullptr, Family::Camera, nullptr, kNone, "scale"},
    {92, "user", nullptr, Family::Actors, "sign-in", Family::Add, "actor-enter"},
    {93, "user", nullptr, Family::Actors, "sign-out", Family::Remove, "actor-leave"},
    {94, "user", nullptr, Family::Actors, "pencil", Family::Command, "actor-rename"},
    {95, "user-o", nullptr, Family::Actors, nullptr, kNone, "cast member without appearance"},
    {96, "floppy-o", nullptr, Family::File, "pencil", Family::Command, "save as"},
    {97, "file-code-o", nullptr, Family::File, "plus", Family::Add, "new script"},
    {98, "arrows-h", nullptr, Family::Camera, nullptr, kNone, "mirror"},
    {99, "arrows-v", nullptr, Family::Camera, nullptr, kNone, "flip"},
    {100, "film", nullptr, Family::Objects, "fast-forward", Family::Command, "seekvideo"},
    {101, "camera", nullptr, Family::Camera, nullptr, kNone, "camera, reset-camera"},
    {103, "window-maximize", nullptr, Family::Story, nullptr, kNone, "Screen"},
    {105, "caret-square-o-down", nullptr, Family::Command, nullptr, kNone, "folded group: unfold"},
    {106, "caret-square-o-up", nullptr, Family::Command, nullptr, kNone, "group member: fold"},
    {108, "list-alt", nullptr, Family::Story, nullptr, kNone, "actions"},
    {113, "toggle-on", nullptr, Family::Variables, nullptr, kNone, "setswitch"},
    {114, "tint", nullptr, Family::Variables, nullptr, kNone, "setcolor"},
    {115, "hashtag", nullptr, Family::Variables, nullptr, kNone, "setvar, Variable"},
    {116, "caret-up", nullptr, Family::Command, nullptr, kNone, "expanded"},
    {117, "caret-down", nullptr, Family::Command, nullptr, kNone, "collapsed"},
    {118, "sliders", nullptr, Family::Objects, nullptr, kNone, "Slider"},
    {119, "th-list", nullptr, Family::Objects, nullptr, kNone, "ScrollCanvas"},
    {120, "code", nullptr, Family::File, nullptr, kNone, "markup source"},
    {121, "question-circle", nullptr, Family::Command, nullptr, kNone, "help"},
    {122, "cog", nullptr, Family::Command, nullptr, kNone, "settings"},
    {123, "puzzle-piece", nullptr, Family::Objects, "link", Family::Command, "prefab holding prefabs"},
    {124, "copy", nullptr, Family::Command, nullptr, kNone, "copy"},
    {125, "folder", nullptr, Family::Folder, "picture-o", Family::Objects, "backgrounds folder"},
    {126, "folder", nullptr, Family::Folder, "user", Family::Actors, "actors folder"},
    {127, "folder", nullptr, Family::Folder, "cube", Family::Objects, "objects folder"},
    {128, "picture-o", nullptr, Family::Objects, nullptr, kNone, "background, Background", Style::Tile},
};

// The 8-bit coverage of a run of characters, cropped to its ink.
struct Coverage
{
    int w = 0, h = 0;
    std::vector<uint8_t> alpha;
    uint8_t At(int x, int y) const { return x < 0 || y < 0 || x >= w || y >= h ? 0 : alpha[size_t(y) * w + x]; }
};

Coverage RenderRun(FT_Face face, const std::u32string& text, int pixels)
{
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels));
    const int canvasW = pixels * int(text.size() + 2), canvasH = pixels * 3, baseline = pixels * 2;
    std::vector<uint8_t> canvas(size_t(canvasW) * canvasH, 0);
    int pen = pixels / 2;
    for (char32_t c : text) {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) continue;
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        for (unsigned row = 0; row < bitmap.rows; ++row)
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const int x = pen + face->glyph->bitmap_left + int(column), y = baseline - face->glyph->bitmap_top + int(row);
                if (x < 0 || y < 0 || x >= canvasW || y >= canvasH) continue;
                uint8_t& out = canvas[size_t(y) * canvasW + x];
                out = std::max(out, bitmap.buffer[row * unsigned(bitmap.pitch) + column]);
            }
        pen += int(face->glyph->advance.x >> 6);
    }
    int left = canvasW, top = canvasH, right = -1, bottom = -1;
    for (int y = 0; y < canvasH; ++y)
        for (int x = 0; x < canvasW; ++x)
            if (canvas[size_t(y) * canvasW + x] > 24) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    Coverage out;
    if (right < 0) return out;
    out.w = right - left + 1;
    out.h = bottom - top + 1;
    out.alpha.resize(size_t(out.w) * out.h);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) out.alpha[size_t(y) * out.w + x] = canvas[size_t(y + top) * canvasW + x + left];
    return out;
}

// The largest rendering of the run whose ink fits a box x box square.
Coverage Fit(FT_Face face, const std::u32string& text, int box)
{
    for (int pixels = box + 2; pixels > 3; --pixels) {
        Coverage c = RenderRun(face, text, pixels);
        if (c.w <= box && c.h <= box && c.w > 0) return c;
    }
    return {};
}

// Blends colour over the picture through the coverage placed at (left, top).
void Paint(gfx::Image& img, const Coverage& c, int left, int top, Rgb colour)
{
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const int px = left + x, py = top + y;
            if (px < 0 || py < 0 || px >= img.w || py >= img.h) continue;
            const float a = c.At(x, y) / 255.0f;
            if (a <= 0) continue;
            uint8_t* p = &img.rgba[(size_t(py) * img.w + px) * 4];
            const float below = p[3] / 255.0f, outA = a + below * (1 - a);
            const float src[3] = {colour.r, colour.g, colour.b};
            for (int k = 0; k < 3; ++k)
                p[k] = uint8_t(std::clamp((src[k] * a + p[k] / 255.0f * below * (1 - a)) / outA, 0.0f, 1.0f) * 255 + 0.5f);
            p[3] = uint8_t(outA * 255 + 0.5f);
        }
}

// The coverage grown by one pixel in every direction (outlines and the gap around a badge).
Coverage Grow(const Coverage& c)
{
    Coverage out;
    out.w = c.w + 2;
    out.h = c.h + 2;
    out.alpha.assign(size_t(out.w) * out.h, 0);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            uint8_t m = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) m = std::max(m, c.At(x - 1 + dx, y - 1 + dy));
            out.alpha[size_t(y) * out.w + x] = m;
        }
    return out;
}

struct IconFonts
{
    FT_Library library = nullptr;
    FT_Face symbols = nullptr; // the pictograms
    FT_Face letters = nullptr; // bold sans for the letter pictures
    FT_Face labels = nullptr;  // regular sans for the contact sheet

    bool Open(const std::string& symbolFont, const std::string& boldFont, const std::string& labelFont)
    {
        if (FT_Init_FreeType(&library) != 0) return false;
        for (auto [path, face] : {std::pair{&symbolFont, &symbols}, {&boldFont, &letters}, {&labelFont, &labels}})
            if (FT_New_Face(library, path->c_str(), 0, face) != 0) {
                std::fprintf(stderr, "EditorPictures: cannot open the font %s\n", path->c_str());
                return false;
            }
        return true;
    }
    ~IconFonts()
    {
        for (FT_Face face : {symbols, letters, labels})
            if (face != nullptr) FT_Done_Face(face);
        if (library != nullptr) FT_Done_FreeType(library);
    }
};

std::u32string Widen(const char* text)
{
    std::u32string out;
    for (const char* p = text; *p != '\0'; ++p) out += char32_t(static_cast<unsigned char>(*p));
    return out;
}

gfx::Image Icon(const IconFonts& fonts, const SlotPicture& picture, int size)
{
    gfx::Image img = Blank(size, size);
    const Rgb colour = Colour(picture.family);
    const int box = picture.style == Style::Tile ? size - 5 : picture.style == Style::Outline ? size - 4 : size - 1;
    const Coverage mark = picture.letters != nullptr ? Fit(fonts.letters, Widen(picture.letters), box)
                                                     : Fit(fonts.symbols, std::u32string(1, PictogramCode(picture.pictogram)), box);
    const int left = (size - mark.w) / 2, top = (size - mark.h) / 2;
    if (picture.style == Style::Tile) {
        const float s = float(size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const float dx = std::max(std::fabs(x + 0.5f - s / 2) - s / 2 + 3.5f, 0.0f);
                const float dy = std::max(std::fabs(y + 0.5f - s / 2) - s / 2 + 3.5f, 0.0f);
                const float d = std::sqrt(dx * dx + dy * dy);
                if (d < 3.0f) Put(img, x, y, colour, std::clamp(3.0f - d, 0.0f, 1.0f));
            }
        Paint(img, mark, left, top, {1, 1, 1});
    } else if (picture.style == Style::Outline) {
        Paint(img, Grow(mark), left - 1, top - 1, {0, 0, 0});
        Paint(img, mark, left, top, {1, 1, 1});
    } else {
        Paint(img, mark, left, top, colour);
    }
    if (picture.badge != nullptr) {
        const int badgeBox = size * 9 / 16;
        const Coverage badge = Fit(fonts.symbols, std::u32string(1, PictogramCode(picture.badge)), badgeBox);
        const int bx = size - badge.w, by = size - badge.h;
        // A transparent gap around the badge keeps it apart from the picture below.
        const Coverage gap = Grow(badge);
        for (int y = 0; y < gap.h; ++y)
            for (int x = 0; x < gap.w; ++x) {
                const int px = bx - 1 + x, py = by - 1 + y;
                if (px < 0 || py < 0 || px >= size || py >= size) continue;
                uint8_t& a = img.rgba[(size_t(py) * size + px) * 4 + 3];
                a = uint8_t(a * (255 - gap.At(x, y)) / 255);
            }
        Paint(img, badge, bx, by, Colour(picture.badgeFamily));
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

// The picture of one filled slot.
gfx::Image SlotImage(const IconFonts& fonts, int slot)
{
    if (slot == 102) return Blank(16, 16); // the scene view's hidden cursor: every pixel transparent
    if (slot == 110) return Logo(16);
    if (slot == 62) return Logo(32);
    const int source = slot == 5 ? 83 : slot; // the actor slot shows the cast member's picture
    for (const SlotPicture& picture : kSlotPictures)
        if (picture.slot == source) return Icon(fonts, picture, 16);
    std::fprintf(stderr, "EditorPictures: slot %d has no picture\n", slot);
    std::exit(1);
}

std::string Caption(int slot)
{
    switch (slot) {
    case 5: return "Actor (the picture of 83)";
    case 62: return "program picture, 32 x 32";
    case 102: return "hidden cursor (transparent)";
    case 110: return "program picture; add screen";
    default: break;
    }
    for (const SlotPicture& picture : kSlotPictures)
        if (picture.slot == slot) return picture.caption;
    return "(empty)";
}

// Every slot's picture beside its number and what it stands for, the pictures at their size and doubled, on
// a light and on a dark ground: a sheet to look the set over.
gfx::Image ContactSheet(const IconFonts& fonts, const std::vector<bool>& filled)
{
    constexpr int kColumns = 3, kCellW = 440, kCellH = 40;
    const int slots = int(filled.size()), rows = (slots + kColumns - 1) / kColumns;
    gfx::Image sheet = Blank(kColumns * kCellW, rows * kCellH);
    for (size_t i = 0; i < sheet.rgba.size(); ++i) sheet.rgba[i] = 255;
    const Rgb dark{0.2f, 0.2f, 0.22f}, ink{0.1f, 0.1f, 0.1f};
    for (int slot = 0; slot < slots; ++slot) {
        const int cx = (slot / rows) * kCellW, cy = (slot % rows) * kCellH;
        for (int y = cy + 2; y < cy + 38; ++y)
            for (int x = cx + 128; x < cx + 168; ++x) Put(sheet, x, y, dark, 1.0f);
        const Coverage number = RenderRun(fonts.labels, Widen(std::to_string(slot).c_str()), 13);
        Paint(sheet, number, cx + 30 - number.w, cy + 20 - number.h / 2, ink);
        if (filled[size_t(slot)]) {
            const gfx::Image icon = SlotImage(fonts, slot);
            const int scale = icon.w == 32 ? 1 : 2;
            for (int y = 0; y < icon.h; ++y)
                for (int x = 0; x < icon.w; ++x) {
                    const uint8_t* p = &icon.rgba[(size_t(y) * icon.w + x) * 4];
                    Coverage dot;
                    dot.w = dot.h = 1;
                    dot.alpha = {p[3]};
                    const Rgb c{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
                    for (int sy = 0; sy < scale; ++sy)
                        for (int sx = 0; sx < scale; ++sx) Paint(sheet, dot, cx + 40 + x * scale + sx, cy + 4 + y * scale + sy, c);
                    const int offset = icon.w == 32 ? 0 : 8;
                    Paint(sheet, dot, cx + 80 + offset + x, cy + 4 + offset + y, c);
                    Paint(sheet, dot, cx + 132 + offset + x, cy + 4 + offset + y, c);
                }
        }
        const Coverage caption = RenderRun(fonts.labels, Widen(Caption(slot).c_str()), 12);
        Paint(sheet, caption, cx + 176, cy + 20 - caption.h / 2, filled[size_t(slot)] ? ink : Rgb{0.6f, 0.6f, 0.6f});
    }
    return sheet;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--splash") return WriteSplash(argv[2]);
    if (argc == 4 && std::string(argv[1]) == "--runner-icon") return WriteRunnerIcon(argv[2], argv[3]);
    if (argc != 7) {
        std::fprintf(stderr, "usage: EditorPictures SOURCE_OUTPUT ROOT_FOLDER SYMBOL_FONT LETTER_FONT LABEL_FONT CONTACT_SHEET"
                             " | --splash SOURCE_OUTPUT | --runner-icon RUNNER ROOT_FOLDER\n");
        return 2;
    }
    const std::string source = argv[1], root = argv[2];
    IconFonts fonts;
    if (!fonts.Open(argv[3], argv[4], argv[5])) return 1;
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
        WriteArray(out, "kIcon" + std::to_string(slot), gfx::EncodePng(SlotImage(fonts, slot)));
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
    const std::vector<uint8_t> sheet = gfx::EncodePng(ContactSheet(fonts, filled));
    std::ofstream sheetFile(argv[6], std::ios::binary | std::ios::trunc);
    sheetFile.write(reinterpret_cast<const char*>(sheet.data()), std::streamsize(sheet.size()));
    return sheetFile ? 0 : 1;
}

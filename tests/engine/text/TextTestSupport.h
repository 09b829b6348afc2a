#pragma once
// Shared set-up of the text tests: the engine device on an off-screen canvas, a fresh asset manager with a
// bitmap font generated on the spot, and frame helpers that draw a scene object and read the canvas back.
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcResourceKinds.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcObject.h"
#include "engine/text/TextKinds.h"
#include "platform/gfx/Image.h"
#include "support/HeadlessDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace texttest {

constexpr gfx::Size kCanvas{200, 120};
constexpr uint32_t kBlack = 0xFF000000u;

// The generated bitmap font "Blocky": page 0 is an opaque white 16x16 texture and every printable ASCII
// character uses its top-left 8x12 rectangle, so each glyph draws as a solid block of its colour. Line height
// 16, glyphs 2 pixels below the line top, advance 10 (space: 6, no image). "é" lives on page 1 ("BlockyAccents"),
// "ß" on page 2, whose texture asset does not exist. The pair "AV" kerns by -3.
inline std::string BlockyFontMarkup()
{
    std::string chars;
    for (int c = 33; c < 127; ++c)
        chars += "<char id=\"" + std::to_string(c) +
                 "\" x=\"0\" y=\"0\" width=\"8\" height=\"12\" xoffset=\"0\" yoffset=\"2\" xadvance=\"10\" page=\"0\"/>";
    chars += "<char id=\"32\" x=\"0\" y=\"0\" width=\"0\" height=\"0\" xoffset=\"0\" yoffset=\"0\" xadvance=\"6\" page=\"0\"/>";
    chars += "<char id=\"233\" x=\"0\" y=\"0\" width=\"8\" height=\"12\" xoffset=\"0\" yoffset=\"2\" xadvance=\"10\" page=\"1\"/>";
    chars += "<char id=\"223\" x=\"0\" y=\"0\" width=\"8\" height=\"12\" xoffset=\"0\" yoffset=\"2\" xadvance=\"10\" page=\"2\"/>";
    return "<Font name=\"Blocky\"><common lineHeight=\"16\" base=\"12\" scaleW=\"16\" scaleH=\"16\"/>"
           "<pages><page id=\"0\" texture=\"BlockyPage\"/><page id=\"1\" texture=\"BlockyAccents\"/>"
           "<page id=\"2\" texture=\"NoSuchTexture\"/></pages><chars>" +
           chars +
           "</chars><kernings><kerning first=\"65\" second=\"86\" amount=\"-3\"/>"
           "<kerning first=\"91\" second=\"86\" amount=\"-5\"/></kernings></Font>";
}

inline void WriteWhitePng(const std::filesystem::path& path, int w, int h)
{
    gfx::Image image{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4, 0xFF)};
    const std::vector<uint8_t> png = gfx::EncodePng(image);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

struct TextTest : ::testing::Test
{
    testsupport::EngineDeviceScope scope{kCanvas};
    hcAssetManager* assets = nullptr;
    std::filesystem::path root;
    gfx::Image image;

    void SetUp() override
    {
        RegisterBuiltInResourceKinds();
        RegisterTextKinds();
        hcAssetManager::Destroy();
        assets = hcAssetManager::Get();
        root = std::filesystem::path(::testing::TempDir()) /
               ("text_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(root / "Fonts");
        WriteWhitePng(root / "Fonts" / "blocky.png", 16, 16);
        WriteWhitePng(root / "Fonts" / "accents.png", 16, 16);
        assets->SetRootFolder(root.string());
        hcXML library;
        ASSERT_TRUE(library.ParseBody("Resources", "<Texture name=\"BlockyPage\" source=\"Fonts\\blocky.png\"/>"
                                                   "<Texture name=\"BlockyAccents\" source=\"Fonts\\accents.png\"/>" +
                                                       BlockyFontMarkup()));
        assets->AddDefinitions(&library, "text.tml", true, 0, 0);
    }
    void TearDown() override { hcAssetManager::Destroy(); }

    void Frame(hcObject& object)
    {
        gfx::Device& d = *scope.Device();
        testsupport::SetCanvasTransforms(d, kCanvas);
        d.Clear(true, true, true, kBlack, 1.0f, 0);
        object.Render();
        image = testsupport::ReadAll(d);
    }
    uint32_t At(int x, int y) const { return image.PixelArgb(x, y); }
    // Pixels of the rectangle (left, top inclusive; right, bottom exclusive) that are not black.
    int Lit(int left, int top, int right, int bottom) const
    {
        int lit = 0;
        for (int y = std::max(top, 0); y < std::min(bottom, kCanvas.h); ++y)
            for (int x = std::max(left, 0); x < std::min(right, kCanvas.w); ++x) lit += At(x, y) != kBlack;
        return lit;
    }
    bool Logged(const std::string& text) const { return scope.Logged(text); }
};

} // namespace texttest

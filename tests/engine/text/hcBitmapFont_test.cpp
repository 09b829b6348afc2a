// Bitmap fonts: their markup read and written back, broken descriptions, and the bitmap renderer's batches
// per texture page.
#include "TextTestSupport.h"

#include "engine/text/hcBitmapFont.h"
#include "engine/text/hcBitmapFontRenderer.h"
#include "engine/text/hcSmartText.h"

#include <memory>

using texttest::TextTest;

namespace {

std::unique_ptr<hcBitmapFont> LoadFont(const std::string& markup)
{
    hcXML xml;
    EXPECT_TRUE(xml.Parse(markup));
    auto font = std::make_unique<hcBitmapFont>();
    EXPECT_TRUE(font->Load(&xml));
    return font;
}

std::string SaveFont(hcBitmapFont& font)
{
    hcXML xml;
    xml.Reset("Font");
    font.Save(&xml);
    return xml.ToString();
}

} // namespace

TEST(BitmapFont, LoadSaveRoundTrip)
{
    auto font = LoadFont(texttest::BlockyFontMarkup());
    EXPECT_EQ(font->GetName(), "Blocky");
    EXPECT_EQ(font->GetLineHeight(), 16);
    EXPECT_EQ(font->GetBase(), 12);
    EXPECT_EQ(font->GetPages().size(), 3u);
    EXPECT_EQ(font->GetChars().size(), 97u);
    EXPECT_EQ(font->GetKerning('A', 'V'), -3);
    EXPECT_EQ(font->GetKerning('V', 'A'), 0);
    const std::string saved = SaveFont(*font);
    auto again = LoadFont(saved);
    EXPECT_EQ(SaveFont(*again), saved);
    EXPECT_EQ(again->GetKerning('A', 'V'), -3);
    ASSERT_NE(again->FindChar(233), nullptr);
    EXPECT_EQ(again->FindChar(233)->page, 1);
    EXPECT_EQ(again->FindChar(32)->xAdvance, 6);
    // Attributes in the documented order.
    EXPECT_NE(saved.find("<char id=\"65\" xoffset=\"0\" yoffset=\"2\" x=\"0\" y=\"0\" width=\"8\" height=\"12\" "
                         "xadvance=\"10\" page=\"0\""),
              std::string::npos);
}

TEST(BitmapFont, OnePageFontsAndMissingParts)
{
    // Only "texture" and chars: page 0 is that texture, saved as a page element; no kernings element.
    auto font = LoadFont("<Font name=\"F\" texture=\"Sheet\"><chars><char id=\"65\" width=\"4\"/>"
                         "<other/><char id=\"65\" width=\"6\"/></chars></Font>");
    ASSERT_EQ(font->GetPages().size(), 1u);
    EXPECT_EQ(font->GetPages().at(0), "Sheet");
    EXPECT_EQ(font->FindChar(65)->width, 6); // a later record replaces the earlier
    EXPECT_EQ(font->FindChar(66), nullptr);
    EXPECT_FALSE(font->HasKernings());
    const std::string saved = SaveFont(*font);
    EXPECT_NE(saved.find("<page id=\"0\" texture=\"Sheet\""), std::string::npos);
    EXPECT_EQ(saved.find("kernings"), std::string::npos);
    EXPECT_EQ(saved.find("texture=\"Sheet\"/>\n</Font"), std::string::npos);

    // An empty page texture is ignored; malformed numbers read as 0; no "common" keeps the metrics at 0.
    auto broken = LoadFont("<Font name=\"B\"><pages><page id=\"1\" texture=\"\"/></pages>"
                           "<chars><char id=\"x\" width=\"wide\"/></chars><kernings/></Font>");
    EXPECT_TRUE(broken->GetPages().empty());
    EXPECT_EQ(broken->FindChar(0)->width, 0);
    EXPECT_TRUE(broken->HasKernings());
    EXPECT_EQ(broken->GetKerning(1, 2), 0);
    EXPECT_EQ(broken->GetScaleWidth(), 0);

    hcBitmapFont empty;
    EXPECT_FALSE(empty.Load(nullptr));
    empty.Save(nullptr);
}

TEST_F(TextTest, BitmapRendererBatchesByPage)
{
    ASSERT_TRUE(scope.Ok());
    hcSmartText text(nullptr, "t");
    ASSERT_TRUE(text.LoadFont("Blocky", 0));
    text.SetPositionXY(2, 2);
    // "é" on page 1, "ß" on page 2 whose texture is missing, "€" not in the font at all.
    text.SetText("AéBß€C", true);
    hcFontRenderer& r = text.GetActiveRenderer();
    ASSERT_EQ(r.GetGlyphs().size(), 6u);
    EXPECT_FALSE(r.GetGlyphs()[4].drawable);
    EXPECT_EQ(r.GetGlyphs()[4].advance, 0u); // a missing character takes no room
    const auto& batches = r.GetBatches();
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches.at(0).glyphCount, 3u);
    EXPECT_EQ(batches.at(1).glyphCount, 1u);
    EXPECT_NE(batches.at(1).texture, nullptr);
    EXPECT_EQ(batches.at(2).texture, nullptr); // drawn without texture
    Frame(text);
    for (const hcFontGlyph& g : r.GetGlyphs())
        if (g.drawable) {
            EXPECT_EQ(At(2 + int(g.left) + 1, 2 + int(g.top) + 1), 0xFFFFFFFFu) << char(g.character);
        }
    // Kerning moves the second glyph of a pair closer by its amount, and the glyphs after it with it.
    text.SetText("AVAB", true);
    EXPECT_EQ(r.GetGlyphs()[1].left - r.GetGlyphs()[0].left, 10 - 3);
    EXPECT_EQ(r.GetGlyphs()[2].left - r.GetGlyphs()[0].left, 20 - 3);
    EXPECT_EQ(r.GetGlyphs()[3].left - r.GetGlyphs()[2].left, 10);
}

TEST_F(TextTest, BitmapFontKindIsRegistered)
{
    std::unique_ptr<hcResource> made(assets->CreateResource("Font"));
    ASSERT_NE(dynamic_cast<hcBitmapFont*>(made.get()), nullptr);
    EXPECT_EQ(made->GetTypeName(), "Font");
}

// The bitmap text object: its own glyph records and page batches drawn from the generated font, wrapping only
// at spaces, alignment, colour changes, a missing font, and the typewriter reveal.
#include "TextTestSupport.h"

#include "engine/assets/hcAssetDependencySet.h"
#include "engine/assets/hcTexture.h"
#include "engine/text/hcBitmapFont.h"
#include "engine/text/hcBitmapText.h"

using texttest::TextTest;

namespace {

// Extends the shared set-up with a check of the canvas against the text's own glyph records. The
// check reads the image that Frame stored, so Frame must run after the last change to the text and
// before the check.
struct BitmapText : TextTest
{
    // Each glyph with an image fills its quad with its colour; nothing else is lit.
    void ExpectGlyphsAsLaidOut(hcBitmapText& text)
    {
        const Vector2 at = text.GetPosition();
        // Summing the rectangles works as a pixel count only while the glyphs don't overlap, lie
        // wholly on the canvas and aren't black. A stray or missing pixel then makes the sum
        // differ from the lit count below.
        int area = 0;
        for (const hcBitmapText::TextGlyph& g : text.GetGlyphs()) {
            // Spaces have zero width and hidden or half-transparent glyphs would not show their
            // plain colour, so neither adds to the area.
            if (g.record == nullptr || g.right <= g.left || g.color.a < 1.0f) continue;
            const int left = int(at.x + g.left), top = int(at.y + g.top);
            const int right = int(at.x + g.right), bottom = int(at.y + g.bottom);
            area += (right - left) * (bottom - top);
            const uint32_t expected = hcColor(g.color.r, g.color.g, g.color.b, 1).ToARGB();
            EXPECT_EQ(At(left, top), expected) << char(g.character);
            // Right and bottom are exclusive edges, hence the last covered pixel is one less on
            // both axes.
            EXPECT_EQ(At(right - 1, bottom - 1), expected) << char(g.character);
        }
        EXPECT_EQ(Lit(0, 0, texttest::kCanvas.w, texttest::kCanvas.h), area);
    }
};

} // namespace

TEST_F(BitmapText, WrapsOnlyAtSpacesAndLongWordsOverflow)
{
    ASSERT_TRUE(scope.Ok());
    hcBitmapText text("Blocky", "t");
    ASSERT_NE(text.GetFont(), nullptr);
    text.SetPositionXY(4, 4);
    text.SetWrap(true);
    text.SetSizeXY(50, 100);
    // Tags make no glyphs: 7 + 1 + 2 + 1 + 2 + 1 + 1 gives 15, and index 11 is the first red "C".
    text.SetText("AAAAAAA BB [#ff0000]CC[/] D", true);
    const auto& glyphs = text.GetGlyphs();
    ASSERT_EQ(glyphs.size(), 15u);
    // Six advances of 10 plus a glyph width of 8 give 68, against a wrap width of 50.
    EXPECT_EQ(glyphs[6].right, 68);    // the long word runs past the width
    EXPECT_EQ(glyphs[7].character, u'\n'); // the space after it became the line end
    EXPECT_EQ(glyphs[8].left, 0);
    EXPECT_EQ(glyphs[8].top, glyphs[0].top + 16);
    Frame(text);
    ExpectGlyphsAsLaidOut(text);
    EXPECT_EQ(At(4 + int(glyphs[11].left), 4 + int(glyphs[11].top)), 0xFFFF0000u);
}

TEST_F(BitmapText, RightAlignmentMovesEveryGlyph)
{
    ASSERT_TRUE(scope.Ok());
    hcBitmapText text("Blocky", "t");
    text.SetWrap(true);
    text.SetSizeXY(100, 40);
    text.SetAlignX(2);
    text.SetText("ABC", true);
    // Alignment goes by advances, not by the visible edge: three advances take 30, the line starts
    // at 100 - 30 = 70, and the last glyph ends at 98, 2 short of the border.
    EXPECT_FLOAT_EQ(text.GetGlyphs()[2].right, 100 - 10 + 8);
    EXPECT_FLOAT_EQ(text.GetGlyphs()[0].left, 70);
    text.SetAlignX(1);
    text.SetAlignY(2);
    // The glyphs are read only after this call, when both new alignments are in effect: (100 - 30)
    // / 2 = 35 across, and the glyph's bottom edge on the box height of 40.
    text.OnTextChanged(true);
    EXPECT_FLOAT_EQ(text.GetGlyphs()[0].left, 35);
    EXPECT_FLOAT_EQ(text.GetGlyphs()[0].bottom, 40);
    Frame(text);
    ExpectGlyphsAsLaidOut(text);
}

TEST_F(BitmapText, WithoutWrapTheObjectTakesTheTextsSize)
{
    ASSERT_TRUE(scope.Ok());
    hcBitmapText text("Blocky", "t");
    text.SetText("AB\nC", true);
    // The size ends at the glyph images: 10 + 8 across, and one line of 16 plus 2 + 12 down. Whole
    // advances and line heights would give 20 by 32.
    EXPECT_EQ(text.GetSize().x, 18);
    EXPECT_EQ(text.GetSize().y, 16 + 14);
    const hcRectF measured = text.MeasureText(u"AB\nC");
    EXPECT_EQ(measured.right, 18);
    EXPECT_EQ(measured.bottom, 30);
}

TEST_F(BitmapText, AfterATagTheGlyphKernsWithTheTagsBracket)
{
    ASSERT_TRUE(scope.Ok());
    hcBitmapText text("Blocky", "t");
    text.SetText("AV", true);
    EXPECT_EQ(text.GetGlyphs()[1].kerning, -3);
    // The pair across a tag is ("[", "V"), never the glyph before the tag.
    text.SetText("A[#ff0000]V", true);
    ASSERT_EQ(text.GetGlyphs().size(), 2u);
    // The generated font kerns "[" with "V" by -5, so the value tells the cases apart: -3 would
    // mean the pair was taken with "A", and 0 that no pair was found.
    EXPECT_EQ(text.GetGlyphs()[1].kerning, -5);
    EXPECT_EQ(text.GetGlyphs()[1].advance, 10 - 5);
}

TEST_F(BitmapText, ColourChangesLayTheTextOutAgain)
{
    ASSERT_TRUE(scope.Ok());
    hcBitmapText text("Blocky", "t");
    text.SetText("AB", true);
    // The colour is set after the text, with no further SetText, so the glyph records must pick it
    // up from this call alone.
    text.SetColor(hcColor(0xFF00FF00u));
    EXPECT_FLOAT_EQ(text.GetGlyphs()[0].color.g, 1.0f);
    EXPECT_FLOAT_EQ(text.GetGlyphs()[0].color.r, 0.0f);
    Frame(text);
    EXPECT_EQ(At(1, 3), 0xFF00FF00u);
    ExpectGlyphsAsLaidOut(text);
}

TEST_F(BitmapText, WithoutAFontNothingIsLaidOutOrDrawn)
{
    ASSERT_TRUE(scope.Ok());
    // The one-argument constructor takes only the object's name, which leaves the text without a
    // font.
    hcBitmapText text("t");
    text.SetText("Nothing", true);
    EXPECT_TRUE(text.GetGlyphs().empty());
    Frame(text);
    EXPECT_EQ(Lit(0, 0, texttest::kCanvas.w, texttest::kCanvas.h), 0);

    hcXML xml;
    ASSERT_TRUE(xml.Parse("<Text font=\"Missing\" text=\"x\"/>"));
    EXPECT_FALSE(text.Load(&xml));
    EXPECT_TRUE(Logged("Failed to load font resource: Missing"));
    // The same object is loaded again, showing that a failed load doesn't keep it from taking a
    // valid font later.
    ASSERT_TRUE(xml.Parse("<Text font=\"Blocky\" text=\"Hi\" align-x=\"right\"/>"));
    ASSERT_TRUE(text.Load(&xml));
    EXPECT_EQ(text.GetGlyphs().size(), 2u);
    hcXML out;
    out.Reset("Text");
    ASSERT_TRUE(text.Save(&out, 0));
    EXPECT_EQ(out.GetString("font"), "Blocky");
    EXPECT_EQ(out.GetString("text"), "Hi");

    hcAssetDependencySet dependencies;
    text.CollectDependencies(&dependencies);
    // Page 2 counts too, although its texture name has no definition.
    EXPECT_EQ(dependencies.GetAssets().size(), 4u); // the font and its three page textures
}

TEST_F(BitmapText, TypewriterRevealShowsGlyphsOneByOne)
{
    ASSERT_TRUE(scope.Ok());
    hcBitmapText text("Blocky", "t");
    text.SetRevealType(hcTextBase::RevealTypewriter);
    // Four glyphs at speed 4 take one second, so the two updates of 0.5 land on the middle and the
    // end of the reveal.
    text.SetRevealSpeed(4);
    text.SetText("ABCD", true);
    text.RestartAnimation(false);
    text.Update(0.5f); // progress 0.5: glyphs 0..2
    EXPECT_EQ(text.GetGlyphs()[2].color.a, 1.0f);
    EXPECT_EQ(text.GetGlyphs()[3].color.a, 0.0f);
    Frame(text);
    // The rectangle holds the whole line, whose last glyph ends at x = 38. A glyph with zero alpha
    // leaves the canvas black, so three blocks of 96 pixels count 288.
    EXPECT_EQ(Lit(0, 0, 40, 20), 3 * 8 * 12);
    text.Update(0.5f);
    EXPECT_FALSE(text.IsRevealRunning());
    Frame(text);
    EXPECT_EQ(Lit(0, 0, 40, 20), 4 * 8 * 12);
}

TEST_F(BitmapText, PageTexturesInUseSurviveAPurge)
{
    ASSERT_TRUE(scope.Ok());
    auto* page = assets->GetTextureByName("BlockyPage");
    {
        hcBitmapText text("Blocky", "t");
        // The use is already counted before any text is set, so it comes with the font and not
        // with the glyphs.
        EXPECT_EQ(assets->GetUseCount(page), 1);
        text.SetText("AB", true);
        assets->PurgeUnused();
        EXPECT_TRUE(assets->IsCached(page));
        Frame(text);
        ExpectGlyphsAsLaidOut(text);
    }
    // Leaving the block destroyed the text and gave its use back. Zero here also shows that the
    // lookup by name added no use of its own.
    EXPECT_EQ(assets->GetUseCount(page), 0);
}

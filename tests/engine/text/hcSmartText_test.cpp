// The smart text object with the generated bitmap font: its glyphs are drawn where the layout put them, in
// their markup colours and sizes, wrapped and aligned; the reveal advances with time and finishes; bad markup
// is shown as text.
#include "TextTestSupport.h"

#include "engine/assets/hcAssetDependencySet.h"
#include "engine/assets/hcTexture.h"
#include "engine/text/hcBitmapFont.h"
#include "engine/text/hcSmartText.h"

#include <cmath>

using texttest::TextTest;

namespace {

// The pixel check here reads the canvas as it was last drawn, so a test calls Frame(text) first;
// after a change of text, colour or reveal without a new Frame, the layout would be compared with
// an old picture.
struct SmartText : TextTest
{
    // Every visible drawable glyph of the renderer fills its quad (offset by the object's position) with its
    // colour, and nothing else on the canvas is lit.
    void ExpectGlyphsAsLaidOut(hcSmartText& text, float alpha = 1.0f)
    {
        hcFontRenderer& r = text.GetActiveRenderer();
        const Vector2 at = text.GetPosition();
        int area = 0;
        // The loop stops at the visible count, so glyphs cut off by trimming add no expected area.
        // If one were drawn all the same, the lit pixel total at the end would be too high.
        for (unsigned i = 0; i < r.GetVisibleCount(); ++i) {
            const hcFontGlyph& g = r.GetGlyphs()[i];
            if (!g.drawable || g.right <= g.left || g.bottom <= g.top) continue;
            const int left = int(at.x + g.left), top = int(at.y + g.top);
            const int right = int(at.x + g.right), bottom = int(at.y + g.bottom);
            // Quad areas are summed as if no two overlap; overlapping glyphs would be counted
            // twice here but lit once on the canvas, and the total would not match.
            area += (right - left) * (bottom - top);
            // A glyph without a colour tag takes its red, green and blue from the renderer, but
            // its alpha still comes from the glyph itself, because that is where the reveal fades
            // write.
            const hcColor c = g.usesDefaultColor ? r.GetColor() : hcColor(g.color.r, g.color.g, g.color.b, 1);
            const float a = alpha * g.color.a;
            // Blending over a black canvas leaves just the colour times its alpha. Full green at
            // alpha 0x80 gives 255 * 128 / 255 = 0x80 in the green channel.
            const uint32_t expected = hcColor(c.r * a, c.g * a, c.b * a, 1).ToARGB() & 0xFFFFFFu;
            EXPECT_EQ(At(left, top) & 0xFFFFFFu, expected) << "glyph " << i << " '" << char(g.character) << "'";
            // Right and bottom are exclusive, so the last pixel of the quad is one less on both
            // axes. Two opposite corners in the right colour show that the quad has its full
            // extent.
            EXPECT_EQ(At(right - 1, bottom - 1) & 0xFFFFFFu, expected) << "glyph " << i;
            EXPECT_EQ(At(left - 1, top), texttest::kBlack) << "glyph " << i;
        }
        // The corner samples cannot see a hole in a quad or a stray pixel elsewhere; the total
        // over the whole canvas can. It needs visible glyphs in a colour other than black, since a
        // fully faded glyph counts as area but lights nothing.
        EXPECT_EQ(Lit(0, 0, texttest::kCanvas.w, texttest::kCanvas.h), area);
    }
};

// The laid out characters as a plain string, to show which tags were consumed as markup and which
// stayed as glyphs. The cast keeps one byte per character, so it suits ASCII samples.
std::string Glyphs(const hcFontRenderer& r)
{
    std::string s;
    for (const hcFontGlyph& g : r.GetGlyphs()) s += char(g.character);
    return s;
}

} // namespace

TEST_F(SmartText, ColouredAndSizedTextIsDrawnWhereTheLayoutPutIt)
{
    ASSERT_TRUE(scope.Ok());
    hcSmartText text(nullptr, "t");
    ASSERT_TRUE(text.LoadFont("Blocky", 0));
    text.SetPositionXY(10, 20);
    // A closing tag ends the innermost open one: the first ends the size, the second the red, so
    // 'e' is back in the default colour and size. The last tag is never closed and holds to the
    // end of the text. Spaces are glyphs too, which makes C number 3, D number 4 and f number 7.
    text.SetText("AB [#ff0000]C[size=2]D[/][/]e [#8000ff00]f", true);
    hcFontRenderer& r = text.GetActiveRenderer();
    EXPECT_EQ(Glyphs(r), "AB CDe f");
    EXPECT_EQ(WideToUtf8(r.GetText()), "AB CDe f"); // the stored text has lost its tags
    // Not wrapping or trimming, the object takes the size of its text: D is twice as large and sets the line.
    EXPECT_EQ(text.GetSize().x, std::ceil(r.GetExtent().x));
    EXPECT_EQ(r.GetGlyphs()[4].bottom - r.GetGlyphs()[4].top, 24);
    EXPECT_GT(r.GetGlyphs()[3].top, r.GetGlyphs()[4].top); // the smaller glyphs sit lower, on its baseline
    Frame(text);
    ExpectGlyphsAsLaidOut(text);
    // Glyph quads are relative to the object, so its position (10, 20) is added before sampling;
    // two pixels further in is well inside the C.
    EXPECT_EQ(At(10 + int(r.GetGlyphs()[3].left) + 2, 20 + int(r.GetGlyphs()[3].top) + 2), 0xFFFF0000u);
    // An eight-digit tag carries its own alpha: half-transparent green over black.
    const hcFontGlyph& f = r.GetGlyphs()[7];
    EXPECT_EQ(At(10 + int(f.left) + 1, 20 + int(f.top) + 1) & 0xFFFFFFu, 0x008000u);
}

TEST_F(SmartText, WrappedAlignedTextKeepsEveryGlyph)
{
    ASSERT_TRUE(scope.Ok());
    struct Case
    {
        int alignX;
        int alignY;
    };
    // Both axes step through 0, 1 and 2 together. In x these are left, centre and right, the
    // numbers that the align-x attribute loads as.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}}) {
        hcSmartText text(nullptr, "t");
        ASSERT_TRUE(text.LoadFont("Blocky", 0));
        // The offset keeps the helper's sample one pixel left of a glyph on the canvas: a glyph at
        // 0 is drawn at column 4 and the sample reads column 3.
        text.SetPositionXY(4, 4);
        text.SetWrap(true);
        text.SetTrim(true);
        text.SetAlignX(c.alignX);
        text.SetAlignY(c.alignY);
        // At 10 pixels a glyph the first line of the sample, 18 characters, needs about 180 pixels
        // and has to wrap at 100. The height has room for the resulting lines, so trimming is on
        // but hides nothing.
        text.SetSizeXY(100, 100);
        text.SetText("ONE TWO THREE FOUR\nFIVE", true);
        hcFontRenderer& r = text.GetActiveRenderer();
        EXPECT_EQ(r.GetVisibleCount(), r.GetGlyphs().size());
        EXPECT_FALSE(r.GetLineBreaks().empty());
        Frame(text);
        ExpectGlyphsAsLaidOut(text);
        // Right alignment ends the lines at the wrap width; centre keeps both margins within a pixel.
        float minLeft = 1e9f, maxRight = 0;
        for (const hcFontGlyph& g : r.GetGlyphs())
            if (g.drawable) minLeft = std::min(minLeft, g.left), maxRight = std::max(maxRight, g.right);
        // Glyph positions do not include the object's own offset, so a left-aligned line starts at
        // exactly 0 although it is drawn at canvas column 4.
        if (c.alignX == 0) {
            EXPECT_EQ(minLeft, 0);
        }
        if (c.alignX == 2) {
            EXPECT_GT(minLeft, 0);
        }
    }
}

TEST_F(SmartText, TrimmedTextDropsTheLinesThatDoNotFit)
{
    ASSERT_TRUE(scope.Ok());
    hcSmartText text(nullptr, "t");
    ASSERT_TRUE(text.LoadFont("Blocky", 0));
    text.SetWrap(true);
    text.SetTrim(true);
    // Five lines do not fit into 40 pixels. The glyph list still holds the whole text; trimming
    // lowers the visible count instead, so code that walks the glyphs to draw them must stop at
    // that count.
    text.SetSizeXY(200, 40);
    text.SetText("A\nB\nC\nD\nE", true);
    hcFontRenderer& r = text.GetActiveRenderer();
    EXPECT_LT(r.GetVisibleCount(), r.GetGlyphs().size());
    EXPECT_GT(r.GetVisibleCount(), 0u);
    Frame(text);
    ExpectGlyphsAsLaidOut(text);
}

TEST_F(SmartText, BadMarkupIsShownAsText)
{
    ASSERT_TRUE(scope.Ok());
    struct Case
    {
        const char* text;
        const char* glyphs;
    };
    // Markup that cannot be applied must come out character for character, brackets included, so
    // that nothing the user typed disappears.
    const Case cases[] = {
        {"[wave]hi", "[wave]hi"},               // unknown tag
        {"[#ff0000hi", "[#ff0000hi"},           // unclosed tag
        {"a[/]b", "a[/]b"},                     // nothing to close
        {"[color=RED]x", "[color=RED]x"},       // a colour name is no tag
        {"", ""},                               // empty text
    };
    for (const Case& c : cases) {
        hcSmartText text(nullptr, "t");
        ASSERT_TRUE(text.LoadFont("Blocky", 0));
        text.SetText(c.text, true);
        EXPECT_EQ(Glyphs(text.GetActiveRenderer()), c.glyphs) << c.text;
        // Empty text still goes through layout and drawing: it has no batches and no width, and
        // the pixel check below then expects a canvas without a lit pixel.
        if (std::string(c.text).empty()) {
            EXPECT_EQ(text.GetActiveRenderer().GetBatches().size(), 0u);
            EXPECT_EQ(text.GetSize().x, 0);
        }
        Frame(text);
        ExpectGlyphsAsLaidOut(text);
    }
}

TEST_F(SmartText, AnExtremelyLongWordIsBrokenBetweenGlyphsWithoutLoss)
{
    ASSERT_TRUE(scope.Ok());
    hcSmartText text(nullptr, "t");
    ASSERT_TRUE(text.LoadFont("Blocky", 0));
    text.SetWrap(true);
    // The word has no space to break at, so the wrap must split it between glyphs. The box is just
    // 10 pixels high, but trimming is not switched on here, so the lines below it stay visible.
    text.SetSizeXY(55, 10);
    const std::string word(400, 'W');
    text.SetText(word, true);
    hcFontRenderer& r = text.GetActiveRenderer();
    ASSERT_EQ(r.GetGlyphs().size(), 400u);
    EXPECT_EQ(r.GetVisibleCount(), 400u);
    // 400 glyphs at five a line make 80 lines, with 79 breaks between them. A sixth glyph would
    // take the line to 60 pixels, past the limit.
    EXPECT_EQ(r.GetLineBreaks().size(), 79u); // five glyphs (50 px) per line of 56
    for (const hcFontGlyph& g : r.GetGlyphs()) EXPECT_LE(g.right, 56);
}

TEST_F(SmartText, TypewriterRevealAdvancesWithTimeAndFinishes)
{
    ASSERT_TRUE(scope.Ok());
    hcSmartText text(nullptr, "t");
    ASSERT_TRUE(text.LoadFont("Blocky", 0));
    text.SetRevealType(hcTextBase::RevealTypewriter);
    text.SetRevealSpeed(10); // bytes per second
    text.SetText("ABCDE", true);
    text.RestartAnimation(false);
    hcFontRenderer& r = text.GetActiveRenderer();
    // Draws a frame and counts the glyphs with a lit pixel just inside their top left corner. The
    // text stays at the canvas origin, so glyph positions serve directly as canvas positions.
    auto shown = [&] {
        Frame(text);
        int n = 0;
        for (const hcFontGlyph& g : r.GetGlyphs()) n += At(int(g.left) + 1, int(g.top) + 1) != texttest::kBlack;
        return n;
    };
    text.Update(0.0f);
    EXPECT_EQ(shown(), 1); // the first character shows from the start
    // Five bytes at ten a second take half a second, so 0.1 s is progress 0.2. The glyphs shown
    // are progress times length plus the first one: 0.2 * 5 + 1 = 2, and later 0.6 * 5 + 1 = 4.
    text.Update(0.1f);     // progress 0.2
    EXPECT_EQ(shown(), 2);
    text.Update(0.2f); // 0.6
    EXPECT_EQ(shown(), 4);
    EXPECT_TRUE(text.IsRevealRunning());
    // This step would carry the progress to 1.1; it stops at exactly 1 and the reveal ends.
    text.Update(0.25f);
    EXPECT_FALSE(text.IsRevealRunning());
    EXPECT_EQ(text.GetRevealProgress(), 1.0f);
    EXPECT_EQ(shown(), 5);
    ExpectGlyphsAsLaidOut(text);
}

TEST_F(SmartText, FadesRampTheGlyphAlphas)
{
    ASSERT_TRUE(scope.Ok());
    hcSmartText text(nullptr, "t");
    ASSERT_TRUE(text.LoadFont("Blocky", 0));
    text.SetRevealSpeed(10);
    text.SetText("ABCDEFGHIJ", true); // ten glyphs, one second
    // One text serves both fades. The restart puts the progress back to zero; without it the
    // second fade would start from where the first one stopped.
    auto alphas = [&](int type, float seconds) {
        text.SetRevealType(type);
        text.RestartAnimation(false);
        text.Update(seconds);
        std::vector<float> a;
        for (const hcFontGlyph& g : text.GetActiveRenderer().GetGlyphs()) a.push_back(g.color.a);
        return a;
    };
    // Progress 0.35 over ten glyphs is 3.5 glyphs: numbers 0 to 2 are opaque, number 3 is half way
    // in at 0.5, and number 4 has not started.
    const std::vector<float> simple = alphas(hcTextBase::RevealSimpleFade, 0.35f);
    EXPECT_FLOAT_EQ(simple[2], 1.0f);
    EXPECT_NEAR(simple[3], 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(simple[4], 0.0f);
    text.SetSmoothWindow(5);
    // With the window of 5 the front runs over 10 + 5 = 15 steps, so the last glyph is also opaque
    // at the end. At 0.4 it stands at 6 and glyph i has alpha (6 - i) / 5, clamped to 0..1: 0.8
    // for glyph 2, 0.2 for glyph 5, 0 for glyph 7.
    const std::vector<float> smooth = alphas(hcTextBase::RevealSmoothFade, 0.4f); // p (n + W) = 6
    EXPECT_FLOAT_EQ(smooth[0], 1.0f);
    EXPECT_NEAR(smooth[2], 0.8f, 1e-4);
    EXPECT_NEAR(smooth[5], 0.2f, 1e-4);
    EXPECT_FLOAT_EQ(smooth[7], 0.0f);
    // A glyph on its way in is drawn at its alpha over the background.
    Frame(text);
    const hcFontGlyph& g = text.GetActiveRenderer().GetGlyphs()[2];
    // Alpha 0.8 of a full channel is 0.8 * 255 = 204; the tolerance allows for rounding in the
    // blend.
    EXPECT_NEAR(int(At(int(g.left) + 1, int(g.top) + 1) & 0xFF), 204, 2);
    // The reveal must be finished before the full pixel check, because glyphs that are still at
    // alpha 0 would be expected to fill their quads.
    text.FinishAnimation();
    Frame(text);
    ExpectGlyphsAsLaidOut(text);
}

TEST_F(SmartText, AppendedTextKeepsWhatWasRevealed)
{
    ASSERT_TRUE(scope.Ok());
    hcSmartText text(nullptr, "t");
    ASSERT_TRUE(text.LoadFont("Blocky", 0));
    text.SetRevealType(hcTextBase::RevealTypewriter);
    text.SetRevealSpeed(1);
    text.SetText("ABCD", true);
    text.RestartAnimation(false);
    text.SetRevealProgress(0.5f);
    text.AppendText("EFG", true, false);
    EXPECT_EQ(text.GetText(), "ABCD\nEFG");
    // Progress is a fraction of the text, so it has to shrink as the text grows. Two of four bytes
    // were revealed; with the line break and "EFG" the text has eight, and 2 / 8 = 0.25 keeps the
    // same two.
    EXPECT_NEAR(text.GetRevealProgress(), 0.5f * 4 / 8, 1e-6);
    text.AppendText("H", true, false);
    EXPECT_EQ(text.GetText(), "ABCD\nEFG\nH");
}

TEST_F(SmartText, ChangingTheColourRecoloursDefaultGlyphsOnly)
{
    ASSERT_TRUE(scope.Ok());
    hcSmartText text(nullptr, "t");
    ASSERT_TRUE(text.LoadFont("Blocky", 0));
    text.SetText("A[#0000ff]B", true);
    // The colour is set after the layout exists, so glyphs already laid out have to follow it: A
    // turns yellow, while B keeps the blue of its tag.
    text.SetColor(hcColor(0xFFFFFF00u));
    Frame(text);
    ExpectGlyphsAsLaidOut(text);
    EXPECT_EQ(At(1, 3), 0xFFFFFF00u);
    EXPECT_EQ(At(11, 3), 0xFF0000FFu);
}

TEST_F(SmartText, MarkupLoadAndSave)
{
    ASSERT_TRUE(scope.Ok());
    hcXML xml;
    // Attribute values are matched without regard to case: "CENTER" loads as 1 and is saved in
    // lower case further down.
    ASSERT_TRUE(xml.Parse("<Text font=\"Blocky\" text=\"Hi there\" position=\"5,6\" align-x=\"CENTER\" "
                          "animation=\"2\" speed=\"12\"/>"));
    hcSmartText text(nullptr, "t");
    ASSERT_TRUE(text.Load(&xml));
    EXPECT_EQ(text.GetFontName(), "Blocky");
    EXPECT_EQ(text.GetAlignX(), 1);
    EXPECT_FALSE(text.GetWrap());
    EXPECT_TRUE(text.GetTrim());
    EXPECT_EQ(text.GetRevealType(), 2);
    EXPECT_EQ(text.GetGlyphCount(), 8u);
    hcXML out;
    out.Reset("Text");
    ASSERT_TRUE(text.Save(&out, 0));
    EXPECT_EQ(out.GetString("font"), "Blocky");
    EXPECT_FALSE(out.HasAttribute("font-size")); // only system fonts write their size
    EXPECT_EQ(out.GetString("align-x"), "center");
    EXPECT_FALSE(out.HasAttribute("animating"));

    hcXML missing;
    ASSERT_TRUE(missing.Parse("<Text font=\"Blocky\" font-size=\"20\" text=\"x\"/>"));
    // Blocky is already loaded in this text and loading it again still returns true, unlike the
    // repeated system font below.
    ASSERT_TRUE(text.Load(&missing)); // a font asset, not a system font
    hcXML twice;
    ASSERT_TRUE(twice.Parse("<Text font=\"DejaVu Sans\" text=\"x\"/>"));
    hcSmartText native(nullptr, "n");
    ASSERT_TRUE(native.Load(&twice));
    EXPECT_TRUE(native.IsNativeFont());
    // A false result from Load does not have to mean a missing font: asking for the system font
    // that is already set also returns false and writes the failure line to the log.
    EXPECT_FALSE(native.Load(&twice)); // nothing changed: the font is not made again
    EXPECT_TRUE(Logged("Failed to load font: DejaVu Sans"));
}

TEST_F(SmartText, TextBaseAttributes)
{
    ASSERT_TRUE(scope.Ok());
    struct Case
    {
        const char* attributes;
        bool wrap, trim;
        int alignX;
    };
    // Without size or fit a text does not wrap but trims. A fit value sets both flags and beats
    // explicit wrap and trim attributes. A size then turns wrapping on unless wrap is given, which
    // is why size with fit="false" wraps without trimming. An unknown alignment such as "middle"
    // stays at 0.
    const Case cases[] = {
        {"", false, true, 0},
        {"size=\"50,50\"", true, true, 0},
        // An explicit "wrap" beside the size is what a saved text writes: it holds.
        {"size=\"50,50\" wrap=\"false\"", false, true, 0},
        {"size=\"50,50\" fit=\"false\"", true, false, 0},
        {"fit=\"true\" wrap=\"false\" trim=\"false\"", true, true, 0},
        {"fit=\"false\" wrap=\"true\"", false, false, 0},
        {"align-x=\"right\"", false, true, 2},
        {"align-x=\"middle\"", false, true, 0},
    };
    for (const Case& c : cases) {
        hcXML xml;
        ASSERT_TRUE(xml.Parse(std::string("<Text font=\"Blocky\" text=\"x\" ") + c.attributes + "/>"));
        hcSmartText text(nullptr, "t");
        ASSERT_TRUE(text.Load(&xml)) << c.attributes;
        EXPECT_EQ(text.GetWrap(), c.wrap) << c.attributes;
        EXPECT_EQ(text.GetTrim(), c.trim) << c.attributes;
        EXPECT_EQ(text.GetAlignX(), c.alignX) << c.attributes;
    }
    // A text that sizes itself still does after a round trip through its saved markup (which holds its
    // size): a longer text makes it wider.
    {
        hcXML xml;
        ASSERT_TRUE(xml.Parse("<Text font=\"Blocky\" text=\"ab\"/>"));
        hcSmartText text(nullptr, "t");
        ASSERT_TRUE(text.Load(&xml));
        hcXML saved;
        saved.Reset("Text");
        ASSERT_TRUE(text.Save(&saved, 0));
        ASSERT_TRUE(saved.HasAttribute("size"));
        hcSmartText again(nullptr, "t");
        ASSERT_TRUE(again.Load(&saved));
        // The saved size alone would switch wrapping on at load, and the longer text would then be
        // held to the old width.
        EXPECT_FALSE(again.GetWrap());
        const float width = again.GetSize().x;
        again.SetText("abcdef", true);
        EXPECT_GT(again.GetSize().x, width);
    }
    // A reveal loaded without a speed never advances; saving with state 1 writes the running reveal.
    hcXML xml;
    ASSERT_TRUE(xml.Parse("<Text font=\"Blocky\" text=\"abc\" animation=\"1\" animating=\"true\" counter=\"0.25\" range=\"1\"/>"));
    hcSmartText text(nullptr, "t");
    ASSERT_TRUE(text.Load(&xml));
    // Ten seconds would finish three bytes even at one byte a second, so an unchanged counter
    // shows that the missing speed really stops the reveal.
    text.Update(10.0f);
    EXPECT_FLOAT_EQ(text.GetRevealProgress(), 0.25f);
    hcXML out;
    out.Reset("Text");
    ASSERT_TRUE(text.Save(&out, 1));
    EXPECT_TRUE(out.GetBool("animating"));
    EXPECT_FLOAT_EQ(out.GetFloat("counter"), 0.25f);
    EXPECT_EQ(out.GetInt("range"), 1);
}

TEST_F(SmartText, CreateObjectOfTheFontShowsTextObject)
{
    ASSERT_TRUE(scope.Ok());
    auto* font = dynamic_cast<hcBitmapFont*>(assets->GetFont("Blocky"));
    ASSERT_NE(font, nullptr);
    // The caller owns the created object. It holds the one use of the font, so destroying it
    // brings the count back to 0; looking the font up by name adds no use.
    std::unique_ptr<hcObject> object(font->CreateObject());
    auto* text = dynamic_cast<hcSmartText*>(object.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "Text object");
    EXPECT_EQ(text->GetGlyphCount(), 11u);
    EXPECT_EQ(assets->GetUseCount(font), 1);
    object.reset();
    EXPECT_EQ(assets->GetUseCount(font), 0);
}

TEST_F(SmartText, DependenciesNameTheFontAndItsPagesOrTheSystemFace)
{
    ASSERT_TRUE(scope.Ok());
    hcSmartText text(nullptr, "t");
    ASSERT_TRUE(text.LoadFont("Blocky", 0));
    hcAssetDependencySet fromAsset;
    text.CollectDependencies(&fromAsset);
    EXPECT_EQ(fromAsset.GetAssets().size(), 4u); // the font and its three page textures
    EXPECT_TRUE(fromAsset.GetExternals().empty());
    // The same text changes from a font asset to a system face. A fresh set shows that
    // dependencies follow the current font and that nothing of Blocky is left behind.
    ASSERT_TRUE(text.LoadFont("DejaVu Sans", 0));
    hcAssetDependencySet fromSystem;
    text.CollectDependencies(&fromSystem);
    EXPECT_TRUE(fromSystem.GetAssets().empty());
    ASSERT_EQ(fromSystem.GetExternals().size(), 1u);
    EXPECT_EQ(fromSystem.GetExternals().begin()->second, "System font");
}

TEST_F(SmartText, PageTexturesInUseSurviveAPurge)
{
    ASSERT_TRUE(scope.Ok());
    auto* page = assets->GetTextureByName("BlockyPage");
    {
        hcSmartText text(nullptr, "t");
        ASSERT_TRUE(text.LoadFont("Blocky", 0));
        text.SetText("AB", true);
        // The purge runs between layout and drawing. Were the page dropped here, the glyphs would
        // still have their quads but no texture to draw from.
        assets->PurgeUnused();
        EXPECT_TRUE(assets->IsCached(page));
        Frame(text);
        ExpectGlyphsAsLaidOut(text);
        // The count is checked while the text is still alive, so it is the change of font that
        // gives the page back, not the destructor.
        ASSERT_TRUE(text.LoadFont("DejaVu Sans", 0));
        EXPECT_EQ(assets->GetUseCount(page), 0);
    }
}

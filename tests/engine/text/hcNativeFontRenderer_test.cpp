// Native fonts through the smart text object: installed faces (DejaVu Sans) measured and drawn from their
// glyph pages, fallback faces for characters the face lacks, unknown faces, sizes that follow the scale,
// and a device reset.
#include "TextTestSupport.h"

#include "engine/graphics/hcDXFont.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/text/TextFonts.h"
#include "engine/text/TextRenderScale.h"
#include "engine/text/hcNativeFontRenderer.h"
#include "engine/text/hcSmartText.h"
#include "platform/fonts/FaceSet.h"
#include "platform/fonts/FontSystem.h"

#include <algorithm>
#include <cmath>

using texttest::TextTest;

namespace {

struct NativeText : TextTest
{
    // Every drawable glyph with ink has lit pixels inside its quad, and nothing is lit outside the quads.
    void ExpectInkOnlyInQuads(hcSmartText& text)
    {
        hcFontRenderer& r = text.GetActiveRenderer();
        const Vector2 at = text.GetPosition();
        const float s = r.GetScale();
        std::vector<uint8_t> covered(size_t(texttest::kCanvas.w * texttest::kCanvas.h), 0);
        for (unsigned i = 0; i < r.GetVisibleCount(); ++i) {
            const hcFontGlyph& g = r.GetGlyphs()[i];
            if (!g.drawable) continue;
            const int left = int(at.x + g.left * s) - 1, top = int(at.y + g.top * s) - 1;
            const int right = int(at.x + g.right * s) + 1, bottom = int(at.y + g.bottom * s) + 1;
            if (g.width > 2 && g.height > 2) {
                EXPECT_GT(Lit(left, top, right, bottom), 0) << "glyph " << i;
            }
            for (int y = std::max(top, 0); y < std::min(bottom, texttest::kCanvas.h); ++y)
                for (int x = std::max(left, 0); x < std::min(right, texttest::kCanvas.w); ++x)
                    covered[size_t(y * texttest::kCanvas.w + x)] = 1;
        }
        int stray = 0;
        for (int y = 0; y < texttest::kCanvas.h; ++y)
            for (int x = 0; x < texttest::kCanvas.w; ++x)
                stray += !covered[size_t(y * texttest::kCanvas.w + x)] && At(x, y) != texttest::kBlack;
        EXPECT_EQ(stray, 0);
    }
};

} // namespace

TEST_F(NativeText, NonAsciiTextLaysOutWithoutLoss)
{
    ASSERT_TRUE(scope.Ok());
    hcSmartText text(nullptr, "t");
    text.SetFontSize(12);
    text.SetSizeToScale(false);
    ASSERT_TRUE(text.LoadFont("DejaVu Sans", 0));
    text.SetPositionXY(3, 3);
    const std::string sample = "Grüße, café naïve\nΩμέγα Ќирилица 日本語";
    text.SetText(sample, true);
    hcFontRenderer& r = text.GetActiveRenderer();
    const std::u16string wide = Utf8ToWide(sample);
    ASSERT_EQ(r.GetGlyphs().size(), wide.size());
    EXPECT_EQ(r.GetVisibleCount(), wide.size());
    for (size_t i = 0; i < wide.size(); ++i) {
        const hcFontGlyph& g = r.GetGlyphs()[i];
        EXPECT_EQ(g.character, wide[i]);
        if (wide[i] == u' ' || wide[i] == u'\n') continue;
        EXPECT_TRUE(g.drawable) << i;
        EXPECT_GT(g.advance, 0u) << i;
    }
    // The Japanese characters come from a fallback face when one is installed.
    auto& native = static_cast<hcNativeFontRenderer&>(r);
    EXPECT_GE(native.GetFaceCount(), 2u);
    EXPECT_EQ(text.GetSize().x, std::ceil(r.GetExtent().x));
    Frame(text);
    ExpectInkOnlyInQuads(text);
}

TEST_F(NativeText, CharactersOutsideTheBasicPlaneTakeOneGlyph)
{
    ASSERT_TRUE(scope.Ok());
    hcSmartText text(nullptr, "t");
    text.SetSizeToScale(false);
    ASSERT_TRUE(text.LoadFont("DejaVu Sans", 0));
    text.SetText("a\xF0\x9D\x90\x80" "b", true); // MATHEMATICAL BOLD CAPITAL A, a surrogate pair
    const auto& glyphs = text.GetActiveRenderer().GetGlyphs();
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_GT(glyphs[1].advance, 0u);
    EXPECT_FALSE(glyphs[2].drawable);
    EXPECT_EQ(glyphs[2].advance, 0u);
    EXPECT_EQ((glyphs[3].left - float(glyphs[3].offsetX)) - (glyphs[0].left - float(glyphs[0].offsetX)),
              float(glyphs[0].advance + glyphs[1].advance));
}

TEST_F(NativeText, UnknownFaceFallsBackWithALogLine)
{
    ASSERT_TRUE(scope.Ok());
    hcSmartText text(nullptr, "t");
    ASSERT_TRUE(text.LoadFont("No Such Face Anywhere", 0));
    EXPECT_TRUE(Logged("'No Such Face Anywhere' is not installed"));
    text.SetText("Still here", true);
    EXPECT_GT(text.GetActiveRenderer().GetExtent().x, 0);
}

TEST_F(NativeText, SetFontTwiceMakesNothingTheSecondTime)
{
    ASSERT_TRUE(scope.Ok());
    hcNativeFontRenderer r;
    EXPECT_TRUE(r.SetFont("DejaVu Sans", 14, false, false, true));
    hcDXFont* font = r.GetFont();
    ASSERT_NE(font, nullptr);
    EXPECT_FALSE(r.SetFont("DejaVu Sans", 14, false, false, true));
    EXPECT_EQ(r.GetFont(), font);
    EXPECT_GT(r.GetLineHeight(), 14u);
}

// Texts in one font share its faces and glyph pages (a menu of buttons opens and uploads the font once);
// another size gets faces of its own. Each text still draws its own glyphs, also the first one after a later
// text added glyphs to the shared page, and again after a device reset.
TEST_F(NativeText, TextsInOneFontShareTheirFaces)
{
    ASSERT_TRUE(scope.Ok());
    hcSmartText first(nullptr, "a"), second(nullptr, "b"), larger(nullptr, "c");
    for (hcSmartText* text : {&first, &second, &larger}) {
        text->SetSizeToScale(false);
        text->SetFontSize(12);
        text->SetPositionXY(3, 3);
    }
    larger.SetFontSize(18);
    for (hcSmartText* text : {&first, &second, &larger}) ASSERT_TRUE(text->LoadFont("DejaVu Sans", 0));
    first.SetText("Lighthouse", true);
    Frame(first);
    ExpectInkOnlyInQuads(first);
    second.SetText("Cottage quay", true);
    larger.SetText("Harbour", true);
    auto faces = [](hcSmartText& text) { return static_cast<hcNativeFontRenderer&>(text.GetActiveRenderer()).GetFaces(); };
    ASSERT_NE(faces(first), nullptr);
    EXPECT_EQ(faces(first), faces(second));
    EXPECT_NE(faces(first), faces(larger));
    std::vector<gfx::Image> drawn;
    for (hcSmartText* text : {&first, &second, &larger}) {
        SCOPED_TRACE(text->GetName());
        Frame(*text);
        ExpectInkOnlyInQuads(*text);
        drawn.push_back(image);
    }
    ASSERT_TRUE(hcDirectXDevice::Get()->Reset(false, 0, 0));
    for (hcSmartText* text : {&first, &second, &larger}) text->RestoreResources();
    hcSmartText* texts[] = {&first, &second, &larger};
    for (size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE("after a reset: " + texts[i]->GetName());
        Frame(*texts[i]);
        std::string where;
        EXPECT_EQ(testsupport::CountDifferences(drawn[i], image, &where), 0) << where;
    }
}

// A scene of texts destroyed and built again (a page change) takes the faces the last one left open
// instead of reading them again, and draws the same pixels.
TEST_F(NativeText, TextsBuiltAgainReuseTheFacesAndDrawTheSame)
{
    ASSERT_TRUE(scope.Ok());
    struct Drawn
    {
        gfx::Image image;
        platform::fonts::FontFace* face = nullptr;
        platform::fonts::FontFace* fontFace = nullptr;
    };
    auto build = [this]() {
        hcSmartText title(nullptr, "title"), line(nullptr, "line");
        for (hcSmartText* text : {&title, &line}) {
            text->SetSizeToScale(false);
            text->SetFontSize(23); // a size no other test uses: its faces are not open yet
            text->SetPositionXY(4, 4);
            EXPECT_TRUE(text->LoadFont("DejaVu Sans", 0));
        }
        title.SetText("Quayside", true);
        line.SetText("lamps [#ff0000]lit[/]", true);
        Frame(line);
        Drawn drawn;
        drawn.image = image;
        auto& renderer = static_cast<hcNativeFontRenderer&>(line.GetActiveRenderer());
        if (renderer.GetFaces() != nullptr) drawn.face = &renderer.GetFaces()->Face(0);
        if (renderer.GetFont() != nullptr) drawn.fontFace = renderer.GetFont()->GetFace();
        return drawn;
    };
    const Drawn first = build();
    ASSERT_NE(first.face, nullptr);
    ASSERT_GT(Lit(0, 0, texttest::kCanvas.w, texttest::kCanvas.h), 0);
    const size_t opened = GetTextFontSystem().SharedOpenCount();
    const Drawn again = build();
    EXPECT_EQ(GetTextFontSystem().SharedOpenCount(), opened) << "a face was read again";
    EXPECT_EQ(again.face, first.face);
    EXPECT_EQ(again.fontFace, first.fontFace);
    std::string where;
    EXPECT_EQ(testsupport::CountDifferences(first.image, again.image, &where), 0) << where;
}

TEST_F(NativeText, PointSizesAreClampedAndFollowTheScale)
{
    ASSERT_TRUE(scope.Ok());
    struct Case
    {
        int size;
        float scale;
        bool toScale;
        int points;
        float rendererScale;
    };
    const Case cases[] = {
        {2, 1, false, 4, 1},          {200, 1, false, 150, 1}, {20, 2, true, 40, 0.5f},
        {100, 2, true, 150, 1.0f / (2 * 0.75f)}, {1, 0.5f, true, 4, 1.0f},
    };
    for (const Case& c : cases) {
        hcSmartText text(nullptr, "t");
        text.SetFontSize(c.size);
        text.SetSizeToScale(c.toScale);
        text.SetScale(c.scale);
        ASSERT_TRUE(text.LoadFont("DejaVu Sans", 0));
        const int loadedPoints = text.GetNativeRenderer().GetPointSize();
        // True only when the font was made anew; asking again changes nothing.
        EXPECT_EQ(text.ApplyNativeFontSize(), c.points != loadedPoints) << c.size;
        EXPECT_EQ(text.GetNativeRenderer().GetPointSize(), c.points) << c.size;
        EXPECT_FLOAT_EQ(text.GetNativeRenderer().GetScale(), c.rendererScale) << c.size;
        EXPECT_FALSE(text.ApplyNativeFontSize()) << c.size;
    }
    // A zoom seen at the next update re-makes the font at the new size.
    hcSmartText text(nullptr, "t");
    text.SetFontSize(20);
    ASSERT_TRUE(text.LoadFont("DejaVu Sans", 0));
    text.Update(0);
    EXPECT_EQ(text.GetNativeRenderer().GetPointSize(), 20);
    TextRenderScale = 1.5f;
    text.Update(0);
    TextRenderScale = 1.0f;
    EXPECT_EQ(text.GetNativeRenderer().GetPointSize(), 30);
    EXPECT_FLOAT_EQ(text.GetRasterScale(), 1.5f);
}

TEST_F(NativeText, DrawsAgainAfterADeviceReset)
{
    ASSERT_TRUE(scope.Ok());
    hcSmartText text(nullptr, "t");
    text.SetFontSize(16);
    text.SetSizeToScale(false);
    ASSERT_TRUE(text.LoadFont("DejaVu Sans", 0));
    text.SetPositionXY(5, 5);
    text.SetText("Reset [#ff0000]me[/]", true);
    Frame(text);
    const gfx::Image before = image;
    ASSERT_GT(Lit(0, 0, texttest::kCanvas.w, texttest::kCanvas.h), 0);
    ASSERT_TRUE(hcDirectXDevice::Get()->Reset(false, 0, 0));
    text.RestoreResources();
    Frame(text);
    std::string first;
    EXPECT_EQ(testsupport::CountDifferences(before, image, &first), 0) << first;
}

TEST_F(NativeText, SystemFontListIsSortedAndBounded)
{
    const std::vector<std::string>& families = SystemFontList::Get();
    EXPECT_LE(families.size(), 200u);
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
    EXPECT_NE(std::find(families.begin(), families.end(), "DejaVu Sans"), families.end());
    EXPECT_EQ(std::find(families.begin(), families.end(), "DejaVu Sans Mono"), families.end());
}

// Glyph pages draw their coverage as the alpha of a white texel: over black, every pixel is the text colour
// scaled by one coverage for all three channels, solid inside the strokes and partial along their edges.
TEST_F(NativeText, GlyphCoverageScalesTheTextColour)
{
    ASSERT_TRUE(scope.Ok());
    hcSmartText text(nullptr, "t");
    text.SetFontSize(20);
    text.SetSizeToScale(false);
    ASSERT_TRUE(text.LoadFont("DejaVu Sans", 0));
    text.SetPositionXY(3, 3);
    text.SetColor(hcColor(0xFFC08040u));
    text.SetText("Harbour", true);
    Frame(text);
    int solid = 0, partial = 0;
    for (int y = 0; y < texttest::kCanvas.h; ++y)
        for (int x = 0; x < texttest::kCanvas.w; ++x) {
            const uint32_t p = At(x, y);
            const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
            if (p == texttest::kBlack) continue;
            if ((p & 0xFFFFFFu) == 0xC08040u) {
                ++solid;
                continue;
            }
            ++partial;
            const double a = r / double(0xC0);
            EXPECT_NEAR(g, a * 0x80, 1.5) << x << "," << y;
            EXPECT_NEAR(b, a * 0x40, 1.5) << x << "," << y;
        }
    EXPECT_GT(solid, 20);
    EXPECT_GT(partial, 20);
}

// Kerning belongs to the pen's advance: a kerning pair may bring its two glyphs closer, but every later glyph
// moves with the second one. Drawn words are compared by the gaps between their glyphs' ink: the letters
// after a kerned first pair stand as they stand without the first letter.
TEST_F(NativeText, KerningMovesTheRestOfTheWordWithThePair)
{
    ASSERT_TRUE(scope.Ok());
    // The columns where each run of ink starts and ends, left to right.
    auto runs = [&](const std::string& word) {
        hcSmartText text(nullptr, "t");
        text.SetFontSize(36);
        text.SetSizeToScale(false);
        EXPECT_TRUE(text.LoadFont("DejaVu Sans", 0));
        text.SetPositionXY(4, 4);
        text.SetColor(hcColor(0xFFFFFFFFu));
        text.SetText(word, true);
        Frame(text);
        std::vector<std::pair<int, int>> found;
        bool inside = false;
        for (int x = 0; x < texttest::kCanvas.w; ++x) {
            bool ink = false;
            for (int y = 0; y < texttest::kCanvas.h && !ink; ++y) ink = (At(x, y) >> 16 & 0xFF) > 40;
            if (ink && !inside) found.push_back({x, x});
            if (ink) found.back().second = x;
            inside = ink;
        }
        return found;
    };
    for (const auto& [word, rest] : {std::pair<std::string, std::string>{"Tomas", "omas"}, {"AVATAR", "VATAR"}, {"Wave", "ave"}}) {
        SCOPED_TRACE(word);
        const auto whole = runs(word), tail = runs(rest);
        ASSERT_GE(tail.size(), 2u);
        ASSERT_GE(whole.size(), tail.size());
        const size_t skip = whole.size() - tail.size();
        for (size_t i = 1; i < tail.size(); ++i) {
            const int gapWhole = whole[skip + i].first - whole[skip + i - 1].second;
            const int gapTail = tail[i].first - tail[i - 1].second;
            EXPECT_NEAR(gapWhole, gapTail, 1) << "gap " << i << " of " << rest;
        }
    }
}

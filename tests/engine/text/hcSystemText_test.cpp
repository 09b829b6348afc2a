// The native text object: font heights at scales, outline passes, drawing in canvas pixels, sizing from the
// measured text, the typewriter reveal and the inspector rows.
#include "TextTestSupport.h"

#include "engine/core/properties/hcProperty.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/graphics/hcDXFont.h"
#include "engine/text/TextRenderScale.h"
#include "engine/text/hcBitmapText.h"
#include "engine/text/hcSmartText.h"
#include "engine/text/hcSystemText.h"

#include <memory>

using texttest::TextTest;

namespace {

// Looks for an inspector row by its exact name; a set may return null for an index, and such
// entries are skipped.
bool HasRow(hcPropertySet& set, const std::string& name)
{
    for (uint32_t i = 0; i < set.GetCount(); ++i)
        if (set.GetAt(i) != nullptr && set.GetAt(i)->GetName() == name) return true;
    return false;
}

} // namespace

TEST_F(TextTest, TextKindsCarryTheirEditingRestrictions)
{
    ASSERT_TRUE(scope.Ok());
    // Every text kind inherits the text base's restriction 0x1; the native text adds 4 and 8.
    EXPECT_EQ(hcSmartText(nullptr, "s").GetManipulationFlags(), 0x1u);
    EXPECT_EQ(hcBitmapText(std::string("b")).GetManipulationFlags(), 0x1u);
    // The bits add up to 0x1 + 0x4 + 0x8 = 0xD. The whole value is compared, so an additional
    // restriction would fail here too.
    EXPECT_EQ(hcSystemText(nullptr, "n").GetManipulationFlags(), 0xDu);
}

TEST_F(TextTest, SystemTextFontHeightFollowsTheScale)
{
    ASSERT_TRUE(scope.Ok());
    hcSystemText text(nullptr, "t");
    ASSERT_NE(text.GetFont(), nullptr);
    EXPECT_EQ(text.GetFont()->GetPointSize(), 48);
    text.SetScale(0.5f);
    text.Update(0);
    // The height is 48 times the object's scale times TextRenderScale, picked up at Update: 48 *
    // 0.5 = 24, and with a render scale of 2 it is 48 again.
    EXPECT_EQ(text.GetFont()->GetPointSize(), 24);
    TextRenderScale = 2.0f;
    text.Update(0);
    // TextRenderScale is a global, so it is restored before the next check; a value left behind
    // would change the font sizes in later tests.
    TextRenderScale = 1.0f;
    EXPECT_EQ(text.GetFont()->GetPointSize(), 48);
    text.SetFixedFontSize(14);
    text.SetScale(3.0f);
    text.Update(0);
    // A fixed size ignores the scale; otherwise a scale of 3 would give 144.
    EXPECT_EQ(text.GetFont()->GetPointSize(), 14);
    EXPECT_TRUE(Logged("'Arial' is not installed")); // the default face stands in, and says so
}

TEST_F(TextTest, SystemTextEffectsDrawTheirPasses)
{
    ASSERT_TRUE(scope.Ok());
    struct Case
    {
        int effect;
        int passes;
    };
    // One pass draws the text itself and the others draw the effect: one more for effect 1, eight
    // more for 2 and 3. Effect 7 draws like plain text.
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{2, 9}, Case{3, 9}, Case{7, 1}}) {
        hcSystemText text(nullptr, "t");
        text.SetFontFace("DejaVu Sans");
        text.SetFixedFontSize(20);
        // The position of a native text counts from the centre of the canvas, so half the canvas
        // is subtracted to put its rectangle at pixel (10, 10).
        text.SetPositionXY(10 - texttest::kCanvas.w / 2.0f, 10 - texttest::kCanvas.h / 2.0f);
        text.SetEffect(c.effect);
        text.SetEffectColor(hcColor(0xFF0000FFu));
        text.SetColor(hcColor(0xFFFFFF00u));
        text.SetText("Hello", true);
        Frame(text);
        EXPECT_EQ(text.GetLastPassCount(), c.passes) << c.effect;
        // Exact colours are counted, so blended edge pixels count as neither. Yellow has to remain
        // in every case, which shows that the effect passes do not cover the text.
        int yellow = 0, blue = 0;
        for (int y = 0; y < texttest::kCanvas.h; ++y)
            for (int x = 0; x < texttest::kCanvas.w; ++x) {
                yellow += At(x, y) == 0xFFFFFF00u;
                blue += (At(x, y) & 0xFFFFFFu) == 0x0000FFu;
            }
        EXPECT_GT(yellow, 20) << c.effect;
        if (c.passes > 1) {
            EXPECT_GT(blue, 10) << c.effect;
        } else {
            EXPECT_EQ(blue, 0) << c.effect;
        }
        // Drawn inside its rectangle, which starts at the object's canvas position.
        EXPECT_EQ(Lit(0, 0, texttest::kCanvas.w, 7), 0) << c.effect;
        EXPECT_EQ(Lit(0, 0, 7, texttest::kCanvas.h), 0) << c.effect;
    }
}

TEST_F(TextTest, SystemTextSizesItselfFromTheMeasuredText)
{
    ASSERT_TRUE(scope.Ok());
    hcXML xml;
    ASSERT_TRUE(xml.Parse("<SystemText font=\"DejaVu Sans\" text=\"Wide text\" scale=\"2\" style=\"2\"/>"));
    hcSystemText text(nullptr, "t");
    ASSERT_TRUE(text.Load(&xml));
    EXPECT_EQ(text.GetEffect(), 2);
    EXPECT_EQ(text.GetEffectColor(), hcColor(0, 0, 0, 0));
    const hcRectF measured = text.MeasureText(text.GetDisplayText());
    // Loading makes the object one pixel wider than the measured text and multiplies by the scale,
    // while SetText stores the width without the scale. A measured width of 99 gives 200 after
    // Load and 100 after SetText.
    EXPECT_FLOAT_EQ(text.GetSize().x, (measured.GetWidth() + 1) * 2);
    text.SetText("Wide text", true);
    EXPECT_FLOAT_EQ(text.GetSize().x, measured.GetWidth() + 1);

    hcXML bare;
    ASSERT_TRUE(bare.Parse("<SystemText text=\"x\"/>"));
    hcSystemText noFace(nullptr, "n");
    ASSERT_TRUE(noFace.Load(&bare));
    EXPECT_EQ(noFace.GetFontFace(), "");
    hcXML out;
    out.Reset("SystemText");
    ASSERT_TRUE(text.Save(&out, 0));
    EXPECT_EQ(out.GetString("font"), "DejaVu Sans");
    EXPECT_FALSE(out.HasAttribute("bold"));
    EXPECT_EQ(out.GetInt("style"), 2);
}

TEST_F(TextTest, SystemTextTypewriterRevealsTheFirstCharacters)
{
    ASSERT_TRUE(scope.Ok());
    hcSystemText text(nullptr, "t");
    text.SetRevealType(hcTextBase::RevealTypewriter);
    text.SetRevealSpeed(10);
    text.SetText("abcdefghij", true);
    text.RestartAnimation(false);
    text.Update(0.3f);
    // 0.3 s at ten a second is progress 0.3, and 0.3 * 10 = 3 characters. The smart text's
    // typewriter shows one more than this at the same progress.
    EXPECT_EQ(WideToUtf8(text.GetRevealedText()), "abc");
    text.Update(1.0f);
    EXPECT_FALSE(text.IsRevealRunning());
}

TEST_F(TextTest, SystemTextColourRowOnlyWithAnEffect)
{
    ASSERT_TRUE(scope.Ok());
    hcSystemText text(nullptr, "t");
    auto rows = std::make_unique<hcPropertySet>();
    text.FillPropertySet(rows.get());
    EXPECT_TRUE(HasRow(*rows, "Font"));
    EXPECT_FALSE(HasRow(*rows, "Blending"));
    text.SetEffect(1);
    auto withEffect = std::make_unique<hcPropertySet>();
    text.FillPropertySet(withEffect.get());
    // A plain native text may already have a row called "Color", so finding the name would prove
    // nothing; the rows are counted in both sets, and the effect must add exactly one.
    int colours = 0;
    for (uint32_t i = 0; i < withEffect->GetCount(); ++i) colours += withEffect->GetAt(i)->GetName() == "Color";
    int before = 0;
    for (uint32_t i = 0; i < rows->GetCount(); ++i) before += rows->GetAt(i)->GetName() == "Color";
    EXPECT_EQ(colours, before + 1);
}

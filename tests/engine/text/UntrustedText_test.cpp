// Text objects fed what a broken or hostile file can hold: malformed UTF-8 is laid out with replacement
// characters while the stored text stays as it was, and absurd numbers (huge, negative, NaN) in sizes, scales,
// markup tags, saved reveal counters and font metrics lay out and draw without undefined conversions.
#include "TextTestSupport.h"

#include "engine/text/hcBitmapFont.h"
#include "engine/text/hcBitmapText.h"
#include "engine/text/hcSmartText.h"
#include "engine/text/hcSystemText.h"
#include "support/SceneMarkup.h"

#include <memory>

using texttest::TextTest;

namespace {

// "A", a lead byte cut short, "B", a stray continuation byte, "C".
const std::string kMalformed = "A\xC3(B\x80" "C";
const std::u16string kShown = u"A\uFFFD(B\uFFFDC";

std::u16string Characters(const std::vector<hcFontGlyph>& glyphs)
{
    std::u16string s;
    for (const hcFontGlyph& g : glyphs) s += g.character;
    return s;
}

} // namespace

TEST_F(TextTest, MalformedUtf8IsLaidOutWithReplacementCharactersAndStoredUnchanged)
{
    ASSERT_TRUE(scope.Ok());
    const std::string markup = "<Text font=\"Blocky\" text=\"" + kMalformed + "\"/>";
    std::unique_ptr<hcObject> loaded = testsupport::LoadObjectFromMarkup(markup);
    ASSERT_NE(loaded, nullptr);
    auto& smart = static_cast<hcSmartText&>(*loaded);
    EXPECT_EQ(Characters(smart.GetActiveRenderer().GetGlyphs()), kShown);
    EXPECT_EQ(smart.GetText(), kMalformed);
    EXPECT_NE(testsupport::SaveObjectToText(smart, 0).find(kMalformed), std::string::npos);
    Frame(smart);

    hcSmartText native(nullptr, "n");
    hcXML nativeXml;
    ASSERT_TRUE(nativeXml.Parse("<Text font=\"DejaVu Sans\" font-size=\"12\" text=\"" + kMalformed + "\"/>"));
    ASSERT_TRUE(native.Load(&nativeXml));
    EXPECT_EQ(Characters(native.GetActiveRenderer().GetGlyphs()), kShown);
    EXPECT_EQ(native.GetText(), kMalformed);
    Frame(native);

    hcSystemText system(nullptr, "s");
    hcXML systemXml;
    ASSERT_TRUE(systemXml.Parse("<SystemText font=\"DejaVu Sans\" text=\"" + kMalformed + "\"/>"));
    ASSERT_TRUE(system.Load(&systemXml));
    EXPECT_EQ(system.GetDisplayText(), kShown);
    system.SetText(kMalformed + "!", true);
    EXPECT_EQ(system.GetDisplayText(), kShown + u"!");
    EXPECT_EQ(system.GetText(), kMalformed + "!");
    Frame(system);

    hcBitmapText bitmap("Blocky", "b");
    bitmap.SetText(kMalformed, true);
    ASSERT_EQ(bitmap.GetGlyphs().size(), kShown.size());
    for (size_t i = 0; i < kShown.size(); ++i) EXPECT_EQ(bitmap.GetGlyphs()[i].character, kShown[i]) << i;
    EXPECT_EQ(bitmap.GetText(), kMalformed);
    Frame(bitmap);
}

TEST_F(TextTest, AbsurdNumbersFromMarkupLayOutAndDrawWithoutOverflow)
{
    ASSERT_TRUE(scope.Ok());
    // Each case once in the form a file can carry it; a plain float-to-integer cast of any of them is undefined.
    const char* const cases[] = {
        // wrap width and height limit from the size, and again after a resize
        "<Text font=\"Blocky\" text=\"Hi there\" size=\"1e30,1e30\" wrap=\"true\" trim=\"true\"/>",
        "<Text font=\"Blocky\" text=\"Hi there\" size=\"-1e30,nan\" wrap=\"true\" trim=\"true\"/>",
        // size tag: line height and advance times the factor
        "<Text font=\"Blocky\" text=\"A[size=1e30]BC\"/>",
        "<Text font=\"Blocky\" text=\"A[size=nan]BC\" size=\"50,50\" wrap=\"true\"/>",
        // saved reveal counter, each reveal kind
        "<Text font=\"Blocky\" text=\"Hello\" animation=\"1\" speed=\"1\" animating=\"true\" counter=\"nan\"/>",
        "<Text font=\"Blocky\" text=\"Hello\" animation=\"2\" speed=\"1\" animating=\"true\" counter=\"-5\"/>",
        "<Text font=\"Blocky\" text=\"Hello\" animation=\"2\" speed=\"1\" animating=\"true\" counter=\"nan\"/>",
        "<Text font=\"Blocky\" text=\"Hello\" animation=\"3\" speed=\"nan\" animating=\"true\" counter=\"1e30\"/>",
        // opacity multiplying each glyph's alpha
        "<Text font=\"Blocky\" text=\"Hello\" alpha=\"1e30\"/>",
        // native font size times the on-screen scale
        "<Text font=\"DejaVu Sans\" font-size=\"12\" text=\"Hi\" scale=\"1e30\"/>",
        "<Text font=\"DejaVu Sans\" font-size=\"12\" text=\"Hi\" scale=\"nan\"/>",
        // system text: font height from the scale, pixel box from the world position and size
        "<SystemText font=\"DejaVu Sans\" text=\"Hi\" scale=\"1e30\"/>",
        "<SystemText font=\"DejaVu Sans\" text=\"Hi\" position=\"1e30,-1e30\" size=\"1e30,1e30\" wrap=\"true\"/>",
        "<SystemText font=\"DejaVu Sans\" text=\"Hello\" animation=\"1\" speed=\"1\" animating=\"true\" counter=\"-7\"/>",
    };
    for (const char* markup : cases) {
        SCOPED_TRACE(markup);
        std::unique_ptr<hcObject> object = testsupport::LoadObjectFromMarkup(markup);
        ASSERT_NE(object, nullptr);
        object->Update(0.1f);
        object->SetSize({1e30f, 1e30f});
        object->Update(0.1f);
        Frame(*object);
    }
}

TEST_F(TextTest, AbsurdFontMetricsLayOutWithoutOverflow)
{
    ASSERT_TRUE(scope.Ok());
    // A glyph whose x plus width and advance plus kerning pass the integer range.
    hcXML library;
    ASSERT_TRUE(library.ParseBody(
        "Resources", "<Font name=\"Huge\" texture=\"BlockyPage\"><common lineHeight=\"2147483647\" scaleW=\"16\" "
                     "scaleH=\"16\"/><chars><char id=\"65\" x=\"2147483647\" y=\"2147483647\" width=\"2147483647\" "
                     "height=\"2147483647\" xadvance=\"2147483647\"/><char id=\"66\" xadvance=\"-2147483648\"/>"
                     "<char id=\"32\" xadvance=\"2147483647\"/></chars><kernings><kerning first=\"65\" second=\"65\" "
                     "amount=\"2147483647\"/><kerning first=\"66\" second=\"66\" amount=\"-2147483648\"/></kernings>"
                     "</Font>"));
    assets->AddDefinitions(&library, "huge.tml", true, 0, 0);

    hcBitmapText bitmap("Huge", "b");
    bitmap.SetText("AAA[size=1e30]A BB", true);
    bitmap.SetWrap(true);
    bitmap.SetText("AAA[size=1e30]A BB", true);
    ASSERT_EQ(bitmap.GetGlyphs().size(), 7u);
    EXPECT_GE(bitmap.GetGlyphs()[1].advance, 0);
    Frame(bitmap);

    std::unique_ptr<hcObject> smart =
        testsupport::LoadObjectFromMarkup("<Text font=\"Huge\" text=\"AAA[size=1e30]A BB\" size=\"30,30\" wrap=\"true\"/>");
    ASSERT_NE(smart, nullptr);
    EXPECT_EQ(static_cast<hcSmartText&>(*smart).GetActiveRenderer().GetGlyphs().size(), 7u);
    Frame(*smart);
}

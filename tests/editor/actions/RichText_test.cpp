// The rich-text block laid out and drawn on a memory device context, and the action rows painted with it.
#include "EditorTestSupport.h"
#include "editor/app/IconRegistry.h"
#include "editor/panes/RichTextBlock.h"
#include "editor/panes/TextExtents.h"
#include "editor/panes/actions/ActionListRow.h"
#include "engine/core/hcColor.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/icon.h>

namespace {

struct RichTextTest : testing::Test
{
    wxBitmap bitmap{400, 200, 24};
    wxMemoryDC dc;
    RichTextTest()
    {
        dc.SelectObject(bitmap);
        dc.SetFont(wxFont(wxFontInfo(10)));
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
    }
    int Width(const wxString& text) { return dc.GetTextExtent(text).x; }
    int Space() { return Width(" "); }
    int ReservedSpaces() { return 1 + 16 / std::max(Space(), 1); }
    wxColour Pixel(int x, int y)
    {
        dc.SelectObject(wxNullBitmap);
        wxImage image = bitmap.ConvertToImage();
        dc.SelectObject(bitmap);
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }
    // Gradients start within a few steps of their first colour.
    static bool Near(const wxColour& a, const wxColour& b)
    {
        return std::abs(a.Red() - b.Red()) <= 8 && std::abs(a.Green() - b.Green()) <= 8 && std::abs(a.Blue() - b.Blue()) <= 8;
    }
    // Lines as their text, joined by "|".
    static std::string Lines(const RichTextBlock& block)
    {
        std::string out;
        for (const RichTextLine& line : block.GetLines()) out += (out.empty() ? "" : "|") + line.text.utf8_string();
        return out;
    }
};

} // namespace

TEST_F(RichTextTest, AnIconTagAndAnUnderlinedWordLieOnOneLine)
{
    RichTextBlock block("Move #ICON:say#" "#LINE[Anna]#END", 1000);
    block.Layout(dc, true);
    ASSERT_EQ(block.GetLines().size(), 1u);
    EXPECT_EQ(Lines(block), "Move " + std::string(ReservedSpaces(), ' ') + "Anna");
    ASSERT_EQ(block.GetIcons().size(), 1u);
    EXPECT_EQ(block.GetIcons()[0].x, Width("Move "));
    EXPECT_EQ(block.GetIcons()[0].y, 0);
    EXPECT_NE(block.GetIcons()[0].icon, nullptr);
    ASSERT_EQ(block.GetSpans().size(), 1u);
    const int before = Width("Move " + wxString(ReservedSpaces(), ' '));
    EXPECT_NEAR(block.GetSpans()[0].xFrom, before, 1);
    EXPECT_NEAR(block.GetSpans()[0].xTo, before + Width("Anna") + 1, 2);
    EXPECT_EQ(block.GetSpans()[0].y, block.GetLineHeight());
    EXPECT_EQ(block.GetText(), "Move #ICON:say##LINE[Anna]#END");
}

TEST_F(RichTextTest, TagsThatDoNotCompleteStayText)
{
    struct Case
    {
        const char* text;
        const char* shown;
        size_t icons;
        size_t spans;
    };
    const Case cases[] = {
        {"a #ICON:open", "a #ICON:open", 0, 0},
        {"x #LINE[", "x #LINE[", 0, 0},
        {"x ]#END", "x ]#END", 0, 0},
        {"#LINE[ab]#END]#END", "ab]#END", 0, 1},
        {"#ICON:nobody#", nullptr, 1, 0},
        {"#ICON:##", nullptr, 1, 0},
    };
    for (const Case& c : cases) {
        RichTextBlock block(wxString::FromUTF8(c.text), 1000);
        block.Layout(dc, true);
        if (c.shown != nullptr) {
            EXPECT_EQ(Lines(block), c.shown) << c.text;
        }
        ASSERT_EQ(block.GetIcons().size(), c.icons) << c.text;
        if (c.icons > 0) {
            // An unknown or empty name reserves room and draws nothing there.
            EXPECT_EQ(block.GetIcons()[0].icon, nullptr) << c.text;
            EXPECT_GE(block.GetLines()[0].text.length(), static_cast<size_t>(ReservedSpaces())) << c.text;
        }
        EXPECT_EQ(block.GetSpans().size(), c.spans) << c.text;
    }
}

TEST_F(RichTextTest, WrappingBreaksAtSpacesCutsLongWordsAndShowsATrailingNewline)
{
    RichTextBlock newline("a\n", 200);
    newline.Layout(dc, true);
    EXPECT_EQ(Lines(newline), "a\n| ");

    const int narrow = Width("abcd");
    RichTextBlock longWord("abcdefghij", narrow);
    longWord.Layout(dc, false);
    ASSERT_GE(longWord.GetLines().size(), 2u);
    // The character that reaches the width stays on the line.
    EXPECT_EQ(longWord.GetLines()[0].text, "abcd");

    RichTextBlock words("one two three", Width("one two"));
    words.Layout(dc, false);
    EXPECT_EQ(Lines(words), "one |two |three");

    // With markup and no width every character is a line of its own.
    RichTextBlock zero("abc", 0);
    zero.Layout(dc, true);
    EXPECT_EQ(Lines(zero), "a|b|c");

    // An open underline runs to the end, one piece per line.
    RichTextBlock open("one #LINE[two three", Width("one two") + 1);
    open.Layout(dc, true);
    EXPECT_EQ(open.GetLines().size(), 2u);
    EXPECT_EQ(open.GetSpans().size(), 2u);

    RichTextBlock empty;
    empty.Layout(dc, true);
    EXPECT_TRUE(empty.GetLines().empty());
}

TEST_F(RichTextTest, ExtentsFollowCharactersThroughLigaturesAndCombiningMarks)
{
    // Ligatures, a combining accent, emoji (one alone, two joined into one cluster) and plain text: each
    // character's extent is the width of the text up to it, as measured prefix by prefix.
    for (const char* text : {"fi fl office", "e\xCC\x81x", "plain", "office fine, the raffle's fjord",
                             "a\xF0\x9F\x98\x80" "b", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9 x",
                             "cafe\xCC\x81 fine"}) {
        const wxString s = wxString::FromUTF8(text);
        std::vector<int> extents;
        GetCharacterExtents(dc, s, extents);
        ASSERT_EQ(extents.size(), s.length()) << text;
        for (size_t k = 0; k < s.length(); ++k)
            EXPECT_EQ(extents[k], Width(s.substr(0, k + 1))) << text << " at " << k;
    }
    // A line feed adds nothing: the next line's characters follow on from the end of the line before.
    const wxString lines = "offi\nfine";
    std::vector<int> extents;
    GetCharacterExtents(dc, lines, extents);
    ASSERT_EQ(extents.size(), lines.length());
    EXPECT_EQ(extents[3], Width("offi"));
    EXPECT_EQ(extents[4], extents[3]);
    for (size_t k = 5; k < lines.length(); ++k)
        EXPECT_EQ(extents[k] - extents[4], Width(lines.substr(5, k - 4))) << "at " << k;
}

TEST_F(RichTextTest, ThousandsOfTagsLayOutOnlyWhatTheLineLimitShows)
{
    wxString text = "Say ";
    for (int i = 0; i < 10000; ++i) text += "#ICON:say##LINE[x]#END ";
    RichTextBlock block(text, 300);
    block.SetLineLimit(3);
    block.Layout(dc, true);
    EXPECT_EQ(block.GetLines().size(), 3u);
    for (const RichTextIcon& icon : block.GetIcons()) EXPECT_LT(icon.y, 3 * block.GetLineHeight());
    EXPECT_FALSE(block.GetIcons().empty());
    EXPECT_LT(block.GetIcons().size(), 200u);
}

TEST_F(RichTextTest, DrawingAtANewWidthLaysOutAgainAsPlainTextAndDrawRichPaintsIconsAndUnderlines)
{
    RichTextBlock block("#ICON:say#" "#LINE[Anna]#END", 300);
    block.Layout(dc, true);
    block.DrawRich(dc, 10, 10, 300, 3, *wxBLACK, wxColour(255, 0, 0));
    // The dotted underline sits on the last pixel row of the line.
    const RichTextSpan span = block.GetSpans().at(0);
    int red = 0;
    for (int x = 10 + span.xFrom; x <= 10 + span.xTo; ++x) {
        const wxColour c = Pixel(x, 10 + span.y - 1);
        red += c.Red() > 200 && c.Green() < 150;
    }
    EXPECT_GT(red, 2);
    // Something of the icon was drawn in its room.
    bool iconDrawn = false;
    for (int y = 10; y < 10 + block.GetLineHeight() && !iconDrawn; ++y)
        for (int x = 10; x < 26 && !iconDrawn; ++x) iconDrawn = Pixel(x, y) != *wxWHITE;
    EXPECT_TRUE(iconDrawn);

    block.Draw(dc, 0, 0, 250, 0);
    EXPECT_NE(Lines(block).find("#ICON:say#"), std::string::npos);
}

TEST_F(RichTextTest, RowColoursReadTheCatalogueColourCrosswiseAndPaintTheBand)
{
    const wxColour band = RowColourOf(hcColor(0.2f, 0.5f, 1.0f, 1.0f));
    EXPECT_EQ(band, wxColour(255, 127, 51));
    EXPECT_EQ(FrameColourOf(band), wxColour(175, 47, 0));

    ActionListRow row;
    row.kind = ActionListRow::kAction;
    row.colour = band;
    row.frameColour = FrameColourOf(band);
    row.displayName = "Wait";
    ActionRowContext context;
    context.dc = &dc;
    context.summaryFont = wxFont(wxFontInfo(10));
    context.captionFont = wxFont(wxFontInfo(8).Italic());
    ActionListRendererRegistry registry;
    registry.Find(ActionListRow::kAction).Render(row, wxRect(0, 0, 300, 40), false, context);
    EXPECT_TRUE(Near(Pixel(150, 1), band)) << Pixel(150, 1).GetAsString(wxC2S_CSS_SYNTAX);
    EXPECT_EQ(Pixel(150, 30), *wxWHITE);
    registry.Find(ActionListRow::kAction).Render(row, wxRect(0, 50, 300, 40), true, context);
    EXPECT_TRUE(Near(Pixel(150, 51), wxColour(75, 133, 199))) << Pixel(150, 51).GetAsString(wxC2S_CSS_SYNTAX);
    EXPECT_EQ(Pixel(150, 80), wxColour(158, 192, 226));
    // The insert row: a dotted grey frame whatever the kind number says beyond the known ones.
    EXPECT_NE(dynamic_cast<wxALBoxItemRendererEmpty*>(&registry.Find(ActionListRow::kInsert)), nullptr);
    EXPECT_EQ(dynamic_cast<wxALBoxItemRendererEmpty*>(&registry.Find(7)), nullptr);
}

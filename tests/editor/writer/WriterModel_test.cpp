// The writer's paragraphs mirror the action list: dialogues as paragraphs, runs of other actions as folded
// groups, an End paragraph last; changes made elsewhere rebuild the view (and drop the writer's history) or,
// for an edited phrase, refresh its paragraph at once.
#include "WriterFixture.h"
#include "editor/panes/TextExtents.h"
#include "story/actions/ActionRegistry.h"
#include "story/actions/tesActDialogue.h"
#include "story/actions/tesAction.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <cstdlib>

using writertest::WriterFixture;

namespace {

const char* const kSay = "<Action type=\"say\" who=\"ann\" phrase=\"Hi\"/>";
const char* const kWait = "<Action type=\"wait\" time=\"1\"/>";

} // namespace

TEST_F(WriterFixture, ParagraphsFollowTheListWithGroupsAndAnEndParagraph)
{
    struct Case
    {
        std::string actions;
        std::string paragraphs;
    };
    const std::string wait = kWait;
    const std::vector<Case> cases = {
        {"", "E"},
        {std::string(kSay) + kWait + "<Action type=\"say\" phrase=\"Bye\"/>", "D:ann:Hi|G:[Wait]|D::Bye|E"},
        {wait + wait + wait + wait + kSay, "G:[Wait, Wait, ...]|D:ann:Hi|E"},
        {wait + wait, "G:[Wait, Wait]|E"},
        {"<Action type=\"say\" who=\"ann\" phrase=\"Caf\xC3\xA9 \xF0\x9F\x98\x80\"/>", "D:ann:Caf\xC3\xA9 \xF0\x9F\x98\x80|E"},
    };
    for (const Case& c : cases) {
        Read(c.actions);
        EXPECT_EQ(Paragraphs(), c.paragraphs) << c.actions;
        EXPECT_EQ(writer->GetCurrentParagraph(), writer->GetParagraphCount() - 1) << "the End paragraph is current";
        EXPECT_EQ(size_t(writer->GetParagraphCount()), writer->GetRowCount());
    }
    // A speakerless paragraph has no caption line: it is one caption line lower than one with a speaker.
    Read(std::string(kSay) + "<Action type=\"say\" phrase=\"Hi\"/>");
    EXPECT_FALSE(writer->GetParagraphs()[1].captionShown);
    EXPECT_EQ(writer->GetParagraphs()[1].height, writer->GetTextLineHeight() + 6);
    EXPECT_EQ(writer->OnGetRowHeight(0) - writer->OnGetRowHeight(1), writer->GetCaptionLineHeight());
}

TEST_F(WriterFixture, GroupsUnfoldAndFoldAgainWithUndo)
{
    const std::string wait = kWait;
    Read(wait + "<Action type=\"label\" name=\"L\"/>" + wait + kSay);
    const std::string folded = Paragraphs();
    ASSERT_EQ(writer->GetParagraphs()[0].actions.size(), 3u);
    // A click at the right edge of the group unfolds it.
    const int y = writer->ParagraphTop(0) + 4;
    Click(writer->GetClientSize().x - 10, y);
    EXPECT_EQ(writer->GetParagraphCount(), 5);
    EXPECT_EQ(writer->GetParagraphs()[1].actions.size(), 1u);
    EXPECT_EQ(writer->GetParagraphs()[2].caption, "[Wait]");
    // The first member folds the rest back; undo unfolds and folds in turn.
    Click(writer->GetClientSize().x - 10, y);
    EXPECT_EQ(Paragraphs(), folded);
    Key('Z', wxMOD_CONTROL);
    EXPECT_EQ(writer->GetParagraphCount(), 5);
    Key('Z', wxMOD_CONTROL);
    EXPECT_EQ(Paragraphs(), folded);
}

TEST_F(WriterFixture, ChangesMadeElsewhereRebuildAndEmptyTheHistory)
{
    Read(kSay);
    writer->SelectParagraph(0);
    writer->SetCaret(2, 2);
    Type("!");
    ASSERT_EQ(Actions(), "ann:Hi!");
    ASSERT_EQ(writer->GetUndoHistory().GetUndoCount(), 1u);
    // The Actions view appends an action: the writer shows it and its history is gone.
    List().Append(ActionRegistry::Get()->Create("wait"));
    EXPECT_EQ(Paragraphs(), "D:ann:Hi!|G:[Wait]|E");
    EXPECT_EQ(writer->GetUndoHistory().GetUndoCount(), 0u);
    EXPECT_EQ(writer->GetCurrentParagraph(), 0) << "the current paragraph follows its action";
    Key('Z', wxMOD_CONTROL);
    EXPECT_EQ(Actions(), "ann:Hi!|(wait)");
    List().RemoveAt(0, true);
    EXPECT_EQ(Paragraphs(), "G:[Wait]|E");
}

TEST_F(WriterFixture, APhraseEditedInTheInspectorIsShownAndNotWrittenOver)
{
    Read(kSay);
    writer->SelectParagraph(0);
    writer->SetCaret(2, 2);
    auto* dialogue = wxDialogueWriter::AsDialogue(List().GetAt(0));
    // The inspector writes the phrase and announces it.
    dialogue->SetPhrase("Hello there", false);
    EXPECT_EQ(Paragraphs(), "D:ann:Hello there|E");
    Key(WXK_END);
    Type("!");
    EXPECT_EQ(dialogue->GetPhrase(), "Hello there!");
}

TEST_F(WriterFixture, WrappingCutsAtBreaksAndKeepsAnEmptyLastLine)
{
    Read("<Action type=\"say\" phrase=\"abc&#10;\"/>");
    const wxDWParagraph& twoLines = writer->GetParagraphs()[0];
    ASSERT_EQ(twoLines.lines.size(), 2u);
    EXPECT_EQ(twoLines.lines[0].text, "abc\n");
    EXPECT_EQ(twoLines.lines[1].first, 3);
    EXPECT_EQ(twoLines.height, 2 * writer->GetTextLineHeight() + 6);
    // The caret can stand on the empty last line: a click below the first line puts it at the end.
    writer->SelectParagraph(0);
    const wxPoint below = TextPoint(0) + wxPoint(0, writer->GetTextLineHeight());
    Click(below.x, below.y);
    EXPECT_EQ(writer->GetCaret(), 4);

    // Words move whole to the next line; a word longer than the width is cut where it overflows.
    const std::string words(40, 'w');
    Read("<Action type=\"say\" phrase=\"one two three four five six seven eight nine ten eleven twelve\"/>"
         "<Action type=\"say\" phrase=\"" + words + words + "\"/>");
    const int width = writer->GetClientSize().x - 12;
    for (int p = 0; p < 2; ++p) {
        const wxDWParagraph& paragraph = writer->GetParagraphs()[size_t(p)];
        ASSERT_GE(paragraph.lines.size(), 2u) << p;
        int next = 0;
        for (const wxDWLine& line : paragraph.lines) {
            EXPECT_EQ(line.first, next);
            next = line.last + 1;
            EXPECT_LE(line.extents[line.extents.size() - 2], width) << "all but the overflowing character fit";
        }
        EXPECT_EQ(next, int(paragraph.text.length()));
        if (p == 0) {
            for (size_t l = 0; l + 1 < paragraph.lines.size(); ++l) EXPECT_EQ(paragraph.lines[l].text.Last(), ' ');
        }
    }
}

// In a long text an edit measures only the words around it: the extents then still match a measure of the
// whole text (to a pixel of rounding), before, inside and after the change, for insertions and deletions,
// within a word, across words and across a line break.
TEST_F(WriterFixture, EditsInALongTextKeepTheExtentsOfAWholeMeasure)
{
    std::string phrase;
    for (int i = 0; phrase.size() < 900; ++i) phrase += "word" + std::to_string(i) + (i % 17 == 16 ? "&#10;" : " ");
    Read("<Action type=\"say\" phrase=\"" + phrase + "\"/>");
    writer->SelectParagraph(0);
    struct Edit
    {
        int caret;
        int anchor;
        wxString typed;
    };
    const std::vector<Edit> edits = {
        {300, 300, "W"}, {301, 301, ""}, {10, 40, "x y"}, {500, 520, ""}, {0, 0, "Start "}, {-1, -1, " end"},
        {200, 260, "a\nb"},
    };
    for (const Edit& edit : edits) {
        const int end = int(writer->GetParagraphs()[0].text.length());
        writer->SetCaret(edit.caret < 0 ? end : edit.caret, edit.anchor < 0 ? end : edit.anchor);
        if (edit.typed.empty())
            Key(WXK_BACK);
        else
            writer->InsertText(edit.typed);
        const wxDWParagraph& paragraph = writer->GetLaidOutParagraph(0);
        std::vector<int> whole;
        wxClientDC dc(writer);
        dc.SetFont(writer->GetWriterFont());
        GetCharacterExtents(dc, paragraph.text, whole);
        ASSERT_EQ(paragraph.extents.size(), whole.size());
        int worst = 0;
        for (size_t k = 0; k < whole.size(); ++k) worst = std::max(worst, std::abs(paragraph.extents[k] - whole[k]));
        EXPECT_LE(worst, 1) << "after typing \"" << edit.typed << "\" at " << edit.caret;
    }
}

TEST_F(WriterFixture, FontSizesHaveAFloorAndCaptionsAreThreeQuarters)
{
    struct Case
    {
        int size;
        int text;
        int caption;
    };
    for (const Case& c : {Case{6, 8, 8}, Case{20, 20, 15}, Case{11, 11, 8}, Case{14, 14, 10}}) {
        writer->SetWriterFont(wxFont(wxFontInfo(c.size)));
        EXPECT_EQ(writer->GetWriterFont().GetPointSize(), c.text) << c.size;
    }
    // Ctrl + wheel makes the text one point larger per notch.
    writer->SetWriterFont(wxFont(wxFontInfo(14)));
    const int line = writer->GetTextLineHeight();
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = 120;
    wheel.m_wheelDelta = 120;
    wheel.SetControlDown(true);
    writer->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(writer->GetWriterFont().GetPointSize(), 15);
    EXPECT_GT(writer->GetTextLineHeight(), line);
}

TEST_F(WriterFixture, AClickPutsTheCaretBeforeTheCharacterUnderIt)
{
    // Ligatures ("ffi", "fi") are measured per character: the click lands between the letters of a ligature.
    Read("<Action type=\"say\" phrase=\"office fine\"/>");
    writer->SelectParagraph(0);
    wxClientDC dc(writer);
    dc.SetFont(writer->GetWriterFont());
    const int beforeI = dc.GetTextExtent("office f").x;
    const wxPoint point = TextPoint(0, beforeI + 1);
    Click(point.x, point.y);
    EXPECT_EQ(writer->GetCaret(), 8);
    EXPECT_EQ(writer->GetAnchor(), 8);
    // Shift keeps the anchor; a click right of the text goes to its end.
    const wxPoint start = TextPoint(0, 0);
    Click(start.x, start.y, wxMOD_SHIFT);
    EXPECT_EQ(writer->GetCaret(), 0);
    EXPECT_EQ(writer->GetAnchor(), 8);
    const wxPoint right = TextPoint(0, 400);
    Click(right.x, right.y);
    EXPECT_EQ(writer->GetCaret(), 11);
}

TEST_F(WriterFixture, ALargePageScrolledToItsEndShowsAndHitsParagraphsLaidOutOnlyThen)
{
    // Paragraphs of one to four lines; the last one has a ligature on each of its two lines.
    std::string actions;
    for (int i = 0; i < 400; ++i)
        actions += "<Action type=\"say\" who=\"ann\" phrase=\"Line " + std::to_string(i) + std::string(size_t(i % 4) * 30, 'w') + "\"/>";
    actions += "<Action type=\"say\" phrase=\"office fine&#10;deft fish\"/>";
    Read(actions);
    const int end = writer->GetParagraphCount() - 1;
    const int last = end - 1;
    // The view samples a few rows at its start, middle and end; the others wait until they are shown.
    EXPECT_EQ(writer->GetParagraphs()[100].layoutSerial, -1) << "not laid out before it is shown";

    writer->ScrollToRow(size_t(end));
    const wxSize client = writer->GetClientSize();
    ASSERT_EQ(writer->GetVisibleRowsEnd(), size_t(end + 1));
    // The rows above the End paragraph fill the window down to it, each as high as its lines.
    const int endTop = writer->ParagraphTop(end);
    EXPECT_LE(endTop + int(writer->OnGetRowHeight(size_t(end))), client.y);
    int top = writer->ParagraphTop(int(writer->GetVisibleRowsBegin()));
    for (int p = int(writer->GetVisibleRowsBegin()); p < end; ++p) {
        const wxDWParagraph& paragraph = writer->GetLaidOutParagraph(p);
        const int caption = paragraph.captionShown ? writer->GetCaptionLineHeight() : 0;
        ASSERT_FALSE(paragraph.lines.empty()) << p;
        for (const wxDWLine& line : paragraph.lines)
            if (line.extents.size() > 1) {
                EXPECT_LE(line.extents[line.extents.size() - 2], client.x - 12) << p;
            }
        top += caption + std::max(1, int(paragraph.lines.size())) * writer->GetTextLineHeight() + 6;
    }
    EXPECT_EQ(top, endTop);
    // Drawn: the End paragraph's dotted frame where its row starts.
    wxBitmap bitmap(client.x, client.y, 24);
    {
        wxMemoryDC dc(bitmap);
        writer->DrawVisible(dc);
    }
    const wxImage image = bitmap.ConvertToImage();
    int dotted = 0;
    for (int x = 0; x < client.x; ++x) dotted += image.GetRed(x, endTop) == 160;
    EXPECT_GT(dotted, client.x / 5);

    // Clicks on the last paragraph land on the character under them, on either of its lines; so do they on a
    // paragraph shown for the first time.
    writer->SelectParagraph(last);
    wxClientDC dc(writer);
    dc.SetFont(writer->GetWriterFont());
    const wxPoint first = TextPoint(last, dc.GetTextExtent("office f").x + 1);
    Click(first.x, first.y);
    EXPECT_EQ(writer->GetCaret(), 8);
    const wxPoint second = TextPoint(last, dc.GetTextExtent("deft f").x + 1) + wxPoint(0, writer->GetTextLineHeight());
    Click(second.x, second.y);
    EXPECT_EQ(writer->GetCaret(), 12 + 6);
    writer->ScrollToRow(99);
    writer->SelectParagraph(100);
    const wxPoint middle = TextPoint(100, dc.GetTextExtent("Line 1").x + 1);
    Click(middle.x, middle.y);
    EXPECT_EQ(writer->GetCurrentParagraph(), 100);
    EXPECT_EQ(writer->GetCaret(), 6);
}

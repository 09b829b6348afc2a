// The writer as the "Author mode" tab of the running editor's action window: the sample novel's first page
// reads as prose, typing reaches the Actions tab and the modified flag, both tabs stay on the same action,
// the writer's context menu enables its items from the selection, and a stored writer font is used when readable.
#include "EditorFixture.h"
#include "editor/app/EditorConfig.h"
#include "editor/frame/PopupMenus.h"
#include "editor/panes/actions/ActionListBox.h"
#include "editor/panes/actions/ActionTabPane.h"
#include "editor/panes/actions/EventPane.h"
#include "editor/panes/writer/DialogueWriter.h"
#include "story/actions/tesActDialogue.h"
#include "story/actions/tesAction.h"
#include "story/player/tesStoryPlayer.h"
#include "support/TestPaths.h"

#include <wx/dcmemory.h>
#include <wx/menu.h>

#include <fstream>
#include <iterator>

namespace {

// Stands in for the real popup: it notes what a menu would offer and returns at once, so no menu
// waits for a user. Its state is static because the presenter is a plain function without an
// object.
struct MenuRecord
{
    static inline std::vector<std::pair<std::string, bool>> items;
    static void Present(wxWindow*, wxMenu* menu)
    {
        // Starting empty makes the list describe the latest menu alone, so a test must copy it
        // before the next right click. Separators are left out, so an index counts real items.
        items.clear();
        for (wxMenuItem* item : menu->GetMenuItems())
            if (!item->IsSeparator()) items.emplace_back(item->GetItemLabel().utf8_string(), item->IsEnabled());
    }
};

// Drives the writer inside a running editor. A test calls Start first, then ShowAuthorMode, which
// sets the writer pointer that Key and the test bodies use.
class WriterWindowTest : public EditorFixture
{
protected:
    void ShowAuthorMode()
    {
        ActionTabPane* window = ActionTabPane::Get();
        ASSERT_NE(window, nullptr);
        writer = window->GetWriter();
        ASSERT_NE(writer, nullptr);
        window->ShowTab(ActionTabPane::kAuthorModeTab, true);
        ASSERT_TRUE(window->IsAuthorModeShown());
        // Being on the chosen tab is not enough: drawing and mouse positions need a window that is
        // on screen and has been laid out, so events run until it is wider than 100 pixels.
        editortest::YieldUntil([this] { return writer->IsShownOnScreen() && writer->GetClientSize().x > 100; });
    }
    // Imitates the toolkit's two-step key handling: a key-down first, then a char event only if
    // the key-down was skipped. A shortcut the writer consumes therefore never arrives as typed
    // text as well. Of the modifiers, only wxMOD_CONTROL is passed on.
    void Key(int code, int modifiers = 0, wxChar unicode = 0)
    {
        wxKeyEvent down(wxEVT_KEY_DOWN);
        down.m_keyCode = code;
        // Codes from WXK_START up, such as WXK_F11, are not characters and get 0; below that the
        // code itself serves unless the caller gives a character.
        down.m_uniChar = unicode != 0 ? unicode : (code < WXK_START ? wxChar(code) : 0);
        down.SetControlDown((modifiers & wxMOD_CONTROL) != 0);
        down.SetEventObject(writer);
        writer->GetEventHandler()->ProcessEvent(down);
        if (!down.GetSkipped()) return;
        wxKeyEvent ch(wxEVT_CHAR, down);
        // The char event is copied from a skipped key-down, so the flag is cleared to let it start
        // as unhandled.
        ch.Skip(false);
        writer->GetEventHandler()->ProcessEvent(ch);
    }
    // Borrowed from the action window and null until ShowAuthorMode; after another Start it must
    // be fetched again.
    wxDialogueWriter* writer = nullptr;
};

} // namespace

TEST_F(WriterWindowTest, TheSampleNovelsFirstPageReadsAsProse)
{
    std::ifstream sample(TESSIVO_FIXTURES_DIR "/../../data/Projects/Sample/Sample.tes", std::ios::binary);
    // The editor opens a copy below the fixture's root, written byte for byte.
    root.Write("Projects/Sample.tes", std::string(std::istreambuf_iterator<char>(sample), {}));
    ASSERT_NE(Start("", ""), nullptr);
    ASSERT_TRUE(App().OpenProject(root.Path("Projects/Sample.tes"))) << App().GetLastError();
    ShowAuthorMode();
    std::string kinds;
    std::vector<std::string> lines;
    for (const wxDWParagraph& paragraph : writer->GetParagraphs()) {
        // The kind is used as an index into the string, so this depends on the enum order
        // dialogue, group, end. "GDGDGDE" is three groups, each followed by a dialogue, then the
        // End paragraph.
        kinds += "DGE"[paragraph.kind];
        if (paragraph.kind == wxDW_DIALOGUE) lines.push_back(paragraph.caption.utf8_string() + ": " + paragraph.text.utf8_string());
    }
    EXPECT_EQ(kinds, "GDGDGDE");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "mira: Another ship, another evening. The lamp will need oil before the fog rolls in.");
    EXPECT_EQ(writer->GetParagraphs()[0].caption, "[Play BGM, Enter actor]");
    EXPECT_EQ(writer->GetParagraphs()[4].caption, "[Set game variable, Set game variable]");

    // Drawn: dark text on every dialogue's lines, the grey box behind every group.
    writer->ScrollToRow(0);
    const wxSize size = writer->GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        // The inner scope ends the DC, which releases the bitmap before it is converted to an
        // image.
        wxMemoryDC dc(bitmap);
        writer->DrawVisible(dc);
    }
    const wxImage image = bitmap.ConvertToImage();
    int checked = 0;
    for (int p = 0; p < writer->GetParagraphCount() - 1; ++p) {
        const int top = writer->ParagraphTop(p);
        // Only paragraphs that fit wholly in the window are measured; the last one, End, is left
        // out by the loop's bound.
        if (top < 0 || top + int(writer->OnGetRowHeight(size_t(p))) > size.y) continue;
        ++checked;
        const int bottom = std::min(size.y, top + int(writer->OnGetRowHeight(size_t(p))));
        int dark = 0;
        int grey = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < size.x; ++x) {
                const int r = image.GetRed(x, y);
                // Each comparison adds 0 or 1, so these are pixel counts. Dark means all three
                // channels are below 80, which tolerates smoothed glyph edges; grey must be
                // exactly 224.
                dark += r < 80 && image.GetGreen(x, y) < 80 && image.GetBlue(x, y) < 80;
                grey += r == 224 && image.GetGreen(x, y) == 224 && image.GetBlue(x, y) == 224;
            }
        EXPECT_GT(dark, 50) << "paragraph " << p;
        if (writer->GetParagraphs()[size_t(p)].kind == wxDW_GROUP) {
            // The box must cover more than four full rows' worth of pixels: over 1600 in a window
            // 400 wide.
            EXPECT_GT(grey, size.x * 4) << "paragraph " << p;
        }
    }
    // Without this the loop could skip every paragraph and the test would still pass.
    EXPECT_GE(checked, 2);
}

TEST_F(WriterWindowTest, TypingReachesTheActionsTabAndBothTabsStayOnOneAction)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x204060, "<Action type=\"wait\" time=\"1\"/>")), nullptr);
    ShowAuthorMode();
    EventPane* pane = ActionTabPane::Get()->GetEventPane();
    // Cleared here so that the later check can only be met by the typing.
    App().SetModified(false);
    writer->SelectAction(nullptr, true);
    ASSERT_EQ(writer->GetCurrentParagraph(), 1) << "the End paragraph";
    // A key-down carries the upper-case letter as its code and the real character separately: "e"
    // is sent as code 'E' with character 'e'.
    for (wxChar c : wxString("Hello")) Key(c >= 'a' ? c - 'a' + 'A' : c, 0, c);
    tesActionList& list = *pane->GetEditedList();
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(wxDialogueWriter::AsDialogue(list.GetAt(1))->GetPhrase(), "Hello");
    EXPECT_EQ(pane->GetListBox()->GetItemCount(), 3u) << "two actions and the insert row";
    EXPECT_TRUE(App().IsModified());
    // Each letter is its own undo step: five undos empty the phrase but leave the dialogue at
    // index 1 in place, and five redos bring "Hello" back.
    for (int i = 0; i < 5; ++i) Key('Z', wxMOD_CONTROL);
    EXPECT_EQ(wxDialogueWriter::AsDialogue(list.GetAt(1))->GetPhrase(), "");
    for (int i = 0; i < 5; ++i) Key('Y', wxMOD_CONTROL);
    EXPECT_EQ(wxDialogueWriter::AsDialogue(list.GetAt(1))->GetPhrase(), "Hello");

    // The writer's paragraph is the list's selection; F11 from the writer switches tabs and carries it over.
    EXPECT_EQ(pane->GetListBox()->GetSelectedRows(), std::vector<int>{1});
    Key(WXK_F11);
    EXPECT_FALSE(ActionTabPane::Get()->IsAuthorModeShown());
    EXPECT_EQ(pane->GetSelectedAction(), list.GetAt(1));
    pane->SelectActionAt(0, true);
    ActionTabPane::Get()->ShowTab(ActionTabPane::kAuthorModeTab, true);

    EXPECT_EQ(writer->GetCurrentParagraph(), 0);
    // Without notification the writer's paragraph stays.
    ActionTabPane::Get()->ShowTab(ActionTabPane::kActionsTab, false);
    // The list moves to the dialogue while the writer stays on paragraph 0, so the two differ
    // before the silent switch.
    pane->SelectActionAt(1, true);
    ActionTabPane::Get()->ShowTab(ActionTabPane::kAuthorModeTab, false);
    EXPECT_EQ(writer->GetCurrentParagraph(), 0);

    // During a test play the writer takes no input, as the list does not.
    ASSERT_TRUE(App().PlayFromCurrentPage());
    EXPECT_FALSE(writer->IsEnabled());
    App().GetStoryManager().GetStoryPlayer()->Stop();
    EXPECT_TRUE(writer->IsEnabled());
    // The wait group, the typed dialogue and End: playing and stopping left the page's paragraphs
    // as they were.
    EXPECT_EQ(writer->GetParagraphCount(), 3);
}

TEST_F(WriterWindowTest, TheContextMenuEnablesCopyAndCutOnlyWithASelection)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x204060, "<Action type=\"say\" phrase=\"Hello\"/>")), nullptr);
    ShowAuthorMode();
    PopupMenus::SetPresenter(&MenuRecord::Present);
    auto rightClick = [this] {
        wxMouseEvent down(wxEVT_RIGHT_DOWN);
        down.SetPosition(wxPoint(20, 10));
        down.SetEventObject(writer);
        writer->GetEventHandler()->ProcessEvent(down);
    };
    // The three clicks differ only in what is selected: a current paragraph with no characters
    // marked, the characters 0 to 3 ("Hel"), and a range holding just paragraph 0. Only the range
    // enables the unformatted copy.
    writer->SelectParagraph(0);
    rightClick();
    const std::vector<std::pair<std::string, bool>> none = MenuRecord::items;
    writer->SetCaret(0, 3);
    rightClick();
    const std::vector<std::pair<std::string, bool>> text = MenuRecord::items;
    writer->SelectRange(0, 0);
    rightClick();
    const std::vector<std::pair<std::string, bool>> range = MenuRecord::items;
    // The recorder is replaced by a presenter that does nothing, so later menus neither open nor
    // change the record.
    PopupMenus::SetPresenter([](wxWindow*, wxMenu*) {});
    ASSERT_EQ(none.size(), 6u);
    EXPECT_EQ(none[0], std::make_pair(std::string("Change font..."), true));
    EXPECT_EQ(none[1], std::make_pair(std::string("Copy\tCtrl+C"), false));
    EXPECT_EQ(text[1].second, true);
    EXPECT_EQ(text[2], std::make_pair(std::string("Copy (unformatted)"), false));
    EXPECT_EQ(text[3].second, true);
    EXPECT_EQ(range[2].second, true);
}

TEST_F(WriterWindowTest, AStoredWriterFontIsUsedAndAnUnreadableOneKeepsTheDefault)
{
    // Asked from the toolkit at run time, because the description of the default 14 point font
    // depends on the platform.
    const wxString standard = wxFont(wxFontInfo(14).Family(wxFONTFAMILY_DEFAULT)).GetNativeFontInfoDesc();
    struct Case
    {
        const char* stored;
        wxString expected;
    };
    // The second is not a description the toolkit writes: it would come back different.
    for (const Case& c : {Case{"DejaVu Serif 17", "DejaVu Serif 17"}, Case{"Sans 12 Bold ###", standard}}) {
        // The entry must be in place before Start and is erased right after it, so the font
        // checked below was taken up during Start and the setting does not linger.
        EditorConfig::Get()->Set("WriterFont", c.stored);
        ASSERT_NE(Start(editortest::ColourPageProject(0x204060, "<Action type=\"say\" phrase=\"Hello\"/>")), nullptr);
        EditorConfig::Get()->Erase("WriterFont");
        ShowAuthorMode();
        EXPECT_EQ(writer->GetWriterFont().GetNativeFontInfoDesc(), c.expected) << c.stored;
        EXPECT_EQ(writer->GetParagraphs()[0].text, "Hello");
        // Ends this editor so that the next case starts a new one with its own stored font.
        Close();
    }
}

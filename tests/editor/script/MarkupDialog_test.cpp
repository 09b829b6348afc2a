// The markup source dialog and its editor in real windows: typing aids, completion in the control, Apply's
// checks, the change notification and the stored geometry.
#include "AnswerMessage.h"
#include "EditorTestSupport.h"

#include "editor/app/EditorConfig.h"
#include "editor/app/RootFolder.h"
#include "editor/inspector/markup/MarkupCompletion.h"
#include "editor/inspector/markup/MarkupSource.h"
#include "editor/inspector/markup/wxEditXMLDialog.h"
#include "editor/inspector/markup/wxTMLEditor.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcResourceKinds.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcObjectTagRegistry.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/stc/stc.h>
#include <wx/testing.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The configuration entries that hold the dialog's place, size and zoom. GeometryAndZoomRoundTrip
// spells the same keys out when it reads and writes them, so a renamed or added key has to change
// in both places, or a value stored by one test reaches the next.
const char* const kGeometryKeys[] = {"TMLDialog-X", "TMLDialog-Y", "TMLDialog-Width", "TMLDialog-Height",
                                     "TMLDialog-Zoom"};

// Runs before the dialog is built, so that it opens with the size it is given, and again after it
// is deleted, because the geometry of a dialog is in the configuration once that dialog is gone.
void ForgetGeometry()
{
    for (const char* key : kGeometryKeys) EditorConfig::Get()->Erase(key);
}

// Gives each test a freshly shown dialog with no stored geometry, and helpers that feed it keys
// and turn text, caret and selection into one string. A test usually calls Load, then Type or Key,
// then compares Marked or Text. The tag registry, the asset definitions, the configuration and the
// colour chooser outlive a test, so the constructor and destructor bring them to a known state.
struct MarkupDialogTest : ::testing::Test
{
    MarkupDialogTest()
    {
        // The registry is shared by all tests of the process, and another test may have filled it
        // already, so the built-in tags are registered only if Image is not there yet.
        if (!IsObjectTagRegistered("Image")) hcObjectTagRegistry::RegisterBuiltInTags();
        RegisterBuiltInResourceKinds();
        ForgetGeometry();
        dialog = new wxEditXMLDialog(nullptr, wxID_ANY, wxDefaultPosition, wxSize(600, 300),
                                     wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxSTAY_ON_TOP);
        dialog->Show();
        editor = dialog->GetEditor();
        text = editor->GetTextControl();
    }
    ~MarkupDialogTest() override
    {
        // The dialog goes first: erasing the keys before that would let the geometry it stores
        // survive into the next test. A test may replace the dialog, but this pointer must then
        // hold the new one, since it is the one deleted here.
        delete dialog;
        ForgetGeometry();
        // The chooser is static and not tied to a dialog, so one set by a test would otherwise
        // still answer in later tests.
        wxTMLEditor::SetColourChooser(nullptr);
        hcAssetManager::Get()->ClearDefinitions(hcAssetManager::kBothCatalogues, true);
    }

    // Sets the text and puts the caret at the "|" in it.
    void Load(const std::string& withCaret)
    {
        // Only the first bar is taken as the caret and removed; its offset is then the caret's
        // offset in the plain text. For a text of two blanks, a bracket, Set and the bar that is
        // 6. Without a bar the caret goes to the end, which for an empty text is 0.
        const size_t at = withCaret.find('|');
        std::string plain = withCaret;
        if (at != std::string::npos) plain.erase(at, 1);
        editor->SetMarkupUtf8(plain, false, false);
        const long caret = at == std::string::npos ? static_cast<long>(plain.size()) : static_cast<long>(at);
        // Equal ends make an empty selection, so nothing that a previous case selected is
        // overwritten by the next key.
        text->SetSelection(caret, caret);
    }

    // Keys as the toolkit delivers them: a key press, then the character.
    void Type(const std::string& keys)
    {
        // Each event is handled before ProcessWindowEvent returns, so the text can be compared
        // right after the last key. A line break is sent as the Return key alone, with no
        // character event after it.
        for (char c : keys) {
            if (c == '\n') {
                Key(WXK_RETURN);
                continue;
            }
            wxKeyEvent down(wxEVT_KEY_DOWN);
            // Key presses carry the upper-case code of a letter, whatever the shift state: 'a'
            // gives 97 - 97 + 65 = 65. The character itself, with its case, travels in m_uniChar
            // and in the character event that follows.
            down.m_keyCode = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
            down.m_uniChar = c;
            text->ProcessWindowEvent(down);
            wxKeyEvent typed(wxEVT_CHAR);
            typed.m_keyCode = c;
            typed.m_uniChar = c;
            text->ProcessWindowEvent(typed);
        }
    }

    // Sends the key press only. That is enough for keys the editor acts on as commands, such as
    // Tab, Return and the completion shortcuts, but it does not type a character; use Type for
    // that.
    void Key(int code, bool control = false, bool shift = false)
    {
        wxKeyEvent down(wxEVT_KEY_DOWN);
        down.m_keyCode = code;
        down.m_controlDown = control;
        down.m_shiftDown = shift;
        text->ProcessWindowEvent(down);
    }

    std::string Text() const { return editor->GetMarkupUtf8(false); }
    // The text with "|" at the caret, or "[" and "]" around the selection (anchor first).
    std::string Marked() const
    {
        // Anchor and caret are byte offsets, and the text is held as UTF-8 bytes, so they can
        // index it directly.
        std::string marked = Text();
        const long anchor = text->GetAnchor(), caret = text->GetCurrentPos();
        if (anchor == caret) return marked.insert(caret, "|");
        // The later mark goes in first, since inserting the earlier one would shift the later
        // offset by one. With offsets 2 and 4 in "x=ab" the result is "x=[ab]". Max and min put
        // the marks in text order, so a selection made backwards looks the same as one made
        // forwards.
        marked.insert(std::max(anchor, caret), "]");
        return marked.insert(std::min(anchor, caret), "[");
    }

    // Owned by the fixture. The editor and text control below live inside it and die with it, so a
    // test that opens another dialog has to fetch both again.
    wxEditXMLDialog* dialog = nullptr;
    wxTMLEditor* editor = nullptr;
    wxStyledTextCtrl* text = nullptr;
};

} // namespace

// Every case types into the same dialog and compares text and caret together, so an aid that
// inserts the right text but leaves the caret in the wrong place fails too.
TEST_F(MarkupDialogTest, TypingAids)
{
    struct Case
    {
        const char* start; // "|" is the caret
        const char* keys;
        const char* result; // "|" caret, "[...]" selection
    };
    // The cases cover what depends on the surroundings. An Image at the top level gets a name
    // attribute, inside a Group only a texture. A quote typed in front of an existing closing
    // quote steps over it instead of doubling it. A ">" that ends a start tag adds the end tag,
    // while one that ends an end tag or a comment adds nothing else.
    const Case cases[] = {
        {"", "<Image ", "<Image name=\"|\" texture=\"\" />"},
        {"<Group>\n\t|\n</Group>", "<Image ", "<Group>\n\t<Image texture=\"|\" />\n</Group>"},
        {"<Image>\n\t|\n</Image>", "<Animation ", "<Image>\n\t<Animation >|\n</Animation>\n</Image>"},
        {"", "<Animation ", "<Animation name=\"|\" >\n</Animation>"},
        {"<Traits>\n|", "<ConstantRotation ", "<Traits>\n<ConstantRotation speed=\"[90d]\" />"},
        {"<Image name=\"a\"|", " ", "<Image name=\"a\" |"},
        {"", "<Group>", "<Group>|\n</Group>"},
        // Indentation is written with tabs two columns wide.
        {"  <Menu|", ">", "  <Menu>\n\t\t<Buttons button=\"|\" spacing=\"0\" size=\"640,48\"/>\n\t</Menu>"},
        {"<Set>\n</Set|", ">", "<Set>\n</Set>|"},
        {"<Set><!-- note --|", ">", "<Set><!-- note -->|"},
        {"<Image name=\"a\" |", "/", "<Image name=\"a\" />|"},
        {"text |", "=", "text =\"|\""},
        {"<Image name=\"ab|\"", "\"", "<Image name=\"ab\"|"},
        {"\t<Set>|", "\n", "\t<Set>\n\t\t|"},
        {"\t<Image/>|", "\n", "\t<Image/>\n\t|"},
    };
    for (const Case& c : cases) {
        // Load replaces the whole text, so a case does not depend on the one before it.
        Load(c.start);
        Type(c.keys);
        EXPECT_EQ(Marked(), c.result) << "typed \"" << c.keys << "\" into \"" << c.start << "\"";
    }
    // Without the templates only the indentation and completion aids stay.
    editor->SetTemplates(false);
    Load("");
    // With templates on, the blank after Image would insert the attributes and the "=" a pair of
    // quotes, as the cases above show. Here both stay out and the typed bytes are the whole text.
    Type("<Image name=");
    EXPECT_EQ(Marked(), "<Image name=|");
}

TEST_F(MarkupDialogTest, SetTypedAfterItsStartTagGetsADefaultState)
{
    Load("  <Set|");
    Type(">");
    // The two blanks before the start tag stay as typed and count as one level, because a tab is
    // two columns wide. The new lines are written with tabs from there: two for State, three for
    // the empty line inside it, one for the end tag.
    EXPECT_EQ(Text(), "  <Set>\n\t\t<State name=\"Default\">\t<!-- Default state -->\n\t\t\t\n\t\t</State>\n\t</Set>");
    // Lines count from 0, so 2 is the empty line inside the State, ready for its content.
    EXPECT_EQ(text->LineFromPosition(text->GetCurrentPos()), 2);
}

// Tab and Shift+Tab select the whole neighbouring value, so that typing replaces it. The free text
// after the tag is there to show that the moves stay within the tag.
TEST_F(MarkupDialogTest, TabMovesBetweenValues)
{
    Load("<Image name=\"a|b\" texture=\"tex\" />\nfree text");
    Key(WXK_TAB);
    EXPECT_EQ(Marked(), "<Image name=\"ab\" texture=\"[tex]\" />\nfree text");
    Key(WXK_TAB, false, true);
    EXPECT_EQ(Marked(), "<Image name=\"[ab]\" texture=\"tex\" />\nfree text");
    // Outside tags Tab indents as usual.
    Load("<Image name=\"a\"/>\n|free text");
    Key(WXK_TAB);
    EXPECT_EQ(Text(), "<Image name=\"a\"/>\n\tfree text");
}

TEST_F(MarkupDialogTest, CompletionListsInTheControl)
{
    Load("");
    // Ctrl+Space in an empty text lists what can stand at the top level: the comment opener first,
    // then tags, then the snippets, of which "Load texture" is the last.
    Key(WXK_SPACE, true);
    ASSERT_TRUE(text->AutoCompActive());
    EXPECT_EQ(editor->GetShownEntries().front(), "<!--");
    EXPECT_EQ(editor->GetShownEntries().back(), "Load texture");
    // Escape closes the list, not the dialog.
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    // Sent to the dialog, not to the control, because a wxDialog treats Escape in this event as
    // Cancel. The dialog has to give the open list precedence.
    dialog->ProcessWindowEvent(escape);
    EXPECT_FALSE(text->AutoCompActive());
    EXPECT_TRUE(dialog->IsShown());

    // "<" offers the children of the open element; "/" right after it the end tag, one level back.
    Load("<Set>\n\t\t|");
    Type("<");
    ASSERT_TRUE(text->AutoCompActive());
    EXPECT_EQ(editor->GetShownEntries().front(), "!--");
    // The slash changes the open list into the one end tag that fits and moves the line back from
    // four columns to two, the depth of the Set's children minus one level.
    Type("/");
    EXPECT_EQ(editor->GetShownEntries(), (std::vector<std::string>{"/Set>"}));
    EXPECT_EQ(text->GetLineIndentation(1), 2);
    // The entry begins with the slash that is already typed, yet the finished text holds one
    // slash: the typed part is replaced, not added to.
    text->AutoCompComplete();
    EXPECT_EQ(Text(), "<Set>\n\t</Set>");

    // The second shortcut and the context menu's command do the same as Ctrl+Space.
    Load("<Shape type=\"|\"");
    Key('J', true);
    ASSERT_TRUE(text->AutoCompActive());
    EXPECT_EQ(editor->GetShownEntries(), (std::vector<std::string>{"fan", "list", "strip"}));
    text->AutoCompSelect("list");
    Key(WXK_TAB); // chooses the entry rather than moving to another value
    EXPECT_EQ(Text(), "<Shape type=\"list\"");
}

TEST_F(MarkupDialogTest, TextureNamesAndFolderEntries)
{
    // Each texture is added as a child, filled, and left again, so that the next AddChild adds a
    // sibling and not a child of the texture.
    hcXML library("Resources");
    for (const char* name : {"zebra", "Apple", "mango", "a:b?c"}) {
        library.AddChild("Texture");
        library.SetString("name", name);
        library.SetString("source", "x.png");
        library.Leave();
    }
    hcAssetManager::Get()->AddDefinitions(&library, "", true, 0, 0);
    Load("<Image texture=\"|\"");
    Key(WXK_SPACE, true);
    ASSERT_TRUE(text->AutoCompActive());
    // Ignoring case puts "Apple" after "a:b?c"; plain byte order would put it first, since 'A' is
    // 65 and 'a' is 97.
    EXPECT_EQ(editor->GetShownEntries(), (std::vector<std::string>{"a:b?c", "Apple", "mango", "zebra"}));
    // Scintilla by default reads "?" in a list entry as the start of an image number. Choosing
    // this name shows that it is inserted whole.
    text->AutoCompSelect("a:b?c");
    text->AutoCompComplete();
    EXPECT_EQ(Text(), "<Image texture=\"a:b?c\"");

    // The root folder is a setting of the whole process, so the old one is kept and put back
    // below. Only EXPECT checks stand in between; an ASSERT that fails there would return early
    // and leave the temporary folder set for later tests.
    const std::string oldRoot = GetRootFolder();
    const fs::path root = fs::temp_directory_path() / "markup-root";
    fs::create_directories(root / "Assets" / "textures");
    std::ofstream(root / "Assets" / "Tea.png") << "x";
    std::ofstream(root / "Assets" / "icon.png") << "x";
    SetRootFolder(root.string() + "/");
    Load("<Image source=\"Assets/te|\"");
    Key(WXK_SPACE, true);
    std::vector<std::string> entries = editor->GetShownEntries();
    // The order in which a folder's entries are listed is not part of this check, so they are
    // sorted first. "Tea.png" matches the typed "te" regardless of case, and "icon.png" is left
    // out.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"Tea.png", "textures/"}));
    // Only the part after the last slash counts as typed: 2 for "te". Choosing an entry replaces
    // those two bytes and keeps "Assets/" in front of them.
    EXPECT_EQ(editor->GetShownTyped(), 2u);
    text->AutoCompSelect("textures/");
    text->AutoCompComplete();
    EXPECT_EQ(Text(), "<Image source=\"Assets/textures/\"");
    SetRootFolder(oldRoot);
    fs::remove_all(root);
}

TEST_F(MarkupDialogTest, ColourEntryAndSnippets)
{
    // A cancelled colour dialog leaves the typed text as it was.
    wxTMLEditor::SetColourChooser([](wxWindow*, wxColour&) { return false; });
    Load("<Image color=\"(O|\"");
    Key(WXK_SPACE, true);
    ASSERT_TRUE(text->AutoCompActive());
    text->AutoCompSelect(kOpenColorDialogEntry);
    text->AutoCompComplete();
    // Neither the text nor the caret has changed, which is also what the second Ctrl+Space below
    // starts from.
    EXPECT_EQ(Marked(), "<Image color=\"(O|\"");
    EXPECT_FALSE(text->AutoCompActive());

    wxTMLEditor::SetColourChooser([](wxWindow*, wxColour& colour) {
        colour.Set(255, 128, 0);
        return true;
    });
    Key(WXK_SPACE, true);
    text->AutoCompSelect(kOpenColorDialogEntry);
    text->AutoCompComplete();
    // Each component becomes two hexadecimal digits: 255 is FF, 128 is 8 * 16 + 0 or 80, and 0 is
    // 00. The code replaces the typed "(O".
    EXPECT_EQ(Marked(), "<Image color=\"#FF8000|\"");

    hcXML library("Resources");
    for (const char* name : {"My texture", "My texture #2"}) {
        library.AddChild("Texture");
        library.SetString("name", name);
        library.SetString("source", "x.png");
        library.Leave();
    }
    hcAssetManager::Get()->AddDefinitions(&library, "", true, 0, 0);
    Load("");
    Key(WXK_SPACE, true);
    text->AutoCompSelect("Load texture");
    text->AutoCompComplete();
    // Both "My texture" and "My texture #2" are defined, so the next free name is number 3. The
    // caret stands where the file name is to be typed.
    EXPECT_EQ(Marked(), "<Texture source=\"Assets\\Textures\\|\" name=\"My texture #3\"/>");
    Load("");
    Key(WXK_SPACE, true);
    text->AutoCompSelect("Create set");
    text->AutoCompComplete();
    // No set of that name exists, so it gets no number; the name is selected, ready to be typed
    // over.
    EXPECT_EQ(Marked(), "<Set name=\"[My set]\">\n\t<State name=\"Default\">\t<!-- Default state -->\n\n\t</State>\n</Set>\n");
}

TEST_F(MarkupDialogTest, ApplyChecksAndReturnsTheElement)
{
    hcXML source("Image");
    source.SetString("name", "Hero");
    source.SetString("texture", "hero");
    dialog->SetMarkup(&source);
    EXPECT_EQ(Text(), source.ToString());
    // Loading an element is the starting point, not an edit: undo must not lead back to the empty
    // text before it.
    EXPECT_FALSE(text->CanUndo());
    EXPECT_FALSE(editor->IsModified());

    // Two roots: the message, and the dialog stays open with its text; then a valid text ends the run with OK.
    const std::string twoRoots = "<Image name=\"a\"/>\n<Image name=\"b\"/>";
    int result = 0;
    // The fixture has already shown the dialog without a modal loop; it is hidden so that
    // ShowModal can show it again.
    dialog->Hide();
    // ShowModal does not return until the dialog ends, so the steps are queued first and run
    // inside its event loop. Capturing by reference works because the locals stay alive until
    // ShowModal returns. The last click in the lambda has to end the dialog, or the test waits
    // forever.
    dialog->CallAfter([&] {
        editor->SetMarkupUtf8(twoRoots, false, true);
        wxCommandEvent apply(wxEVT_BUTTON, dialog->GetApplyButton()->GetId());
        apply.SetEventObject(dialog->GetApplyButton());
        std::string message, caption;
        // The click opens a message box with its own modal loop. The macro answers it and fails
        // the test if no such box appears.
        wxTEST_DIALOG(dialog->GetApplyButton()->ProcessWindowEvent(apply),
                      AnswerMessage(wxID_OK, &message, &caption));
        EXPECT_EQ(message, "TessivoML must to have a single root element");
        EXPECT_EQ(caption, "Unable to apply object source");
        EXPECT_TRUE(dialog->IsModal());
        EXPECT_EQ(Text(), twoRoots);
        // A comment in front of the element does not count as a second root, so this text passes
        // the checks.
        editor->SetMarkupUtf8("<!-- hero -->\n<Image name=\"Hero\" texture=\"hero2\"/>", false, true);
        dialog->GetApplyButton()->ProcessWindowEvent(apply);
    });
    result = dialog->ShowModal();
    EXPECT_EQ(result, wxID_OK);
    // Starts with another tag, so the checks below can only pass if GetMarkup has replaced it.
    hcXML back("Keep");
    ASSERT_TRUE(dialog->GetMarkup(back));
    EXPECT_EQ(back.GetTag(), "Image");
    EXPECT_EQ(back.GetString("texture"), "hero2");

    // The same dialog runs a second time. The button is found by its own id, 2, and the run has to
    // end with the toolkit's wxID_CANCEL.
    dialog->CallAfter([&] {
        wxCommandEvent cancel(wxEVT_BUTTON, 2);
        dialog->FindWindow(2)->ProcessWindowEvent(cancel);
    });
    EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
}

TEST_F(MarkupDialogTest, TenMegabytePasteStaysEditable)
{
    std::string pasted;
    // One line is 54 bytes. The loop adds whole lines until 10 * 1048576 = 10485760 bytes are
    // reached, which takes 194181 lines or 10485774 bytes.
    const std::string line = "\t<Image name=\"Part\" texture=\"part\" position=\"10,20\"/>\n";
    while (pasted.size() < (10u << 20)) pasted += line;
    Load("<Set name=\"Crowd\">\n|</Set>");
    text->ReplaceSelection(wxString::FromUTF8(pasted));
    // The 25 bytes are the Set around the pasted lines: 18 for its start tag, 1 for the line break
    // and 6 for its end tag. An equal length shows that the control has dropped or converted
    // nothing.
    ASSERT_EQ(static_cast<size_t>(text->GetLength()), pasted.size() + 25);
    // The typing aids still scan everything before the caret.
    Type("\t<");
    ASSERT_TRUE(text->AutoCompActive());
    // Entry 0 is the comment opener, so entry 1 is the first child tag of Set. Getting it means
    // that the Set at the very start was still found across all the pasted lines.
    EXPECT_EQ(editor->GetShownEntries()[1], "Binding");
    text->AutoCompCancel();
    // Removes the tab and the bracket typed above; the lone bracket would make the markup invalid
    // for the checks below.
    text->DeleteRange(text->GetCurrentPos() - 2, 2);
    hcXML back("Keep");
    EXPECT_EQ(CheckMarkupSource(Text()), "");
    ASSERT_TRUE(dialog->GetMarkup(back));
    // The division has no remainder, because the paste is made of whole lines with one Image each.
    EXPECT_EQ(back.CountChildren("Image"), static_cast<int>(pasted.size() / line.size()));
}

TEST_F(MarkupDialogTest, ApplyFollowsTheChangeNotification)
{
    EXPECT_TRUE(dialog->GetApplyButton()->IsEnabled());
    // The text is empty at the start and the button still enabled, as it changes only with a
    // notification. Typing first makes ClearAll a real change.
    Type("x");
    text->ClearAll();
    // The button follows once pending events are handled, not within the call, so the check yields
    // until it does.
    EXPECT_TRUE(editortest::YieldUntil([&] { return !dialog->GetApplyButton()->IsEnabled(); }));
    // One bracket is no valid markup, but any text enables the button; the content is checked on
    // the click.
    Type("<");
    EXPECT_TRUE(editortest::YieldUntil([&] { return dialog->GetApplyButton()->IsEnabled(); }));
}

TEST_F(MarkupDialogTest, GeometryAndZoomRoundTrip)
{
    // Positions below are relative to the usable area of the first display, so they fit wherever
    // that display and its task bars lie.
    const wxRect area = wxDisplay(0u).GetClientArea();
    // The size asked for differs from the 640 x 360 and 500 x 200 stored below, so a dialog that
    // ignored the stored geometry would show it.
    auto open = [] {
        return new wxEditXMLDialog(nullptr, wxID_ANY, wxDefaultPosition, wxSize(600, 250),
                                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxSTAY_ON_TOP);
    };
    dialog->SetSize(area.x + 100, area.y + 80, 640, 360);
    editor->SetZoom(3);
    delete dialog;
    dialog = open();
    EditorConfig* config = EditorConfig::Get();
    // The default of -99 lies outside the zoom range, so a missing entry cannot pass for a stored
    // one.
    EXPECT_EQ(config->GetInt("TMLDialog-Zoom", -99), 3);
    EXPECT_EQ(dialog->GetRect(), wxRect(area.x + 100, area.y + 80, 640, 360));
    EXPECT_EQ(dialog->GetEditor()->GetZoom(), 3);
    editor = dialog->GetEditor();
    text = editor->GetTextControl();

    struct Case
    {
        int x, y, zoom;
        bool withZoom;
        int expectedZoom;
    };
    // A position on no display comes back on the screen; the zoom keeps to the control's range; without a
    // stored zoom nothing stored applies.
    for (const Case& c : {Case{-40000, -40000, 250, true, 20}, Case{area.x + 10, area.y + 10, -50, true, -10},
                          Case{area.x + 10, area.y + 10, 0, true, 0}, Case{5000, 5000, 7, false, 0}}) {
        // Deleted before the keys are written: a dialog closed afterwards could replace them with
        // its own geometry.
        delete dialog;
        config->SetInt("TMLDialog-X", c.x);
        config->SetInt("TMLDialog-Y", c.y);
        config->SetInt("TMLDialog-Width", 500);
        config->SetInt("TMLDialog-Height", 200);
        if (c.withZoom)
            config->SetInt("TMLDialog-Zoom", c.zoom);
        else
            config->Erase("TMLDialog-Zoom");
        dialog = open();
        editor = dialog->GetEditor();
        text = editor->GetTextControl();
        // The stored zoom is limited to -10 up to 20, so 250 gives 20 and -50 gives -10. A stored
        // 0 is an ordinary zoom and counts as stored.
        EXPECT_EQ(editor->GetZoom(), c.expectedZoom) << c.x;
        const wxRect rect = dialog->GetRect();
        if (c.withZoom) {
            // The whole window has to be on the display, not just its corner, even for the
            // position of -40000; the stored size is kept.
            EXPECT_TRUE(area.Contains(rect)) << c.x;
            EXPECT_EQ(rect.GetSize(), wxSize(500, 200)) << c.x;
        } else {
            // The width of 500 and height of 200 are stored in this case too. Without the zoom
            // entry they are ignored and the size passed to the constructor holds.
            EXPECT_EQ(rect.GetSize(), wxSize(600, 250));
        }
    }
}

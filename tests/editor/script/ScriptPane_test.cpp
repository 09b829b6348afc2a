// The script editor pane and its pages in a real window: new scripts, renaming, brace completion, builds that
// fail with the caret on the error, the saved-scripts library, F1 help, text that keeps its bytes, imports of
// bad files, and deleting scripts while their pages are open.
#include "EditorFixture.h"
#include "EditorTestSupport.h"
#include "ScriptWindowTest.h"
#include "editor/app/HelpPages.h"
#include "editor/app/RootFolder.h"
#include "editor/inspector/script/ScriptPage.h"
#include "editor/inspector/script/ScriptPane.h"
#include "engine/assets/hcScriptModule.h"
#include "engine/core/hcXML.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "engine/script/tesAngelScriptEngine.h"
#include "script/ScriptApi.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <wx/aui/auibook.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/stc/stc.h>
#include <wx/testing.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>

#include <filesystem>
#include <fstream>

namespace {

// Test fixture that owns the staged folder and a live pane in a shown frame. Tests drive the pane
// with synthetic events, then compare three views of the same state: the engine's modules, the
// pane's tree and notebook, and the status bar.
struct ScriptPaneTest : ScriptWindowTest
{
    editortest::StagedRoot root;
    // The frame is the parent window, so the fixture holds a plain pointer and does not delete the
    // pane itself.
    ScriptPane* pane = nullptr;

    void SetUp() override
    {
        // The root folder is set before the base fixture and the pane are built, so whatever they
        // look up while starting already resolves inside the staged folder.
        SetRootFolder(root.folder);
        ScriptWindowTest::SetUp();
        pane = new ScriptPane(frame, nullptr);
        ShowFrame();
    }
    void TearDown() override
    {
        ScriptWindowTest::TearDown();
        // The launcher set by the F1 test captures a local vector by reference. That vector is
        // gone once the test body returns, so the callback must not stay installed for a later
        // test.
        SetBrowserLauncher({});
        SetRootFolder("");
    }

    // Handles the event synchronously: when this returns, the pane's handler has finished,
    // including any modal dialog it showed. That is why calls that open a dialog are wrapped in
    // wxTEST_DIALOG. Toolbar tools and menu items both go through here, as wxWidgets reports both
    // with the same event type.
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(pane);
        pane->ProcessWindowEvent(event);
    }
    // Registers a module directly with the engine instead of through the pane's command, so a test
    // can choose its name and body. The returned pointer is not deleted here and must not be used
    // after the engine has dropped the module.
    hcScriptModule* Add(const std::string& name, const std::string& body)
    {
        auto* module = new hcScriptModule();
        module->SetName(name);
        module->SetBody(body);
        EXPECT_TRUE(engine->AddModule(module, false));
        return module;
    }
    static void Type(wxStyledTextCtrl* editor, wxChar c)
    {
        wxKeyEvent event(wxEVT_CHAR);
        // Characters from 128 up carry no key code and travel in m_uniChar alone, so 0xFC arrives
        // as WXK_NONE plus the character.
        event.m_keyCode = c < 128 ? int(c) : WXK_NONE;
        event.m_uniChar = c;
        event.SetEventObject(editor);
        editor->ProcessWindowEvent(event);
    }
    // Sends the key-down event without a character event after it, which suits keys that act as
    // commands: arrows, F1, Backspace.
    static void Key(wxStyledTextCtrl* editor, int code)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetEventObject(editor);
        editor->ProcessWindowEvent(event);
    }
    // Reads the raw UTF-8 buffer. GetLength counts bytes, not characters, and passing it to the
    // string constructor keeps the copy from stopping at a zero byte.
    static std::string Text(wxStyledTextCtrl* editor)
    {
        const wxCharBuffer bytes = editor->GetTextRangeRaw(0, editor->GetLength());
        return std::string(bytes.data(), size_t(editor->GetLength()));
    }
    std::string Status(int field) const { return pane->GetStatusBar()->GetStatusText(field).utf8_string(); }
    // GetChildrenCount walks the whole tree below the root without counting the root. One item
    // there is not a script, hence the subtraction: three scripts give 4 - 1 = 3, and an empty
    // library gives 0.
    int ScriptEntries() const { return int(pane->GetTree()->GetChildrenCount(pane->GetTree()->GetRootItem(), true)) - 1; }
};

} // namespace

TEST_F(ScriptPaneTest, NewScriptIsRenamedCompletesBracesAndShowsItsBuildError)
{
    Command(ScriptPane::kNewScriptTool);
    hcScriptModule* module = engine->FindModule("New script #1");
    ASSERT_NE(module, nullptr);
    wxTreeCtrl* tree = pane->GetTree();
    const wxTreeItemId entry = pane->FindEntry(module);
    ASSERT_TRUE(entry.IsOk());
    EXPECT_EQ(tree->GetSelection(), entry);
    // Passing true discards a label edit that is still open, so the hand-made event below is the
    // one rename the pane sees.
    tree->EndEditLabel(entry, true);

    wxTreeEvent rename(wxEVT_TREE_END_LABEL_EDIT, tree, entry);
    rename.SetLabel("intro");
    tree->ProcessWindowEvent(rename);
    // A handler refuses a label by vetoing the event, so IsAllowed tells whether the rename was
    // accepted.
    EXPECT_TRUE(rename.IsAllowed());
    EXPECT_EQ(engine->FindModule("intro"), module);
    EXPECT_EQ(engine->FindModule("New script #1"), nullptr);
    wxScriptPage* page = pane->FindPage(module);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(pane->GetNotebook()->GetPageText(0), "intro");
    EXPECT_TRUE(pane->IsNotebookShown());
    EXPECT_TRUE(pane->GetToolBar()->GetToolEnabled(ScriptPane::kSaveAsTool));

    // A duplicate or an empty name is refused.
    Add("other", "");
    // The label of two blanks shows that white space alone counts as empty. After each refusal the
    // module must still carry its former name.
    for (const char* label : {"other", "  "}) {
        wxTreeEvent again(wxEVT_TREE_END_LABEL_EDIT, tree, pane->FindEntry(module));
        again.SetLabel(label);
        tree->ProcessWindowEvent(again);
        EXPECT_FALSE(again.IsAllowed()) << label;
        EXPECT_EQ(module->GetName(), "intro");
    }

    wxStyledTextCtrl* editor = page->GetEditor();
    Type(editor, '{');
    EXPECT_EQ(Text(editor), "{\r\n\t\r\n}\r\n");
    // Offset 4 lies just behind the tab: the brace is 0, the line break 1 and 2, the tab 3.
    EXPECT_EQ(editor->GetCurrentPos(), 4);
    EXPECT_TRUE(page->IsModified());
    EXPECT_TRUE(pane->GetToolBar()->GetToolEnabled(ScriptPane::kSaveAllTool));

    // Typing "{" at one tab of indentation closes it at one tab, with the caret at two tabs in between.
    editor->SetText("void f()\r\n\tif (x)");
    // SetText leaves the caret at the start, so it has to move to the end for the brace to follow
    // "if (x)".
    editor->DocumentEnd();
    Type(editor, '{');
    EXPECT_EQ(Text(editor), "void f()\r\n\tif (x){\r\n\t\t\r\n\t}\r\n\t");
    EXPECT_EQ(editor->GetCurrentLine(), 2);
    // GetColumn expands tabs: two tabs at a width of 4 give column 8, although the caret is just
    // two characters into the line.
    EXPECT_EQ(editor->GetColumn(editor->GetCurrentPos()), 8);

    editor->SetText("void f()\r\n{\r\n    x = 1;\r\n}\r\n");
    Command(ScriptPane::kBuildTool);
    // Building first writes the page into its module, so the engine compiles what is on screen and
    // Save All has nothing left to do.
    EXPECT_EQ(module->GetBody(), "void f()\r\n{\r\n    x = 1;\r\n}\r\n");
    EXPECT_FALSE(pane->GetToolBar()->GetToolEnabled(ScriptPane::kSaveAllTool));
    const hcScriptMessage& last = engine->GetLastMessage();
    // The expected text is built from the engine's own message, so the test does not depend on the
    // compiler's wording.
    EXPECT_EQ(Status(0), "Error: intro: " + last.text);
    EXPECT_EQ(Status(1), "Row: 3");
    EXPECT_EQ(Status(2), "Col: 5");
    EXPECT_EQ(editor->GetCurrentLine(), 2);
    EXPECT_EQ(editor->GetColumn(editor->GetCurrentPos()), 4);
    EXPECT_TRUE(page->HasErrorMarker());
    // The next key press takes the error marker away, without any change to the text.
    Key(editor, WXK_RIGHT);
    EXPECT_FALSE(page->HasErrorMarker());

    editor->SetText("void f()\r\n{\r\n}\r\n");
    Command(ScriptPane::kBuildTool);
    EXPECT_EQ(Status(0), "Scripts successfully built.");
    // A successful build also has to clear the row left by the failed one.
    EXPECT_EQ(Status(1), "");
}

TEST_F(ScriptPaneTest, CaretMovesStayInsideTheText)
{
    hcScriptModule* module = Add("short", "ab\r\ncd");
    wxScriptPage* page = pane->OpenScript(module);
    ASSERT_NE(page, nullptr);
    wxStyledTextCtrl* editor = page->GetEditor();
    const struct
    {
        // In "ab\r\ncd" the first line ends at offset 2, before its line break, and the second
        // runs from 4 to 6. A column past the end stops at 2, a row past the end at 6, negative
        // values at 0, and row 1, column 1 is 4 + 1 = 5.
        int row, column, position;
    } cases[] = {{0, 99, 2}, {99, 99, 6}, {-5, -5, 0}, {1, 1, 5}};
    for (const auto& c : cases) {
        page->GotoPosition(c.row, c.column);
        EXPECT_EQ(editor->GetCurrentPos(), c.position) << c.row << "," << c.column;
    }
    EXPECT_FALSE(page->IsModified());
}

TEST_F(ScriptPaneTest, SavedScriptsLibraryTakesTheScriptOnceAndRefusesAMalformedFile)
{
    hcScriptModule* module = Add("intro", "void a() {}");
    ASSERT_NE(pane->OpenScript(module), nullptr);
    const std::string library = root.Path("Assets/Saved scripts.tml");
    std::string text, caption;
    // The second save of the same script must replace its entry in the library rather than add
    // another, so the count below stays 1.
    for (int i = 0; i < 2; ++i) {
        wxTEST_DIALOG(Command(ScriptPane::kSaveToLibraryItem), AnswerMessage(wxID_OK, &text, &caption));
        EXPECT_EQ(text, "Script 'intro' successfully saved");
        EXPECT_EQ(caption, "Save");
    }
    hcXML xml;
    ASSERT_TRUE(xml.Load(library));
    EXPECT_EQ(xml.CountChildren("Script"), 1);

    // The file breaks off inside a closing tag but still holds an older script. Overwriting it
    // would lose that script, so the save must fail and leave every byte as it was.
    const std::string malformed = "<?xml version=\"1.0\"?>\n<Resources><Script name=\"old\">keep me</Scri";
    root.Write("Assets/Saved scripts.tml", malformed);
    LogCapture log;
    wxTEST_DIALOG(Command(ScriptPane::kSaveToLibraryItem), AnswerMessage(wxID_OK, &text, &caption));
    EXPECT_EQ(caption, "Error");
    EXPECT_NE(text.find("left unchanged"), std::string::npos) << text;
    EXPECT_TRUE(log.Has(2, "was not saved to the asset library"));
    EXPECT_EQ(root.Read("Assets/Saved scripts.tml"), malformed);
}

TEST_F(ScriptPaneTest, F1OpensTheHelpPageOfTheWordAtTheCaret)
{
    root.Write("Help/script_math.html", "<html></html>");
    std::vector<std::string> opened;
    // Records the address instead of starting a browser; returning true reports that the launch
    // worked.
    SetBrowserLauncher([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    wxScriptPage* page = pane->OpenScript(Add("math", "float x = randf();\r\n\r\nmyValue = 1;"));
    ASSERT_NE(page, nullptr);
    wxStyledTextCtrl* editor = page->GetEditor();
    // The offsets count both bytes of each line break: randf spans 10 to 14, the first line break
    // is 18 and 19, the empty line starts at 20, and myValue at 22. One launch out of four key
    // presses is expected.
    for (int position : {14 /* on randf */, 7 /* white space */, 20 /* empty line */, 22 /* a variable */}) {
        editor->GotoPos(position);
        Key(editor, WXK_F1);
    }
    ASSERT_EQ(opened.size(), 1u);
    const std::string suffix = "Help/script_math.html#randf";
    // Just the end is compared, because the front of the address depends on where the folder was
    // staged.
    EXPECT_EQ(opened[0].substr(opened[0].size() - suffix.size()), suffix) << opened[0];
}

TEST_F(ScriptPaneTest, TextKeepsItsBytesAndLatin1IsReadWithAWarning)
{
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows, and "e" is one.
    const std::string body = "string s = \"Gr\xC3\xBC\xC3\x9F" "e\";\r\n";
    hcScriptModule* module = Add("greeting", body);
    wxScriptPage* page = pane->OpenScript(module);
    ASSERT_NE(page, nullptr);
    wxStyledTextCtrl* editor = page->GetEditor();
    EXPECT_FALSE(page->IsModified());
    editor->DocumentEnd();
    // One typed character becomes two bytes in the module, C3 BC. The Backspace below has to
    // remove both to bring the original body back.
    Type(editor, wxChar(0xFC));
    Command(ScriptPane::kSaveAllTool);
    EXPECT_EQ(module->GetBody(), body + "\xC3\xBC");
    EXPECT_EQ(Status(0), "Script saved.");
    Key(editor, WXK_BACK);
    Command(ScriptPane::kSaveAllTool);
    EXPECT_EQ(module->GetBody(), body);

    LogCapture log;
    // FC DF is not valid UTF-8, so the page falls back to Latin-1 and shows C3 BC C3 9F in its
    // place.
    hcScriptModule* latin = Add("latin", "// Gr\xFC\xDF" "e");
    wxScriptPage* latinPage = pane->OpenScript(latin);
    ASSERT_NE(latinPage, nullptr);
    EXPECT_EQ(Text(latinPage->GetEditor()), "// Gr\xC3\xBC\xC3\x9F" "e");
    EXPECT_TRUE(log.Has(1, "Script 'latin' is not UTF-8 text"));
    // Unchanged, it is not written back: the module keeps its bytes until the author edits the page.
    Command(ScriptPane::kSaveAllTool);
    EXPECT_EQ(latin->GetBody(), "// Gr\xFC\xDF" "e");

    // A page that never loaded writes nothing into its module.
    wxScriptPage unloaded(frame);
    // SetModule ties the page to the module without loading its text. Saving then must return
    // false, or the empty editor would wipe the body.
    unloaded.SetModule(latin);
    EXPECT_FALSE(unloaded.SaveToModule());
    EXPECT_EQ(latin->GetBody(), "// Gr\xFC\xDF" "e");
}

TEST_F(ScriptPaneTest, ClosingAModifiedPageAsksFirst)
{
    hcScriptModule* module = Add("closing", "a");
    wxScriptPage* page = pane->OpenScript(module);
    ASSERT_NE(page, nullptr);
    Type(page->GetEditor(), 'b');
    wxAuiNotebook* notebook = pane->GetNotebook();
    // The event merely asks the pane for permission. Nothing removes the page afterwards, so the
    // same modified page can be closed three times with different answers.
    const auto close = [&] {
        wxAuiNotebookEvent event(wxEVT_AUINOTEBOOK_PAGE_CLOSE, notebook->GetId());
        event.SetSelection(0);
        event.SetEventObject(notebook);
        notebook->ProcessWindowEvent(event);
        return event.IsAllowed();
    };
    std::string text;
    // Starts as the opposite of the expected result, so the check cannot pass unless the handler
    // ran.
    bool allowed = true;
    wxTEST_DIALOG(allowed = close(), AnswerMessage(wxID_CANCEL, &text));
    EXPECT_FALSE(allowed);
    EXPECT_EQ(text, "Save changes to 'closing'?");
    wxTEST_DIALOG(allowed = close(), AnswerMessage(wxID_NO));
    EXPECT_TRUE(allowed);
    EXPECT_EQ(module->GetBody(), "a");
    wxTEST_DIALOG(allowed = close(), AnswerMessage(wxID_YES));
    // The "b" was typed with the caret at the start, in front of the "a".
    EXPECT_EQ(module->GetBody(), "ba");
}

TEST_F(ScriptPaneTest, DeletingScriptsClosesTheirPagesFirst)
{
    hcScriptModule* one = Add("one", "1");
    hcScriptModule* two = Add("two", "2");
    Add("three", "3");
    ASSERT_NE(pane->OpenScript(one), nullptr);
    ASSERT_NE(pane->OpenScript(two), nullptr);
    EXPECT_EQ(ScriptEntries(), 3);

    // The delete command works on the tree's selection, not on the page in front.
    pane->GetTree()->SelectItem(pane->FindEntry(two));
    std::string text;
    wxTEST_DIALOG(Command(ScriptPane::kDeleteItem), AnswerMessage(wxID_YES, &text));
    EXPECT_EQ(text, "Delete 'two'?");
    // Looked up by name, since the pointer to the deleted module is no longer valid.
    EXPECT_EQ(engine->FindModule("two"), nullptr);
    EXPECT_EQ(pane->GetNotebook()->GetPageCount(), 1u);
    EXPECT_EQ(ScriptEntries(), 2);

    wxTEST_DIALOG(Command(ScriptPane::kDeleteAllItem), wxExpectModal<wxMessageDialog>(wxID_YES));
    EXPECT_TRUE(engine->GetModules().empty());
    EXPECT_EQ(pane->GetNotebook()->GetPageCount(), 0u);
    EXPECT_FALSE(pane->IsNotebookShown());
    EXPECT_EQ(ScriptEntries(), 0);
}

TEST_F(ScriptPaneTest, ImportedFilesAreNamedCleanedOrRefused)
{
    const std::string file = root.Path("Assets/intro.as");
    // The length is given because the text has a zero byte in it: 17 bytes before the zero, the
    // zero itself and 4 after make 22. Without it the string would end at the zero and "junk"
    // would not reach the file.
    root.Write("Assets/intro.as", std::string("// Gr\xFC\xDF" "e\r\n// more\0junk", 22));
    LogCapture log;
    for (int i = 0; i < 3; ++i)
        wxTEST_DIALOG(Command(ScriptPane::kLoadFromFileTool), wxExpectModal<wxFileDialog>(wxString::FromUTF8(file)));
    // Importing the same file again must not replace the first script, so a counter is added to
    // the name. The body ends before the zero byte and is converted from Latin-1 to UTF-8.
    for (const char* name : {"intro", "intro#1", "intro#2"}) {
        hcScriptModule* module = engine->FindModule(name);
        ASSERT_NE(module, nullptr) << name;
        EXPECT_EQ(module->GetBody(), "// Gr\xC3\xBC\xC3\x9F" "e\r\n// more") << name;
    }
    EXPECT_TRUE(log.Has(1, "intro.as holds a zero byte"));
    EXPECT_TRUE(log.Has(1, "intro.as is not UTF-8 text"));
    // The import builds: with only comments nothing is built, a message without a section, which moves no
    // caret and marks no page.
    EXPECT_EQ(Status(0).rfind("Error: : ", 0), 0u) << Status(0);
    for (size_t i = 0; i < pane->GetNotebook()->GetPageCount(); ++i)
        EXPECT_FALSE(static_cast<wxScriptPage*>(pane->GetNotebook()->GetPage(i))->HasErrorMarker());

    // A file far larger than any script is refused with a message.
    const std::string big = root.Path("Assets/big.as");
    std::ofstream(big).close();
    // Grows the empty file to 50 MB without writing any content, well over the 16 MB limit.
    std::filesystem::resize_file(big, 50u << 20);
    std::string text, caption;
    // The two expectations are met in order: first the file dialog, then the error box.
    wxTEST_DIALOG(Command(ScriptPane::kLoadFromFileTool), wxExpectModal<wxFileDialog>(wxString::FromUTF8(big)),
                  AnswerMessage(wxID_OK, &text, &caption));
    EXPECT_EQ(caption, "Error");
    EXPECT_EQ(text, "Unable to read big.as: a script file may hold at most 16 MB");
    EXPECT_EQ(engine->FindModule("big"), nullptr);
}

// Opening a project replaces the engine's modules before the pane hears that the project is loaded: in
// between, nothing the pane shows may point at the modules that went (an autosave's save of the pages, a
// click in the tree).
TEST_F(ScriptPaneTest, ModulesReplacedByAnOpenedProjectLeaveNoPageOrEntryBehind)
{
    hcScriptModule* one = Add("one", "1");
    Add("two", "2");
    wxScriptPage* page = pane->OpenScript(one);
    ASSERT_NE(page, nullptr);
    // Unsaved text makes the page one that a save of the pages would write back, which is the
    // dangerous case once its module is gone.
    page->GetEditor()->AddText(" more");
    ASSERT_TRUE(page->IsModified());

    hcXML xml;
    ASSERT_TRUE(xml.Parse("<Project><Script name=\"fresh\"><Body>3</Body></Script></Project>"));
    // From here on the pointer to the old module is stale. The pane must have dropped its pages
    // and entries by the time LoadMeta returns.
    ASSERT_TRUE(engine->LoadMeta(&xml));
    EXPECT_EQ(pane->GetNotebook()->GetPageCount(), 0u);
    EXPECT_FALSE(pane->IsNotebookShown());
    // The engine already holds "fresh", yet the tree stays empty until OnProjectLoaded fills it.
    EXPECT_EQ(ScriptEntries(), 0);
    pane->SaveAllPages();
    EXPECT_EQ(engine->FindModule("fresh")->GetBody(), "3");

    pane->OnProjectLoaded();
    EXPECT_EQ(ScriptEntries(), 1);
    EXPECT_TRUE(pane->FindEntry(engine->FindModule("fresh")).IsOk());
}

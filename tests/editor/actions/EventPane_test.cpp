// The action window in the running editor: selecting actions previews the scene and steers the inspector,
// every preview is taken back before the scene is stored or replaced, and the pane's own edits (insert from
// the catalogue, move, remove, add dialogue) keep the list, the selection and the modified flag right.
#include "EditorFixture.h"
#include "editor/frame/MainFrame.h"
#include "editor/panes/actions/ActionCataloguePane.h"
#include "editor/panes/actions/ActionListBox.h"
#include "editor/panes/actions/ActionTabPane.h"
#include "editor/panes/actions/EventPane.h"
#include "editor/panes/actions/wxActionCatalogue.h"
#include "engine/core/properties/hcPropertyNotifier.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/scene/hcObject.h"
#include "engine/text/hcTextBase.h"
#include "story/actions/tesActDialogue.h"
#include "story/model/tesActionNotifier.h"
#include "story/model/tesObject.h"
#include "story/model/tesPage.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneNotifier.h"
#include "story/player/tesStoryPlayer.h"

#include <wx/filename.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The inspector's side: what the panes ask it to show.
struct InspectorSlot : hcObserver<hcPropertyNotifier>
{
    InspectorSlot() { hcPropertyNotifier::Get()->AddObserver(this); }
    ~InspectorSlot() override
    {
        // A slot can outlive the editor and the notifier with it, so it checks that the notifier
        // still exists before leaving it.
        if (hcPropertyNotifier::Exists()) hcPropertyNotifier::Get()->RemoveObserver(this);
    }
    void OnOwnerSelected(hcPropertyOwner* shown) override
    {
        owner = shown;
        ++calls;
    }
    // The owner announced last, with null replacing an earlier one. Tests compare the pointer to
    // see whether the inspector was moved, cleared or left alone.
    hcPropertyOwner* owner = nullptr;
    int calls = 0;
};

// A page whose scene has a dialogue box ("box", authored text "Authored") and the given actions.
std::string DialogueProject(const std::string& actions)
{
    // Swaps the empty layer in the generated project for one that holds the dialogue box. The
    // layer text must match exactly: if it is not found, replace throws instead of returning a
    // project without a box.
    std::string project = editortest::ColourPageProject(0x204060, actions);
    const std::string layer = "<Layer name=\"Scene layer\" uid=\"11\"/>";
    project.replace(project.find(layer), layer.size(),
                    "<Layer name=\"Scene layer\" uid=\"11\"><SystemText name=\"box\" text=\"Authored\">"
                    "<Traits><ShowDialogue/></Traits></SystemText></Layer>");
    return project;
}

// Selecting the last line should show "Bye" and the first one "Hi", so the box text tells how far
// the preview has run.
const char* const kThreeActions = "<Action type=\"say\" who=\"A\" phrase=\"Hi\"/>"
                                  "<Action type=\"wait\" time=\"1\"/>"
                                  "<Action type=\"say\" who=\"B\" phrase=\"Bye\"/>";

class EventPaneTest : public EditorFixture
{
protected:
    // Starts an editor and takes its pane and list box. Both pointers belong to that editor, so
    // each Open fetches them anew and they must not be used after Close.
    void Open(const std::string& actions)
    {
        ASSERT_NE(Start(DialogueProject(actions)), nullptr);
        ASSERT_NE(ActionTabPane::Get(), nullptr);
        pane = ActionTabPane::Get()->GetEventPane();
        list = pane->GetListBox();
        // Opening the project does not count as an edit, so each test starts unmodified.
        App().SetModified(false);
    }
    tesActionList& Actions() { return *pane->GetEditedList(); }
    std::string Types()
    {
        std::string types;
        // Spells the list as phrases and bracketed types, so kThreeActions reads "Hi(wait)Bye" and
        // one string checks both content and order.
        for (tesAction* action : Actions().GetActions())
            types += action->GetTypeName() == "say" ? static_cast<tesActDialogue*>(action)->GetPhrase()
                                                    : "(" + action->GetTypeName() + ")";
        return types;
    }
    std::string BoxText()
    {
        // Reads the engine object, which is what the preview changes on screen, not the stored
        // markup. A missing scene, object or text gives "(no box)" instead of following a null
        // pointer.
        tesScene* scene = App().GetStoryManager().GetCurrentScene();
        tesObject* box = scene != nullptr ? scene->FindObject("box") : nullptr;
        auto* text = box != nullptr ? dynamic_cast<hcTextBase*>(box->GetEngineObject()) : nullptr;
        return text != nullptr ? text->GetText() : "(no box)";
    }
    // A left click on a row, as the author makes it (the list selects and announces it).
    void ClickRow(int row, bool ctrl = false)
    {
        // The row is scrolled into view first, because the click position is the sum of the row
        // heights from the first visible row down to it, plus 3 pixels to land inside.
        list->ScrollToRow(size_t(row));
        int y = 0;
        for (size_t i = list->GetVisibleRowsBegin(); i < size_t(row); ++i) y += list->GetRowHeight(i);
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.SetPosition(wxPoint(30, y + 3));
        down.SetControlDown(ctrl);
        down.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(down);
        // The release completes the click the way the toolkit expects it from a real mouse.
        wxMouseEvent up(wxEVT_LEFT_UP);
        up.SetPosition(wxPoint(30, y + 3));
        up.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(up);
    }
    void Key(int code, bool ctrl)
    {
        // Sent straight to the list's event handler, so the shortcut works without keyboard focus.
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.m_controlDown = ctrl;
        event.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(event);
    }
    void Command(int id)
    {
        // Runs a pane command as its menu would, but without opening one.
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(pane);
        pane->GetEventHandler()->ProcessEvent(event);
    }
    std::vector<int> Selected() { return list->GetSelectedRows(); }

    EventPane* pane = nullptr;
    wxActionListBoxEx* list = nullptr;
};

} // namespace

TEST_F(EventPaneTest, SelectingAnActionPreviewsUpToItAndShowsItInTheInspector)
{
    Open(kThreeActions);
    InspectorSlot inspector;
    EXPECT_EQ(list->GetItemCount(), 4u);
    EXPECT_EQ(BoxText(), "Authored");

    ClickRow(2);
    EXPECT_EQ(Selected(), std::vector<int>{2});
    // The second line replaces the first in the box, since neither say action has append set.
    EXPECT_EQ(BoxText(), "Bye");
    EXPECT_EQ(inspector.owner, Actions().GetAt(2));
    EXPECT_EQ(pane->GetPreview().GetIndex(), 2);

    // The first row: the later lines are taken back before the first one shows.
    ClickRow(0);
    EXPECT_EQ(BoxText(), "Hi");
    EXPECT_EQ(inspector.owner, Actions().GetAt(0));

    // Two rows: nothing previewed, nothing inspected. The insert row: nothing previewed, the inspector kept.
    ClickRow(2, true);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 2}));
    EXPECT_EQ(BoxText(), "Authored");
    EXPECT_EQ(inspector.owner, nullptr);
    // The second argument starts a new selection; false adds the row to the present one.
    pane->SelectActionAt(1, true);
    ASSERT_EQ(inspector.owner, Actions().GetAt(1));
    pane->SelectActionAt(3, true);
    EXPECT_EQ(pane->GetPreview().GetIndex(), -1);
    EXPECT_EQ(inspector.owner, Actions().GetAt(1));
}

TEST_F(EventPaneTest, EveryPreviewIsTakenBackBeforeUndoSavePlayAndPageChanges)
{
    struct Case
    {
        const char* what;
        std::function<void(EditorApp&, const std::string&)> trigger;
    };
    // Each trigger starts with the preview showing and must leave it withdrawn. The path is used
    // by the save alone.
    const std::vector<Case> cases = {
        {"undo", [](EditorApp&, const std::string&) { tesSceneNotifier::Get()->Notify(tesSceneNotifier::UndoStarting); }},
        {"save", [](EditorApp& app, const std::string& path) { ASSERT_TRUE(app.SaveProject(path)); }},
        {"commit", [](EditorApp&, const std::string&) { tesActionNotifier::Get()->CommitEdits(); }},
        {"play", [](EditorApp& app, const std::string&) {
             // Play has to start from the scene as authored. It is stopped at once because only
             // the start matters here.
             ASSERT_TRUE(app.PlayFromCurrentPage());
             app.GetStoryManager().GetStoryPlayer()->Stop();
         }},
        {"page", [](EditorApp& app, const std::string&) {
             tesStoryManager& story = app.GetStoryManager();
             tesPage* page = story.GetCurrentPage();
             // Selecting no page first makes the second call a real page change; otherwise the
             // current page would be selected again.
             story.SelectPage(nullptr, nullptr);
             story.SelectPage(page, nullptr);
         }},
    };
    const std::string home = wxFileName::GetCwd().utf8_string();
    for (const Case& c : cases) {
        // Each start enters the root folder; the next one starts from where the test began.
        if (chdir(home.c_str()) != 0) FAIL() << "cannot return to " << home;
        Open(kThreeActions);
        const std::string saved = root.Path("Projects/Saved.tes");
        ClickRow(2);
        // Proves that the preview was showing, without which the checks after the trigger would
        // mean nothing.
        ASSERT_EQ(BoxText(), "Bye") << c.what;
        c.trigger(App(), saved);
        EXPECT_EQ(pane->GetPreview().GetIndex(), -1) << c.what;
        EXPECT_NE(BoxText(), "Bye") << c.what;
        if (std::string(c.what) == "save") {
            // The screen alone cannot tell whether the preview was withdrawn before or after
            // writing. The saved file can: it must hold the authored text.
            EXPECT_NE(root.Read("Projects/Saved.tes").find("text=\"Authored\""), std::string::npos);
        }
        // Committing edits is left out, since it takes back the preview without replacing what the
        // pane shows.
        if (std::string(c.what) != "commit") {
            EXPECT_TRUE(Selected().empty()) << c.what;
        }
        // The editor is closed in each round, so that the next Open starts a new one.
        Close();
    }
}

TEST_F(EventPaneTest, CatalogueInsertsAfterTheSelectionAndNothingDuringPlay)
{
    Open(kThreeActions);
    ActionCataloguePane* catalogue = dynamic_cast<ActionCataloguePane*>(top->GetMainFrame()->GetPane(MainFrame::kSlotCatalogue));
    ASSERT_NE(catalogue, nullptr);
    wxActionCatalogue* story = nullptr;
    // Catalogue rows are counted from 1 here, and -1 stands for not found.
    int waitRow = -1;
    for (wxActionCatalogue* candidate : catalogue->GetLists())
        for (int row = 1; row <= int(candidate->GetItemCount()); ++row)
            if (candidate->GetTypeAt(row) == "wait") {
                story = candidate;
                waitRow = row;
            }
    ASSERT_NE(story, nullptr);
    const auto doubleClick = [&] {
        wxMouseEvent event(wxEVT_LEFT_DCLICK);
        // Each row is 18 pixels high below the header. For row 3 this gives the header height + 36
        // + 5, a point inside that row.
        event.SetPosition(wxPoint(40, story->GetHeaderHeight() + (waitRow - 1) * 18 + 5));
        event.SetEventObject(story);
        story->GetEventHandler()->ProcessEvent(event);
    };

    // With row 1 selected the new wait belongs at row 2, which must then be both selected and
    // previewed.
    pane->SelectActionAt(1, true);
    doubleClick();
    EXPECT_EQ(Types(), "Hi(wait)(wait)Bye");
    EXPECT_EQ(Selected(), std::vector<int>{2});
    EXPECT_EQ(pane->GetPreview().GetIndex(), 2);
    EXPECT_TRUE(App().IsModified());

    ASSERT_TRUE(App().PlayFromCurrentPage());
    // During play both ways in are tried, the double click and the direct call, since each must
    // refuse. The list is compared after the stop and must be unchanged.
    doubleClick();
    pane->InsertActionByType("wait", EventPane::InsertMode::AtEnd);
    App().GetStoryManager().GetStoryPlayer()->Stop();
    EXPECT_EQ(Types(), "Hi(wait)(wait)Bye");
}

TEST_F(EventPaneTest, MoveRemoveAndAddDialogueKeepTheSelectionAndMarkTheProjectModified)
{
    Open("<Action type=\"say\" who=\"A\" phrase=\"a\"/><Action type=\"say\" phrase=\"b\"/>"
         "<Action type=\"say\" phrase=\"c\"/><Action type=\"say\" phrase=\"d\"/>");
    InspectorSlot inspector;
    pane->SelectActionAt(0, true);
    pane->SelectActionAt(1, false);
    pane->SelectActionAt(3, false);
    // Rows 0 and 1 already stand at the top and stay, while d at row 3 passes c: "abcd" becomes
    // "abdc" and the selection follows to 0, 1 and 2.
    Command(EventPane::kMoveUp);
    EXPECT_EQ(Types(), "abdc");
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(App().IsModified());

    // The last two moved down change nothing but stay selected.
    App().SetModified(false);
    pane->SelectActionAt(2, true);
    pane->SelectActionAt(3, false);
    Command(EventPane::kMoveDown);
    EXPECT_EQ(Types(), "abdc");
    EXPECT_EQ(Selected(), (std::vector<int>{2, 3}));
    // A move that changes no order must not mark the project.
    EXPECT_FALSE(App().IsModified());

    // Remove: both rows go, nothing stays selected, the inspector lets go, the project is modified.
    pane->SelectActionAt(1, true);
    pane->SelectActionAt(3, false);
    // In "abdc" the selected rows 1 and 3 are b and c, which leaves "ad".
    Command(EventPane::kRemove);
    EXPECT_EQ(Types(), "ad");
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(inspector.owner, nullptr);
    EXPECT_TRUE(App().IsModified());

    // Add dialogue after row 0: the new line takes over speaker A and is selected with its phrase focused.
    pane->SelectActionAt(0, true);
    Command(EventPane::kAddDialogue);
    ASSERT_EQ(Actions().GetCount(), 3u);
    // The command inserts a dialogue action after row 0, so row 1 can be cast to that type.
    auto* line = static_cast<tesActDialogue*>(Actions().GetAt(1));
    EXPECT_EQ(line->GetSpeaker(), "A");
    EXPECT_EQ(Selected(), std::vector<int>{1});
    EXPECT_EQ(inspector.owner, line);
    // The request to focus the phrase has been used up by now; left pending, it could send the
    // focus to a line shown later.
    EXPECT_FALSE(tesActDialogue::IsFocusPhraseRequested());
}

TEST_F(EventPaneTest, ToggledAppendPreviewsAgainUpToTheSelectedLine)
{
    // Four waits separate the two lines, so applying the preview again has to run all the way to
    // row 5 and not stop at an earlier action.
    Open("<Action type=\"say\" phrase=\"One\"/><Action type=\"wait\" time=\"1\"/><Action type=\"wait\" time=\"1\"/>"
         "<Action type=\"wait\" time=\"1\"/><Action type=\"wait\" time=\"1\"/><Action type=\"say\" phrase=\"Two\"/>");
    pane->SelectActionAt(5, true);
    ASSERT_EQ(BoxText(), "Two");
    auto* line = static_cast<tesActDialogue*>(Actions().GetAt(5));
    // The change goes through the line's own property row, as an edit in the inspector would, so
    // the pane has to notice it without being called.
    hcPropertySet rows;
    line->FillPropertySet(&rows);
    hcProperty* append = nullptr;
    for (uint32_t i = 0; i < rows.GetCount(); ++i)
        if (rows.GetAt(i)->GetName() == "Append") append = rows.GetAt(i);
    ASSERT_NE(append, nullptr);
    append->SetBool(true);
    EXPECT_EQ(pane->GetPreview().GetIndex(), 5);
    // With append set, "Two" is added to the text before it. Both words can show only if row 0 was
    // previewed again first; what separates them is left open.
    EXPECT_NE(BoxText().find("One"), std::string::npos);
    EXPECT_NE(BoxText().find("Two"), std::string::npos);
}

TEST_F(EventPaneTest, TheClipboardRoundTripMarksTheProjectAndCutLetsTheInspectorGo)
{
    Open(kThreeActions);
    InspectorSlot inspector;
    pane->SelectActionAt(0, true);
    pane->SelectActionAt(2, false);
    Key('C', true);
    pane->SelectActionAt(1, true);
    Key('V', true);
    // The copied "Hi" and "Bye" go in after row 1, ahead of the original "Bye", which moves from
    // row 2 to row 4.
    EXPECT_EQ(Types(), "Hi(wait)HiByeBye");
    EXPECT_EQ(Selected(), (std::vector<int>{2, 3}));
    EXPECT_TRUE(App().IsModified());

    pane->SelectActionAt(2, true);
    ASSERT_EQ(inspector.owner, Actions().GetAt(2));
    // Row 2 is the pasted "Hi" that the inspector shows, so the cut has to clear the inspector as
    // well as remove the row.
    Key('X', true);
    EXPECT_EQ(Types(), "Hi(wait)ByeBye");
    EXPECT_EQ(inspector.owner, nullptr);
}

TEST_F(EventPaneTest, ClosingTheEditorForgetsTheActionWindowAndNoRequestReachesItAfterwards)
{
    Open(kThreeActions);
    pane->SelectActionAt(2, true);
    // The member pointers dangle from here on, so the rest of the test goes through static access
    // and the notifiers only.
    Close();
    EXPECT_EQ(ActionTabPane::Get(), nullptr);
    // Process-wide notifiers outlive the window: announcing now must reach nothing of it.
    EditorDialogueNotifier::Get()->RequestInsertAction("wait");
    // There is nothing to compare after these calls: a pane still registered would be called after
    // its destruction, and the test passes by getting through them.
    EditorDialogueNotifier::Get()->RequestNewDialogue();
    tesActionNotifier::Get()->NotifyDialogueLayout();
    tesActionNotifier::Get()->CommitEdits();
}

// The sample novel in the editor: every page lists its actions, and selecting each action of a page previews
// it; leaving the page takes the preview back so the stored story is as it was.
TEST_F(EventPaneTest, TheSampleNovelsPagesListAndPreviewTheirActions)
{
    ASSERT_NE(StartSample(), nullptr);
    // The sample is started without Open, so the pane and list pointers are set here.
    pane = ActionTabPane::Get()->GetEventPane();
    list = pane->GetListBox();
    tesStoryManager& story = App().GetStoryManager();
    std::vector<tesPage*> pages;
    // More than one page is needed, because a preview is taken back here by going to another page.
    ASSERT_GT(story.CollectPages(pages), 1u);
    // Visiting every page once stores each scene's markup as the editor writes it.
    for (tesPage* page : pages) story.SelectPage(page, nullptr);
    // The first page is made current for this snapshot and again for the last one, so the two
    // texts cannot differ merely by which page is open.
    story.SelectPage(pages.front(), nullptr);
    const std::string before = StoryXml(App());

    size_t listed = 0;
    for (tesPage* page : pages) {
        story.SelectPage(page, nullptr);
        // One row for each action plus the insert row.
        ASSERT_EQ(list->GetItemCount(), page->GetActions().GetCount() + 1) << page->GetName();
        for (size_t i = 0; i < page->GetActions().GetCount(); ++i) {
            pane->SelectActionAt(int(i), true);
            EXPECT_EQ(pane->GetPreview().GetIndex(), int(i)) << page->GetName();
        }
        listed += page->GetActions().GetCount();
    }
    // Guards against passing on empty pages, where the loops above would check nothing.
    EXPECT_GT(listed, 10u);
    // Leaving the last page stores its scene too, so a preview left in place on it would show up
    // in the comparison.
    story.SelectPage(pages.front(), nullptr);
    EXPECT_EQ(StoryXml(App()), before);
}

// The "Screens" tab in a real editor window: screens added, removed, renamed, copied, pasted and duplicated
// with undo, and the list during test play.
#include "EditorFixture.h"
#include "StoryTestSupport.h"

#include "editor/app/UndoStack.h"
#include "editor/panes/story/OutlineSupport.h"
#include "editor/panes/story/ScreenListBox.h"
#include "editor/panes/story/ScreenPane.h"
#include "story/model/tesScreenPage.h"
#include "story/player/tesStoryPlayer.h"

#include <set>

namespace {

// Runs the pane's commands in an editor started on a small project, then compares the story's
// screens, the list's selection and the undo stack. Open has to come first in a test, because it
// sets the pane and list pointers that the rest uses. Names and Named read the story model, not
// the list, so checks on the list show whether it has followed the model. Message boxes are
// answered through wxTEST_DIALOG, which also hands back their text where a test needs it.
struct ScreenPaneTest : EditorFixture
{
    ScreenPane* pane = nullptr;
    wxScreenListBox* list = nullptr;

    void Open(const std::string& project)
    {
        // Start comes first, since the pane is then searched for from the editor's top window. The
        // ASSERT macros need a function that returns void.
        ASSERT_NE(Start(project), nullptr);
        pane = storytest::FindScreensPage(top);
        ASSERT_NE(pane, nullptr);
        list = pane->GetList();
    }
    tesStoryManager& Story() { return App().GetStoryManager(); }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (tesScreenPage* screen : Story().GetScreens()) names.push_back(screen->GetName());
        return names;
    }
    // Gives null when no screen has the name, which the tests use to see that a screen is gone.
    tesScreenPage* Named(const std::string& name)
    {
        for (tesScreenPage* screen : Story().GetScreens())
            if (screen->GetName() == name) return screen;
        return nullptr;
    }
    void Select(tesScreenPage* screen)
    {
        // Goes through the list's row, as the remove, copy, cut and duplicate commands act on the
        // selected screen. The check stops a wrong selection from passing unnoticed into the
        // command that follows.
        list->SelectRow(list->FindScreen(screen));
        ASSERT_EQ(list->GetSelectedScreen(), screen);
    }
};

TEST_F(ScreenPaneTest, NewScreensTakeTheFirstFreeNameAndEveryChangeIsOneUndoStep)
{
    Open(storytest::OutlineProject());
    ASSERT_EQ(Names(), (std::vector<std::string>{"Menu", "Options"}));
    EXPECT_FALSE(App().IsModified());
    pane->RunCommand(ScreenPane::CmdAdd);
    pane->RunCommand(ScreenPane::CmdAdd);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Menu", "Options", "Screen 1", "Screen 2"}));
    EXPECT_TRUE(App().IsModified());
    EXPECT_EQ(Story().GetCurrentPage(), Named("Screen 2"));
    EXPECT_EQ(list->GetRenameState(), tesOutlineListBox::RenamePending);

    // The pointer is kept through the removal because undo must bring back this very object; the
    // comparison with the last screen at the end relies on it.
    tesScreenPage* first = Named("Screen 1");
    Select(first);
    wxTEST_DIALOG(pane->RunCommand(ScreenPane::CmdRemove), AnswerMessage(wxID_YES));
    EXPECT_EQ(Named("Screen 1"), nullptr);
    EXPECT_EQ(UndoStack::Get()->PeekUndo()->GetDescription(), "Delete screen");
    // "Screen 2" still exists at this point and "Screen 1" is free again, so the new screen takes
    // number 1 and not 3.
    pane->RunCommand(ScreenPane::CmdAdd);
    const std::vector<std::string> names = Names();
    // A set drops duplicates, so equal sizes mean that no two screens share a name.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    EXPECT_NE(Named("Screen 1"), nullptr);

    // Undo of the removal brings the screen back at the end of the list; the list follows.
    UndoStack::Get()->Undo();
    // Undo runs backwards: the call before this one took back the latest add, and this one takes
    // back the removal. The story then holds Menu, Options, Screen 2 and Screen 1, so the restored
    // screen is in row 3.
    UndoStack::Get()->Undo();
    EXPECT_EQ(Story().GetScreens().back(), first);
    EXPECT_EQ(list->FindScreen(first), static_cast<int>(Story().GetScreens().size()) - 1);
}

TEST_F(ScreenPaneTest, RenamesRefuseEmptyAndTakenNamesAndCopiesGetNewUids)
{
    Open(storytest::OutlineProject());
    tesScreenPage* menu = Named("Menu");
    tesScreenPage* options = Named("Options");
    Select(options);
    // Taken before the refused renames and compared after them, so a step recorded for a name that
    // did not change would be noticed.
    const size_t steps = UndoStack::Get()->GetUndoCount();
    // Empty, then a taken name: each keeps the old name and records nothing.
    ASSERT_TRUE(list->BeginRename(-1));
    // A name made up of blanks counts as empty.
    storytest::TypeIntoRename(list, "  ");
    storytest::PressEnter(list);
    EXPECT_EQ(options->GetName(), "Options");
    ASSERT_TRUE(list->BeginRename(-1));
    storytest::TypeIntoRename(list, "Menu");
    std::string text;
    wxTEST_DIALOG(storytest::PressEnter(list), AnswerMessage(wxID_OK, &text));
    EXPECT_NE(text.find("already exists"), std::string::npos) << text;
    EXPECT_EQ(options->GetName(), "Options");
    EXPECT_EQ(UndoStack::Get()->GetUndoCount(), steps);
    // A real rename is one step.
    ASSERT_TRUE(list->BeginRename(-1));
    storytest::TypeIntoRename(list, "Settings");
    storytest::PressEnter(list);
    EXPECT_EQ(UndoStack::Get()->PeekUndo()->GetDescription(), "Rename screen");
    UndoStack::Get()->Undo();
    EXPECT_EQ(options->GetName(), "Options");

    // Copy and paste: a screen like the copied one with its own uid and a name of its own.
    Select(menu);
    pane->RunCommand(ScreenPane::CmdCopy);
    pane->RunCommand(ScreenPane::CmdPaste);
    ASSERT_EQ(Story().GetScreens().size(), 3u);
    tesScreenPage* pasted = Story().GetScreens().back();
    EXPECT_EQ(pasted->GetName(), "Menu 2");
    EXPECT_NE(pasted->GetUID(), menu->GetUID());
    EXPECT_EQ(Story().GetCurrentPage(), pasted);
    EXPECT_EQ(list->GetSelectedScreen(), pasted);
    EXPECT_EQ(UndoStack::Get()->PeekUndo()->GetDescription(), "Paste screen");
    // Several screens arrive in their order with names of their own, the last shown, as one step.
    const size_t steps2 = UndoStack::Get()->GetUndoCount();
    // Menu, Options and Menu 2 exist already. The first pasted "Menu" becomes "Menu 3" and the
    // second "Menu 4", so each name must be checked against those given earlier in the same paste.
    // "New" is free and stays as it is.
    ASSERT_TRUE(OutlineSupport::PutText("<Tessivo><Screen name=\"Menu\"/><Screen name=\"Menu\"/><Screen name=\"New\"/></Tessivo>"));
    pane->RunCommand(ScreenPane::CmdPaste);
    std::vector<std::string> names;
    for (tesScreenPage* screen : Story().GetScreens()) names.push_back(screen->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"Menu", "Options", "Menu 2", "Menu 3", "Menu 4", "New"}));
    EXPECT_EQ(Story().GetCurrentPage(), Story().GetScreens().back());
    EXPECT_EQ(list->GetSelectedScreen(), Story().GetScreens().back());
    // Three screens came in, but the count grows by one, and the single Undo below removes all
    // three.
    EXPECT_EQ(UndoStack::Get()->GetUndoCount(), steps2 + 1);
    UndoStack::Get()->Undo();
    EXPECT_EQ(Story().GetScreens().size(), 3u);

    Select(menu);
    pane->RunCommand(ScreenPane::CmdDuplicate);
    // A duplicate gets "copy" after its name, where a pasted screen gets a number.
    EXPECT_EQ(Story().GetScreens().back()->GetName(), "Menu copy");
    EXPECT_EQ(UndoStack::Get()->PeekUndo()->GetDescription(), "Duplicate page");

    // Pages are not screens: the screens list says so and adds nothing.
    ASSERT_TRUE(OutlineSupport::PutText("<Tessivo><Page name=\"P\"/></Tessivo>"));
    wxTEST_DIALOG(pane->RunCommand(ScreenPane::CmdPaste), AnswerMessage(wxID_OK, &text));
    EXPECT_NE(text.find("cannot be pasted into the screens list"), std::string::npos) << text;
    // The three screens left after the undo plus the duplicate; the refused page adds none.
    EXPECT_EQ(Story().GetScreens().size(), 4u);
}

TEST_F(ScreenPaneTest, ARightClickSelectsTheScreenAndOpensItsMenu)
{
    Open(storytest::OutlineProject());
    // Has to exist before the click, so that it is in place when the menu opens.
    storytest::MenuRecorder menus;
    storytest::RightClickRow(list, 1);
    EXPECT_EQ(list->GetSelectedScreen(), Named("Options"));
    // A dash is a separator, and the part after a tab is the shortcut shown beside the command.
    const std::vector<std::string> labels = {"New Screen",    "-",          "Duplicate\tCtrl+D", "Copy\tCtrl+C",
                                             "Cut\tCtrl+X",   "Paste\tCtrl+V", "-",                 "Rename...\tF2",
                                             "Delete"};
    EXPECT_EQ(menus.labels, labels);
}

TEST_F(ScreenPaneTest, CutNeedsTheCopyAndPlayLocksTheList)
{
    // The endless wait keeps the story playing while the lock is checked; a story that ended by
    // itself would release the list too early.
    Open(storytest::OutlineProject(1, "<Action type=\"wait\" infinite=\"true\"/>"));
    tesScreenPage* menu = Named("Menu");
    Select(menu);
    // This writer reports failure, as when the clipboard cannot be written. Cut must then show a
    // message and keep the screen, or its content would be lost.
    OutlineSupport::SetClipboardWriter([](const std::string&) { return false; });
    std::string text;
    wxTEST_DIALOG(pane->RunCommand(ScreenPane::CmdCut), AnswerMessage(wxID_OK, &text));
    // Puts the usual writer back, which the next cut needs for its copy to succeed.
    OutlineSupport::SetClipboardWriter(nullptr);
    EXPECT_NE(Named("Menu"), nullptr);
    // Answering No keeps the screen, which the clipboard already holds.
    wxTEST_DIALOG(pane->RunCommand(ScreenPane::CmdCut), AnswerMessage(wxID_NO));
    EXPECT_NE(Named("Menu"), nullptr);

    ASSERT_TRUE(App().PlayFromStart());
    EXPECT_TRUE(list->IsLocked());
    // A click on another row, the Delete key and the add command must all be ignored while the
    // list is locked: Menu stays selected and there are still two screens.
    storytest::ClickRow(list, 1);
    storytest::PressKey(list, WXK_DELETE);
    pane->RunCommand(ScreenPane::CmdAdd);
    EXPECT_EQ(list->GetSelectedScreen(), menu);
    EXPECT_EQ(Story().GetScreens().size(), 2u);
    Story().GetStoryPlayer()->Stop();
    EXPECT_FALSE(list->IsLocked());
    // Stopping unlocks the list and leaves it without a selection, so a test going on from here
    // would have to select a screen again.
    EXPECT_EQ(list->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(list->GetRowCount(), Story().GetScreens().size());
}

} // namespace

// The action catalogue in a real window: its category lists, collapsing, and the insert requests it sends.
#include "EditorTestSupport.h"
#include "editor/app/EditorDialogueNotifier.h"
#include "editor/panes/actions/ActionCataloguePane.h"
#include "editor/panes/actions/wxActionCatalogue.h"
#include "story/actions/ActionRegistry.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/tooltip.h>

#include <string>
#include <vector>

namespace {

struct RequestLog : hcObserver<EditorDialogueNotifier>
{
    RequestLog() { EditorDialogueNotifier::Get()->AddObserver(this); }
    ~RequestLog() override { EditorDialogueNotifier::Get()->RemoveObserver(this); }
    void OnInsertActionRequested(const std::string& type) override { types.push_back(type); }
    std::vector<std::string> types;
};

class ActionCatalogueTest : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "Catalogue", wxPoint(0, 0), wxSize(300, 500));
        pane = new ActionCataloguePane(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize);
        frame->Show();
        editortest::YieldUntil([this] { return pane->IsShownOnScreen(); });
    }
    void TearDown() override
    {
        frame->Destroy();
        editortest::YieldOnce();
    }
    static void Mouse(wxWindow* window, wxEventType type, int x, int y)
    {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(x, y));
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }
    static void Key(wxWindow* window, int code)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }
    // A point inside a type row (1 = the first type).
    static int RowY(const wxActionCatalogue* list, int row)
    {
        return row == 0 ? 2 : list->GetHeaderHeight() + (row - 1) * wxActionCatalogue::kTypeRowHeight + 5;
    }

    wxFrame* frame = nullptr;
    ActionCataloguePane* pane = nullptr;
};

} // namespace

TEST_F(ActionCatalogueTest, ListsEveryCategoryInOrderWithItsTypesAndHeights)
{
    const std::vector<wxActionCatalogue*>& lists = pane->GetLists();
    ASSERT_EQ(lists.size(), 7u);
    for (size_t i = 0; i < lists.size(); ++i) {
        std::vector<std::string> types;
        ASSERT_TRUE(ActionRegistry::Get()->GetActionsOfCategory(ActionCataloguePane::Categories()[i], types));
        ASSERT_FALSE(types.empty());
        EXPECT_EQ(lists[i]->GetItemCount(), types.size() + 1);
        EXPECT_EQ(lists[i]->GetSize().y, int(types.size()) * 18 + lists[i]->GetHeaderHeight());
        for (size_t t = 0; t < types.size(); ++t) EXPECT_EQ(lists[i]->GetTypeAt(int(t) + 1), types[t]);
        EXPECT_EQ(lists[i]->GetTypeAt(0), "");
    }
    // The lists are stacked with 2 pixels between them; the pane scrolls over all of them.
    EXPECT_EQ(lists[1]->GetPosition().y, lists[0]->GetPosition().y + lists[0]->GetSize().y + 2);
    int width = 0;
    int height = 0;
    pane->GetVirtualSize(&width, &height);
    EXPECT_GE(height, lists.back()->GetPosition().y + lists.back()->GetSize().y);

    // A category the registry does not know shows no row and keeps a header's height.
    pane->AddCategory("No such category");
    wxActionCatalogue* unknown = pane->GetLists().back();
    EXPECT_EQ(unknown->GetItemCount(), 0u);
    EXPECT_EQ(unknown->GetTotalHeight(), unknown->GetHeaderHeight());
}

TEST_F(ActionCatalogueTest, HeaderArrowCollapsesAndTheListsBelowMoveUp)
{
    wxActionCatalogue* first = pane->GetLists()[0];
    wxActionCatalogue* second = pane->GetLists()[1];
    const int secondY = second->GetPosition().y;
    const int arrowX = first->GetClientSize().x - 5;

    // A press on the title does not toggle; a press on the arrow does, and the pane lays out at once.
    Mouse(first, wxEVT_LEFT_DOWN, 5, RowY(first, 0));
    EXPECT_FALSE(first->IsCollapsed());
    Mouse(first, wxEVT_LEFT_DOWN, arrowX, RowY(first, 0));
    EXPECT_TRUE(first->IsCollapsed());
    EXPECT_EQ(first->GetItemCount(), 1u);
    EXPECT_EQ(second->GetPosition().y, first->GetPosition().y + first->GetHeaderHeight() + 2);
    EXPECT_LT(second->GetPosition().y, secondY);

    // A double click on the title toggles back; the second press of a double click on the arrow adds nothing.
    Mouse(first, wxEVT_LEFT_DCLICK, 5, RowY(first, 0));
    EXPECT_FALSE(first->IsCollapsed());
    EXPECT_EQ(second->GetPosition().y, secondY);
    Mouse(first, wxEVT_LEFT_DCLICK, arrowX, RowY(first, 0));
    EXPECT_FALSE(first->IsCollapsed());
}

TEST_F(ActionCatalogueTest, DoubleClickAndReturnRequestOneInsertOfTheTypeAndTooltipsDescribeIt)
{
    RequestLog log;
    wxActionCatalogue* list = pane->GetLists()[0];
    const std::string first = list->GetTypeAt(1);
    const std::string second = list->GetTypeAt(2);

    Mouse(list, wxEVT_LEFT_DCLICK, 40, RowY(list, 1));
    EXPECT_EQ(log.types, std::vector<std::string>{first});

    // Return on the header asks for nothing; on a type row it asks for that type.
    list->SetSelection(0);
    Key(list, WXK_RETURN);
    EXPECT_EQ(log.types.size(), 1u);
    list->SetSelection(2);
    Key(list, WXK_RETURN);
    EXPECT_EQ(log.types, (std::vector<std::string>{first, second}));

    Mouse(list, wxEVT_MOTION, 40, RowY(list, 2));
    EXPECT_EQ(list->GetToolTipText().utf8_string(), ActionRegistry::Get()->GetInfo(second).description);
    Mouse(list, wxEVT_MOTION, 40, RowY(list, 0));
    EXPECT_EQ(list->GetToolTipText().utf8_string(), "");
}

// The main panel's docked panes, workspaces and detached scene view, and the story window's tab groups, in
// a real editor window.
#include "EditorFixture.h"
#include "support/LogCapture.h"

#include "editor/app/EditorConfig.h"
#include "editor/frame/GameWindow.h"
#include "editor/frame/MainFrame.h"
#include "editor/frame/NovelTabPane.h"
#include "editor/frame/tesAuiNotebook.h"

#include <wx/aui/aui.h>
#include <wx/display.h>

namespace {

constexpr uint32_t kCanvas = 0xFF2040C0u;

std::string BigCanvasProject()
{
    std::string project = editortest::ColourPageProject(0x2040C0);
    project.replace(project.find("320,240"), 7, "800,600");
    return project;
}

struct MainPanelTest : EditorFixture
{
    MainFrame* Panel() { return top->GetMainFrame(); }
    wxAuiPaneInfo& Pane(int slot) { return Panel()->GetDockManager()->GetPane(Panel()->GetPane(slot)); }
    EditorConfig& Config() { return *EditorConfig::Get(); }
    // The colour at the middle of the scene view, drawn and read back through the engine's device. A canvas
    // moved to another native window is shown (and exposed) a little later: read until the colour expected
    // appears or the time runs out.
    uint32_t ViewCentre(uint32_t expected)
    {
        GameWindow* view = top->GetSceneView();
        uint32_t centre = 0;
        editortest::YieldUntil(
            [&] {
                if (!view->IsShownOnScreen()) return false;
                int w = 0, h = 0;
                const std::vector<uint32_t> pixels = ReadView(w, h);
                centre = pixels.empty() ? 0 : pixels[size_t(h / 2) * w + w / 2];
                return centre == expected;
            },
            3000);
        return centre;
    }
};

TEST_F(MainPanelTest, DefaultArrangementIsWorkspaceZeroAndTogglesRememberThePanes)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0)), nullptr);
    // Shown, in slot order: placeholder, scene view, assets, script, properties, actions, story, console,
    // cast, catalogue.
    const bool shown[MainFrame::kSlotCount] = {false, true, true, false, true, true, true, false, false, true};
    const char* captions[MainFrame::kSlotCount] = {"",           "Scene view",    "Asset library",
                                                   "Script editor", "Property inspector", "Action window",
                                                   "Story window", "Console window", "Cast manager", "Action catalogue"};
    for (int slot = 0; slot < MainFrame::kSlotCount; ++slot) {
        EXPECT_EQ(Panel()->IsPaneShown(slot), shown[slot]) << slot;
        EXPECT_EQ(Pane(slot).caption.utf8_string(), captions[slot]) << slot;
    }
    EXPECT_TRUE(Pane(MainFrame::kSlotCast).IsFloating());
    EXPECT_EQ(Pane(MainFrame::kSlotCatalogue).name, "034bcf184b114ee9000003a900000007");

    for (const char* key : {"Novel", "StoryTabs", "Script", "Assets", "Actions", "Properties", "Console", "Cast",
                            "Catalogue", "NovelWidth", "CatalogueHeight", "Zoom", "PanX", "PanY", "ActionIndex",
                            "Maximized", "PosX", "PosY", "Width", "Height"})
        EXPECT_TRUE(Config().Contains(std::string("Workspace0") + key)) << key;
    EXPECT_FALSE(Config().Contains("Workspace0View"));
    EXPECT_TRUE(Config().GetBool("Workspace0Maximized"));
    EXPECT_EQ(Config().GetInt("Workspace0PosX"), -1);
    EXPECT_EQ(Config().GetInt("Workspace0Height"), -1);
    EXPECT_FLOAT_EQ(App().GetZoom(), 1.0f);

    Panel()->TogglePane(MainFrame::kSlotConsole);
    EXPECT_TRUE(Panel()->IsPaneShown(MainFrame::kSlotConsole));
    Panel()->ToggleAllPanels();
    for (int slot = MainFrame::kSlotAssets; slot < MainFrame::kSlotCount; ++slot)
        EXPECT_FALSE(Panel()->IsPaneShown(slot)) << slot;
    EXPECT_TRUE(Panel()->IsPaneShown(MainFrame::kSlotSceneView));
    // The catalogue button does nothing while the side panes are hidden.
    Panel()->ToggleCatalogue();
    EXPECT_FALSE(Panel()->IsPaneShown(MainFrame::kSlotCatalogue));
    // A single toggle brings the remembered panes back first.
    Panel()->TogglePane(MainFrame::kSlotAssets);
    EXPECT_TRUE(Panel()->ArePanelsShown());
    EXPECT_TRUE(Panel()->IsPaneShown(MainFrame::kSlotConsole));
    EXPECT_FALSE(Panel()->IsPaneShown(MainFrame::kSlotAssets));
    EXPECT_TRUE(Panel()->IsPaneShown(MainFrame::kSlotCatalogue));

    // Hiding the catalogue keeps its arrangement for showing it again.
    Pane(MainFrame::kSlotCatalogue).Row(1);
    Panel()->ToggleCatalogue();
    EXPECT_FALSE(Panel()->IsPaneShown(MainFrame::kSlotCatalogue));
    Pane(MainFrame::kSlotCatalogue).Row(0);
    Panel()->ToggleCatalogue();
    EXPECT_TRUE(Panel()->IsPaneShown(MainFrame::kSlotCatalogue));
    EXPECT_EQ(Pane(MainFrame::kSlotCatalogue).dock_row, 1);

    // Workspace 0 restores the default panes, also while the side panes are hidden; Toggle all panels then
    // hides what the workspace shows.
    Panel()->ToggleAllPanels();
    Panel()->LoadWorkspace(MainFrame::kDefaultWorkspace, top);
    EXPECT_TRUE(Panel()->ArePanelsShown());
    for (int slot = 0; slot < MainFrame::kSlotCount; ++slot) EXPECT_EQ(Panel()->IsPaneShown(slot), shown[slot]) << slot;
    Panel()->ToggleAllPanels();
    EXPECT_FALSE(Panel()->IsPaneShown(MainFrame::kSlotStory));
    Panel()->ToggleAllPanels();
    for (int slot = 0; slot < MainFrame::kSlotCount; ++slot) EXPECT_EQ(Panel()->IsPaneShown(slot), shown[slot]) << slot;
}

TEST_F(MainPanelTest, DetachedViewIsSavedInAWorkspaceAndRestoreDefaultDocksIt)
{
    const size_t windowsBefore = wxTopLevelWindows.GetCount();
    ASSERT_NE(Start(BigCanvasProject()), nullptr);
    ASSERT_EQ(ViewCentre(kCanvas), kCanvas);
    App().SetZoom(0.5f);
    Panel()->SetSceneViewDetached(true);
    ASSERT_TRUE(Pane(MainFrame::kSlotSceneView).IsFloating());
    EXPECT_TRUE(Panel()->IsPaneShown(MainFrame::kSlotPlaceholder));
    wxWindow* floating = Pane(MainFrame::kSlotSceneView).frame;
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(floating->GetSize(), wxSize(426, 340));
    // The canvas now lives in another native window; the engine still draws into it.
    EXPECT_EQ(ViewCentre(kCanvas), kCanvas);

    Panel()->SaveWorkspace(2, top);
    EXPECT_TRUE(Config().Contains("Workspace2View"));
    EXPECT_FLOAT_EQ(Config().GetFloat("Workspace2Zoom"), 0.5f);
    Panel()->SetSceneViewDetached(false);
    App().SetZoom(1.0f);
    EXPECT_FALSE(Pane(MainFrame::kSlotSceneView).IsFloating());
    EXPECT_FALSE(Panel()->IsPaneShown(MainFrame::kSlotPlaceholder));
    EXPECT_EQ(ViewCentre(kCanvas), kCanvas);

    Panel()->LoadWorkspace(2, top);
    EXPECT_TRUE(Panel()->IsSceneViewDetached());
    ASSERT_TRUE(Pane(MainFrame::kSlotSceneView).IsFloating());
    EXPECT_EQ(Pane(MainFrame::kSlotSceneView).frame->GetSize(), wxSize(426, 340));
    EXPECT_FLOAT_EQ(App().GetZoom(), 0.5f);
    EXPECT_EQ(Pane(MainFrame::kSlotSceneView).caption, "Scene view");
    EXPECT_EQ(ViewCentre(kCanvas), kCanvas);

    // Restore default: workspace 0 with the main window.
    Panel()->LoadWorkspace(MainFrame::kDefaultWorkspace, top);
    EXPECT_FALSE(Panel()->IsSceneViewDetached());
    EXPECT_FALSE(Pane(MainFrame::kSlotSceneView).IsFloating());
    EXPECT_TRUE(Panel()->IsPaneShown(MainFrame::kSlotSceneView));
    EXPECT_FALSE(Panel()->IsPaneShown(MainFrame::kSlotPlaceholder));
    EXPECT_FLOAT_EQ(App().GetZoom(), 1.0f);
    EXPECT_EQ(ViewCentre(kCanvas), kCanvas);
    // Saving while docked removes the view key.
    Panel()->SaveWorkspace(2, nullptr);
    EXPECT_FALSE(Config().Contains("Workspace2View"));
    EXPECT_FALSE(Config().Contains("Workspace2Maximized"));

    // Closing with floating panes takes their frames down with the main window.
    Panel()->SetSceneViewDetached(true);
    Panel()->TogglePane(MainFrame::kSlotCast);
    ASSERT_NE(Pane(MainFrame::kSlotCast).frame, nullptr);
    Close();
    EXPECT_EQ(wxTopLevelWindows.GetCount(), windowsBefore);
}

TEST_F(MainPanelTest, ANewMainWindowRestoresTheExitWorkspace)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0)), nullptr);
    Panel()->TogglePane(MainFrame::kSlotConsole);
    Panel()->TogglePane(MainFrame::kSlotAssets);
    Panel()->ToggleAllPanels();
    App().SetZoom(2.0f);
    // Hidden side panes are shown again before the exit layout is stored.
    Panel()->SaveExitLayout();
    EXPECT_TRUE(Panel()->ArePanelsShown());
    Close();

    ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0)), nullptr);
    EXPECT_TRUE(Panel()->IsPaneShown(MainFrame::kSlotConsole));
    EXPECT_FALSE(Panel()->IsPaneShown(MainFrame::kSlotAssets));
    EXPECT_TRUE(Panel()->IsPaneShown(MainFrame::kSlotStory));
    EXPECT_FLOAT_EQ(App().GetZoom(), 2.0f);
    // Workspace 0 is rewritten at every start from the built arrangement.
    EXPECT_EQ(Config().GetString("Workspace0Assets").find("state=2099196"), std::string::npos);
}

TEST_F(MainPanelTest, DamagedWorkspaceKeysFallBackAndKeepWindowsOnTheDisplay)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0)), nullptr);
    Panel()->TogglePane(MainFrame::kSlotConsole);
    Panel()->SaveWorkspace(3, top);
    const std::string assets = Config().GetString("Workspace0Assets");
    Config().Set("Workspace3Assets", "name=x;colour=red;state=2099196");
    Config().Set("Workspace3Cast", "caption=Cast;state=2099197;dir=4;floatx=-30000;floaty=-30000;floatw=200;floath=300");
    Config().SetInt("Workspace3PropertiesWidth", 0);
    Config().SetInt("Workspace3PropertiesHeight", -5);
    Config().SetInt("Workspace3Width", 0);
    Config().SetInt("Workspace3Height", -7);
    Config().SetInt("Workspace3PosX", -40000);
    Config().SetInt("Workspace3PosY", 90000);
    Config().SetBool("Workspace3Maximized", false);
    Config().SetFloat("Workspace3Zoom", 0);
    Panel()->TogglePane(MainFrame::kSlotConsole);
    const wxSize frameSize = top->GetSize();

    LogCapture log;
    Panel()->LoadWorkspace(3, top);
    EXPECT_TRUE(log.Has("\"Asset library\" pane is damaged"));
    EXPECT_TRUE(log.Has("Workspace3PropertiesWidth = 0"));
    EXPECT_TRUE(log.Has("Workspace3Height = -7"));
    // The damaged pane takes the default arrangement; the rest of the workspace loads.
    EXPECT_EQ(Panel()->GetDockManager()->SavePaneInfo(Pane(MainFrame::kSlotAssets)).utf8_string(), assets);
    EXPECT_TRUE(Panel()->IsPaneShown(MainFrame::kSlotConsole));
    EXPECT_EQ(top->GetSize(), frameSize);
    EXPECT_NE(wxDisplay::GetFromWindow(top), wxNOT_FOUND);
    EXPECT_FLOAT_EQ(App().GetZoom(), 0.25f);
    // A floating pane placed off every display floats over the panel when shown.
    Panel()->TogglePane(MainFrame::kSlotCast);
    ASSERT_NE(Pane(MainFrame::kSlotCast).frame, nullptr);
    EXPECT_NE(wxDisplay::GetFromPoint(Pane(MainFrame::kSlotCast).frame->GetScreenRect().GetPosition() + wxPoint(5, 5)),
              wxNOT_FOUND);
}

// Every page of the story window sits in a shown tab group.
void ExpectEveryTabReachable(tesAuiNotebook* book)
{
    for (size_t page = 0; page < book->GetPageCount(); ++page) {
        wxAuiTabCtrl* ctrl = book->FindTabCtrl(page);
        ASSERT_NE(ctrl, nullptr) << page;
        EXPECT_TRUE(ctrl->IsShown()) << page;
        EXPECT_NE(ctrl->GetIdxFromWindow(book->GetPage(page)), -1) << page;
    }
}

std::string TabPart(const std::string& text) { return text.substr(0, text.find('@')); }

TEST_F(MainPanelTest, StoryTabGroupsRoundTrip)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0)), nullptr);
    NovelTabPane* story = Panel()->GetStoryWindow();
    tesAuiNotebook* book = story->GetNotebook();
    ASSERT_EQ(book->GetPageCount(), 3u);
    EXPECT_EQ(book->GetPageText(0), "Novel");
    EXPECT_EQ(book->GetPageText(1), "Screens");
    EXPECT_EQ(book->GetPageText(2), "Scene");
    const std::string single = story->SavePerspective();
    const std::string group = single.substr(0, single.find('='));
    EXPECT_EQ(TabPart(single), group + "=*0,1,2");
    EXPECT_EQ(single.substr(single.find('@'), 9), "@layout2|");

    // Two groups: page 2 split off to the right, page 1 selected.
    book->Split(2, wxRIGHT);
    book->SetSelection(1);
    const std::string split = story->SavePerspective();
    ASSERT_NE(book->FindTabCtrl(2), book->FindTabCtrl(0));

    story->LoadPerspective(single);
    EXPECT_EQ(book->FindTabCtrl(2), book->FindTabCtrl(0));
    EXPECT_EQ(TabPart(story->SavePerspective()), TabPart(single));
    EXPECT_EQ(book->GetSelection(), 0);

    story->LoadPerspective(split);
    EXPECT_NE(book->FindTabCtrl(2), book->FindTabCtrl(0));
    EXPECT_EQ(book->FindTabCtrl(1), book->FindTabCtrl(0));
    EXPECT_EQ(book->GetSelection(), 1);
    EXPECT_EQ(TabPart(story->SavePerspective()), TabPart(split));
    ExpectEveryTabReachable(book);

    // The groups go with the workspace.
    Panel()->SaveWorkspace(4, nullptr);
    story->LoadPerspective(single);
    Panel()->LoadWorkspace(4, nullptr);
    EXPECT_EQ(TabPart(story->SavePerspective()), TabPart(split));
}

TEST_F(MainPanelTest, DamagedTabLayoutGivesTheBuiltInGroupWithEveryTab)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0)), nullptr);
    NovelTabPane* story = Panel()->GetStoryWindow();
    tesAuiNotebook* book = story->GetNotebook();
    const std::string perspective = story->SavePerspective();
    const std::string manager = perspective.substr(perspective.find('@'));
    const char* damaged[] = {
        "a=*0,1",                       // page 2 missing
        "a=*0,1,1,2",                   // page 1 twice
        "dummy=*0,1,2",                 // the toolkit's own placeholder pane
        "a=*0|a=1,2",                   // a name used twice
        "a=*0,1,2,7",                   // no page 7
        "a=*0,x,2",                     // not an index
        "a=*0,*1,2",                    // two selected pages
        "|a=*0,1,2",                    // an empty group ends the groups before any was read
        "=*0,1,2",                      // no name
    };
    for (const char* tabs : damaged) {
        book->Split(2, wxRIGHT);
        LogCapture log;
        EXPECT_FALSE(book->LoadPerspective(std::string(tabs) + manager)) << tabs;
        EXPECT_TRUE(log.Has("tab layout is damaged")) << tabs;
        EXPECT_EQ(TabPart(story->SavePerspective()).substr(TabPart(story->SavePerspective()).find('=')), "=*0,1,2")
            << tabs;
        ExpectEveryTabReachable(book);
    }
    // A docking layout with a key the toolkit does not know never reaches it.
    LogCapture log;
    EXPECT_FALSE(book->LoadPerspective("a=*0,1,2@layout2|name=a;colour=red|"));
    EXPECT_TRUE(log.Has("tab layout is damaged"));
    // A readable layout that hides a group or names no group still leaves every tab shown.
    EXPECT_TRUE(book->LoadPerspective("a=*0,1|b=2@layout2|name=b;caption=;state=2;dir=3;layer=0;row=0;pos=0;prop=1|"));
    ExpectEveryTabReachable(book);
    EXPECT_TRUE(book->LoadPerspective("a=0|b=1,*2"));
    ExpectEveryTabReachable(book);
    EXPECT_EQ(book->GetSelection(), 2);

    // In a workspace, the damaged tabs give the built-in layout and nothing else changes.
    Panel()->TogglePane(MainFrame::kSlotConsole);
    Panel()->SaveWorkspace(1, nullptr);
    Panel()->TogglePane(MainFrame::kSlotConsole);
    Config().Set("Workspace1StoryTabs", "dummy=0,1,2@layout2|");
    LogCapture workspaceLog;
    Panel()->LoadWorkspace(1, nullptr);
    EXPECT_TRUE(workspaceLog.Has("tab layout is damaged"));
    EXPECT_TRUE(Panel()->IsPaneShown(MainFrame::kSlotConsole));
    ExpectEveryTabReachable(book);
}

} // namespace

/*
 * Builds the small projects the outline tests open and drives the lists by sending them wx events
 * directly, with no real mouse or keyboard. The input helpers act on a list that is laid out, and
 * the rename helpers on a rename that has begun. Events are processed before each helper returns,
 * so a test can check the result on its next line. Context menus go through a presenter that a
 * recorder replaces, with one file-level pointer linking the two.
 */
#include "StoryTestSupport.h"

#include "EditorTestSupport.h"
#include "platform/gfx/Image.h"

#include "editor/frame/MainFrame.h"
#include "editor/frame/PopupMenus.h"
#include "editor/frame/NovelTabPane.h"
#include "editor/frame/TopWindow.h"
#include "editor/frame/tesAuiNotebook.h"
#include "editor/panes/story/OutlineListBox.h"
#include "editor/panes/story/ScreenPane.h"
#include "editor/panes/story/StoryPane.h"

#include <wx/menu.h>
#include <wx/textctrl.h>

namespace storytest {

void WriteWallTexture(const editortest::StagedRoot& root)
{
    gfx::Image red;
    red.w = red.h = 8;
    // Four bytes per pixel, so 256 in all; the size must be set before pixels are written.
    red.rgba.resize(8 * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) red.SetPixelArgb(x, y, 0xFFFF0000u);
    const std::vector<uint8_t> png = gfx::EncodePng(red);
    root.Write("Assets/wall.png", std::string(png.begin(), png.end()));
    // The library entry gives the picture the name "wall", which is what the projects refer to;
    // both files are needed.
    root.Write("Assets/Walls.tml", R"(<Resources><Texture name="wall" source="Assets/wall.png"/></Resources>)");
}

std::string OutlineProject(int pages, const std::string& actions)
{
    std::string one;
    // The actions are used only in the other branch; the fixed pages have none.
    if (pages == 0) {
        one = "<Page name=\"Source\" uid=\"10\"><Scene><Layer name=\"Scene layer\" uid=\"11\">"
              "<Image name=\"a\" texture=\"wall\" position=\"5,5\" size=\"10,10\" uid=\"21\"/>"
              "<Image name=\"b\" position=\"6,6\" size=\"10,10\" uid=\"22\"/>"
              "<Image name=\"c\" position=\"7,7\" size=\"10,10\" uid=\"23\"/>"
              "<Image name=\"d\" position=\"8,8\" size=\"10,10\" uid=\"24\"/>"
              "<Image name=\"e\" position=\"9,9\" size=\"10,10\" uid=\"25\"/>"
              "</Layer></Scene>"
              "<Thread name=\"Left\" uid=\"501\"/><Thread name=\"Right\" uid=\"502\"/></Page>"
              "<Page name=\"Other\" uid=\"12\"><Scene><Layer name=\"Scene layer\" uid=\"13\"/></Scene></Page>";
    } else {
        // Page 2, for example, gets uid 102 and its layer 202. The two ranges stay apart for up to
        // 100 pages; page 101 would get 201, the uid of the first layer.
        for (int i = 1; i <= pages; ++i)
            one += "<Page name=\"P" + std::to_string(i) + "\" uid=\"" + std::to_string(100 + i) +
                   "\"><Scene><Layer name=\"Scene layer\" uid=\"" + std::to_string(200 + i) + "\"/></Scene>" + actions +
                   "</Page>";
    }
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<Project type=\"Tessivo Visual Novel\" version=\"1.5\" name=\"Outline\" uid=\"77\">"
           "<Settings canvas-size=\"320,240\"/><Story>"
           "<Chapter name=\"One\">" +
           one +
           "</Chapter><Chapter name=\"Two\"><Page name=\"Last\" uid=\"14\">"
           "<Scene><Layer name=\"Scene layer\" uid=\"15\"/></Scene></Page></Chapter>"
           "<Screens><Screen name=\"Menu\" uid=\"30\"/><Screen name=\"Options\" uid=\"31\"/></Screens>"
           "</Story></Project>\n";
}

namespace {
wxWindow* StoryTab(TopWindow* top, size_t index)
{
    // Null at any level gives null, and dynamic_cast passes that on, so the finders return null
    // both for a missing window and for a tab of another type.
    if (top == nullptr || top->GetMainFrame() == nullptr || top->GetMainFrame()->GetStoryWindow() == nullptr) return nullptr;
    return top->GetMainFrame()->GetStoryWindow()->GetNotebook()->GetPage(index);
}
} // namespace

StoryPane* FindNovelPage(TopWindow* top) { return dynamic_cast<StoryPane*>(StoryTab(top, 0)); }

ScreenPane* FindScreensPage(TopWindow* top) { return dynamic_cast<ScreenPane*>(StoryTab(top, 1)); }

void TypeIntoRename(tesOutlineListBox* list, const std::string& text)
{
    // A pending rename normally waits for its tick; calling it here opens the editor without
    // waiting.
    if (list->GetRenameState() == tesOutlineListBox::RenamePending) list->OnRenameTick();
    wxTextCtrl* editor = list->GetEditor();
    // ChangeValue sends no text event, so exactly one is sent by hand below, as for a single
    // keystroke.
    editor->ChangeValue(wxString::FromUTF8(text));
    wxCommandEvent typed(wxEVT_TEXT, editor->GetId());
    typed.SetEventObject(editor);
    editor->ProcessWindowEvent(typed);
}

void PressEnter(tesOutlineListBox* list)
{
    // The editor must be open, so a rename has to be started and shown first.
    wxTextCtrl* editor = list->GetEditor();
    wxCommandEvent enter(wxEVT_TEXT_ENTER, editor->GetId());
    enter.SetEventObject(editor);
    editor->ProcessWindowEvent(enter);
}

void ClickRow(tesOutlineListBox* list, int row)
{
    // Scrolled into view first, so that the rectangle read next belongs to a visible row.
    list->ScrollToRow(static_cast<size_t>(row));
    const wxRect rect = list->GetItemRect(static_cast<size_t>(row));
    // A full click is press and release, in that order.
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(rect.x + 30, rect.y + rect.height / 2));
        event.SetEventObject(list);
        // Only the press reports the button as down; at release it is already up.
        if (type == wxEVT_LEFT_DOWN) event.SetLeftDown(true);
        list->ProcessWindowEvent(event);
    }
}

void PressKey(tesOutlineListBox* list, int keyCode)
{
    wxKeyEvent event(wxEVT_KEY_DOWN);
    // wxKeyEvent has no setter for the key code, so the public member is set.
    event.m_keyCode = keyCode;
    event.SetEventObject(list);
    list->ProcessWindowEvent(event);
}

void RightClickRow(tesOutlineListBox* list, int row)
{
    list->ScrollToRow(static_cast<size_t>(row));
    const wxRect rect = list->GetItemRect(static_cast<size_t>(row));
    wxMouseEvent event(wxEVT_RIGHT_DOWN);
    event.SetPosition(wxPoint(rect.x + 30, rect.y + rect.height / 2));
    event.SetEventObject(list);
    event.SetRightDown(true);
    list->ProcessWindowEvent(event);
}

namespace {
// Record is a plain function without captures, so it finds the recorder here. There is room for
// one at a time; a second would take over the first one's menus.
MenuRecorder* g_recorder = nullptr;

void Record(wxWindow*, wxMenu* menu)
{
    if (g_recorder == nullptr) return;
    // Each menu replaces the last, so labels hold only the latest one.
    g_recorder->labels.clear();
    // The item label includes the shortcut after a tab, as in "Copy\tCtrl+C".
    for (const wxMenuItem* item : menu->GetMenuItems())
        g_recorder->labels.push_back(item->IsSeparator() ? "-" : item->GetItemLabel().utf8_string());
}
} // namespace

MenuRecorder::MenuRecorder()
{
    g_recorder = this;
    PopupMenus::SetPresenter(Record);
}

MenuRecorder::~MenuRecorder()
{
    // Cleared first, so nothing can write to a recorder that is gone. The presenter left behind
    // shows nothing, so later menus stay closed too.
    g_recorder = nullptr;
    PopupMenus::SetPresenter([](wxWindow*, wxMenu*) {});
}

} // namespace storytest

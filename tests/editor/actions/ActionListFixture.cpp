/*
 * Puts a real list box into a frame over a fresh editor application and drives it with synthetic
 * key events and direct clipboard access. Construction comes first, then Read hands the box the
 * page's own action list, not a copy. Types and Describe read that list back through the box, so
 * they report what the box's edits did to the page.
 */
#include "ActionListFixture.h"

#include "EditorTestSupport.h"
#include "engine/core/hcXML.h"
#include "story/actions/tesAction.h"
#include "story/model/tesPage.h"
#include "story/model/tesProjectManager.h"

#include <wx/clipbrd.h>
#include <wx/frame.h>

namespace actionlisttest {

ActionListFixture::ActionListFixture()
{
    // A project manager left by an earlier test is dropped before the new application starts.
    tesProjectManager::Destroy();
    app = std::make_unique<EditorApp>();
    frame = new wxFrame(nullptr, wxID_ANY, "Actions", wxPoint(20, 20), wxSize(420, 600));
    box = new wxActionListBoxEx(frame, 1, wxDefaultPosition, wxSize(-1, 230));
    frame->Show();
    editortest::YieldUntil([this] { return box->IsShownOnScreen() && box->GetClientSize().x > 100; });
}

ActionListFixture::~ActionListFixture()
{
    // The box lets go of the page's list before anything is torn down. A frame's Destroy is
    // deferred by the toolkit, so the yield comes while the application still exists.
    box->SetActionList(nullptr);
    frame->Destroy();
    editortest::YieldOnce();
    app.reset();
    tesProjectManager::Destroy();
}

void ActionListFixture::Read(const std::string& storyText)
{
    const std::string text =
        "<Project type=\"Tessivo Visual Novel\" version=\"1.5\" name=\"N\" uid=\"77\"><Story>" + storyText +
        "</Story></Project>";
    tesPage* page = editortest::ReadProjectAndSelectFirstPage(*app, text);
    ASSERT_NE(page, nullptr);
    box->SetActionList(&page->GetActions());
    // Cleared after loading, so IsModified later reports only what the test did.
    app->SetModified(false);
}

std::string ActionListFixture::Types() const
{
    std::string types;
    for (tesAction* action : box->GetActionList()->GetActions())
        types += (types.empty() ? "" : ",") + action->GetTypeName();
    return types;
}

std::vector<std::string> ActionListFixture::Describe(const std::string& attribute) const
{
    std::vector<std::string> out;
    for (tesAction* action : box->GetActionList()->GetActions()) {
        // Saving to XML reads the attribute without knowing the action's class; one that lacks it
        // gives an empty value, as in "wait:" for "phrase".
        hcXML xml("Action");
        action->Save(&xml);
        out.push_back(action->GetTypeName() + ":" + xml.GetString(attribute));
    }
    return out;
}

void ActionListFixture::Key(int keyCode, int modifiers)
{
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = keyCode;
    event.SetControlDown((modifiers & wxMOD_CONTROL) != 0);
    event.SetShiftDown((modifiers & wxMOD_SHIFT) != 0);
    event.SetAltDown((modifiers & wxMOD_ALT) != 0);
    event.SetEventObject(box);
    box->ProcessWindowEvent(event);
}

void ActionListFixture::SelectRows(const std::vector<int>& rows)
{
    box->DeselectAll();
    for (int row : rows) box->Select(static_cast<size_t>(row));
}

std::string ActionListFixture::ClipboardText()
{
    std::string text;
    if (!wxTheClipboard->Open()) return text;
    wxTextDataObject data;
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && wxTheClipboard->GetData(data))
        text = data.GetText().utf8_string();
    wxTheClipboard->Close();
    return text;
}

bool ActionListFixture::SetClipboardText(const std::string& text)
{
    if (!wxTheClipboard->Open()) return false;
    // The clipboard takes ownership of the data object, so it is not deleted here.
    const bool set = wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
    wxTheClipboard->Close();
    return set;
}

} // namespace actionlisttest

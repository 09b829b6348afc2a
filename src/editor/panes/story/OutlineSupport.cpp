/*
 * Carries out the small steps that the panes' commands have in common: committing the scene,
 * asking and telling, building toolbars and menus, and moving text through the system clipboard.
 * The one state kept between calls is g_clipboardWriter, which replaces the clipboard for PutText
 * but not for GetText. PutText logs its failures itself, while GetText hands back a problem text
 * for the caller to show. ReportPaste gathers everything a paste left out into one message and
 * passes it to Tell, so the user sees at most one box.
 */
#include "editor/panes/story/OutlineSupport.h"

#include "editor/app/EditorApp.h"
#include "editor/app/IconRegistry.h"
#include "engine/core/hcDebug.h"
#include "engine/core/properties/hcPropertyNotifier.h"
#include "story/app/StoryClipboard.h"
#include "story/model/tesActionNotifier.h"
#include "story/model/tesScene.h"
#include "story/model/tesStoryManager.h"

#include <wx/clipbrd.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>
#include <wx/msgdlg.h>

#include <algorithm>

namespace OutlineSupport {

void CommitScene(EditorApp& app)
{
    // Without a current scene there is no markup to write, so the edits are committed through the
    // notifier directly.
    if (tesScene* scene = app.GetStoryManager().GetCurrentScene())
        scene->UpdateMarkup(); // announces the commit itself
    else
        tesActionNotifier::Get()->CommitEdits();
}

bool Ask(wxWindow* parent, const std::string& text, const std::string& caption, bool warning)
{
    wxMessageDialog dialog(parent, wxString::FromUTF8(text), wxString::FromUTF8(caption),
                           wxYES_NO | (warning ? wxICON_WARNING : wxICON_QUESTION));
    return dialog.ShowModal() != wxID_NO;
}

void Tell(wxWindow* parent, const std::string& text, const std::string& caption)
{
    // Logged first, because ShowModal does not return until the box is closed.
    LogWarning(hcDebug::Get(), "%s: %s", caption.c_str(), text.c_str());
    wxMessageDialog dialog(parent, wxString::FromUTF8(text), wxString::FromUTF8(caption), wxOK | wxICON_WARNING);
    dialog.ShowModal();
}

void Inspect(hcPropertyOwner* owner)
{
    hcPropertyNotifier::Get()->NotifyAll(&hcObserver<hcPropertyNotifier>::OnOwnerSelected, owner);
}

void RefreshInspector() { hcPropertyNotifier::Get()->NotifyAll(&hcObserver<hcPropertyNotifier>::OnPropertiesChanged); }

wxToolBar* NewToolBar(wxWindow* pane)
{
    return new wxToolBar(pane, wxID_ANY, wxDefaultPosition, wxSize(-1, 23),
                         wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER | wxBORDER_NONE);
}

void StackToolBarAndList(wxWindow* pane, wxToolBar* toolBar, wxWindow* list)
{
    // Realize lays out the tools added so far, so the caller must have added its tools before this
    // call.
    toolBar->Realize();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Proportion 0 keeps the toolbar at its own height; the list, with 1, takes all the height
    // that remains.
    sizer->Add(toolBar, 0, wxEXPAND);
    sizer->Add(list, 1, wxEXPAND);
    pane->SetSizer(sizer);
}

void AppendItem(wxMenu& menu, int id, const char* label, int icon, const char* help)
{
    auto* item = new wxMenuItem(&menu, id, label, help);
    // The bitmap is set before Append because some wxWidgets ports do not show one set later. The
    // menu owns the item once it is appended.
    if (icon >= 0) item->SetBitmap(IconBitmap(icon));
    menu.Append(item);
}

bool RefuseTakenName(wxWindow* parent, const std::string& name, const std::vector<std::string>& siblings,
                     const std::string& message, const std::string& caption)
{
    // The comparison is exact, so "Menu" and "menu" count as different names.
    if (std::find(siblings.begin(), siblings.end(), name) == siblings.end()) return false;
    Tell(parent, message, caption);
    return true;
}

namespace {
std::function<bool(const std::string&)> g_clipboardWriter;
}

void SetClipboardWriter(std::function<bool(const std::string&)> writer) { g_clipboardWriter = std::move(writer); }

bool PutText(const std::string& utf8)
{
    if (g_clipboardWriter) {
        if (g_clipboardWriter(utf8)) return true;
        LogWarning(hcDebug::Get(), "Copy: the clipboard did not take the text");
        return false;
    }
    wxClipboardLocker locker(wxTheClipboard);
    if (!locker) {
        LogWarning(hcDebug::Get(), "Copy: the clipboard could not be opened");
        return false;
    }
    wxTheClipboard->UsePrimarySelection(false);
    // The clipboard takes ownership of the data object, so it is not deleted here. The locker
    // closes the clipboard on every way out of the function.
    if (!wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(utf8)))) {
        LogWarning(hcDebug::Get(), "Copy: the clipboard did not take the text");
        return false;
    }
    return true;
}

bool GetText(std::string& utf8, std::string& problem)
{
    utf8.clear();
    wxClipboardLocker locker(wxTheClipboard);
    if (!locker) {
        problem = "The clipboard could not be opened.";
        return false;
    }
    wxTheClipboard->UsePrimarySelection(false);
    if (!wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) {
        problem = "The clipboard holds no text.";
        return false;
    }
    wxTextDataObject data;
    if (!wxTheClipboard->GetData(data)) {
        problem = "The clipboard text could not be read.";
        return false;
    }
    const std::string text = data.GetText().utf8_string();
    // The size is counted in UTF-8 bytes before line ends are folded, so a CR LF still counts as
    // two.
    if (text.size() > StoryClipboard::kMaxTextBytes) {
        problem = "The clipboard text is too long to paste (more than 8 MiB).";
        return false;
    }
    // Line ends as LF: CR LF, LF CR and a lone CR are each one break.
    utf8.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            utf8 += c;
            continue;
        }
        utf8 += '\n';
        // Only the opposite character completes a pair, so blank lines survive: "a\r\n\r\nb"
        // becomes "a\n\nb", and "\n\n" stays two breaks. In "\n\r\n" the first two characters make
        // one break and the last "\n" makes another.
        const char pair = c == '\r' ? '\n' : '\r';
        if (i + 1 < text.size() && text[i + 1] == pair) ++i;
    }
    return true;
}

void ReportPaste(wxWindow* parent, EditorApp& app, const StoryClipboard::Contents& contents,
                 const std::vector<tesPage*>& added, const std::string& what)
{
    for (tesPage* page : added) StoryClipboard::LogMissingAssets(page);
    std::string text;
    if (contents.skipped > 0)
        text = std::to_string(contents.skipped) + " " + what + " skipped: they could not be read.";
    if (contents.cut > 0) {
        if (!text.empty()) text += "\n\n";
        text += std::to_string(contents.cut) + " " + what +
                " nested their markup deeper than objects can be built; the deeper levels were left out.";
    }
    if (contents.fromOtherProject && !added.empty()) {
        std::vector<std::string> references;
        // Several pages may lack the same reference; the search keeps one entry for each, in the
        // order first met.
        for (tesPage* page : added)
            for (const std::string& entry : StoryClipboard::UnresolvedReferences(page, app.GetStoryManager()))
                if (std::find(references.begin(), references.end(), entry) == references.end()) references.push_back(entry);
        if (!text.empty()) text += "\n\n";
        text += "The " + what + " were copied from another project; their actions are kept and page uids renewed.";
        if (!references.empty()) {
            text += " These references do not resolve here:";
            for (const std::string& entry : references) text += "\n  " + entry;
        }
    }
    // A paste within one project that skipped and cut nothing leaves the text empty, and no box
    // appears.
    if (!text.empty()) Tell(parent, text, "Paste");
}

} // namespace OutlineSupport

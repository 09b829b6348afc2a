#pragma once
// What the story outline and the screens list do alike around their commands: the scene commit before a
// command reads or removes pages, questions and
// messages to the author, the inspector, the clipboard text and the report of a paste.
#include <functional>
#include <string>
#include <vector>

class EditorApp;
class hcPropertyOwner;
class tesPage;
class wxBitmap;
class wxMenu;
class wxToolBar;
class wxWindow;
namespace StoryClipboard { struct Contents; }

namespace OutlineSupport {

// Sets a flag for the length of a scope (a pane's own changes that its hooks are to ignore).
struct BusyScope
{
    explicit BusyScope(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~BusyScope() { m_flag = m_old; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    bool& m_flag;
    bool m_old;
};

// Takes back action previews and writes the edits of the scene being edited into its markup.
void CommitScene(EditorApp& app);
// A Yes/No question; false only for No.
bool Ask(wxWindow* parent, const std::string& text, const std::string& caption, bool warning);
// Logged, and shown in a message box.
void Tell(wxWindow* parent, const std::string& text, const std::string& caption);
// The inspector shows the owner (none for null) / shows its owner again.
void Inspect(hcPropertyOwner* owner);
void RefreshInspector();
// The pane's tool row (flat, 23 pixels high), and the pane laid out with it above the list.
wxToolBar* NewToolBar(wxWindow* pane);
void StackToolBarAndList(wxWindow* pane, wxToolBar* toolBar, wxWindow* list);

// Appends a menu item with an icon of the registry (none for -1).
void AppendItem(wxMenu& menu, int id, const char* label, int icon = -1, const char* help = "");

// Whether a sibling already has the name (the author is told, with the message and caption, when one has).
bool RefuseTakenName(wxWindow* parent, const std::string& name, const std::vector<std::string>& siblings,
                     const std::string& message, const std::string& caption);

// Puts text on the clipboard; false (logged) when the clipboard did not take it.
bool PutText(const std::string& utf8);
// Tests put a writer of their own in the system clipboard's place; an empty one restores it.
void SetClipboardWriter(std::function<bool(const std::string&)> writer);
// The clipboard's text with line ends as LF; false when it holds none or it is over the cap (problem says so).
bool GetText(std::string& utf8, std::string& problem);

// Tells the author what a paste left out: pages that could not be read, references of another project that do
// not resolve here (one warning listing them) and assets the project lacks (one log line each). `what` is
// "pages" or "screens".
void ReportPaste(wxWindow* parent, EditorApp& app, const StoryClipboard::Contents& contents,
                 const std::vector<tesPage*>& added, const std::string& what);

} // namespace OutlineSupport

#pragma once
// What the story outline and the screens list do alike around their commands: the scene commit before a
// command reads or removes pages, pushing an undo step (which marks the project modified), questions and
// messages to the author, the inspector, the clipboard text and the report of a paste.
#include <functional>
#include <string>
#include <vector>

class EditorApp;
class hcPropertyOwner;
class tesPage;
class tesUndo;
class wxBitmap;
class wxWindow;
namespace StoryClipboard { struct Contents; }

namespace OutlineSupport {

// Takes back action previews and writes the edits of the scene being edited into its markup.
void CommitScene(EditorApp& app);
// Records an edit that is done and marks the project modified.
void Push(EditorApp& app, tesUndo* command);
// A Yes/No question; false only for No.
bool Ask(wxWindow* parent, const std::string& text, const std::string& caption, bool warning);
// Logged, and shown in a message box.
void Tell(wxWindow* parent, const std::string& text, const std::string& caption);
// The inspector shows the owner (none for null) / shows its owner again.
void Inspect(hcPropertyOwner* owner);
void RefreshInspector();
// An icon of the registry as a bitmap for tools and menu items (a blank one for an empty slot).
wxBitmap IconBitmap(int slot);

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

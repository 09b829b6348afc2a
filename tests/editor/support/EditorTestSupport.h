#pragma once
// Shared by the editor's test programs: wx is started once per program (a test application without a main
// loop), any wx assertion fails the running test, and toolkit messages go to stderr instead of message boxes.
#include <cstdint>
#include <functional>
#include <string>

class EditorApp;
class tesPage;

namespace editortest {

// Lets the toolkit handle its events until the condition holds or the time runs out; true when it held.
bool YieldUntil(const std::function<bool()>& condition, int milliseconds = 5000);
// Handles pending events once.
void YieldOnce();

// A root folder in the test's temporary folder, named with a space, "#", "%" and a non-ASCII letter: "Assets/",
// "Config/" (with the settings file), "Help/" and a small project. Removed with its content.
struct StagedRoot
{
    explicit StagedRoot(const std::string& name = "Root #1 50% \xC3\xA9t\xC3\xA9");
    ~StagedRoot();
    StagedRoot(const StagedRoot&) = delete;
    StagedRoot& operator=(const StagedRoot&) = delete;

    std::string Path(const std::string& relative) const { return folder + relative; }
    void Write(const std::string& relative, const std::string& content) const;
    std::string Read(const std::string& relative) const;

    std::string folder; // with a trailing "/"
};

// A project of one page filled with a colour (0xRRGGBB) on a 320 x 240 canvas, named "Blue Harbour"; extra
// actions go into the page's action list.
std::string ColourPageProject(uint32_t rgb, const std::string& actions = "");

// Reads a project from its text into the application's story and makes the first page current; nothing, after
// a test failure, when the text does not read or holds no page.
tesPage* ReadProjectAndSelectFirstPage(EditorApp& app, const std::string& projectText);

} // namespace editortest

#pragma once
// Shared by the outline and screens tests: small projects, the story window's pages, and input sent to the
// lists and their rename editor.
#include <string>
#include <vector>

class ScreenPane;
class StoryPane;
class TopWindow;
class tesOutlineListBox;

namespace editortest { struct StagedRoot; }

namespace storytest {

// The texture "wall" (8 x 8 red) in the root's global asset library.
void WriteWallTexture(const editortest::StagedRoot& root);

// Chapter "One" and chapter "Two" (page "Last"). With pages 0, "One" holds "Source" (five objects, one of them
// showing the texture "wall", threads "Left" and "Right") and "Other"; else pages "P1".."Pn", each with the
// actions given. Screens "Menu" and "Options" follow.
std::string OutlineProject(int pages = 0, const std::string& actions = "");

StoryPane* FindNovelPage(TopWindow* top);
ScreenPane* FindScreensPage(TopWindow* top);

// Shows a pending rename editor at once and puts the text into it as typing would.
void TypeIntoRename(tesOutlineListBox* list, const std::string& text);
void PressEnter(tesOutlineListBox* list);
void ClickRow(tesOutlineListBox* list, int row);
void PressKey(tesOutlineListBox* list, int keyCode);
// A right button press over the row.
void RightClickRow(tesOutlineListBox* list, int row);

// While it lives, context menus are not shown but their item labels recorded (separators as "-").
struct MenuRecorder
{
    MenuRecorder();
    ~MenuRecorder();
    std::vector<std::string> labels;
};

} // namespace storytest

#pragma once
// The editor's start-up and shut-down, apart from the toolkit's application object so that tests run the
// same steps in-process.
#include <string>

class TopWindow;

struct EditorStart
{
    std::string workingFolder; // the folder the program was started in
    std::string programPath;   // the program file
    std::string argument;      // the command-line project path as given, or empty
};

// Finds the root folder (and changes into it), loads the settings, builds and shows the main window and
// starts the engine in it. Null when no device could be made: the author was told why, the window is gone
// and the settings are dropped unsaved.
TopWindow* StartEditor(const EditorStart& start);

// Saves the settings (at exit, after the windows are gone) and drops the store.
bool SaveEditorSettings();
void DropEditorSettings();
std::string EditorSettingsPath();

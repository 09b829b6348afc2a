#pragma once
// An editor started in-process on a staged root, as the program starts it, and torn down completely at the
// end of each test (so every test also runs the teardown order).
#include "AnswerMessage.h"
#include "EditorTestSupport.h"
#include "editor/app/EditorApp.h"
#include "editor/frame/EditorStartup.h"
#include "editor/frame/TopWindow.h"

#include <gtest/gtest.h>

#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <string>

struct EditorFixture : testing::Test
{
    editortest::StagedRoot root;
    TopWindow* top = nullptr;
    std::string startedIn;

    // Starts the editor in the root folder with the project (written first when given).
    TopWindow* Start(const std::string& project = "", const std::string& argument = "Projects/Test.tes");
    // Starts the editor as ./run.sh does: on a copy of the staged sample novel, with the staged assets copied
    // into the root, and waits until the scene view is on screen.
    TopWindow* StartSample();
    void Close();
    void TearDown() override;
    EditorApp& App() { return top->GetApp(); }
    // One frame drawn and read back through the engine's device (the whole view, top row first).
    std::vector<uint32_t> ReadView(int& width, int& height);
};

// The application's story as markup (compared before and after an operation).
std::string StoryXml(EditorApp& app);
// An attribute of a file's root element; "(unreadable)" or "(absent)" when there is none.
std::string RootAttribute(const std::string& path, const std::string& name);

#pragma once
// An editor started in-process on a staged root, as the program starts it, and torn down completely at the
// end of each test (so every test also runs the teardown order).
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
    void Close();
    void TearDown() override;
    EditorApp& App() { return top->GetApp(); }
    // One frame drawn and read back through the engine's device (the whole view, top row first).
    std::vector<uint32_t> ReadView(int& width, int& height);
};

// Answers a message box and keeps its text and caption.
class AnswerMessage : public wxExpectModal<wxMessageDialog>
{
public:
    AnswerMessage(int answer, std::string* text = nullptr, std::string* caption = nullptr)
        : wxExpectModal<wxMessageDialog>(answer), m_answer(answer), m_text(text), m_caption(caption)
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        if (m_text != nullptr) *m_text = dialog->GetMessage().utf8_string();
        if (m_caption != nullptr) *m_caption = dialog->GetTitle().utf8_string();
        return m_answer;
    }

private:
    int m_answer;
    std::string* m_text;
    std::string* m_caption;
};

// The application's story as markup (compared before and after an operation).
std::string StoryXml(EditorApp& app);
// An attribute of a file's root element; "(unreadable)" or "(absent)" when there is none.
std::string RootAttribute(const std::string& path, const std::string& name);

#pragma once
// The action list box in a frame of its own over an editor application without a device: a story read from
// project text, the list box showing one of its action lists, and the clipboard read and written directly.
#include "AnswerMessage.h"
#include "editor/app/EditorApp.h"
#include "editor/panes/actions/ActionListBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class wxFrame;

namespace actionlisttest {

struct ActionListFixture : testing::Test
{
    std::unique_ptr<EditorApp> app;
    wxFrame* frame = nullptr;
    wxActionListBoxEx* box = nullptr;

    ActionListFixture();
    ~ActionListFixture() override;

    // Reads a project whose story is the given text ("<Chapter>..."), makes its first page current and
    // shows the page's actions.
    void Read(const std::string& storyText);
    tesActionList* List() { return box->GetActionList(); }
    // The type ids of the shown list's actions, comma separated.
    std::string Types() const;
    // Each action as "type:attribute", the attribute that tells equal kinds apart.
    std::vector<std::string> Describe(const std::string& attribute) const;
    void Key(int keyCode, int modifiers);
    void SelectRows(const std::vector<int>& rows);
    static std::string ClipboardText();
    static bool SetClipboardText(const std::string& text);
};

} // namespace actionlisttest


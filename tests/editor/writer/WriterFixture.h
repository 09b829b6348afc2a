#pragma once
// The dialogue writer in a frame of its own over an editor application without a device: a story read from
// project text (with a cast), the writer showing the first page's actions, and keys and clicks sent as the
// toolkit sends them.
#include "editor/app/EditorApp.h"
#include "editor/panes/writer/DialogueWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class wxFrame;

namespace writertest {

struct WriterFixture : testing::Test
{
    std::unique_ptr<EditorApp> app;
    wxFrame* frame = nullptr;
    wxDialogueWriter* writer = nullptr;

    WriterFixture();
    ~WriterFixture() override;

    // Reads a project whose first page holds the actions and whose cast holds the members ("<Member .../>"),
    // and shows the page in the writer.
    void Read(const std::string& actions, const std::string& cast = "");
    tesActionList& List() { return *writer->GetActionList(); }
    // Each action as its phrase for dialogues, "(type)" for the others, joined by "|".
    std::string Actions() const;
    // Each paragraph as "D:speaker:text", "G:caption" or "E".
    std::string Paragraphs() const;
    // A key as the toolkit sends it: key down, then, when the writer passed it on, the character.
    void Key(int keyCode, int modifiers = 0, wxChar unicode = 0);
    void Type(const wxString& text);
    // A left click at a point of the client area.
    void Click(int x, int y, int modifiers = 0);
    // A point inside a paragraph's text area (its first line), or its caption line.
    wxPoint TextPoint(int paragraph, int dx = 8) const;
};

} // namespace writertest

// Typing, deleting and caption editing in the writer: each edit reaches the dialogue action at once, marks the
// project modified and can be undone and redone step by step.
#include "WriterFixture.h"
#include "story/actions/tesActDialogue.h"
#include "story/actions/tesAction.h"

#include <algorithm>
#include <functional>

using writertest::WriterFixture;

namespace {

const char* const kCast = "<Member id=\"Alice\" name=\"Alice\"/><Member id=\"Bob\" name=\"Robert\"/>"
                          "<Member id=\"Bob#1\" name=\"Bob\"/>";

} // namespace

TEST_F(WriterFixture, TypingOnTheEndParagraphAddsADialogueThatUndoesCharacterByCharacter)
{
    Read("<Action type=\"wait\" time=\"1\"/>");
    Type("Hello");
    EXPECT_EQ(Actions(), "(wait)|Hello");
    EXPECT_EQ(Paragraphs(), "G:[Wait]|D::Hello|E");
    EXPECT_TRUE(app->IsModified());
    for (const char* expected : {"Hell", "Hel", "He", "H", ""}) {
        Key('Z', wxMOD_CONTROL);
        EXPECT_EQ(Actions(), std::string("(wait)|") + expected);
    }
    for (const char* expected : {"H", "He", "Hel", "Hell", "Hello"}) {
        Key('Y', wxMOD_CONTROL);
        EXPECT_EQ(Actions(), std::string("(wait)|") + expected);
    }
    // The sixth undo takes the new paragraph back; its redo makes it again.
    Key('Z', wxMOD_CONTROL);
    for (int i = 0; i < 5; ++i) Key('Z', wxMOD_CONTROL);
    EXPECT_EQ(Actions(), "(wait)");
    EXPECT_EQ(Paragraphs(), "G:[Wait]|E");
    for (int i = 0; i < 6; ++i) Key('Y', wxMOD_CONTROL);
    EXPECT_EQ(Actions(), "(wait)|Hello");
}

TEST_F(WriterFixture, CharactersOutsideTheBasicPlaneSurviveUndoAndKeysWithoutCharactersTypeNothing)
{
    Read("<Action type=\"say\" phrase=\"ab\"/>");
    writer->SelectParagraph(0);
    writer->SetCaret(1, 1);
    const wxString emoji = wxString::FromUTF8("\xF0\x9F\x98\x80");
    ASSERT_EQ(emoji.length(), 1u);
    Type(emoji);
    EXPECT_EQ(Actions(), "a\xF0\x9F\x98\x80" "b");
    Key('Z', wxMOD_CONTROL);
    EXPECT_EQ(Actions(), "ab");
    Key('Y', wxMOD_CONTROL);
    EXPECT_EQ(Actions(), "a\xF0\x9F\x98\x80" "b");
    Key(WXK_BACK);
    Key('Z', wxMOD_CONTROL);
    EXPECT_EQ(Actions(), "a\xF0\x9F\x98\x80" "b");

    // Pause and Menu send no character; control characters are not text; Ctrl and Alt combinations type
    // nothing, AltGr characters (no Ctrl or Alt reported) do.
    Key(WXK_PAUSE);
    Key(WXK_MENU);
    Key(WXK_NONE, 0, wxChar(1));
    Key(WXK_NONE, 0, wxChar(0x9B));
    Key('Q', wxMOD_CONTROL | wxMOD_ALT, 'q');
    Key('Q', wxMOD_ALT, 'q');
    EXPECT_EQ(Actions(), "a\xF0\x9F\x98\x80" "b");
    Key(WXK_NONE, 0, wxChar(0x20AC));
    EXPECT_EQ(Actions(), "a\xF0\x9F\x98\x80\xE2\x82\xAC" "b");
}

TEST_F(WriterFixture, KeysMoveTheCaretAndDeleteWithinTheParagraph)
{
    Read("<Action type=\"say\" phrase=\"one two, three\"/><Action type=\"say\" phrase=\"next\"/>");
    writer->SelectParagraph(0);
    struct Step
    {
        int key;
        int modifiers;
        int caret;
        int anchor;
    };
    const std::vector<Step> steps = {
        {WXK_LEFT, 0, 0, 0},                       // Left at 0 stays
        {WXK_RIGHT, wxMOD_CONTROL, 4, 4},          // to the next word
        {WXK_RIGHT, wxMOD_CONTROL, 9, 9},          // over ", "
        {WXK_LEFT, wxMOD_CONTROL, 4, 4},           // back to the word's start
        {WXK_RIGHT, wxMOD_SHIFT, 5, 4},            // Shift keeps the anchor
        {WXK_END, 0, 14, 14},                      // End of the line (the last line: the text's end)
        {WXK_HOME, wxMOD_SHIFT, 0, 14},
        {'A', wxMOD_CONTROL, 14, 0},               // the whole field
    };
    for (const Step& step : steps) {
        Key(step.key, step.modifiers);
        EXPECT_EQ(writer->GetCaret(), step.caret) << step.key;
        EXPECT_EQ(writer->GetAnchor(), step.anchor) << step.key;
    }
    // Typing over the selection replaces it (one record); Backspace at 0 without Ctrl does nothing.
    Type("x");
    EXPECT_EQ(Actions(), "x|next");
    Key(WXK_HOME);
    Key(WXK_BACK);
    EXPECT_EQ(Actions(), "x|next");
    Key(WXK_DELETE);
    EXPECT_EQ(Actions(), "|next");
    Key('Z', wxMOD_CONTROL);
    Key('Z', wxMOD_CONTROL);
    EXPECT_EQ(Actions(), "one two, three|next");
    // Down on the last line moves to the next paragraph; Up with Shift on the first line stays.
    writer->SelectParagraph(0);
    Key(WXK_DOWN);
    EXPECT_EQ(writer->GetCurrentParagraph(), 1);
    Key(WXK_UP, wxMOD_SHIFT);
    EXPECT_EQ(writer->GetCurrentParagraph(), 1);
    Key(WXK_UP);
    EXPECT_EQ(writer->GetCurrentParagraph(), 0);
    // Enter is a line break inside the paragraph.
    Key(WXK_END);
    Key(WXK_RETURN);
    Type("y");
    EXPECT_EQ(Actions(), "one two, three\ny|next");
    EXPECT_EQ(writer->GetParagraphs()[0].lines.size(), 2u);
}

TEST_F(WriterFixture, CaptionsCompleteWithCastIdsAndEveryWayOutWritesTheSpeaker)
{
    // Tab, "al": the id Alice is offered with its rest selected; a click on another paragraph commits it.
    Read("<Action type=\"say\" phrase=\"One\"/><Action type=\"say\" phrase=\"Two\"/>", kCast);
    writer->SelectParagraph(0);
    Key(WXK_TAB);
    ASSERT_EQ(writer->GetEditMode(), 1);
    Type("al");
    EXPECT_EQ(writer->GetParagraphs()[0].caption, "alice");
    EXPECT_EQ(writer->GetCaret(), 2);
    EXPECT_EQ(writer->GetAnchor(), 5);
    const wxPoint other = TextPoint(1);
    Click(other.x, other.y);
    EXPECT_EQ(writer->GetEditMode(), 0);
    EXPECT_EQ(Actions(), "Alice:One|Two");
    EXPECT_TRUE(app->IsModified());
    Key('Z', wxMOD_CONTROL);
    EXPECT_EQ(Actions(), "One|Two");

    // Ids, not names: the renamed member (Robert, id Bob) and the second Bob (id Bob#1) are both reachable.
    struct Exit
    {
        const char* name;
        std::function<void(WriterFixture&)> leave;
    };
    const std::vector<Exit> exits = {
        {"tab", [](WriterFixture& f) { f.Key(WXK_TAB); }},
        {"escape", [](WriterFixture& f) { f.Key(WXK_ESCAPE); }},
        {"page down", [](WriterFixture& f) { f.Key(WXK_PAGEDOWN); }},
        {"select action", [](WriterFixture& f) { f.writer->SelectAction(nullptr, true); }},
        {"focus lost", [](WriterFixture& f) {
             wxFocusEvent lost(wxEVT_KILL_FOCUS, f.writer->GetId());
             f.writer->GetEventHandler()->ProcessEvent(lost);
         }},
        {"rebuild", [](WriterFixture& f) { f.writer->Rebuild(true); }},
    };
    for (const Exit& exit : exits) {
        Read("<Action type=\"say\" phrase=\"One\"/><Action type=\"say\" phrase=\"Two\"/>", kCast);
        writer->SelectParagraph(0);
        Key(WXK_TAB);
        Type("bob#");
        EXPECT_EQ(writer->GetParagraphs()[0].caption, "bob#1") << exit.name;
        exit.leave(*this);
        EXPECT_EQ(writer->GetEditMode(), 0) << exit.name;
        EXPECT_EQ(Actions(), "Bob#1:One|Two") << exit.name;
        EXPECT_EQ(writer->GetParagraphs()[0].caption, "Bob#1") << exit.name;
    }
    const std::vector<wxString>& names = writer->GetSpeakerNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "Bob"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "Robert"), names.end());
}

TEST_F(WriterFixture, TheHistoryKeepsTheNewest250Steps)
{
    Read("<Action type=\"say\" phrase=\"\"/>");
    writer->SelectParagraph(0);
    for (int i = 0; i < 251; ++i) Type("a");
    EXPECT_EQ(writer->GetUndoHistory().GetUndoCount(), 250u);
    for (int i = 0; i < 260; ++i) Key('Z', wxMOD_CONTROL);
    EXPECT_EQ(Actions(), "a") << "the oldest step can no longer be undone";
    // A new edit drops what could be redone.
    Type("b");
    EXPECT_EQ(writer->GetUndoHistory().GetRedoCount(), 0u);
}

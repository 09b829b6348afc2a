// Structural edits: splitting, joining and deleting paragraphs change the dialogue actions of the list, and
// one undo takes each back with the very actions it had; stage commands become actor and state actions.
#include "support/LogCapture.h"
#include "WriterFixture.h"
#include "editor/panes/writer/StageCommand.h"
#include "story/actions/tesActDialogue.h"
#include "story/actions/tesAction.h"

using writertest::WriterFixture;

namespace {

const char* const kParagraphsCast = "<Member id=\"Alice\" name=\"Alice\"/>";

} // namespace

TEST_F(WriterFixture, CtrlEnterSplitsAtTheCaretKeepingSpeakerAndLineOptions)
{
    Read("<Action type=\"say\" who=\"ann\" phrase=\"Hello world\" append=\"true\" newline=\"false\"/>");
    tesAction* original = List().GetAt(0);
    writer->SelectParagraph(0);
    writer->SetCaret(6, 6);
    Key(WXK_RETURN, wxMOD_CONTROL);
    EXPECT_EQ(Actions(), "ann:Hello |ann:world");
    EXPECT_EQ(writer->GetCurrentParagraph(), 1);
    auto* made = wxDialogueWriter::AsDialogue(List().GetAt(1));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsAppend());
    EXPECT_FALSE(made->IsNewline());
    EXPECT_TRUE(app->IsModified());
    Key('Z', wxMOD_CONTROL);
    EXPECT_EQ(Actions(), "ann:Hello world");
    EXPECT_EQ(List().GetAt(0), original);
    EXPECT_EQ(Paragraphs(), "D:ann:Hello world|E");
    Key('Y', wxMOD_CONTROL);
    EXPECT_EQ(Actions(), "ann:Hello |ann:world");

    // At the end of the text an empty dialogue follows; on a group, a new one after the group; on the End
    // paragraph, a new one at the end.
    Read("<Action type=\"say\" who=\"ann\" phrase=\"Hi\"/><Action type=\"wait\"/>");
    writer->SelectParagraph(0);
    Key(WXK_END);
    Key(WXK_RETURN, wxMOD_CONTROL);
    writer->SelectParagraph(2);
    Key(WXK_RETURN, wxMOD_CONTROL);
    writer->SelectParagraph(3);
    Key(WXK_RETURN, wxMOD_CONTROL);
    EXPECT_EQ(Paragraphs(), "D:ann:Hi|D:ann:|G:[Wait]|D::|D::|E");
    EXPECT_EQ(Actions(), "ann:Hi|ann:|(wait)||");
}

TEST_F(WriterFixture, JoiningAndDeletingParagraphsUndoWithTheirOwnActions)
{
    Read("<Action type=\"say\" who=\"ann\" phrase=\"One\"/><Action type=\"say\" who=\"bob\" phrase=\"Two\"/>"
         "<Action type=\"wait\"/><Action type=\"say\" phrase=\"Three\"/>");
    const std::vector<tesAction*> before = List().GetActions();
    // Ctrl+Delete at the end joins the next dialogue (its speaker is dropped); before a group it does nothing.
    writer->SelectParagraph(0);
    Key(WXK_END);
    Key(WXK_DELETE, wxMOD_CONTROL);
    EXPECT_EQ(Actions(), "ann:OneTwo|(wait)|Three");
    EXPECT_EQ(writer->GetCaret(), 3);
    Key(WXK_END);
    Key(WXK_DELETE, wxMOD_CONTROL);
    EXPECT_EQ(Actions(), "ann:OneTwo|(wait)|Three");
    Key('Z', wxMOD_CONTROL);
    EXPECT_EQ(List().GetActions(), before);
    EXPECT_EQ(Actions(), "ann:One|bob:Two|(wait)|Three");

    // Ctrl+Backspace at position 0 joins with the previous one; Ctrl+Delete in an empty text deletes it.
    writer->SelectParagraph(1);
    Key(WXK_BACK, wxMOD_CONTROL);
    EXPECT_EQ(Actions(), "ann:OneTwo|(wait)|Three");
    Key('Z', wxMOD_CONTROL);
    Read("<Action type=\"say\" phrase=\"\"/><Action type=\"say\" phrase=\"B\"/>");
    tesAction* empty = List().GetAt(0);
    writer->SelectParagraph(0);
    Key(WXK_DELETE, wxMOD_CONTROL);
    EXPECT_EQ(Actions(), "B");
    Key('Z', wxMOD_CONTROL);
    EXPECT_EQ(List().GetAt(0), empty);

    // A range of paragraphs with a group inside: only the dialogues go, and one undo brings them back in place.
    Read("<Action type=\"say\" phrase=\"A\"/><Action type=\"say\" phrase=\"B\"/><Action type=\"wait\"/>"
         "<Action type=\"say\" phrase=\"C\"/><Action type=\"say\" phrase=\"D\"/>");
    const std::vector<tesAction*> all = List().GetActions();
    writer->SelectRange(1, 3);
    EXPECT_TRUE(writer->HasSelection(true));
    Type("x");
    EXPECT_EQ(Actions(), "A|B|(wait)|C|D") << "typing does nothing on a range";
    Key(WXK_DELETE);
    EXPECT_EQ(Actions(), "A|(wait)|D");
    EXPECT_EQ(writer->GetRangeFirst(), -1);
    Key('Z', wxMOD_CONTROL);
    EXPECT_EQ(List().GetActions(), all);
    Key('Y', wxMOD_CONTROL);
    EXPECT_EQ(Actions(), "A|(wait)|D");
    // Dropping the history deletes what its records took out (checked under the address sanitizer).
    writer->GetUndoHistory().Clear();
}

TEST(StageCommand, ReadsEnterWithdrawAndStateChanges)
{
    using Kind = stage_command::Command::Kind;
    struct Case
    {
        const char* text;
        bool command;
        Kind kind;
        const char* first;
        const char* second;
        const char* rest;
    };
    const std::vector<Case> cases = {
        {"[enter Alice]", true, Kind::Enter, "Alice", "", ""},
        {"  [Enter  Alice ]  ", true, Kind::Enter, "Alice", "", ""},
        {"[withdraw Bob#1]", true, Kind::Withdraw, "Bob#1", "", ""},
        {"[ Alice -> happy ]", true, Kind::ChangeState, "Alice", "happy", ""},
        {"[Door->open]", true, Kind::ChangeState, "Door", "open", ""},
        {"[enter Alice] She waves.\nAnd smiles.", true, Kind::Enter, "Alice", "", "She waves.\nAnd smiles."},
        {"[Alice happy]", false, Kind::Enter, "", "", ""},
        {"Alice enters", false, Kind::Enter, "", "", ""},
        {"[enter\nAlice]", false, Kind::Enter, "", "", ""},
        {"[enter Alice", false, Kind::Enter, "", "", ""},
        {"", false, Kind::Enter, "", "", ""},
    };
    for (const Case& c : cases) {
        stage_command::Command command;
        ASSERT_EQ(stage_command::Parse(c.text, command), c.command) << c.text;
        if (!c.command) continue;
        EXPECT_EQ(command.kind, c.kind) << c.text;
        EXPECT_EQ(c.kind == Kind::ChangeState ? command.object : command.actor, c.first) << c.text;
        EXPECT_EQ(command.state, c.second) << c.text;
        EXPECT_EQ(command.rest, c.rest) << c.text;
    }
}

TEST_F(WriterFixture, StageCommandsBecomeActionsAndUndoPutsTheDialogueBack)
{
    Read("<Action type=\"say\" who=\"ann\" phrase=\"[enter Alice] She waves.\"/>", kParagraphsCast);
    tesAction* original = List().GetAt(0);
    writer->SelectParagraph(0);
    Key(WXK_RETURN, wxMOD_CONTROL);
    EXPECT_EQ(Actions(), "(actor-enter)|ann:She waves.");
    EXPECT_EQ(writer->GetParagraphs()[0].kind, wxDW_GROUP);
    Key('Z', wxMOD_CONTROL);
    EXPECT_EQ(List().GetAt(0), original) << "the very dialogue comes back";
    EXPECT_EQ(Actions(), "ann:[enter Alice] She waves.");
    Key('Y', wxMOD_CONTROL);
    EXPECT_EQ(Actions(), "(actor-enter)|ann:She waves.");

    // A command that cannot be carried out is said so and stays as text; Ctrl+Enter does not split it.
    {
        LogCapture log;
        Read("<Action type=\"say\" phrase=\"[enter Zed] Hi\"/><Action type=\"say\" phrase=\"[Door -> open]\"/>", kParagraphsCast);
        writer->SelectParagraph(0);
        Key(WXK_RETURN, wxMOD_CONTROL);
        writer->SelectParagraph(1);
        Key(WXK_RETURN, wxMOD_CONTROL);
        EXPECT_EQ(Actions(), "[enter Zed] Hi|[Door -> open]");
        EXPECT_TRUE(log.Has("Zed is not in the cast"));
        EXPECT_TRUE(log.Has("\"Door\" is not in the scene"));
    }

    // The replaced dialogue belongs to the history: deleted, undone, replaced and redone, it is freed once.
    Read("<Action type=\"say\" phrase=\"A\"/><Action type=\"say\" phrase=\"[enter Alice]\"/>", kParagraphsCast);
    writer->SelectRange(0, 1);
    Key(WXK_DELETE);
    Key('Z', wxMOD_CONTROL);
    writer->SelectParagraph(1);
    Key(WXK_RETURN, wxMOD_CONTROL);
    EXPECT_EQ(Actions(), "A|(actor-enter)");
    Key('Y', wxMOD_CONTROL);
    EXPECT_EQ(Actions(), "A|(actor-enter)");
    Key('Z', wxMOD_CONTROL);
    EXPECT_EQ(Actions(), "A|[enter Alice]");
    writer->GetUndoHistory().Clear();
    EXPECT_EQ(Actions(), "A|[enter Alice]");
}

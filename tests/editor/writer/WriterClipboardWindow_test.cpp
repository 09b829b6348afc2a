// The writer's clipboard commands in a real window over the system clipboard: cut and paste of paragraphs keep
// them exactly, text pastes at the caret or into the caption, paragraphs paste after the current one as one
// undo step, large pastes ask first, and a cut that did not reach the clipboard removes nothing.
#include "AnswerMessage.h"
#include "WriterFixture.h"
#include "editor/panes/story/OutlineSupport.h"
#include "story/actions/tesActDialogue.h"
#include "support/LogCapture.h"

#include <wx/clipbrd.h>

using writertest::WriterFixture;

namespace {

std::string ClipboardText()
{
    std::string text, problem;
    OutlineSupport::GetText(text, problem);
    return text;
}

struct WriterClipboardTest : WriterFixture
{
    // Three dialogues: one with an empty line in its text, one without speaker whose text starts with a
    // bracket, one whose text holds the end marker and an underscore line; a wait action before them.
    void ReadThree()
    {
        Read("<Action type=\"wait\"/><Action type=\"say\" who=\"Bob\"/><Action type=\"say\"/>"
             "<Action type=\"say\" who=\"Ann\"/>");
        wxDialogueWriter::AsDialogue(List().GetAt(1))->SetPhrase("Hi\n\nthere", false);
        wxDialogueWriter::AsDialogue(List().GetAt(2))->SetPhrase("[Thunder] Lights out.", false);
        wxDialogueWriter::AsDialogue(List().GetAt(3))->SetPhrase("#END#\n_\n", false);
        writer->RefreshFromActions();
        app->SetModified(false);
    }
};

} // namespace

TEST_F(WriterClipboardTest, CutAndPasteOfParagraphsGivesThemBackExactlyAndOneUndoRemovesThem)
{
    ReadThree();
    const std::string paragraphs = Paragraphs();
    ASSERT_EQ(paragraphs, "G:[Wait]|D:Bob:Hi\n\nthere|D::[Thunder] Lights out.|D:Ann:#END#\n_\n|E");
    writer->SelectRange(1, 3);
    EXPECT_TRUE(writer->HasSelection(true));
    Key('X', wxMOD_CONTROL);
    EXPECT_EQ(Paragraphs(), "G:[Wait]|E");
    EXPECT_EQ(Actions(), "(wait)");
    EXPECT_EQ(ClipboardText().rfind("#BEGIN#\n[Bob]\nHi\n_\nthere\n\n[]\n_[Thunder] Lights out.\n\n", 0), 0u);

    app->SetModified(false);
    writer->SelectParagraph(writer->GetParagraphCount() - 1);
    Key('V', wxMOD_CONTROL);
    EXPECT_EQ(Paragraphs(), paragraphs);
    EXPECT_EQ(Actions(), "(wait)|Bob:Hi\n\nthere|[Thunder] Lights out.|Ann:#END#\n_\n");
    EXPECT_EQ(writer->GetCurrentParagraph(), 3); // the last pasted paragraph
    EXPECT_TRUE(app->IsModified());

    Key('Z', wxMOD_CONTROL);
    EXPECT_EQ(Paragraphs(), "G:[Wait]|E");
    EXPECT_EQ(Actions(), "(wait)");
    Key('Y', wxMOD_CONTROL);
    EXPECT_EQ(Paragraphs(), paragraphs);
}

TEST_F(WriterClipboardTest, PastedParagraphsFollowTheCurrentOneAndReplaceASelectedRange)
{
    ReadThree();
    ASSERT_TRUE(OutlineSupport::PutText("[Ann] Hi\nThere\r\n\r\nSecond"));
    writer->SelectParagraph(1);
    Key('V', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_EQ(Actions(), "(wait)|Bob:Hi\n\nthere|Ann:There|Second|[Thunder] Lights out.|Ann:#END#\n_\n");
    EXPECT_EQ(writer->GetCurrentParagraph(), 3);

    // Over a selected range: the range's dialogues go, the pasted ones take their place; one undo each.
    writer->SelectRange(1, 3);
    ASSERT_TRUE(OutlineSupport::PutText("#BEGIN#\n[Cy]\nNew\n\n#END#"));
    Key('V', wxMOD_CONTROL);
    EXPECT_EQ(Actions(), "(wait)|Cy:New|[Thunder] Lights out.|Ann:#END#\n_\n");
    Key('Z', wxMOD_CONTROL);
    Key('Z', wxMOD_CONTROL);
    EXPECT_EQ(Actions(), "(wait)|Bob:Hi\n\nthere|Ann:There|Second|[Thunder] Lights out.|Ann:#END#\n_\n");

    // With no current paragraph they start the page.
    writer->SelectParagraph(-1);
    writer->InsertParagraphsFromText("First");
    EXPECT_EQ(Actions(), "First|(wait)|Bob:Hi\n\nthere|Ann:There|Second|[Thunder] Lights out.|Ann:#END#\n_\n");
    EXPECT_EQ(writer->GetCurrentParagraph(), 0);
}

TEST_F(WriterClipboardTest, TextPastesAtTheCaretAndAsOneLineIntoTheCaption)
{
    ReadThree();
    // Copy the selected characters; paste them into the middle of another text: one undo step.
    writer->SelectParagraph(1);
    writer->SetCaret(0, 2);
    Key('C', wxMOD_CONTROL);
    EXPECT_EQ(ClipboardText(), "Hi");
    writer->SelectParagraph(2);
    writer->SetCaret(10, 10);
    Key('V', wxMOD_CONTROL);
    EXPECT_EQ(writer->GetParagraphs()[2].text, "[Thunder] HiLights out.");
    Key('Z', wxMOD_CONTROL);
    EXPECT_EQ(writer->GetParagraphs()[2].text, "[Thunder] Lights out.");

    // Into the caption: the first line only, control characters left out, and the whole id within 255 bytes.
    writer->SelectParagraph(1);
    Key(WXK_TAB);
    ASSERT_EQ(writer->GetEditMode(), 1);
    ASSERT_TRUE(OutlineSupport::PutText("Al\x01ice\nsecond line"));
    Key('V', wxMOD_CONTROL);
    EXPECT_EQ(writer->GetParagraphs()[1].caption, "Alice");
    std::string longName;
    for (int i = 0; i < 200; ++i) longName += "\xc3\xa9";
    ASSERT_TRUE(OutlineSupport::PutText(longName));
    Key('V', wxMOD_CONTROL);
    Key(WXK_TAB);
    const std::string speaker = wxDialogueWriter::AsDialogue(List().GetAt(1))->GetSpeaker();
    EXPECT_EQ(speaker, "Alice" + longName.substr(0, 250));
    EXPECT_EQ(speaker.find('\n'), std::string::npos);
}

TEST_F(WriterClipboardTest, UnformattedCopyAndWhatEnablesTheCommands)
{
    ReadThree();
    writer->SelectParagraph(1);
    EXPECT_FALSE(writer->HasSelection(false));
    writer->SelectRange(0, 2);
    writer->CopyUnformatted();
    EXPECT_EQ(ClipboardText(), "Bob\nHi\n\nthere\n\n[Thunder] Lights out.\n\n");
    EXPECT_TRUE(writer->CanPaste());
    {
        wxClipboardLocker locker(wxTheClipboard);
        wxTheClipboard->Clear();
    }
    EXPECT_FALSE(writer->CanPaste());
    // Nothing on the clipboard: the pastes do nothing.
    const std::string before = Actions();
    Key('V', wxMOD_CONTROL);
    Key('V', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_EQ(Actions(), before);
}

TEST_F(WriterClipboardTest, LargePastesAskFirstAndACutThatMissedTheClipboardRemovesNothing)
{
    ReadThree();
    std::string many;
    for (int i = 0; i < 2001; ++i) many += "line " + std::to_string(i) + "\n\n";
    ASSERT_TRUE(OutlineSupport::PutText(many));
    writer->SelectParagraph(writer->GetParagraphCount() - 1);
    const std::string before = Actions();
    std::string question;
    wxTEST_DIALOG(Key('V', wxMOD_CONTROL | wxMOD_SHIFT), AnswerMessage(wxID_NO, &question));
    EXPECT_NE(question.find("2001 paragraphs"), std::string::npos) << question;
    EXPECT_EQ(Actions(), before);
    wxTEST_DIALOG(Key('V', wxMOD_CONTROL | wxMOD_SHIFT), AnswerMessage(wxID_YES));
    EXPECT_EQ(List().GetCount(), 4u + 2001u);
    EXPECT_EQ(writer->GetParagraphCount(), 4 + 2001 + 1);
    Key('Z', wxMOD_CONTROL);
    EXPECT_EQ(Actions(), before);

    OutlineSupport::SetClipboardWriter([](const std::string&) { return false; });
    writer->SelectRange(1, 3);
    std::string told;
    wxTEST_DIALOG(Key('X', wxMOD_CONTROL), AnswerMessage(wxID_OK, &told));
    OutlineSupport::SetClipboardWriter(nullptr);
    EXPECT_NE(told.find("nothing was cut"), std::string::npos) << told;
    EXPECT_EQ(Actions(), before);
}

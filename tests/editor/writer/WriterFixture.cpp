/*
 * Builds an editor application with a writer window around one page of story text, and drives that
 * window with synthetic events. Read parses the text and hands the page's action list to the
 * writer; Key, Type and Click then go through the writer's event handler synchronously, so a test
 * can compare Actions and Paragraphs right after each call. The first shows the story's list, the
 * second the writer's own view of it.
 */
#include "WriterFixture.h"

#include "EditorTestSupport.h"
#include "story/actions/tesActDialogue.h"
#include "story/actions/tesAction.h"
#include "story/model/tesPage.h"
#include "story/model/tesProjectManager.h"

#include <wx/frame.h>

namespace writertest {

WriterFixture::WriterFixture()
{
    tesProjectManager::Destroy();
    app = std::make_unique<EditorApp>();
    frame = new wxFrame(nullptr, wxID_ANY, "Writer", wxPoint(20, 20), wxSize(520, 640));
    writer = new wxDialogueWriter(frame, 1);
    frame->Show();
    // Lines wrap to the client width, so tests must not start before the window has its real size.
    editortest::YieldUntil([this] { return writer->IsShownOnScreen() && writer->GetClientSize().x > 300; });
}

WriterFixture::~WriterFixture()
{
    // The writer lets go of the list while the page still exists. Destroy only queues a top-level
    // window for deletion, so the yield gives it the chance to go, writer included, before the
    // application does.
    writer->SetActionList(nullptr);
    frame->Destroy();
    editortest::YieldOnce();
    app.reset();
    tesProjectManager::Destroy();
}

void WriterFixture::Read(const std::string& actions, const std::string& cast)
{
    const std::string text =
        "<Project type=\"Tessivo Visual Novel\" version=\"1.5\" name=\"N\" uid=\"77\"><Story><Chapter name=\"C\">"
        "<Page name=\"P\" uid=\"10\"><Scene><Layer name=\"Stage\" uid=\"11\"/></Scene>" +
        actions + "</Page></Chapter><Cast>" + cast + "</Cast></Story></Project>";
    tesPage* page = editortest::ReadProjectAndSelectFirstPage(*app, text);
    ASSERT_NE(page, nullptr);
    writer->SetActionList(&page->GetActions());
    // Comes last, so that IsModified answers only for edits made after loading.
    app->SetModified(false);
}

std::string WriterFixture::Actions() const
{
    std::string out;
    // A flag, since testing for empty output would lose a bar: an empty phrase before "next" must
    // give "|next".
    bool first = true;
    for (tesAction* action : writer->GetActionList()->GetActions()) {
        if (!first) out += "|";
        first = false;
        if (auto* dialogue = wxDialogueWriter::AsDialogue(action))
            out += dialogue->GetSpeaker().empty() ? dialogue->GetPhrase()
                                                  : dialogue->GetSpeaker() + ":" + dialogue->GetPhrase();
        else
            out += "(" + action->GetTypeName() + ")";
    }
    return out;
}

std::string WriterFixture::Paragraphs() const
{
    std::string out;
    bool first = true;
    for (const wxDWParagraph& paragraph : writer->GetParagraphs()) {
        if (!first) out += "|";
        first = false;
        switch (paragraph.kind) {
        case wxDW_DIALOGUE:
            out += "D:" + paragraph.caption.utf8_string() + ":" + paragraph.text.utf8_string();
            break;
        case wxDW_GROUP: out += "G:" + paragraph.caption.utf8_string(); break;
        default: out += "E"; break;
        }
    }
    return out;
}

void WriterFixture::Key(int keyCode, int modifiers, wxChar unicode)
{
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = keyCode;
    down.m_uniChar = unicode != 0 ? unicode : (keyCode < WXK_START ? wxChar(keyCode) : 0);
    down.SetControlDown((modifiers & wxMOD_CONTROL) != 0);
    down.SetShiftDown((modifiers & wxMOD_SHIFT) != 0);
    down.SetAltDown((modifiers & wxMOD_ALT) != 0);
    down.SetEventObject(writer);
    writer->GetEventHandler()->ProcessEvent(down);
    // A key the writer handled itself produces no character event.
    if (!down.GetSkipped()) return;
    wxKeyEvent ch(wxEVT_CHAR, down);
    ch.Skip(false);
    writer->GetEventHandler()->ProcessEvent(ch);
}

void WriterFixture::Type(const wxString& text)
{
    for (wxUniChar c : text) {
        const wxChar ch = wxChar(c.GetValue());
        // Letters carry the capital as key code, as keyboards report them: 'h' is sent as key 'H'
        // with character 'h'.
        Key(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : int(ch), 0, ch);
    }
}

void WriterFixture::Click(int x, int y, int modifiers)
{
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(wxPoint(x, y));
    down.SetShiftDown((modifiers & wxMOD_SHIFT) != 0);
    down.SetEventObject(writer);
    writer->GetEventHandler()->ProcessEvent(down);
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition(wxPoint(x, y));
    up.SetEventObject(writer);
    writer->GetEventHandler()->ProcessEvent(up);
}

wxPoint WriterFixture::TextPoint(int paragraph, int dx) const
{
    const std::vector<wxDWParagraph>& paragraphs = writer->GetParagraphs();
    // A caption being edited takes up its line even when the speaker is empty, which moves the
    // text down by that height.
    const bool caption = paragraphs[size_t(paragraph)].captionShown ||
                         (paragraph == writer->GetCurrentParagraph() && writer->GetEditMode() == 1);
    const int y = writer->ParagraphTop(paragraph) + (caption ? writer->GetCaptionLineHeight() : 0) + 2 +
                  writer->GetTextLineHeight() / 2;
    return wxPoint(6 + dx, y);
}

} // namespace writertest

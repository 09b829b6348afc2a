// The dialogue writer. A keystroke in a page of 2,000 paragraphs against laying out that one paragraph
// (Keystroke / LayoutOneParagraph, expected at most 3); laying out 2,000 paragraphs for a new width against
// one per-character extents call over the same text (RelayoutOnResize / ExtentsOfTheSameText, at most 2); a
// keystroke in one paragraph of 400,000 characters against wrapping that paragraph twice with its extents known
// (KeystrokeInALongText / WrapTheLongTextTwice, at most 3: only the words around the change are measured;
// MeasureTheLongTextTwice is what a keystroke cost when the whole text was measured again).
#include "EditorBench.h"
#include "editor/app/EditorApp.h"
#include "editor/panes/TextExtents.h"
#include "editor/panes/writer/DialogueWriter.h"
#include "story/actions/tesActDialogue.h"
#include "story/actions/tesActionList.h"

#include <wx/dcclient.h>
#include <wx/frame.h>

#include <memory>

namespace {

struct WriterWindow
{
    std::unique_ptr<EditorApp> app = std::make_unique<EditorApp>();
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Writer", wxPoint(0, 0), wxSize(520, 800));
    wxDialogueWriter* writer = new wxDialogueWriter(frame, 1);
    tesActionList list;

    explicit WriterWindow(int paragraphs)
    {
        frame->Show();
        for (int i = 0; i < 20 && !writer->IsShownOnScreen(); ++i) wxYield();
        for (int i = 0; i < paragraphs; ++i) {
            auto* dialogue = new tesActDialogue();
            dialogue->SetSpeaker(i % 2 == 0 ? "ann" : "bob", false);
            dialogue->SetPhrase(Phrase(i), false);
            list.Append(dialogue);
        }
        writer->SetActionList(&list);
    }
    ~WriterWindow()
    {
        writer->SetActionList(nullptr);
        frame->Destroy();
        wxYield();
    }
    static std::string Phrase(int i)
    {
        return "Line " + std::to_string(i) +
               " of the story: the fog finally lifted off the harbour, and the keeper climbed the stairs once more.";
    }
};

void Keystroke(benchmark::State& state)
{
    WriterWindow window(2000);
    window.writer->SelectParagraph(1000);
    window.writer->SetCaret(20, 20);
    for (auto _ : state) {
        window.writer->TypeChar('a');
        window.writer->DeleteBackward(false);
    }
    state.counters["paragraphs"] = window.writer->GetParagraphCount();
}
BENCHMARK(Keystroke)->Unit(benchmark::kMicrosecond);

void LayoutOneParagraph(benchmark::State& state)
{
    WriterWindow window(2000);
    wxDWParagraph paragraph = window.writer->GetParagraphs()[1000];
    for (auto _ : state) {
        // Two layouts, each measuring the text anew: the keystroke above types and erases one character.
        for (int i = 0; i < 2; ++i) {
            paragraph.measuredText.clear();
            window.writer->LayoutParagraph(paragraph);
        }
    }
}
BENCHMARK(LayoutOneParagraph)->Unit(benchmark::kMicrosecond);

void RelayoutOnResize(benchmark::State& state)
{
    WriterWindow window(2000);
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        window.frame->SetClientSize(wxSize(wide ? 600 : 520, 800));
        window.writer->SetSize(wxSize(wide ? 600 : 520, 800));
        wxSizeEvent size(window.writer->GetSize(), window.writer->GetId());
        window.writer->GetEventHandler()->ProcessEvent(size);
    }
}
BENCHMARK(RelayoutOnResize)->Unit(benchmark::kMillisecond)->Iterations(5);

void ExtentsOfTheSameText(benchmark::State& state)
{
    WriterWindow window(2000);
    wxString all;
    for (const wxDWParagraph& paragraph : window.writer->GetParagraphs()) all += paragraph.text;
    std::vector<int> extents;
    for (auto _ : state) {
        wxClientDC dc(window.writer);
        dc.SetFont(window.writer->GetWriterFont());
        GetCharacterExtents(dc, all, extents);
    }
}
BENCHMARK(ExtentsOfTheSameText)->Unit(benchmark::kMillisecond)->Iterations(5);

// One dialogue of about 400,000 characters, shown in the writer.
struct LongTextWindow : WriterWindow
{
    LongTextWindow() : WriterWindow(0)
    {
        std::string text;
        for (int i = 0; text.size() < 400000; ++i) text += Phrase(i) + " ";
        auto* dialogue = new tesActDialogue();
        dialogue->SetPhrase(text, false);
        list.Append(dialogue);
        writer->SelectParagraph(0);
        writer->SetCaret(200000, 200000);
    }
};

void KeystrokeInALongText(benchmark::State& state)
{
    LongTextWindow window;
    for (auto _ : state) {
        window.writer->TypeChar('a');
        window.writer->DeleteBackward(false);
    }
    state.counters["characters"] = double(window.writer->GetParagraphs()[0].text.length());
}
BENCHMARK(KeystrokeInALongText)->Unit(benchmark::kMillisecond);

void WrapTheLongTextTwice(benchmark::State& state)
{
    LongTextWindow window;
    wxDWParagraph& paragraph = const_cast<wxDWParagraph&>(window.writer->GetLaidOutParagraph(0));
    for (auto _ : state)
        for (int i = 0; i < 2; ++i) window.writer->LayoutParagraph(paragraph);
}
BENCHMARK(WrapTheLongTextTwice)->Unit(benchmark::kMillisecond);

void MeasureTheLongTextTwice(benchmark::State& state)
{
    LongTextWindow window;
    const wxString text = window.writer->GetParagraphs()[0].text;
    std::vector<int> extents;
    for (auto _ : state) {
        wxClientDC dc(window.writer);
        dc.SetFont(window.writer->GetWriterFont());
        for (int i = 0; i < 2; ++i) GetCharacterExtents(dc, text, extents);
    }
}
BENCHMARK(MeasureTheLongTextTwice)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) { return RunEditorBenchmarks(argc, argv); }

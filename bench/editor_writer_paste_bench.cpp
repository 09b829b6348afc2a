// The dialogue writer's paste: 1,600 paragraphs pasted from the clipboard on the End paragraph of a page shown
// in the writer (each made a dialogue action and a paragraph, recorded for undo as one step, the page shown at
// its end), and the undo of that paste, each against inserting 1,600 dialogue actions with the same speakers
// and phrases into the list directly as one change (PasteParagraphs / InsertDialogueActions and
// UndoPaste / InsertDialogueActions, each expected under 2). The list is shown, as in the Action window, by the
// action list box (hidden, as it is while the writer's tab is shown) and the writer on every side. Both sides
// start from the same clipboard text, read and parsed the same way, so the ratio is the writer's own work.
#include "EditorBench.h"
#include "editor/app/EditorApp.h"
#include "editor/panes/actions/ActionListBox.h"
#include "editor/panes/story/OutlineSupport.h"
#include "editor/panes/writer/DialogueWriter.h"
#include "editor/panes/writer/WriterClipboard.h"
#include "story/actions/tesActDialogue.h"
#include "story/actions/tesActionList.h"

#include <wx/frame.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kParagraphs = 1600;

const std::vector<WriterClipboard::Paragraph>& Pasted()
{
    static const std::vector<WriterClipboard::Paragraph> paragraphs = [] {
        std::vector<WriterClipboard::Paragraph> out;
        for (int i = 0; i < kParagraphs; ++i)
            out.push_back({i % 2 == 0 ? "Ann" : "Bob", true,
                           "Line " + std::to_string(i) + " of the story, long enough to wrap once or twice"});
        return out;
    }();
    return paragraphs;
}

struct WriterWindow
{
    std::unique_ptr<EditorApp> app = std::make_unique<EditorApp>();
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Writer", wxPoint(0, 0), wxSize(520, 800));
    wxDialogueWriter* writer = new wxDialogueWriter(frame, 1);
    wxActionListBoxEx* listBox = new wxActionListBoxEx(frame, 2);
    tesActionList list;

    WriterWindow()
    {
        listBox->Hide();
        frame->Show();
        for (int i = 0; i < 20 && !writer->IsShownOnScreen(); ++i) wxYield();
        listBox->SetActionList(&list);
        writer->SetActionList(&list);
    }
    ~WriterWindow()
    {
        writer->SetActionList(nullptr);
        listBox->SetActionList(nullptr);
        frame->Destroy();
        wxYield();
    }
    // Empties the list with both views attached again, outside the timing.
    void Reset()
    {
        writer->SetActionList(nullptr);
        listBox->SetActionList(nullptr);
        list.Clear();
        listBox->SetActionList(&list);
        writer->SetActionList(&list);
    }
};

bool PutPasted(benchmark::State& state)
{
    if (OutlineSupport::PutText(WriterClipboard::WriteMarkedBlock(Pasted()))) return true;
    state.SkipWithError("the clipboard did not take the text");
    return false;
}

void InsertDialogueActions(benchmark::State& state)
{
    WriterWindow window;
    if (!PutPasted(state)) return;
    for (auto _ : state) {
        std::string text;
        std::string problem;
        if (!OutlineSupport::GetText(text, problem)) state.SkipWithError(problem.c_str());
        const WriterClipboard::Paste paste = WriterClipboard::ReadPaste(text);
        window.list.BeginBatch();
        for (const WriterClipboard::Paragraph& paragraph : paste.paragraphs) {
            auto* dialogue = new tesActDialogue();
            dialogue->SetSpeaker(paragraph.caption, false);
            dialogue->SetPhrase(paragraph.text, false);
            window.list.Append(dialogue);
        }
        window.list.EndBatch();
        state.PauseTiming();
        if (window.list.GetCount() != size_t(kParagraphs) || window.listBox->GetRowCount() != size_t(kParagraphs) + 1)
            state.SkipWithError("not every action was inserted");
        window.Reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kParagraphs);
}
BENCHMARK(InsertDialogueActions)->Unit(benchmark::kMillisecond);

void PasteParagraphs(benchmark::State& state)
{
    WriterWindow window;
    if (!PutPasted(state)) return;
    for (auto _ : state) {
        window.writer->SelectParagraph(window.writer->GetParagraphCount() - 1);
        window.writer->Paste();
        state.PauseTiming();
        if (window.list.GetCount() != size_t(kParagraphs) || window.listBox->GetRowCount() != size_t(kParagraphs) + 1)
            state.SkipWithError("not every paragraph was pasted");
        window.Reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kParagraphs);
}
BENCHMARK(PasteParagraphs)->Unit(benchmark::kMillisecond);

void UndoPaste(benchmark::State& state)
{
    WriterWindow window;
    if (!PutPasted(state)) return;
    for (auto _ : state) {
        state.PauseTiming();
        window.writer->SelectParagraph(window.writer->GetParagraphCount() - 1);
        window.writer->Paste();
        if (window.list.GetCount() != size_t(kParagraphs)) state.SkipWithError("not every paragraph was pasted");
        state.ResumeTiming();
        window.writer->Undo();
        state.PauseTiming();
        if (window.list.GetCount() != 0 || window.listBox->GetRowCount() != 1)
            state.SkipWithError("the undo left paragraphs");
        window.Reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kParagraphs);
}
BENCHMARK(UndoPaste)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunEditorBenchmarks(argc, argv);
}

// The action list box. Pasting 2,000 actions (one rebuild at the end) against one rebuild of the resulting
// list (PasteActions / RebuildList, expected under 3); one edited action's re-measure against measuring one
// row by itself (ActionChanged / MeasureOneRow, about 1); painting a screen of a 5,000-row list against drawing
// the same rows on a memory context (PaintScreen / DrawRowsOnMemory, under 2). GTK paints only inside its frame
// clock, so the list's paint work is measured on a memory context of the list's client size.
#include "EditorBench.h"
#include "editor/app/EditorApp.h"
#include "editor/panes/actions/ActionListBox.h"
#include "story/actions/ActionClipboard.h"
#include "story/actions/ActionRegistry.h"
#include "story/actions/tesAction.h"
#include "story/actions/tesActionList.h"

#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <memory>

namespace {

struct ListWindow
{
    std::unique_ptr<EditorApp> app = std::make_unique<EditorApp>();
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Actions", wxPoint(0, 0), wxSize(420, 800));
    wxActionListBoxEx* box = new wxActionListBoxEx(frame, 1);
    tesActionList list;

    explicit ListWindow(int actions)
    {
        frame->Show();
        for (int i = 0; i < 20 && !box->IsShownOnScreen(); ++i) wxYield();
        for (int i = 0; i < actions; ++i) list.Append(MakeAction(i));
        box->SetActionList(&list);
    }
    ~ListWindow()
    {
        box->SetActionList(nullptr);
        frame->Destroy();
        wxYield();
    }
    static tesAction* MakeAction(int i)
    {
        tesAction* action = ActionRegistry::Get()->Create(i % 2 == 0 ? "say" : "wait");
        if (i % 2 == 0) {
            hcXML xml("Action");
            xml.SetString("who", "ann");
            xml.SetString("phrase", "Line " + std::to_string(i) + " of the story, long enough to wrap once or twice");
            action->Load(&xml);
        }
        return action;
    }
};

void PasteActions(benchmark::State& state)
{
    ListWindow window(0);
    std::vector<std::unique_ptr<tesAction>> source;
    std::vector<tesAction*> pointers;
    for (int i = 0; i < 2000; ++i) {
        source.emplace_back(ListWindow::MakeAction(i));
        pointers.push_back(source.back().get());
    }
    const std::string text = WriteActionClipboard(pointers, 5);
    for (auto _ : state) {
        state.PauseTiming();
        window.box->SetActionList(nullptr);
        window.list.Clear();
        window.box->SetActionList(&window.list);
        if (wxTheClipboard->Open()) {
            wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
            wxTheClipboard->Close();
        }
        state.ResumeTiming();
        window.box->Paste(true);
    }
    state.counters["rows"] = static_cast<double>(window.box->GetItemCount());
}
BENCHMARK(PasteActions)->Unit(benchmark::kMillisecond)->Iterations(3);

void RebuildList(benchmark::State& state)
{
    ListWindow window(2000);
    for (auto _ : state) window.box->Rebuild();
}
BENCHMARK(RebuildList)->Unit(benchmark::kMillisecond)->Iterations(3);

void ActionChanged(benchmark::State& state)
{
    ListWindow window(5000);
    tesAction* action = window.list.GetAt(2500);
    for (auto _ : state) window.box->MeasureAction(action);
}
BENCHMARK(ActionChanged)->Unit(benchmark::kMicrosecond);

void MeasureOneRow(benchmark::State& state)
{
    ListWindow window(5000);
    ActionListRow row = ActionListRow::FromAction(window.list.GetAt(2500));
    for (auto _ : state) {
        // As the row measure does: a client context on the list with the summary font.
        wxClientDC dc(window.box);
        dc.SetFont(window.box->GetListFont());
        row.summary.SetText(row.summary.GetText());
        MeasureActionRow(row, dc, window.box->GetClientSize().x, window.box->GetLineHeight());
    }
}
BENCHMARK(MeasureOneRow)->Unit(benchmark::kMicrosecond);

// The list's paint work over its whole client area (what its paint handler does on the paint context).
void PaintScreen(benchmark::State& state)
{
    ListWindow window(5000);
    window.box->ScrollToRow(2500);
    const wxSize size = window.box->GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    wxMemoryDC dc(bitmap);
    for (auto _ : state) window.box->PaintRows(dc, wxRect(size));
}
BENCHMARK(PaintScreen)->Unit(benchmark::kMicrosecond);

void DrawRowsOnMemory(benchmark::State& state)
{
    ListWindow window(5000);
    window.box->ScrollToRow(2500);
    const wxSize size = window.box->GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    wxMemoryDC dc(bitmap);
    ActionListRendererRegistry renderers;
    ActionRowContext context;
    context.dc = &dc;
    context.summaryFont = window.box->GetListFont();
    context.captionFont = wxFont(wxFontInfo(8).Italic());
    const size_t first = window.box->GetVisibleRowsBegin();
    const size_t end = window.box->GetVisibleRowsEnd();
    for (auto _ : state) {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        int y = 0;
        for (size_t row = first; row < end; ++row) {
            const int height = window.box->GetRowHeight(row);
            renderers.Find(window.box->GetRow(row).kind).Render(window.box->GetRow(row), wxRect(0, y, size.x, height),
                                                                false, context);
            y += height;
        }
    }
}
BENCHMARK(DrawRowsOnMemory)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return RunEditorBenchmarks(argc, argv); }

// A paste of many pages through the story outline of a running editor (run it under xvfb-run), against the
// story loader reading the same pages: PastePages (10,000 empty pages pasted after a page of a chapter, as the
// author's Ctrl+V does: the clipboard text read, the pages made, inserted, recorded as one undo step, the outline
// rebuilt and the last page shown) / LoadPages (the same pages in a chapter of a story text, parsed and read by
// the story manager). The ratio should stay at or below 2.
#include "EditorBench.h"

#include "editor/app/EditorApp.h"
#include "editor/app/UndoStack.h"
#include "editor/frame/EditorStartup.h"
#include "editor/frame/TopWindow.h"
#include "editor/panes/story/OutlineSupport.h"
#include "editor/panes/story/StoryListBox.h"
#include "editor/panes/story/StoryPane.h"
#include "engine/core/hcXML.h"
#include "story/model/tesChapter.h"
#include "story/model/tesPage.h"
#include "story/model/tesStoryManager.h"


namespace {

constexpr int kPages = 10000;

std::string Pages()
{
    std::string pages;
    for (int i = 0; i < kPages; ++i) pages += "<Page/>";
    return pages;
}

struct Editor
{
    BenchFolder root{"tessivo-story-paste-bench",
                     BenchProjectText("Bench", "<Chapter name=\"C\"><Page name=\"First\" uid=\"10\"/>"
                                               "<Page name=\"Last\" uid=\"11\"/></Chapter>")};
    TopWindow* top = nullptr;
    StoryPane* pane = nullptr;
    Editor()
    {
        top = StartBenchEditor(root.folder);
        if (top == nullptr) return;
        for (int i = 0; i < 20; ++i) wxYield();
        pane = FindWindowOfType<StoryPane>(top);
    }
    tesStoryManager& Story() { return top->GetApp().GetStoryManager(); }
};

Editor* s_editor = nullptr;

void PastePages(benchmark::State& state)
{
    if (s_editor == nullptr || s_editor->pane == nullptr) {
        state.SkipWithError("the editor did not start");
        return;
    }
    if (!OutlineSupport::PutText("<Tessivo>" + Pages() + "</Tessivo>")) {
        state.SkipWithError("the clipboard did not take the text");
        return;
    }
    tesChapter* chapter = s_editor->Story().GetChapter(0);
    tesPage* first = chapter->GetPage(0);
    wxStoryListBox* list = s_editor->pane->GetList();
    // Takes the pasted pages out again, as a fresh start for the next round (the undo step is dropped first:
    // it does not own the pages).
    const auto clear = [&] {
        UndoStack::Get()->Clear();
        s_editor->Story().SelectPage(first, nullptr);
        const std::vector<tesPage*> pages = chapter->GetPages();
        for (tesPage* page : pages)
            if (page != first && page != pages.back()) {
                s_editor->Story().UnregisterPageAssets(page);
                chapter->RemovePage(page, true);
            }
        s_editor->pane->RebuildOutline();
    };
    const auto paste = [&] {
        list->SelectRow(list->FindPage(first));
        s_editor->pane->OnPaste();
    };
    paste();
    if (chapter->GetPages().size() != size_t(kPages + 2)) state.SkipWithError("the pages were not pasted");
    clear();
    for (auto _ : state) {
        paste();
        state.PauseTiming();
        clear();
        state.ResumeTiming();
    }
}

void LoadPages(benchmark::State& state)
{
    ReadStoryText(state, "<Story><Chapter name=\"C\">" + Pages() + "</Chapter></Story>");
}

void Prepare() { s_editor = new Editor(); }

} // namespace

BENCHMARK(LoadPages)->Unit(benchmark::kMillisecond);
BENCHMARK(PastePages)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    const int status = RunEditorBenchmarks(argc, argv, Prepare);
    return status;
}

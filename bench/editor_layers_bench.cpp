// The layers pane under a virtual display (run it under xvfb-run), each figure against a baseline of the
// same run: pasting 1,000 objects through the pane against making them through the factory
// (PasteThroughPane / FactoryBaseline), rebuilding the list of a page of 5,000 objects against building the
// row vector alone (ListUpdate / RowVectorBaseline), and a drop of 200 objects against 200 bare layer moves
// (DropThroughList / BareLayerMoves). Each ratio should stay at or below 2.
#include "EditorBench.h"
#include "editor/app/EditorApp.h"
#include "editor/app/UndoStack.h"
#include "editor/frame/EditorStartup.h"
#include "editor/frame/TopWindow.h"
#include "editor/panes/layers/LayerClipboard.h"
#include "editor/panes/layers/LayersPane.h"
#include "editor/panes/layers/wxLayerListBox.h"
#include "engine/graphics/ResourceLoadErrorNotifier.h"
#include "platform/gfx/Image.h"
#include "story/app/tesSceneManipulator.h"
#include "story/model/tesObject.h"
#include "story/model/tesObjectFactory.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneLayer.h"

#include <wx/clipbrd.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string Objects(const std::string& prefix, int count)
{
    std::string objects;
    for (int i = 0; i < count; ++i)
        objects += "<Image name=\"" + prefix + std::to_string(i) + "\" texture=\"Dot\" position=\"" + std::to_string(i % 780) +
                   ",10\" size=\"20,20\"/>";
    return objects;
}

struct Root : BenchFolder
{
    Root()
        : BenchFolder("tessivo-layers-bench",
                      BenchProjectText("Bench", "<Chapter name=\"C\"><Page name=\"P\" uid=\"10\"><Scene>"
                                                "<Layer name=\"Big\" uid=\"11\">" +
                                                    Objects("o", 5000) + "</Layer><Layer name=\"A\" uid=\"12\">" +
                                                    Objects("a", 200) +
                                                    "</Layer><Layer name=\"B\" uid=\"13\"/></Scene></Page></Chapter>"))
    {
        fs::create_directories(folder / "Assets" / "Textures");
        // Every image shows one small texture of the library, so that no object reports a missing texture.
        gfx::Image dot;
        dot.w = dot.h = 4;
        dot.rgba.assign(4 * 4 * 4, 200);
        const std::vector<uint8_t> png = gfx::EncodePng(dot);
        std::ofstream(folder / "Assets" / "Textures" / "dot.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        std::ofstream(folder / "Assets" / "Bench.tml")
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Resources><Texture name=\"Dot\" "
               "source=\"Assets\\Textures\\dot.png\"/></Resources>\n";
    }
};

// The editor on the page, with its layers pane; started once for all benchmarks.
struct Editor
{
    Root root;
    TopWindow* top = nullptr;
    LayersPane* pane = nullptr;
    Editor()
    {
        top = StartBenchEditor(root.folder);
        if (top == nullptr) return;
        for (int i = 0; i < 20; ++i) wxYield();
        pane = FindWindowOfType<LayersPane>(top);
        if (pane != nullptr) pane->RefreshLayers();
    }
    tesScene* Scene() { return top->GetApp().GetStoryManager().GetCurrentScene(); }
};

Editor* s_editor = nullptr;

// Counts failed resource loads: the objects' texture loads, so a failure means the figures measure error
// reporting instead of the work, and the benchmark says so.
struct LoadFailures : hcObserver<ResourceLoadErrorNotifier>
{
    LoadFailures() { ResourceLoadErrorNotifier::Get()->AddObserver(this); }
    ~LoadFailures() override { ResourceLoadErrorNotifier::Get()->RemoveObserver(this); }
    void OnResourceLoadError(ResourceLoadError& error) override
    {
        if (++count == 1) first = error.text;
    }
    int count = 0;
    std::string first;
};

bool NoLoadFailures(benchmark::State& state, const LoadFailures& failures)
{
    if (failures.count == 0) return true;
    state.SkipWithError((std::to_string(failures.count) + " failed loads, the first: " + failures.first).c_str());
    return false;
}

bool Ready(benchmark::State& state)
{
    if (s_editor == nullptr || s_editor->pane == nullptr || s_editor->Scene() == nullptr) {
        state.SkipWithError("the editor did not start");
        return false;
    }
    return true;
}

const std::string& PasteText()
{
    static const std::string text = Objects("p", 1000);
    return text;
}

void PasteThroughPane(benchmark::State& state)
{
    if (!Ready(state)) return;
    {
        wxClipboardLocker lock;
        wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(PasteText())));
    }
    s_editor->Scene()->SetTargetLayer(s_editor->Scene()->FindLayer("B"));
    LoadFailures failures;
    const auto undo = [] {
        UndoStack::Get()->Undo();
        UndoStack::Get()->Clear();
    };
    // One untimed round first, as the baseline has: the first 1,000 objects of a run also grow the heap and
    // the device's tables, which is no cost of the paste itself.
    s_editor->pane->RunCommand(LayersPane::IdPaste);
    undo();
    for (auto _ : state) {
        s_editor->pane->RunCommand(LayersPane::IdPaste);
        state.PauseTiming();
        undo();
        state.ResumeTiming();
    }
    NoLoadFailures(state, failures);
}

void FactoryBaseline(benchmark::State& state)
{
    if (!Ready(state)) return;
    tesSceneLayer* layer = s_editor->Scene()->FindLayer("B");
    hcXML document;
    ParseClipboardMarkup(PasteText(), document);
    const auto create = [&] {
        document.EnterFirstChild();
        do {
            tesObject* object = tesObjectFactory::Get()->CreateFromMarkup(&document, true);
            object->NewUID();
            layer->AddObject(object);
        } while (document.NextElement());
        document.Leave();
    };
    // Taken away without announcing each one: an announced removal redraws the page's thumbnail.
    const auto clear = [layer] {
        while (layer->GetObjectCount() > 0) {
            tesObject* object = layer->GetObject(layer->GetObjectCount() - 1);
            layer->RemoveObject(object, false);
            object->ReleaseEngineObject();
            tesObject::DeleteWhenIdle(object);
        }
    };
    LoadFailures failures;
    // One untimed round first, as the paste has.
    create();
    clear();
    for (auto _ : state) {
        create();
        state.PauseTiming();
        clear();
        state.ResumeTiming();
    }
    NoLoadFailures(state, failures);
}

void ListUpdate(benchmark::State& state)
{
    if (!Ready(state)) return;
    wxLayerListBox* list = s_editor->pane->GetList();
    for (auto _ : state) list->Update();
    state.counters["rows"] = double(list->GetRowCount());
}

void RowVectorBaseline(benchmark::State& state)
{
    if (!Ready(state)) return;
    tesScene* scene = s_editor->Scene();
    for (auto _ : state) {
        std::vector<LayerRow> rows;
        for (tesSceneLayer* layer : scene->GetLayers()) {
            const int parent = int(rows.size());
            rows.push_back(LayerRow{layer, nullptr, LayerRow::LayerKind, -1});
            for (tesObject* object : layer->GetObjects())
                rows.push_back(LayerRow{layer, object, LayerRow::ObjectKind, parent});
        }
        benchmark::DoNotOptimize(rows.data());
    }
}

void DropThroughList(benchmark::State& state)
{
    if (!Ready(state)) return;
    wxLayerListBox* list = s_editor->pane->GetList();
    tesScene* scene = s_editor->Scene();
    tesSceneLayer* a = scene->FindLayer("A");
    tesSceneLayer* b = scene->FindLayer("B");
    for (auto _ : state) {
        state.PauseTiming();
        tesSceneManipulator* manipulator = s_editor->top->GetApp().GetSceneManipulator();
        manipulator->ClearSelection(false);
        for (tesObject* object : a->GetObjects()) manipulator->AddToSelection(object, false);
        s_editor->pane->OnSelectionChanged();
        const std::string payload = list->BeginDragPayload(list->FindObjectRow(a->GetObject(0)));
        // The author drops onto a row they can see: B's row is scrolled into view below the 5,000 objects.
        list->ScrollToRow(size_t(list->FindLayerRow(b)));
        const wxRect target = list->GetRowRect(list->FindLayerRow(b));
        state.ResumeTiming();
        list->DropPayload(payload, 5, target.y + 5);
        state.PauseTiming();
        if (b->GetObjectCount() != 200 || a->GetObjectCount() != 0) {
            state.SkipWithError(("the drop moved " + std::to_string(b->GetObjectCount()) + " of 200 objects; payload " +
                                 payload.substr(0, 40)).c_str());
            break;
        }
        UndoStack::Get()->Undo();
        UndoStack::Get()->Clear();
        state.ResumeTiming();
    }
}

void BareLayerMoves(benchmark::State& state)
{
    if (!Ready(state)) return;
    tesScene* scene = s_editor->Scene();
    tesSceneLayer* a = scene->FindLayer("A");
    tesSceneLayer* b = scene->FindLayer("B");
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i) {
            tesObject* object = a->GetObject(0);
            a->RemoveObject(object, false);
            b->AddObject(object);
        }
        state.PauseTiming();
        while (b->GetObjectCount() > 0) {
            tesObject* object = b->GetObject(0);
            b->RemoveObject(object, false);
            a->AddObject(object);
        }
        state.ResumeTiming();
    }
}

BENCHMARK(PasteThroughPane)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FactoryBaseline)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ListUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(RowVectorBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(DropThroughList)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BareLayerMoves)->Unit(benchmark::kMillisecond)->Iterations(50);

void Prepare()
{
    s_editor = new Editor();
}

} // namespace

int main(int argc, char** argv)
{
    return RunEditorBenchmarks(argc, argv, [] {
        Prepare();
    });
}

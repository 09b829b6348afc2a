// The console and the script page against the bare controls they are built on, in real windows (run under
// xvfb-run). ConsoleAppend / RawAppendText: 10,000 log lines through the console (colour per entry, the line
// cap trimming the oldest lines) against appending the same lines to a bare rich text control. OpenScript /
// RawSetText: a 10,000-line script loaded into a script page against SetText of the same bytes into a bare
// styled-text control.
#include "EditorBench.h"
#include "editor/inspector/script/ConsolePane.h"
#include "editor/inspector/script/ScriptPage.h"
#include "engine/assets/hcScriptModule.h"

#include <wx/frame.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace {

constexpr int kLines = 10000;

wxFrame* Frame()
{
    static wxFrame* frame = [] {
        auto* f = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(800, 600));
        f->Show();
        return f;
    }();
    return frame;
}

const std::vector<std::string>& LogLines()
{
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> out;
        for (int i = 0; i < kLines; ++i)
            out.push_back("Script: Main (" + std::to_string(i) + ", 5) : INFO : Compiling void OnEnter() line " +
                          std::to_string(i));
        return out;
    }();
    return lines;
}

const std::string& ScriptText()
{
    static const std::string text = [] {
        std::string out;
        for (int i = 0; i < kLines; ++i)
            out += "\tif ($count" + std::to_string(i % 97) + " > " + std::to_string(i) +
                   ") { Print(\"Gr\xC3\xBC\xC3\x9F" "e\"); }\r\n";
        return out;
    }();
    return text;
}

void ConsoleAppend(benchmark::State& state)
{
    auto* console = new ConsolePane(Frame(), nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        console->OnLogMessage("", 5);
        state.ResumeTiming();
        int level = 0;
        for (const std::string& line : LogLines()) console->OnLogMessage(line, level++ % 5);
    }
    state.counters["lines kept"] = console->GetLineCount();
    console->Destroy();
}
BENCHMARK(ConsoleAppend)->Unit(benchmark::kMillisecond)->Iterations(3);

void RawAppendText(benchmark::State& state)
{
    auto* output = new wxTextCtrl(Frame(), wxID_ANY, "", wxDefaultPosition, wxSize(-1, 64),
                                  wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wxTE_DONTWRAP | wxHSCROLL);
    for (auto _ : state) {
        state.PauseTiming();
        output->Clear();
        state.ResumeTiming();
        bool first = true;
        for (const std::string& line : LogLines()) {
            output->AppendText((first ? "" : "\n") + wxString::FromUTF8(line));
            first = false;
        }
    }
    output->Destroy();
}
BENCHMARK(RawAppendText)->Unit(benchmark::kMillisecond)->Iterations(3);

void OpenScript(benchmark::State& state)
{
    hcScriptModule module;
    module.SetName("Long");
    module.SetBody(ScriptText());
    auto* page = new wxScriptPage(Frame());
    page->SetModule(&module);
    for (auto _ : state) benchmark::DoNotOptimize(page->LoadFromModule());
    page->Destroy();
}
BENCHMARK(OpenScript)->Unit(benchmark::kMillisecond);

void RawSetText(benchmark::State& state)
{
    auto* editor = new wxStyledTextCtrl(Frame(), wxID_ANY);
    for (auto _ : state) editor->SetText(wxString::FromUTF8(ScriptText()));
    editor->Destroy();
}
BENCHMARK(RawSetText)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunEditorBenchmarks(argc, argv); }

// The script host's costs. LoopWithTimeOut / LoopWithoutTimeOut: a 10^6-iteration script loop run by the host
// under its time-out (the watchdog interrupts it every check period) against a bare library context. PreprocessOneModule / PreprocessTenModules: one 10 000-line module against ten
// 1 000-line modules of the same lines (near 1: the rewrite is linear in the text). PreprocessUnfinishedLoops /
// PreprocessPlainLines: 40 000 lines that each open a "foreach" whose statement never ends against 40 000
// plain lines of the same length (at most 2: the search for a statement's end reads each line once).
#include "engine/assets/hcScriptModule.h"
#include "engine/script/ScriptPreprocessor.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "engine/script/tesAngelScriptContext.h"
#include "engine/script/tesAngelScriptEngine.h"
#include "engine/script/tesAngelScriptEvent.h"

#include <angelscript.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

struct LoopHost
{
    tesAngelScriptEngine* host = new tesAngelScriptEngine();
    tesAngelScriptEvent loop;

    LoopHost()
    {
        hcScriptEngineHolder::Get()->SetEngine(host);
        auto* module = new hcScriptModule();
        module->SetName("m");
        module->SetBody("int Loop() { int s = 0; for (int i = 0; i < 1000000; i++) s += i & 7; return s; }");
        host->AddModule(module, true);
        host->BuildAll();
        loop.SetDeclaration("int Loop()");
        loop.Bind();
    }
    ~LoopHost() { hcScriptEngineHolder::Destroy(); }
};

void LoopWithTimeOut(benchmark::State& state)
{
    LoopHost setup;
    std::unique_ptr<hcScriptContext> context(setup.host->CreateContext());
    for (auto _ : state) {
        context->Prepare(&setup.loop);
        if (!RunScriptContext(&setup.loop, context.get())) state.SkipWithError("the loop did not finish");
        benchmark::DoNotOptimize(context->GetReturnDWord());
    }
}
BENCHMARK(LoopWithTimeOut)->Unit(benchmark::kMillisecond);

void LoopWithoutTimeOut(benchmark::State& state)
{
    LoopHost setup;
    AngelScript::asIScriptEngine* engine = setup.host->GetLibraryEngine();
    AngelScript::asIScriptContext* context = engine->CreateContext();
    AngelScript::asIScriptFunction* function = engine->GetFunctionById(setup.loop.GetFunctionId());
    for (auto _ : state) {
        context->Prepare(function);
        if (context->Execute() != AngelScript::asEXECUTION_FINISHED) state.SkipWithError("the loop did not finish");
        benchmark::DoNotOptimize(context->GetReturnDWord());
    }
    context->Release();
}
BENCHMARK(LoopWithoutTimeOut)->Unit(benchmark::kMillisecond);

// Dialect lines of every kind the rewrite handles, repeated.
std::string Module(int lines)
{
    static const char* const kLines[] = {
        "event Hero.OnUpdate {",
        "    $score = $score + self.$bonus;",
        "    Image@ picture = GetObject(\"Hero\") as Image;",
        "    foreach (int x in values) total += x;",
        "    Print(\"Scene and self stay inside strings; $money too\");",
        "    Scene.GetLayer(0).visible = true;",
        "    if (self.position.x > 10) self.Hide(0.5);",
        "}",
    };
    std::string text;
    for (int i = 0; i < lines; ++i) {
        text += kLines[i % 8];
        text += "\r\n";
    }
    return text;
}

void PreprocessOneModule(benchmark::State& state)
{
    const std::string text = Module(10000);
    for (auto _ : state) {
        std::string copy = text;
        PreprocessScript(copy, nullptr);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(PreprocessOneModule)->Unit(benchmark::kMillisecond);

void PreprocessTenModules(benchmark::State& state)
{
    const std::string text = Module(1000);
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i) {
            std::string copy = text;
            PreprocessScript(copy, nullptr);
            benchmark::DoNotOptimize(copy.data());
        }
    }
}
BENCHMARK(PreprocessTenModules)->Unit(benchmark::kMillisecond);

void PreprocessLines(benchmark::State& state, const char* line)
{
    std::string text;
    for (int i = 0; i < 40000; ++i) (text += line) += '\n';
    for (auto _ : state) {
        std::string copy = text;
        PreprocessScript(copy, nullptr);
        benchmark::DoNotOptimize(copy.data());
    }
}
void PreprocessUnfinishedLoops(benchmark::State& state) { PreprocessLines(state, "foreach (int x in a)"); }
void PreprocessPlainLines(benchmark::State& state) { PreprocessLines(state, "int x = a + b * 2 - c"); }
BENCHMARK(PreprocessUnfinishedLoops)->Unit(benchmark::kMillisecond);
BENCHMARK(PreprocessPlainLines)->Unit(benchmark::kMillisecond);

} // namespace

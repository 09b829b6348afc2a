// The host with the script API: the dialect builds and runs, single sources build apart from the project,
// nested events share the outer run's time and context, owners may let a running context go, and the
// library's limits end runaway scripts.
#include "engine/assets/hcScriptModule.h"
#include "engine/core/hcDebug.h"
#include "engine/input/hcInputManager.h"
#include "engine/script/ASVariant.h"
#include "engine/script/ScriptPreprocessor.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "engine/script/tesAngelScriptContext.h"
#include "engine/script/tesAngelScriptEngine.h"
#include "engine/script/tesAngelScriptEvent.h"
#include "platform/os/Tick.h"
#include "script/ScriptApi.h"
#include "story/model/tesGameMemoryManager.h"
#include "story/model/tesProjectManager.h"
#include "support/LogCapture.h"

#include <angelscript.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using ::testing::HasSubstr;

namespace {

// An owner of script events as pages and objects are: one context, events bound by handler name.
struct Owner
{
    std::unique_ptr<hcScriptContext> context;
    tesAngelScriptEvent outer, inner;
    bool innerRan = false;

    bool Fire(tesAngelScriptEvent& event)
    {
        if (!event.IsBound() || context == nullptr) return false;
        if (context->Prepare(&event) < 0) {
            event.Unbind();
            return false;
        }
        return RunScriptContext(&event, context.get());
    }
};

Owner* g_owner = nullptr;

// Script functions of the tests: fire the owner's inner event, or let the owner's context go as a page does
// when a handler reloads it.
void FireInner()
{
    if (g_owner != nullptr) g_owner->innerRan = g_owner->Fire(g_owner->inner);
}
void ReleaseOwnerContext()
{
    if (g_owner == nullptr) return;
    RetireScriptContext(g_owner->context.release());
    g_owner->context.reset(hcScriptEngineHolder::Get()->GetEngine()->CreateContext());
}

// Suspends the running script at its next statement, as the time-out's watchdog does.
void Interrupt() { AngelScript::asGetActiveContext()->Suspend(); }
// Aborts the running script, as a page that unloads its scripts mid-run does.
void AbortRun() { AngelScript::asGetActiveContext()->Abort(); }

void RegisterWithTestFunctions(tesAngelScriptEngine* host, AngelScript::asIScriptEngine* engine)
{
    RegisterScriptApi(host, engine);
    using namespace AngelScript;
    engine->RegisterGlobalFunction("void Interrupt()", asFUNCTION(Interrupt), asCALL_CDECL);
    engine->RegisterGlobalFunction("void AbortRun()", asFUNCTION(AbortRun), asCALL_CDECL);
    engine->RegisterGlobalFunction("void FireInner()", asFUNCTION(FireInner), asCALL_CDECL);
    engine->RegisterGlobalFunction("void ReleaseOwnerContext()", asFUNCTION(ReleaseOwnerContext), asCALL_CDECL);
}

struct Messages : hcObserver<hcScriptEngine>
{
    void OnScriptMessage(int level, std::string text) override { entries.push_back(std::to_string(level) + " " + text); }
    int Count(const std::string& text) const
    {
        int n = 0;
        for (const std::string& e : entries) n += e == text;
        return n;
    }
    std::vector<std::string> entries;
};

struct ScriptHost : ::testing::Test
{
    tesAngelScriptEngine* host = nullptr;
    Messages messages;
    Owner owner;

    void SetUp() override
    {
        tesAngelScriptEngine::SetApiRegistration(&RegisterWithTestFunctions);
        host = new tesAngelScriptEngine();
        ASSERT_TRUE(hcScriptEngineHolder::Get()->SetEngine(host));
        host->AddObserver(&messages);
        g_owner = &owner;
    }
    void TearDown() override
    {
        g_owner = nullptr;
        owner.context.reset();
        hcScriptEngineHolder::Destroy();
        tesAngelScriptEngine::SetApiRegistration(nullptr);
        tesProjectManager::Destroy();
        hcInputManager::Destroy();
        platform::os::SetTickSourceForTests({});
    }

    bool Build(const std::string& body)
    {
        auto* module = new hcScriptModule();
        module->SetName("Main");
        module->SetBody(body);
        host->AddModule(module, true);
        return host->BuildAll();
    }
    // Binds the owner's events to the handlers "Outer" and "Inner" of an event kind and gives it a context.
    void BindOwner(int index)
    {
        ASSERT_TRUE(owner.outer.BindHandler("Outer", index));
        owner.inner.BindHandler("Inner", index);
        owner.context.reset(host->CreateContext());
    }
    static std::string Variable(const std::string& name)
    {
        ASVariant* v = tesProjectManager::Get()->GetGameMemory()->GetVariable(name, false);
        return v != nullptr ? v->GetText() : "<none>";
    }
};

} // namespace

TEST_F(ScriptHost, DialectBuildsAndRunsWithGameVariables)
{
    ASSERT_TRUE(Build("event Outer.OnEnter\r\n{\r\n  $visits = $visits + 1;\r\n  $where = Vector2(40, 30);\r\n"
                      "  array<int> a = {1, 2, 3};\r\n  int s = 0;\r\n  foreach (int x in a) s += x;\r\n  $sum = s;\r\n"
                      "  $text = $visits.AsString() + \" visits\";\r\n}\r\n"
                      "event Inner.OnEnter { Print(true); Print(0.1); Print(Vector3(1, 0, 3)); Print($visits); }"))
        << ::testing::PrintToString(messages.entries);
    BindOwner(1);
    EXPECT_TRUE(owner.Fire(owner.outer));
    EXPECT_TRUE(owner.Fire(owner.outer));
    EXPECT_EQ(Variable("visits"), "2");
    EXPECT_EQ(Variable("sum"), "6");
    EXPECT_EQ(Variable("where"), "40,30");
    EXPECT_EQ(Variable("text"), "2 visits");
    messages.entries.clear();
    EXPECT_TRUE(owner.Fire(owner.inner));
    EXPECT_EQ(messages.entries, (std::vector<std::string>{"0 True", "0 0.1000000014901161", "0 1,0,3", "0 2"}));

    // The console runs the dialect too, and its variable may end the line.
    EXPECT_EQ(host->Execute("$a = $visits"), 1);
    EXPECT_EQ(Variable("a"), "2");
    // Handing variables to scripts gives every reference back.
    EXPECT_EQ(tesProjectManager::Get()->GetGameMemory()->GetVariable("visits", false)->GetRefCount(), 1);
}

TEST_F(ScriptHost, SingleSourcesBuildApartFromTheProject)
{
    ASSERT_TRUE(Build("event Outer.OnEnter { $ran = \"project\"; }\nvoid Helper() { $helped = 1; }"));
    BindOwner(1);
    // A single source with includes builds in a scratch module; a missing include is reported and skipped.
    EXPECT_TRUE(host->BuildSource("#include \"Main\"\n#include \"Missing\"\nvoid Other() { Helper(); }\n"
                                  "void Another() {}\nvoid More() {}"));
    EXPECT_EQ(messages.Count("2 Failed to add script section"), 1);
    EXPECT_EQ(messages.entries.back(), "3 Script successfully built. No errors found.");
    // What the project built (and the events bound to it) is untouched.
    EXPECT_TRUE(host->IsBuilt());
    EXPECT_TRUE(owner.Fire(owner.outer));
    EXPECT_EQ(Variable("ran"), "project");
    EXPECT_EQ(Variable("helped"), "<none>");
}

TEST_F(ScriptHost, CompilerMessagesAreKeptAsTheLastMessage)
{
    EXPECT_FALSE(Build("void f()\n{\n  int x = ;\n}\n"));
    const hcScriptMessage& last = host->GetLastMessage();
    EXPECT_EQ(last.section, "Main");
    EXPECT_EQ(last.row, 3);
    EXPECT_GT(last.column, 0);
    EXPECT_FALSE(last.text.empty());
    EXPECT_THAT(messages.entries, ::testing::Contains(HasSubstr("2 Script: Main (3, ")));
    EXPECT_EQ(messages.entries.back(), "2 Build failed");
}

TEST_F(ScriptHost, NestedEventsRunOnTheBusyContextAndStayBound)
{
    ASSERT_TRUE(Build("event Outer.OnEnter { $order = \"outer\"; FireInner(); $order += \" back\"; }\n"
                      "event Inner.OnEnter { $order += \" inner\"; }"));
    BindOwner(1);
    EXPECT_TRUE(owner.Fire(owner.outer));
    EXPECT_TRUE(owner.innerRan);
    EXPECT_EQ(Variable("order"), "outer inner back");
    EXPECT_TRUE(owner.outer.IsBound());
    EXPECT_TRUE(owner.inner.IsBound());
    // And again: the context is idle and prepared afresh.
    EXPECT_TRUE(owner.Fire(owner.outer));
    EXPECT_EQ(Variable("order"), "outer inner back");
}

TEST_F(ScriptHost, NestedEventsShareTheOuterRunsTime)
{
    uint32_t now = 1000;
    platform::os::SetTickSourceForTests([&] { return now += 100; });
    LogCapture log;
    // Each nested run would have started the 5000 ms again; the loop ends all the same.
    ASSERT_TRUE(Build("event Outer.OnEnter { while (true) { FireInner(); } }\nevent Inner.OnEnter { int x = 1; }"));
    BindOwner(1);
    EXPECT_FALSE(owner.Fire(owner.outer));
    EXPECT_GE(log.Count("Script: The script was aborted"), 1);
    EXPECT_EQ(host->GetRunDepth(), 0);
    // The context is usable again.
    ASSERT_TRUE(Build("event Outer.OnEnter { $done = 1; }"));
    BindOwner(1);
    EXPECT_TRUE(owner.Fire(owner.outer));
    EXPECT_EQ(Variable("done"), "1");
}

TEST_F(ScriptHost, RunsInterruptedBeforeTheirDeadlineGoOn)
{
    // The deadline lies past the wrap of the 32-bit tick counter: each interruption reads the clock, and the
    // run must not be cut short.
    uint32_t now = 0xFFFFFF00u;
    platform::os::SetTickSourceForTests([&] { return now += 10; });
    LogCapture log;
    ASSERT_TRUE(Build("event Outer.OnEnter { for (int i = 0; i < 3; i++) { Interrupt(); $n = i; } $done = 1; }"));
    BindOwner(1);
    EXPECT_TRUE(owner.Fire(owner.outer));
    EXPECT_EQ(Variable("n"), "2");
    EXPECT_EQ(Variable("done"), "1");
    EXPECT_GT(now, 0xFFFFFF20u);
    EXPECT_EQ(host->Execute("Interrupt(); $console = 2;"), 1);
    EXPECT_EQ(Variable("console"), "2");
    EXPECT_EQ(log.Count("Script: The script was aborted due to timing out."), 0);

    // Past the deadline the same interruption ends the run, and the handler stays bound.
    ASSERT_TRUE(Build("event Outer.OnEnter { $before = 1; Interrupt(); $after = 1; }"));
    BindOwner(1);
    platform::os::SetTickSourceForTests([&] { return now += 6000; });
    EXPECT_FALSE(owner.Fire(owner.outer));
    EXPECT_EQ(Variable("before"), "1");
    EXPECT_EQ(Variable("after"), "<none>");
    EXPECT_EQ(log.Count("Script: The script was aborted due to timing out."), 1);
    EXPECT_TRUE(owner.outer.IsBound());
}

TEST_F(ScriptHost, AnOwnerMayLetItsRunningContextGo)
{
    ASSERT_TRUE(Build("event Outer.OnEnter { ReleaseOwnerContext(); $after = \"went on\"; }\n"
                      "event Inner.OnEnter { $inner = 1; }"));
    BindOwner(1);
    EXPECT_TRUE(owner.Fire(owner.outer));
    EXPECT_EQ(Variable("after"), "went on");
    // The new context works; the old one was deleted once its run returned (the sanitizer build checks it).
    EXPECT_TRUE(owner.Fire(owner.inner));
    EXPECT_EQ(Variable("inner"), "1");
}

TEST_F(ScriptHost, RunawayScriptsEndInsteadOfTheProgram)
{
    LogCapture log;
    ASSERT_TRUE(Build("event Outer.OnEnter { Recurse(); }\nvoid Recurse() { Recurse(); }\n"
                      "class A { int get_x() { return 3; } }\n"
                      "event Inner.OnEnter { A a; $x = a.x; array<int> b = {4, 5}; $n = b.Length(); }"));
    BindOwner(1);
    EXPECT_FALSE(owner.Fire(owner.outer));
    EXPECT_EQ(log.Count("Script: The script ended with an exception (Script: (2) : Stack overflow )"), 1);
    EXPECT_FALSE(owner.outer.IsBound());
    // get_/set_ pairs are properties without the keyword; arrays know Length().
    EXPECT_TRUE(owner.Fire(owner.inner));
    EXPECT_EQ(Variable("x"), "3");
    EXPECT_EQ(Variable("n"), "2");
}

TEST_F(ScriptHost, MousePositionIsRecordedInSceneCoordinates)
{
    // Without an application: no zoom, no pan, no canvas.
    hcInputManager::Get()->DispatchEvent(hcInputManager::kMouseMove, 12, -7);
    EXPECT_EQ(host->GetMouseX(), 12);
    EXPECT_EQ(host->GetMouseY(), -7);
    ASSERT_TRUE(Build("event Outer.OnEnter { $m = GetMousePosition(); }"));
    BindOwner(1);
    EXPECT_TRUE(owner.Fire(owner.outer));
    EXPECT_EQ(Variable("m"), "12,-7");
}

TEST_F(ScriptHost, BadInputIsReportedAndNothingElse)
{
    // Binary bytes: the compiler's message names the module and the line.
    EXPECT_FALSE(Build(std::string("void f() {\n\x01\x02\xff\xfe\0\x80 }\n", 20)));
    EXPECT_THAT(messages.entries, ::testing::Contains(HasSubstr("2 Script: Main (2, ")));
    // A line of a megabyte, most of it one string literal, is rewritten and built.
    const std::string line = "event Outer.OnEnter { string s = \"" + std::string(1 << 20, 'x') + " $no self\"; $len = s.length(); }";
    ASSERT_TRUE(Build(line));
    BindOwner(1);
    EXPECT_TRUE(owner.Fire(owner.outer));
    EXPECT_EQ(Variable("len"), std::to_string((1 << 20) + 9));
}

// The compiler recurses once per nesting level: text nested far deeper than any honest script is refused
// where it goes too deep, before the compiler sees it, in the project's build, a single source and a
// statement alike. Brackets inside string literals and comments do not count.
TEST_F(ScriptHost, NestingTooDeepForTheCompilerIsRefusedWhereItBegins)
{
    const std::string deep = std::string(4000, '(') + "1" + std::string(4000, ')');
    EXPECT_FALSE(Build("void f()\n{\n  int x = " + deep + ";\n}\n"));
    EXPECT_EQ(host->GetLastMessage().section, "Main");
    EXPECT_EQ(host->GetLastMessage().row, 3);
    // The function's block is the first level; the brackets start at column 11.
    EXPECT_EQ(host->GetLastMessage().column, 10 + kMaxScriptNesting);
    EXPECT_EQ(messages.entries.back(), "2 Build failed");
    EXPECT_FALSE(host->BuildSource("void g() {" + std::string(4000, '{') + std::string(4000, '}') + "}"));
    EXPECT_EQ(host->GetLastMessage().section, "script");
    EXPECT_EQ(host->Execute("$x = " + deep), 0);
    EXPECT_EQ(Variable("x"), "<none>");

    const std::string loud = std::string(1000, '(') + std::string(1000, '{');
    const std::string fair = std::string(100, '(') + "1" + std::string(100, ')');
    ASSERT_TRUE(Build("event Outer.OnEnter {\n  string s = \"" + loud + "\"; // " + loud + "\n  /* " + loud +
                      " */ string t = '" + loud + "';\n  $x = " + fair + ";\n}\n"))
        << ::testing::PrintToString(messages.entries);
    BindOwner(1);
    EXPECT_TRUE(owner.Fire(owner.outer));
    EXPECT_EQ(Variable("x"), "1");
}

// A nested event that runs past the shared deadline ends as a time-out: it and the handler that fired it
// stay bound, and the outer handler is not taken for aborted. A run that is aborted is unbound.
TEST_F(ScriptHost, ANestedTimeOutIsNoAbortOfTheOuterHandler)
{
    uint32_t now = 1000;
    platform::os::SetTickSourceForTests([&] { return now += 6000; });
    LogCapture log;
    ASSERT_TRUE(Build("event Outer.OnEnter { $before = 1; FireInner(); $after = 1; }\n"
                      "event Inner.OnEnter { Interrupt(); $inner = 1; }"));
    BindOwner(1);
    owner.Fire(owner.outer);
    EXPECT_FALSE(owner.innerRan);
    EXPECT_EQ(Variable("before"), "1");
    EXPECT_EQ(Variable("inner"), "<none>");
    EXPECT_EQ(log.Count("Script: The script was aborted due to timing out."), 1);
    EXPECT_EQ(log.Count("Script: The script was aborted before it could finish. It probably timed out."), 0);
    EXPECT_TRUE(owner.inner.IsBound());
    EXPECT_TRUE(owner.outer.IsBound());
    EXPECT_EQ(host->GetRunDepth(), 0);

    ASSERT_TRUE(Build("event Outer.OnEnter { AbortRun(); $aborted = 1; }"));
    BindOwner(1);
    EXPECT_FALSE(owner.Fire(owner.outer));
    EXPECT_EQ(Variable("aborted"), "<none>");
    EXPECT_EQ(log.Count("Script: The script was aborted before it could finish. It probably timed out."), 1);
    EXPECT_FALSE(owner.outer.IsBound());
}

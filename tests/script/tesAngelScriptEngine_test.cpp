/*
 * Drives the script host through its public interface, from building modules to saving and loading
 * their metadata. The AngelScriptTest fixture gives a test its own host, held by
 * hcScriptEngineHolder, with observers that collect engine messages and log lines. Calling a
 * script function follows one path: an event gets a declaration and binds after a build, a context
 * is prepared for it, arguments are set, RunScriptContext runs it, and the return value is read
 * while the context still holds it. Tests of deadlines install a clock that jumps ahead at each
 * read, so they need not wait.
 */
#include "engine/app/hcApplication.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/input/hcInputManager.h"
#include "engine/script/ASVariant.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "engine/assets/hcScriptModule.h"
#include "engine/script/tesAngelScriptContext.h"
#include "engine/script/tesAngelScriptEngine.h"
#include "engine/script/tesAngelScriptEvent.h"
#include "platform/os/Tick.h"
#include "script/ScriptApi.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

// A project script module with the given name and body, as the script pane makes them.
hcScriptModule* NewModule(const std::string& name, const std::string& body)
{
    // Made with new because it is handed to AddModule; no test deletes it afterwards.
    auto* module = new hcScriptModule();
    module->SetName(name);
    module->SetBody(body);
    return module;
}

// Keeps a message as its level, a blank and its text, so one string comparison covers both: "2
// Build failed" is a message of level 2.
struct EngineMessages : hcObserver<hcScriptEngine>
{
    void OnScriptMessage(int level, std::string text) override { entries.push_back(std::to_string(level) + " " + text); }
    std::vector<std::string> entries;
};

// Collects the lines announced to the log's observers. The log file can hold more than these,
// which is why some tests read the file with Log instead.
struct Console : hcObserver<hcDebug>
{
    void OnLogMessage(const std::string& message, int) override { lines.push_back(message); }
    std::vector<std::string> lines;
};

// Notes the variant's text at each change, so that the number and order of the notifications can
// be compared. On destruction the variant itself is not touched.
struct Recorder : hcObserver<ASVariant>
{
    void OnVariantChanged(ASVariant* v) override { events.push_back(v->GetText()); }
    void OnVariantDestroyed(ASVariant*) override { events.push_back("destroyed"); }
    std::vector<std::string> events;
};

struct AngelScriptTest : ::testing::Test
{
    // One log per test: ctest runs the tests of this program in parallel processes.
    std::string logPath = ::testing::TempDir() + "/tessivo_script_" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
    // Not deleted by the fixture, since the holder owns it after SetEngine. A test that installs
    // another engine must set this pointer to the new one.
    tesAngelScriptEngine* host = nullptr;
    EngineMessages messages;
    Console console;

    void SetUp() override
    {
        // The log is opened first, so that what the host writes while it starts, such as the
        // library's version, lands in this test's file.
        hcDebug::Reopen(logPath);
        hcDebug::Get()->AddObserver(&console);
        InstallScriptApi();
        host = new tesAngelScriptEngine();
        ASSERT_TRUE(hcScriptEngineHolder::Get()->SetEngine(host));
        host->AddObserver(&messages);
    }
    void TearDown() override
    {
        // The engine goes before the log, so the log is still there while the engine shuts down.
        // The observers are members of the fixture and outlive both.
        hcScriptEngineHolder::Destroy();
        hcDebug::Destroy();
        // The test clocks capture a local variable of the test body by reference, so none may stay
        // installed for a later test.
        platform::os::SetTickSourceForTests({});
    }

    std::string Log()
    {
        // The file is read through a stream of its own, which sees nothing that is still in the
        // log's buffer.
        hcDebug::Get()->Flush();
        std::ifstream in(logPath);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    bool Build(const std::vector<std::pair<std::string, std::string>>& modules)
    {
        for (const auto& m : modules) host->AddModule(NewModule(m.first, m.second), true);
        return host->BuildAll();
    }
};

} // namespace

TEST_F(AngelScriptTest, InitialisesTheLanguage)
{
    EXPECT_STREQ(host->GetLanguageName(), "angelscript");
    EXPECT_EQ(tesAngelScriptEngine::Instance(), host);
    EXPECT_EQ(hcScriptEngine::GetCurrent(), host);
    EXPECT_TRUE(hcScriptEngineHolder::Get()->IsActive("angelscript"));
    // Names no patch level, so 2.35.1 and 2.35.2 both match.
    EXPECT_THAT(Log(), HasSubstr("Angelscript version: 2.35"));
    // Building without modules succeeds at once, says nothing and leaves the built flag clear.
    EXPECT_TRUE(host->BuildAll());
    EXPECT_FALSE(host->IsBuilt());
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(AngelScriptTest, ListensToTheMouseWhileItExists)
{
    struct Last : hcMouseListener
    {
        // Claims the move, after counting it.
        void OnMouseMove(hcMouseEvent& e) override { ++moves; e.handled = true; }
        int moves = 0;
    } last;
    hcInputManager::Get()->AddMouseListener(&last);
    // The host comes first and does not claim the move, so the listener after it still gets it.
    EXPECT_TRUE(hcInputManager::Get()->DispatchEvent(hcInputManager::kMouseMove, 10, 20));
    EXPECT_EQ(last.moves, 1);
    // The host must leave the listener list as it goes, or the next dispatch would call a deleted
    // object.
    hcScriptEngineHolder::Destroy();
    EXPECT_TRUE(hcInputManager::Get()->DispatchEvent(hcInputManager::kMouseMove, 11, 21));
    EXPECT_EQ(last.moves, 2);
    // The listener is a local variable and has to be taken off the list before it goes out of
    // scope.
    hcInputManager::Get()->RemoveMouseListener(&last);
    hcInputManager::Destroy();
}

TEST_F(AngelScriptTest, BuiltFunctionIsCalledThroughTheInterface)
{
    ASSERT_TRUE(Build({{"b", "float Twice(float v) { return v * 2; }"},
                       {"a", "int Count() { return 3; }\nvoid event_Title_OnEnter() {}"}}));
    EXPECT_TRUE(host->IsBuilt());
    EXPECT_EQ(messages.entries, (std::vector<std::string>{"3 All scripts successfully built. No errors found."}));
    // The key is the declaration without parameter names: "float Twice(float v)" is listed as
    // "float Twice(float)". Events must be given this form to bind.
    EXPECT_EQ(host->GetMethods().count("float Twice(float)"), 1u);
    EXPECT_EQ(host->GetMethods().count("int Count()"), 1u);

    tesAngelScriptEvent twice;
    // Without a declaration there is nothing to look up, so binding fails and the id stays at -1.
    EXPECT_FALSE(twice.Bind());
    EXPECT_EQ(twice.GetFunctionId(), -1);
    twice.SetDeclaration("float Twice(float)");
    ASSERT_TRUE(twice.Bind());

    std::unique_ptr<hcScriptContext> context(host->CreateContext());
    ASSERT_NE(context, nullptr);
    // Prepare has to come before the arguments, because it sets up the call frame they are written
    // to.
    ASSERT_GE(context->Prepare(&twice), 0);
    EXPECT_GE(context->SetArgFloat(0, 1.25f), 0);
    EXPECT_TRUE(RunScriptContext(&twice, context.get()));
    // 1.25 and 2.5 have exact float values, so an exact comparison holds.
    EXPECT_EQ(context->GetReturnFloat(), 2.5f);

    // Handlers recorded for an event bind by name and event index.
    host->SetEventHandler(1, "Title", "void event_Title_OnEnter()");
    tesAngelScriptEvent enter;
    // Event indices run from 0 to 15, so 16 is refused. So are an empty name and an index for
    // which "Title" has no handler.
    EXPECT_FALSE(enter.BindHandler("Title", 16));
    EXPECT_FALSE(enter.BindHandler("", 1));
    EXPECT_FALSE(enter.BindHandler("Title", 2));
    ASSERT_TRUE(enter.BindHandler("Title", 1));
    // The context that ran Twice is used again; a finished run does not stop it from being
    // prepared for another function.
    ASSERT_GE(context->Prepare(&enter), 0);
    EXPECT_TRUE(RunScriptContext(&enter, context.get()));

    // A context that was not prepared runs nothing.
    ASSERT_GE(context->Unprepare(), 0);
    EXPECT_FALSE(RunScriptContext(&enter, context.get()));

    host->Unload();
    EXPECT_FALSE(host->IsBuilt());
}

TEST_F(AngelScriptTest, ScriptThatDoesNotCompileReportsItsErrors)
{
    EXPECT_FALSE(Build({{"broken", "void f()\n{\n  int x = ;\n}\n"}}));
    EXPECT_FALSE(host->IsBuilt());
    ASSERT_GE(messages.entries.size(), 2u);
    EXPECT_EQ(messages.entries.back(), "2 Build failed");
    // The compiler's information line comes at level 0, its error at level 2.
    EXPECT_THAT(messages.entries, Contains(HasSubstr("0 Script: broken (1, 1) : INFO : ")));
    EXPECT_THAT(messages.entries, Contains(::testing::AllOf(HasSubstr("2 Script: broken (3, "), HasSubstr(" : ERR : "))));
    // The compiler's lines go to the log as errors without being announced to the log's observers.
    EXPECT_THAT(Log(), HasSubstr("[Error] Script: broken (3, "));
    for (const std::string& line : console.lines) EXPECT_THAT(line, ::testing::Not(HasSubstr("Script: broken")));
    // The last compiler message is kept with its section and its place, counted from 1.
    const hcScriptMessage& last = host->GetLastMessage();
    EXPECT_EQ(last.section, "broken");
    EXPECT_EQ(last.row, 3);
    EXPECT_GT(last.column, 1);
    EXPECT_FALSE(last.text.empty());

    messages.entries.clear();
    // A source given as plain text has no module name, and its messages carry the section "script"
    // instead.
    EXPECT_FALSE(host->BuildSource("void g() { undefined(); }"));
    EXPECT_THAT(messages.entries, Contains(HasSubstr("Script: script (1, ")));
    EXPECT_EQ(messages.entries.back(), "2 Build failed");
    messages.entries.clear();
    // Lives on the stack, unlike the modules given to AddModule, so AddScript must not become its
    // owner.
    hcScriptModule good;
    good.SetName("good");
    good.SetBody("void g() {}");
    EXPECT_TRUE(host->AddScript(&good));
    EXPECT_EQ(messages.entries, (std::vector<std::string>{"3 Script successfully built. No errors found."}));
}

TEST_F(AngelScriptTest, BuildingWithoutAnEngineIsRefused)
{
    // The host object stays but its library engine is gone. Each call below has to notice this by
    // itself: the builds return false, Execute returns 0 and CreateContext returns null.
    host->Shutdown();
    host->AddModule(NewModule("m", "void f() {}"), false);
    EXPECT_FALSE(host->BuildAll());
    EXPECT_FALSE(host->BuildSource("void f() {}"));
    EXPECT_EQ(host->Execute("int x = 1;"), 0);
    EXPECT_EQ(host->CreateContext(), nullptr);
    EXPECT_EQ(messages.entries, (std::vector<std::string>{"2 Script engine is not initialized", "2 No scriptengine",
                                                          "2 Script engine is not initialized"}));
    EXPECT_THAT(Log(), HasSubstr("[Error] Script build: Script engine is not initialized"));
    EXPECT_THAT(Log(), HasSubstr("[Error] Script: Script engine is not initialized"));
}

TEST_F(AngelScriptTest, VariantIsSharedBetweenCodeAndScript)
{
    ASSERT_TRUE(Build({{"v", "void Bump(Variant@ v) { v += 1; v *= 2; v += \" apples\"; }\n"
                             "Variant@ Make() { Variant@ r = Variant(Vector2(1, 2)); r += Vector3(1, 1, 1); return r; }\n"}}));
    // This reference belongs to the test and is given back by the Release at the end.
    auto* shared = new ASVariant(2.0f);
    Recorder recorder;
    shared->AddObserver(&recorder);

    tesAngelScriptEvent bump;
    bump.SetDeclaration("void Bump(Variant@)");
    ASSERT_TRUE(bump.Bind());
    std::unique_ptr<hcScriptContext> context(host->CreateContext());
    ASSERT_GE(context->Prepare(&bump), 0);
    ASSERT_GE(context->SetArgObject(0, shared), 0);
    ASSERT_TRUE(RunScriptContext(&bump, context.get()));
    // One notification per operator, in order: 2 + 1 is 3, times 2 is 6, and adding text joins it
    // to give "6 apples". GetNumber still reads 6 from the front of that text.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"3", "6", "6 apples"}));
    EXPECT_EQ(shared->GetNumber(), 6);

    tesAngelScriptEvent make;
    make.SetDeclaration("Variant@ Make()");
    ASSERT_TRUE(make.Bind());
    ASSERT_GE(context->Prepare(&make), 0);
    ASSERT_TRUE(RunScriptContext(&make, context.get()));
    auto* made = static_cast<ASVariant*>(context->GetReturnObject());
    ASSERT_NE(made, nullptr);
    // The context owns the returned handle and lets it go when it is destroyed. Without a
    // reference of its own the test would read a deleted variant after the reset.
    made->AddRef();
    context.reset();
    // The shorter vector counts as having a zero for its third component: (1,2,0) + (1,1,1) is
    // (2,3,1).
    EXPECT_EQ(made->GetText(), "2,3,1");
    EXPECT_EQ(made->GetRefCount(), 1);
    made->Release();

    // Handles held by scripts keep the variant alive; the last release deletes it and tells the observers.
    EXPECT_EQ(shared->GetRefCount(), 1);
    // This is the last reference, so shared must not be used after it. The recorder is declared in
    // the test body and is still there to be told.
    shared->Release();
    EXPECT_EQ(recorder.events.back(), "destroyed");
}

TEST_F(AngelScriptTest, VariantOperatorsInScript)
{
    // Adding the text "0" to 5 joins them to "50", which still equals the number 50, while the
    // boolean true and the text "True" differ. Variant(v) makes a copy, so setting c to 7 leaves v
    // at 1,2,3,4.
    ASSERT_TRUE(Build({{"ops",
                        "string Summary() {\n"
                        "  Variant@ a = Variant(5);\n"
                        "  Variant@ b = a + \"0\";\n"
                        "  Variant@ t = Variant(true);\n"
                        "  Variant@ s = Variant(\"True\");\n"
                        "  int i = Variant(2.9f);\n"
                        "  float f = Variant(1.5);\n"
                        "  Variant@ v = Variant(Vector4(1, 2, 3, 4));\n"
                        "  Variant@ c = Variant(v);\n"
                        "  c = 7;\n"
                        "  return b.AsString() + '|' + (b == 50 ? 'eq' : 'ne') + '|' + (t == s ? 'same' : 'differ')\n"
                        "    + '|' + i + '|' + f + '|' + v.AsVector4().w + '|' + v.AsVector2().y\n"
                        "    + '|' + (a < 7 ? 'lt' : 'ge') + '|' + a.opCmp(7) + '|' + (a == true ? 'truthy' : 'falsy')\n"
                        "    + '|' + c.AsString() + '|' + v.AsString() + '|' + (a - 1).AsInt() + '|' + (v - Vector2(1, 2)).AsString();\n"
                        "}\n"}}));
    tesAngelScriptEvent summary;
    summary.SetDeclaration("string Summary()");
    ASSERT_TRUE(summary.Bind());
    std::unique_ptr<hcScriptContext> context(host->CreateContext());
    ASSERT_GE(context->Prepare(&summary), 0);
    ASSERT_TRUE(RunScriptContext(&summary, context.get()));
    // The string belongs to the context, so it is read before the context is prepared again or
    // destroyed.
    const auto* text = static_cast<const std::string*>(context->GetReturnObject());
    ASSERT_NE(text, nullptr);
    // The conversion to int cuts 2.9 to 2. opCmp gives the difference and not just a sign: 5
    // against 7 is -2. Taking a Vector2 from a Vector4 yields plain "0" and no vector.
    EXPECT_EQ(*text, "50|eq|differ|2|1.5|4|2|lt|-2|truthy|7|1,2,3,4|4|0");
}

TEST_F(AngelScriptTest, ExecuteRunsOneStatement)
{
    // The closing semicolon may be left out.
    EXPECT_EQ(host->Execute("int x = 1"), 1);
    EXPECT_TRUE(messages.entries.empty());

    // Division by zero is reported but does not end the statement, which therefore still counts as
    // run.
    EXPECT_EQ(host->Execute("Variant@ v = Variant(4); v /= 0;"), 1);
    EXPECT_EQ(messages.entries, (std::vector<std::string>{"2 Division by Zero"}));

    messages.entries.clear();
    EXPECT_EQ(host->Execute("int = ;"), 0);
    EXPECT_THAT(messages.entries, Contains(HasSubstr("Script: ExecuteString (")));
    EXPECT_EQ(messages.entries.back(), "2 Invalid script statement");

    messages.entries.clear();
    // The handle was never given an object, so the operator raises a script exception. That makes
    // the statement fail, unlike the division above.
    EXPECT_EQ(host->Execute("Variant@ v; v += 1;"), 0);
    EXPECT_EQ(messages.entries, (std::vector<std::string>{"2 Null pointer access"}));

    // Statements see the functions of the last build.
    ASSERT_TRUE(Build({{"m", "int g_count = 0;\nvoid Count() { g_count++; }"}}));
    messages.entries.clear();
    EXPECT_EQ(host->Execute("Count(); Count();"), 1);
    EXPECT_TRUE(messages.entries.empty());

    // A statement cut off at its deadline failed.
    uint32_t now = 0;
    // At 1000 ms for each read, the 5000 ms a run may take are used up after a few reads, however
    // fast the machine is.
    platform::os::SetTickSourceForTests([&now] { return now += 1000; });
    EXPECT_EQ(host->Execute("while (true) {}"), 0);
    EXPECT_THAT(Log(), HasSubstr("[Error] Script: The script was aborted due to timing out."));
}

TEST_F(AngelScriptTest, FailingHandlersAreReportedAndUnbound)
{
    // The row in the message expected below comes from this text: Spin fills row 1, Null begins on
    // row 2, its handle is declared on row 3 and used on row 4.
    ASSERT_TRUE(Build({{"m", "void Spin() { while (true) {} }\nvoid Null() {\n  Variant@ v;\n  v += 1;\n}\n"}}));
    std::unique_ptr<hcScriptContext> context(host->CreateContext());

    // Each read of the clock moves it one second on: the endless loop passes its deadline and is suspended.
    uint32_t now = 0;
    platform::os::SetTickSourceForTests([&now] { return now += 1000; });
    tesAngelScriptEvent spin;
    spin.SetDeclaration("void Spin()");
    ASSERT_TRUE(spin.Bind());
    ASSERT_GE(context->Prepare(&spin), 0);
    EXPECT_FALSE(RunScriptContext(&spin, context.get()));
    // A time-out leaves the event bound so that it can fire again; the exception further down
    // unbinds its event.
    EXPECT_TRUE(spin.IsBound());
    EXPECT_THAT(Log(), HasSubstr("[Error] Script: The script was aborted due to timing out."));
    platform::os::SetTickSourceForTests({});

    tesAngelScriptEvent null;
    null.SetDeclaration("void Null()");
    ASSERT_TRUE(null.Bind());
    // The same context is prepared again after the time-out. The library refuses this for a
    // context that is still suspended, so the cut-off run must have been ended by now.
    ASSERT_GE(context->Prepare(&null), 0);
    messages.entries.clear();
    EXPECT_FALSE(RunScriptContext(&null, context.get()));
    EXPECT_FALSE(null.IsBound());
    EXPECT_EQ(messages.entries, (std::vector<std::string>{"2 Script: (4) : Null pointer access "}));
    EXPECT_THAT(Log(), HasSubstr("[Error] Script: The script ended with an exception (Script: (4) : Null pointer access )"));
}

TEST_F(AngelScriptTest, ContextWithoutLibraryContextAnswersSafely)
{
    // Wraps no library context. Status calls then answer -1, pointers come back null and numbers
    // zero, and RunScriptContext returns false, as it does for a null context.
    tesAngelScriptContext empty(host);
    tesAngelScriptEvent event;
    EXPECT_EQ(empty.Prepare(&event), -1);
    EXPECT_EQ(empty.Execute(), -1);
    EXPECT_EQ(empty.Release(), -1);
    EXPECT_EQ(empty.GetState(), -1);
    EXPECT_EQ(empty.SetArgFloat(0, 1), -1);
    EXPECT_EQ(empty.GetAddressOfArg(0), nullptr);
    EXPECT_EQ(empty.GetReturnDouble(), 0.0);
    EXPECT_EQ(empty.GetReturnObject(), nullptr);
    EXPECT_FALSE(RunScriptContext(&event, &empty));
    EXPECT_FALSE(RunScriptContext(&event, nullptr));
}

TEST_F(AngelScriptTest, ScriptMetaIsSavedAndLoaded)
{
    ASSERT_TRUE(Build({{"m", "void A() {}\nint B(float x) { return 1; }"}}));
    // Zeta is recorded before Alpha on purpose: the saved and the listed handlers are expected in
    // the order of their names.
    host->SetEventHandler(8, "Zeta", "void event_Zeta_OnMouseClick(Object@, const MouseButton, const float, const float)");
    host->SetEventHandler(8, "Alpha", "void event_Alpha_OnMouseClick(Object@, const MouseButton, const float, const float)");

    hcXML saved("Project");
    ASSERT_TRUE(host->SaveMeta(&saved));
    EXPECT_EQ(saved.CountChildren("Script"), 1);
    ASSERT_TRUE(saved.EnterChild("ScriptMeta"));
    EXPECT_EQ(saved.CountChildren("Method"), 2);
    // A node is written for each of the 16 events, including those without handlers.
    EXPECT_EQ(saved.CountChildren("Events"), 16);
    ASSERT_TRUE(saved.EnterChildWith("Events", "index", "8"));
    EXPECT_EQ(saved.CountChildren("Event"), 2);
    ASSERT_TRUE(saved.EnterChild("Event"));
    EXPECT_EQ(saved.GetString("object"), "Alpha");
    // The position is still deep inside the tree here, yet the text has to hold the whole project,
    // because it is loaded from its root below.
    const std::string text = saved.ToString();

    // Loading the metadata records every declaration without an id (-1) until the next build: an id of 0 would
    // bind events to whatever function the library numbers 0.
    hcXML loaded;
    ASSERT_TRUE(loaded.Parse(text));
    tesAngelScriptEngine* reloaded = new tesAngelScriptEngine();
    ASSERT_TRUE(hcScriptEngineHolder::Get()->SetEngine(reloaded));
    // SetEngine replaced the engine of SetUp, so the fixture's pointer has to follow.
    host = reloaded;
    ASSERT_TRUE(reloaded->LoadMeta(&loaded));
    EXPECT_FALSE(reloaded->IsBuilt());
    EXPECT_EQ(reloaded->FindModule("m")->GetBody(), "void A() {}\nint B(float x) { return 1; }");
    EXPECT_EQ(reloaded->GetMethods(), (std::map<std::string, int32_t>{{"int B(float)", -1}, {"void A()", -1}}));
    EXPECT_EQ(reloaded->FindFunctionIdByDecl(""), -1);
    std::vector<std::string> names;
    reloaded->ListEventHandlers(8, names);
    // Index 16 is out of range and adds nothing. The names are appended, so both calls share one
    // list.
    reloaded->ListEventHandlers(16, names);
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Zeta"}));
    // Both lookups give -1 for different reasons: 16 is no event, while the handler at 8 is known
    // but has no id before a build.
    EXPECT_EQ(reloaded->FindEventFunctionId("Alpha", 16), -1);
    EXPECT_EQ(reloaded->FindEventFunctionId("Alpha", 8), -1);

    // Without "ScriptMeta" the tables keep what they hold.
    hcXML bare;
    ASSERT_TRUE(bare.Parse("<Project/>"));
    ASSERT_TRUE(reloaded->LoadMeta(&bare));
    EXPECT_EQ(reloaded->GetMethods().count("void A()"), 1u);

    // An out-of-range "index" is skipped.
    hcXML odd;
    ASSERT_TRUE(odd.Parse("<Project><ScriptMeta><Events index=\"99\"><Event object=\"X\" decl=\"void X()\"/></Events>"
                          "<Events index=\"3\"><Event object=\"Y\" decl=\"void Y()\"/></Events></ScriptMeta></Project>"));
    ASSERT_TRUE(reloaded->LoadMeta(&odd));
    names.clear();
    // Goes through all 16 events and finds just "Y". Alpha and Zeta are gone, so a "ScriptMeta"
    // node replaces the handler tables and does not add to them.
    for (int i = 0; i < 16; ++i) reloaded->ListEventHandlers(i, names);
    EXPECT_EQ(names, (std::vector<std::string>{"Y"}));
    // LoadMeta went down into the nested nodes and must come back to the node it was given.
    EXPECT_EQ(odd.GetTag(), "Project");
}

namespace {
// Does nothing per frame, as the test needs only an application that can be made and deleted.
struct BareApplication : hcApplication
{
    void Update(float) override {}
    void Render() override {}
};
} // namespace

TEST_F(AngelScriptTest, ApplicationDestroysTheHolder)
{
    auto* app = new BareApplication();
    // The destructor is the step under test. It takes the engine along, so host must not be used
    // from here on, and TearDown destroys the holder a second time.
    delete app;
    EXPECT_EQ(hcScriptEngine::GetCurrent(), nullptr);
    EXPECT_FALSE(hcScriptEngineHolder::Get()->IsActive());
    hcDebug::Reopen(logPath);
}

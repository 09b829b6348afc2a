/*
 * Checks the module bookkeeping of hcScriptEngine and the way hcScriptEngineHolder takes over and
 * gives up engines. FakeEngine writes its lifecycle calls to a list that the fixture owns and
 * reaches it through the global g_calls. ModuleLog records the modules that an engine announces as
 * added or removed. Most tests compare a whole list at the end, so the order of the calls and
 * events is part of what they check.
 */
#include "engine/core/hcXML.h"
#include "engine/script/hcScriptEngine.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "engine/assets/hcScriptModule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A project script module with the given name and body, as the script pane makes them.
hcScriptModule* NewModule(const std::string& name, const std::string& body)
{
    auto* module = new hcScriptModule();
    module->SetName(name);
    module->SetBody(body);
    return module;
}

// Points at the running test's list. It has to be set whenever a FakeEngine is destroyed, because
// the destructor writes through it.
std::vector<std::string>* g_calls = nullptr;

// A script engine that records the calls the holder makes on it.
struct FakeEngine : hcScriptEngine
{
    // Passing false for initializes plays an engine whose start fails.
    explicit FakeEngine(std::string id, bool initializes = true) : id(std::move(id)), initializes(initializes) {}
    ~FakeEngine() override { g_calls->push_back(id + ".delete"); }
    bool Initialize() override { g_calls->push_back(id + ".Initialize"); return initializes; }
    void Shutdown() override { g_calls->push_back(id + ".Shutdown"); }
    void OnBeforeRun() override {}
    bool BuildAll() override { return true; }
    bool BuildSource(std::string source) override { g_calls->push_back(id + ".BuildSource:" + source); return true; }
    void Unload() override {}
    int Execute(std::string) override { return 1; }
    hcScriptContext* CreateContext() override { return nullptr; }
    const char* GetLanguageName() const override { return "angelscript"; }

    std::string id;
    bool initializes;
};

struct ModuleLog : hcObserver<hcScriptEngine>
{
    void OnModuleAdded(hcScriptModule* m) override { events.push_back("added " + m->GetName() + ":" + m->GetBody()); }
    // Reads the module during the call, so a removed module must be announced while it is still
    // alive.
    void OnModuleRemoved(hcScriptModule* m) override { events.push_back("removed " + m->GetName() + ":" + m->GetBody()); }
    std::vector<std::string> events;
};

struct ScriptEngineTest : ::testing::Test
{
    std::vector<std::string> calls;
    void SetUp() override { g_calls = &calls; }
    void TearDown() override
    {
        // Destroying the holder deletes the engine it holds, and that destructor writes to
        // g_calls, so the pointer is cleared only afterwards.
        hcScriptEngineHolder::Destroy();
        g_calls = nullptr;
    }
};

} // namespace

TEST_F(ScriptEngineTest, AddRenameAndRemoveModules)
{
    FakeEngine engine("e");
    ModuleLog log;
    engine.AddObserver(&log);

    EXPECT_FALSE(engine.AddModule(nullptr, true));
    EXPECT_TRUE(engine.AddModule(NewModule("a", "1"), false));
    auto* duplicate = NewModule("a", "2");
    EXPECT_FALSE(engine.AddModule(duplicate, false));
    EXPECT_EQ(engine.FindModule("a")->GetBody(), "1");
    // The refused module stayed with the caller, so the same pointer can be offered again, this
    // time with permission to replace.
    EXPECT_TRUE(engine.AddModule(duplicate, true));
    EXPECT_TRUE(engine.AddModule(NewModule("b", "3"), false));

    EXPECT_FALSE(engine.RenameModule("b", ""));
    EXPECT_FALSE(engine.RenameModule("missing", "c"));
    // Renaming onto an existing name replaces (and deletes) the module of that name.
    EXPECT_TRUE(engine.RenameModule("b", "a"));
    EXPECT_EQ(engine.GetModules().size(), 1u);
    EXPECT_EQ(engine.FindModule("a")->GetBody(), "3");
    EXPECT_EQ(engine.FindModule("b"), nullptr);

    // A module renamed behind the engine's back is still found by walking the map.
    hcScriptModule* held = engine.FindModule("a");
    // The engine still files the module under "a", so looking it up by its new name would fail.
    held->SetName("z");
    engine.RemoveModule(held, true);
    EXPECT_TRUE(engine.GetModules().empty());

    // A replacement announces the old module before the new one. Renaming b to a shows up as
    // "removed a:2" and "added a:3", without a removal of b. The last removal carries the name the
    // module has by then, z.
    const std::vector<std::string> expected = {"added a:1", "removed a:1", "added a:2", "added b:3",
                                               "removed a:2", "added a:3", "removed z:3"};
    EXPECT_EQ(log.events, expected);

    // A module that the engine does not hold is left alone, even when another one has its name.
    engine.AddModule(NewModule("k", "kept"), false);
    hcScriptModule stranger;
    stranger.SetName("k");
    stranger.SetBody("other");
    // Modules are matched by identity, not by name: the stranger shares only the name "k", so the
    // held one stays.
    engine.RemoveModule(&stranger, false);
    EXPECT_EQ(engine.FindModule("k")->GetBody(), "kept");
}

TEST_F(ScriptEngineTest, AddScriptBuildsACopyOfTheBody)
{
    FakeEngine engine("e");
    EXPECT_FALSE(engine.AddScript(nullptr));
    hcScriptModule module;
    module.SetName("m");
    module.SetBody("void f() {}");
    EXPECT_TRUE(engine.AddScript(&module));
    // The body reaches BuildSource unchanged, and nothing else on the engine is recorded. The null
    // module before it left no call.
    EXPECT_EQ(calls, (std::vector<std::string>{"e.BuildSource:void f() {}"}));
}

TEST_F(ScriptEngineTest, LoadMetaKeepsTheFirstOfEachNameAndDropsNameless)
{
    hcXML xml;
    ASSERT_TRUE(xml.Parse("<Project>"
                          "<Script name=\"b\"><Body>second</Body></Script>"
                          "<Other/>"
                          "<Script name=\"a\"><Body>first</Body></Script>"
                          "<Script name=\"a\"><Body>dropped</Body></Script>"
                          "<Script name=\"\"><Body>nameless</Body></Script>"
                          "<Script name=\"empty\"/>"
                          "</Project>"));
    FakeEngine engine("e");
    engine.AddModule(NewModule("old", "x"), false);
    // Marked as built so that the check after loading can see LoadMeta clear the mark.
    engine.SetBuilt(true);
    ModuleLog log;
    engine.AddObserver(&log);
    ASSERT_TRUE(engine.LoadMeta(&xml));
    EXPECT_FALSE(engine.IsBuilt());
    // The module that goes is announced before it is freed; the loaded ones are not announced.
    EXPECT_EQ(log.events, std::vector<std::string>{"removed old:x"});
    // Five Script elements leave three modules: the second "a" and the nameless one are dropped.
    // The Other element is skipped.
    ASSERT_EQ(engine.GetModules().size(), 3u);
    EXPECT_EQ(engine.FindModule("a")->GetBody(), "first");
    EXPECT_EQ(engine.FindModule("b")->GetBody(), "second");
    // A Script without a Body still makes a module, with an empty body.
    EXPECT_EQ(engine.FindModule("empty")->GetBody(), "");
    // Loading leaves the document positioned at its root again.
    EXPECT_EQ(xml.GetTag(), "Project");

    hcXML saved("Project");
    ASSERT_TRUE(engine.SaveMeta(&saved));
    // The scripts are written in name order, although b came first in the loaded document.
    EXPECT_EQ(saved.ToString(), "<Project>\n"
                                "\t<Script name=\"a\">\n\t\t<Body>first</Body>\n\t</Script>\n"
                                "\t<Script name=\"b\">\n\t\t<Body>second</Body>\n\t</Script>\n"
                                "\t<Script name=\"empty\">\n\t\t<Body />\n\t</Script>\n"
                                "</Project>\n");

    hcXML none;
    ASSERT_TRUE(none.Parse("<Project/>"));
    // A document without scripts is valid and empties the engine, unlike the cases below, which
    // are refused.
    EXPECT_TRUE(engine.LoadMeta(&none));
    EXPECT_TRUE(engine.GetModules().empty());
    hcXML empty("Project");
    EXPECT_TRUE(engine.SaveMeta(&empty));
    EXPECT_EQ(empty.CountChildren("Script"), 0);

    // Nothing was parsed into this one and it has no root tag, so both loading and saving fail.
    hcXML noDocument;
    EXPECT_FALSE(engine.LoadMeta(&noDocument));
    EXPECT_FALSE(engine.SaveMeta(&noDocument));
    EXPECT_FALSE(engine.LoadMeta(nullptr));
}

TEST_F(ScriptEngineTest, HolderReleasesTheOldEngineBeforeInitialisingTheNew)
{
    hcScriptEngineHolder* holder = hcScriptEngineHolder::Get();
    EXPECT_FALSE(holder->IsActive());
    EXPECT_FALSE(holder->SetEngine(nullptr));
    EXPECT_TRUE(holder->SetEngine(new FakeEngine("first")));
    EXPECT_TRUE(holder->IsActive());
    EXPECT_TRUE(holder->IsActive("angelscript"));
    // The language name is compared with its case.
    EXPECT_FALSE(holder->IsActive("AngelScript"));

    // A failed initialisation is only reported; the engine stays held.
    auto* second = new FakeEngine("second", false);
    // False reports the failed start, but the holder has already taken the engine over, so the
    // caller must not delete it.
    EXPECT_FALSE(holder->SetEngine(second));
    EXPECT_EQ(holder->GetEngine(), second);
    EXPECT_TRUE(holder->IsActive());

    // Handing over the engine already held restarts it instead of deleting it.
    EXPECT_FALSE(holder->SetEngine(second));
    EXPECT_EQ(holder->GetEngine(), second);

    hcScriptEngineHolder::Destroy();
    // The first engine is shut down and deleted before the second is initialised. Setting the
    // second again gives Shutdown and Initialize without a delete, and Destroy then gives the
    // final Shutdown and delete.
    const std::vector<std::string> expected = {"first.Initialize", "first.Shutdown", "first.delete",
                                               "second.Initialize", "second.Shutdown", "second.Initialize",
                                               "second.Shutdown", "second.delete"};
    EXPECT_EQ(calls, expected);
    // Get makes a new, empty holder after Destroy, which TearDown destroys in turn.
    EXPECT_FALSE(hcScriptEngineHolder::Get()->IsActive());
}

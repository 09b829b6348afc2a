/*
 * Runs real AngelScript handlers against story objects and checks when they fire, with which
 * arguments, and what survives when a script destroys or reloads the object it runs on. The
 * fixture compiles one script module, maps handler declarations to event kinds and object names,
 * and offers Built to make a wrapper bound to them. Handlers append codes, numbers and sender uids
 * to script arrays, which Lines and Senders read back through a fresh context. Two C++ functions
 * registered with the engine let a script act on globals that a test has set first.
 */
#include "StoryTestSupport.h"
#include "support/PlayState.h"

#include "engine/assets/hcScriptModule.h"
#include "engine/core/hcXML.h"
#include "engine/dynamic/tesStoryAccess.h"
#include "engine/input/hcInputManager.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcObjectModDestroy.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "engine/script/ASVariant.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "engine/script/tesAngelScriptContext.h"
#include "engine/script/tesAngelScriptEngine.h"
#include "script/ScriptApi.h"
#include "story/model/ASObject.h"
#include "story/model/tesGameMemoryManager.h"
#include "story/model/tesGameVariableLink.h"
#include "story/model/tesObject.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneLayer.h"
#include "story/model/tesSceneNotifier.h"

#include <angelscript.h>
#include <gtest/gtest.h>

#include <fstream>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {


// Every handler records one entry: what happened, up to two numbers and the sender's uid. Entries hold no
// texts: the script engine keeps text temporaries on a stack aligned to 4 bytes only.
const char* const kScript = R"(
array<int> codes;
array<float> firsts;
array<float> seconds;
array<uint> senders;
void Log(int code, float a, float b, Object@ sender) {
    codes.insertLast(code); firsts.insertLast(a); seconds.insertLast(b);
    senders.insertLast(sender is null ? 0 : sender.GetUID());
}
uint Count() { return codes.length(); }
int Code(uint i) { return codes[i]; }
float First(uint i) { return firsts[i]; }
float Second(uint i) { return seconds[i]; }
uint Sender(uint i) { return senders[i]; }
void event_hero_OnUpdate(Object@ sender, const float elapsed) { Log(0, elapsed, 0, sender); }
void event_hero_OnCreate(Object@ sender) { Log(13, 0, 0, sender); }
void event_hero_OnDestroy(Object@ sender) { Log(14, 0, 0, sender); }
void event_fader_OnShow(Object@ sender, float progress) { Log(3, progress, 0, sender); }
void event_fader_OnHide(Object@ sender, float progress) { Log(4, progress, 0, sender); }
void event_hero_OnMouseEnter(Object@ sender, const float x, const float y) { Log(5, x, y, sender); }
void event_hero_OnMouseLeave(Object@ sender, const float x, const float y) { Log(7, x, y, sender); }
void event_hero_OnMouseClick(Object@ sender, const int button, const float x, const float y) { Log(8, button, 0, sender); }
void event_hero_OnMouseRelease(Object@ sender, const int button, const float x, const float y) { Log(9, button, 0, sender); }
void event_hero_OnMouseWheel(Object@ sender, const int delta, const float x, const float y) { Log(10, delta, 0, sender); }
void event_selfish_OnUpdate(Object@ sender, const float elapsed) { Log(20, 0, 0, null); sender.Destroy(); Log(21, 0, 0, sender); }
Object@ kept;
void event_bully_OnCreate(Object@ sender) { @kept = sender; }
void event_bully_OnUpdate(Object@ sender, const float elapsed) { Log(23, 0, 0, sender); }
void event_killer_OnUpdate(Object@ sender, const float elapsed) { kept.Destroy(); Log(22, 0, 0, kept); }
void event_loader_OnUpdate(Object@ sender, const float elapsed) { Log(30, 0, 0, null); ReloadLoader(); Log(31, 0, 0, null); }
void event_leaver_OnUpdate(Object@ sender, const float elapsed) { DropLeaversLayer(); sender.Destroy(); Log(40, 0, 0, null); }
)";

// A saved game loaded from a script: the running script's own wrapper is rebuilt under it.
tesObject* g_loader = nullptr;
void ReloadLoader()
{
    hcXML saved;
    saved.Parse(R"(<Image name="loader" texture="null" position="5,5"/>)");
    // The pointer is null outside the one test that sets it, and the call then does nothing. The
    // saved position 5,5 is what that test looks for afterwards.
    if (g_loader != nullptr) g_loader->ReloadFromMarkup(&saved);
}

// A layer deleted from a script that runs on one of its objects (a page left from an event).
tesSceneLayer* g_leaversLayer = nullptr;
void DropLeaversLayer()
{
    delete g_leaversLayer;
    g_leaversLayer = nullptr;
}

void RegisterTestFunctions(AngelScript::asIScriptEngine* engine)
{
    // kScript calls both functions by these declarations, so they must be registered before the
    // module is built or it will not compile.
    engine->RegisterGlobalFunction("void DropLeaversLayer()", AngelScript::asFUNCTION(DropLeaversLayer), AngelScript::asCALL_CDECL);
    engine->RegisterGlobalFunction("void ReloadLoader()", AngelScript::asFUNCTION(ReloadLoader), AngelScript::asCALL_CDECL);
}

// One row ties an event kind and an object name to a script function. Objects are matched by the
// name attribute in their markup: an Image named hero gets the hero rows.
struct Handler
{
    int kind;
    const char* object;
    const char* declaration;
};

// In the hero and fader rows the kind doubles as the code the handler logs, such as 13 for create;
// codes from 20 up are logged by the scripts for steps of their own. A declaration has to agree
// with the function in kScript in name and parameter types.
const Handler kHandlers[] = {
    {0, "hero", "void event_hero_OnUpdate(Object@, const float)"},
    {13, "hero", "void event_hero_OnCreate(Object@)"},
    {14, "hero", "void event_hero_OnDestroy(Object@)"},
    {3, "fader", "void event_fader_OnShow(Object@, float)"},
    {4, "fader", "void event_fader_OnHide(Object@, float)"},
    {5, "hero", "void event_hero_OnMouseEnter(Object@, const float, const float)"},
    {7, "hero", "void event_hero_OnMouseLeave(Object@, const float, const float)"},
    {8, "hero", "void event_hero_OnMouseClick(Object@, const int, const float, const float)"},
    {9, "hero", "void event_hero_OnMouseRelease(Object@, const int, const float, const float)"},
    {10, "hero", "void event_hero_OnMouseWheel(Object@, const int, const float, const float)"},
    {0, "selfish", "void event_selfish_OnUpdate(Object@, const float)"},
    {13, "bully", "void event_bully_OnCreate(Object@)"},
    {0, "bully", "void event_bully_OnUpdate(Object@, const float)"},
    {0, "killer", "void event_killer_OnUpdate(Object@, const float)"},
    {0, "loader", "void event_loader_OnUpdate(Object@, const float)"},
    {0, "leaver", "void event_leaver_OnUpdate(Object@, const float)"},
};

struct ObjectScripts : ::testing::Test
{
    StoryScope scope;
    PlayState play;
    tesAngelScriptEngine* host = nullptr;
    hcContainer layer{nullptr, "layer"};

    ObjectScripts()
    {
        hcObjectTagRegistry::RegisterBuiltInTags();
        tesStoryAccess::Install(&play);
        // The hook is installed before the engine is constructed and adds the test functions after
        // the normal script API.
        tesAngelScriptEngine::SetApiRegistration([](tesAngelScriptEngine* h, AngelScript::asIScriptEngine* e) {
            RegisterScriptApi(h, e);
            RegisterTestFunctions(e);
        });
        host = new tesAngelScriptEngine();
        hcScriptEngineHolder::Get()->SetEngine(host);
        auto* module = new hcScriptModule();
        module->SetName("m");
        module->SetBody(kScript);
        host->AddModule(module, true);
        // Collects the script build messages for the failure text. It is a local, so it must leave
        // the host's observers before the constructor returns.
        struct Messages : hcObserver<hcScriptEngine> { std::string all; void OnScriptMessage(int, std::string m) override { all += m + "\n"; } } messages;
        host->AddObserver(&messages);
        EXPECT_TRUE(host->BuildAll()) << messages.all;
        host->RemoveObserver(&messages);
        for (const Handler& handler : kHandlers) host->SetEventHandler(handler.kind, handler.object, handler.declaration);
    }
    ~ObjectScripts() override
    {
        // Engine objects left in the layer are removed while the script engine still exists. The
        // static hooks are then reset, since they would outlast this fixture and the play state
        // they point at.
        layer.RemoveAllChildren(true);
        hcScriptEngineHolder::Destroy();
        tesAngelScriptEngine::SetApiRegistration(nullptr);
        tesStoryAccess::Install(nullptr);
        hcInputManager::Destroy();
        hcObjectTagRegistry::Destroy();
    }

    // A built wrapper of the markup, its engine object in the layer, its scripts bound.
    tesObject* Built(const std::string& markup)
    {
        hcXML xml;
        // Mouse registration and variable links depend on play.playing, so a test about those sets
        // it before calling Built.
        EXPECT_TRUE(xml.Parse(markup));
        // The caller answers for the wrapper: tests hold it in a unique_ptr, or in a raw pointer
        // where a script is going to destroy it.
        auto* object = new tesObject();
        object->Load(&xml);
        layer.AddChild(object->InstantiateFromMarkup(true));
        object->BindScripts();
        return object;
    }

    // The recorded entries as text: the event and its numbers; senders are kept apart.
    std::vector<std::string> Lines() { return Read().first; }
    std::vector<uint32_t> Senders() { return Read().second; }

    std::pair<std::vector<std::string>, std::vector<uint32_t>> Read()
    {
        // A code without an entry makes at() throw, so a new code in kScript needs a name here
        // too. The name bullied appears in no expected list: it would show that the bully was
        // updated.
        static const std::map<int, std::string> kNames = {
            {0, "update"}, {13, "create"}, {14, "destroy"}, {3, "show"}, {4, "hide"}, {5, "enter"}, {7, "leave"},
            {8, "click"}, {9, "release"}, {10, "wheel"}, {20, "selfish"}, {21, "after"}, {22, "killed"}, {23, "bullied"},
            {30, "loading"}, {31, "loaded"}, {40, "left"}};
        std::pair<std::vector<std::string>, std::vector<uint32_t>> result;
        std::unique_ptr<hcScriptContext> context(host->CreateContext());
        const uint32_t count = Call(*context, "uint Count()", -1);
        for (uint32_t i = 0; i < count; ++i) {
            std::string line = kNames.at(static_cast<int>(Call(*context, "int Code(uint)", i)));
            const float first = CallFloat(*context, "float First(uint)", i);
            const float second = CallFloat(*context, "float Second(uint)", i);
            char numbers[64];
            std::snprintf(numbers, sizeof numbers, " %g", static_cast<double>(first));
            // Zeros are left out: 0.25 and 0 give "update 0.25", 500 and 20 give "enter 500,20",
            // and a show at progress 0 is plain "show".
            if (first != 0 || second != 0) line += numbers;
            std::snprintf(numbers, sizeof numbers, ",%g", static_cast<double>(second));
            if (second != 0) line += numbers;
            result.first.push_back(line);
            result.second.push_back(Call(*context, "uint Sender(uint)", i));
        }
        return result;
    }

    // Runs a script function with an optional index argument; its 32-bit result.
    static uint32_t Call(hcScriptContext& context, const char* declaration, int64_t index)
    {
        tesAngelScriptEvent function;
        function.SetDeclaration(declaration);
        // A function that cannot be bound or prepared yields 0, the same as a genuine zero; for
        // Count that means an empty list.
        if (!function.Bind() || context.Prepare(&function) < 0) return 0;
        // A negative index means the function takes no argument; int64_t leaves room for that
        // beside the full uint32_t range.
        if (index >= 0) context.SetArgDWord(0, static_cast<uint32_t>(index));
        return RunScriptContext(&function, &context) ? context.GetReturnDWord() : 0;
    }
    static float CallFloat(hcScriptContext& context, const char* declaration, uint32_t index)
    {
        tesAngelScriptEvent function;
        function.SetDeclaration(declaration);
        if (!function.Bind() || context.Prepare(&function) < 0) return 0;
        context.SetArgDWord(0, index);
        return RunScriptContext(&function, &context) ? context.GetReturnFloat() : 0;
    }
};

} // namespace

TEST_F(ObjectScripts, EventsRunWithTheSenderAndTheirArguments)
{
    std::unique_ptr<tesObject> hero(Built(R"(<Image name="hero" texture="null" size="100,100"/>)"));
    ASSERT_TRUE(hero->IsEventBound(tesObject::OnUpdate));
    EXPECT_TRUE(hero->GetMouseHandler().IsRegistered());
    hero->FireOnCreate();
    hero->Update(0.25f);
    hero->FireOnDestroy();

    hcInputManager* input = hcInputManager::Get();
    // The input events only leave reports; the handlers run in the next Update, after OnUpdate,
    // and not in order of arrival: the wheel turned before the pointer left, yet it comes last.
    // Positions are the latest ones, so enter reports 500,20 although the pointer came in at
    // 10,20.
    input->DispatchEvent(hcInputManager::kMouseMove, 10, 20);
    input->DispatchEvent(hcInputManager::kRightDown, 0, 0);
    input->DispatchEvent(hcInputManager::kLeftDown, 0, 0);
    input->DispatchEvent(hcInputManager::kWheel, -3, 0);
    input->DispatchEvent(hcInputManager::kMouseMove, 500, 20);
    input->DispatchEvent(hcInputManager::kLeftUp, 0, 0);
    hero->Update(0.5f);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"create", "update 0.25", "destroy", "update 0.5", "enter 500,20",
                                                  "leave 500,20", "click 1", "release 1", "wheel -3"}));
    // Every event passed the wrapper's own handle.
    const auto uid = static_cast<uint32_t>(hero->GetUID());
    EXPECT_EQ(Senders(), std::vector<uint32_t>(9, uid));
    // Each report is taken once.
    hero->Update(0.5f);
    EXPECT_EQ(Lines().size(), 10u);
}

TEST_F(ObjectScripts, NothingBindsTheMouseOutsidePlayAndAFailedPrepareSkipsTheFrame)
{
    play.playing = false;
    std::unique_ptr<tesObject> hero(Built(R"(<Image name="hero" texture="null" size="100,100"/>)"));
    EXPECT_TRUE(hero->IsEventBound(tesObject::OnMouseClick));
    EXPECT_FALSE(hero->GetMouseHandler().IsRegistered());

    // With the module gone the context cannot be prepared. The update logs one error and drops the
    // binding of OnUpdate.
    host->Unload();
    hero->Update(0.5f);
    EXPECT_EQ(scope.Errors(), (std::vector<std::string>{"Script: Failed to prepare context"}));
    EXPECT_FALSE(hero->IsEventBound(tesObject::OnUpdate));
}

TEST_F(ObjectScripts, AShowRequestPassesItsProgressAndEndsWithOne)
{
    std::unique_ptr<tesObject> fader(Built(R"(<Image name="fader" visible="false"/>)"));
    fader->ShowHide(tesObject::ModeShow, 2.0f);
    // A step of 0.5 in a request of 2.0 is a quarter of the progress, as between 0.5005 and
    // 0.7505. The first call passes 0, the fourth ends with 1, and the fifth frame finds no
    // request and logs nothing.
    for (int i = 0; i < 5; ++i) fader->Update(0.5f);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"show", "show 0.5005", "show 0.7505", "show 1"}));
    EXPECT_TRUE(fader->GetEngineObject()->IsVisible());

    // A request that ends in its first frame still passes 1; a hide hides before its last call.
    fader->ShowHide(tesObject::ModeHide, 0.1f);
    fader->Update(0.5f);
    EXPECT_EQ(Lines().back(), "hide 1");
    EXPECT_FALSE(fader->GetEngineObject()->IsVisible());
    EXPECT_EQ(fader->GetPendingMode(), tesObject::ModeNone);

    // A duration of 0 is carried out inside ShowHide, without waiting for an Update.
    fader->ShowHide(tesObject::ModeShow, 0);
    EXPECT_TRUE(fader->GetEngineObject()->IsVisible());
    EXPECT_EQ(fader->GetEngineObject()->GetColor().a, 1.0f);
}

TEST_F(ObjectScripts, SetEventKeyBindsExactlyThatKey)
{
    std::unique_ptr<tesObject> plain(Built(R"(<Image name="plain"/>)"));
    EXPECT_EQ(plain->GetScriptContext(), nullptr);
    // With true the key must have a handler: nobody has none, so the call fails and no context is
    // made. With false the key is stored without that check. The key hero has a handler, so the
    // last call succeeds and the object gets its context.
    EXPECT_FALSE(plain->SetOnUpdate("nobody", true));
    EXPECT_EQ(plain->GetScriptContext(), nullptr);
    EXPECT_TRUE(plain->SetOnUpdate("nobody", false));
    EXPECT_EQ(plain->GetEventKey(tesObject::OnUpdate), "nobody");
    EXPECT_TRUE(plain->SetOnUpdate("hero", true));
    EXPECT_NE(plain->GetScriptContext(), nullptr);
}

TEST_F(ObjectScripts, AScriptThatDestroysItsOwnObjectFinishesFirst)
{
    tesObject* selfish = Built(R"(<Image name="selfish"/>)");
    ASSERT_EQ(layer.GetChildCount(), 1u);
    selfish->Update(0.1f); // deletes the wrapper once its script has returned
    EXPECT_EQ(layer.GetChildCount(), 0u);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"selfish", "after"}));
    // The first 0 comes from the null the script passes itself; only the second speaks of the
    // handle.
    EXPECT_EQ(Senders(), (std::vector<uint32_t>{0, 0})); // the kept handle is empty after the destruction
}

TEST_F(ObjectScripts, AScriptWhoseLayerIsDeletedUnderItFinishesWithoutTheLayer)
{
    // The layer goes while the script runs on its object; the wrapper, kept until the script returns, must no
    // longer name it (the destruction that follows would otherwise take it out of a deleted layer).
    tesObject* leaver = Built(R"(<Image name="leaver"/>)");
    g_leaversLayer = new tesSceneLayer("L");
    // The object is now in two places: its engine object in the fixture's layer, its wrapper in
    // the story layer that the script is about to delete.
    g_leaversLayer->AddObject(leaver);
    leaver->Update(0.1f); // the wrapper is deleted once its script has returned
    EXPECT_EQ(g_leaversLayer, nullptr);
    // The entry is logged after the layer was deleted and the object's destruction requested, so
    // its presence proves that the script ran to its end.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"left"}));
}

TEST_F(ObjectScripts, AScriptThatDestroysAnotherObjectEmptiesEveryHandleOfIt)
{
    tesObject* bully = Built(R"(<Image name="bully"/>)");
    std::unique_ptr<tesObject> killer(Built(R"(<Image name="killer"/>)"));
    // OnCreate stores the bully's handle in the script global kept, through which the killer's
    // update then destroys it.
    bully->FireOnCreate();
    killer->Update(0.1f);
    EXPECT_EQ(layer.GetChildCount(), 1u);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"killed"}));
    // The uid is read through kept, not through the handler's sender argument, so 0 shows that the
    // stored handle was emptied too.
    EXPECT_EQ(Senders(), (std::vector<uint32_t>{0}));
}

TEST_F(ObjectScripts, DestroyingOutsidePlayOnlyWarns)
{
    std::unique_ptr<tesObject> hero(Built(R"(<Image name="hero"/>)"));
    play.playing = false;
    hero->GetScriptHandle()->Destroy();
    EXPECT_EQ(scope.Warnings(), (std::vector<std::string>{"Scripts are only allowed to destroy objects during play"}));
    EXPECT_NE(hero->GetEngineObject(), nullptr);
}

TEST_F(ObjectScripts, ADestroyModifierLeavesTheWrapperWithoutEngineObject)
{
    std::unique_ptr<tesObject> hero(Built(R"(<Image name="hero"/>)"));
    ASObject* handle = hero->GetScriptHandle();
    // Here the engine object goes by its own modifier, not through the wrapper. The wrapper and
    // its script handle both have to notice.
    hero->GetEngineObject()->AddModifier(new hcObjectModDestroy(0.1f), false, false);
    layer.Update(0.5f);
    layer.Update(0.5f);
    EXPECT_EQ(layer.GetChildCount(), 0u);
    EXPECT_EQ(hero->GetEngineObject(), nullptr);
    EXPECT_EQ(handle->GetObject(), nullptr);
    hero->Update(0.5f);
    hero->ShowHide(tesObject::ModeHide, 1.0f);
    EXPECT_EQ(hero->GetName(), "hero");
}

TEST_F(ObjectScripts, ConnectionsBecomeLinksOnlyDuringPlay)
{
    // "hp" reaches the scale; "odd" names no member, so it has no socket; "idle" is not connected.
    const std::string markup = R"(<Image name="plain"><Binding name="hp" attribute="scale"/>)"
                               R"(<Binding name="odd" attribute="bogus"/><Binding name="idle" attribute="rotation"/>)"
                               R"(<Connect socket="hp" var="hp"/><Connect socket="odd" var="hp"/>)"
                               R"(<Connect socket="idle" var=""/></Image>)";
    // The same markup is built twice; outside play its connections give no link.
    play.playing = false;
    std::unique_ptr<tesObject> editing(Built(markup));
    EXPECT_TRUE(editing->GetLinks().empty());

    play.playing = true;
    std::unique_ptr<tesObject> live(Built(markup));
    ASSERT_EQ(live->GetLinks().size(), 1u);
    ASVariant* hp = tesProjectManager::Get()->GetGameMemory()->GetVariable("hp", false);
    ASSERT_NE(hp, nullptr); // created by the binding, empty: the scale becomes 0 at once
    EXPECT_EQ(live->GetEngineObject()->GetScale(), 0.0f);
    hp->SetString("2.5");
    EXPECT_EQ(live->GetEngineObject()->GetScale(), 2.5f);
    hp->SetNumber(4);
    EXPECT_EQ(live->GetEngineObject()->GetScale(), 4.0f);

    // Releasing the engine object takes the links with it.
    live->ReleaseEngineObject();
    EXPECT_TRUE(live->GetLinks().empty());
    // A link still observing hp would be called here after its removal, so this change has to pass
    // without effect.
    hp->SetNumber(5);
}

TEST_F(ObjectScripts, AScriptThatReloadsItsOwnObjectKeepsItsContextUntilItReturns)
{
    std::unique_ptr<tesObject> loader(Built(R"(<Image name="loader" texture="null"/>)"));
    g_loader = loader.get();
    hcObject* before = loader->GetEngineObject();
    loader->Update(0.1f); // the context running this script is aborted and replaced, not deleted under it
    g_loader = nullptr;
    EXPECT_NE(loader->GetEngineObject(), before);
    EXPECT_EQ(loader->GetEngineObject()->GetPosition().x, 5);
    EXPECT_EQ(layer.GetChild(0), loader->GetEngineObject());
    EXPECT_NE(loader->GetScriptContext(), nullptr);
    EXPECT_TRUE(loader->IsEventBound(tesObject::OnUpdate));
    // The entry loaded is missing because the abort ends the script at the reload, unlike the
    // script of a destroyed object, which runs on.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"loading"}));
}

TEST_F(ObjectScripts, ScriptsThatDestroyObjectsDuringTheScenesWalkLeaveNoDanglingWrapper)
{
    // The killer destroys the bully, which comes after it; the selfish object destroys itself.
    hcXML markup;
    ASSERT_TRUE(markup.Parse(R"(<Scene><Layer name="L"><Image name="killer" texture="null"/>)"
                             R"(<Image name="bully" texture="null"/><Image name="selfish" texture="null"/></Layer></Scene>)"));
    tesScene scene;
    ASSERT_TRUE(scene.Load(&markup));
    hcContainer root(nullptr, "root");
    ASSERT_TRUE(scene.Build(&root));
    // These codes are the scene's own, not the kinds of kHandlers: 0 runs OnCreate, in which the
    // bully stores its handle, and 2 runs OnUpdate with the elapsed time.
    scene.FireObjectEvent(0, 0);
    scene.FireObjectEvent(2, 0.1f);
    // Three objects shrink to one during a single walk. The bully goes before its turn comes, so
    // no bullied entry is logged, and the selfish object goes during its own turn.
    ASSERT_EQ(scene.GetLayer(0)->GetObjects().size(), 1u);
    EXPECT_EQ(scene.GetLayer(0)->GetObjects()[0]->GetName(), "killer");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"killed", "selfish", "after"}));
    // The killer's next frame finds the kept handle empty; the bully hears nothing ever again.
    scene.FireObjectEvent(2, 0.1f);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"killed", "selfish", "after", "killed"}));
    // The local root was declared after scene and is destroyed before it, so the scene is unloaded
    // while root still exists.
    scene.Unload();
}

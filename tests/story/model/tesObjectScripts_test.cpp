#include "StoryTestSupport.h"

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
#include "story/model/ASObject.h"
#include "story/model/tesGameMemoryManager.h"
#include "story/model/tesGameVariableLink.h"
#include "story/model/tesObject.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesSceneNotifier.h"

#include <angelscript.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The story as the wrapper sees it: only whether it plays.
class PlayState : public tesStoryAccess
{
public:
    bool playing = true;
    ASVariant* GetVariable(const std::string&, bool) override { return nullptr; }
    bool IsPlaying() const override { return playing; }
    bool HasCurrentScene() const override { return false; }
    void CollectObjectsOfKind(const std::string&, std::vector<std::string>&) const override {}
    std::string FindObjectType(const std::string&) const override { return {}; }
};

// Every handler appends one line to a log that the test reads back.
const char* const kScript = R"(
array<string> lines;
void Log(const string &in line) { lines.insertLast(line); }
uint LineCount() { return lines.length(); }
string Line(uint i) { return lines[i]; }
void event_hero_OnUpdate(Object@ sender, const float elapsed) { Log("update " + sender.name + " " + elapsed); }
void event_hero_OnCreate(Object@ sender) { Log("create " + sender.name); }
void event_hero_OnDestroy(Object@ sender) { Log("destroy " + sender.name); }
void event_fader_OnShow(Object@ sender, float progress) { Log("show " + progress); }
void event_fader_OnHide(Object@ sender, float progress) { Log("hide " + progress); }
void event_hero_OnMouseEnter(Object@ sender, const float x, const float y) { Log("enter " + x + "," + y); }
void event_hero_OnMouseLeave(Object@ sender, const float x, const float y) { Log("leave " + x + "," + y); }
void event_hero_OnMouseClick(Object@ sender, const int button, const float x, const float y) { Log("click " + button); }
void event_hero_OnMouseRelease(Object@ sender, const int button, const float x, const float y) { Log("release " + button); }
void event_hero_OnMouseWheel(Object@ sender, const int delta, const float x, const float y) { Log("wheel " + delta); }
void event_selfish_OnUpdate(Object@ sender, const float elapsed) { Log("selfish"); sender.Destroy(); Log("after " + sender.GetUID()); }
Object@ kept;
void event_bully_OnCreate(Object@ sender) { @kept = sender; }
void event_killer_OnUpdate(Object@ sender, const float elapsed) { kept.Destroy(); Log("killed " + kept.GetUID()); }
void event_loader_OnUpdate(Object@ sender, const float elapsed) { Log("loading"); ReloadLoader(); Log("loaded"); }
)";

// A saved game loaded from a script: the running script's own wrapper is rebuilt under it.
tesObject* g_loader = nullptr;
void ReloadLoader()
{
    hcXML saved;
    saved.Parse(R"(<Image name="loader" texture="null" position="5,5"/>)");
    if (g_loader != nullptr) g_loader->ReloadFromMarkup(&saved);
}

void RegisterTestFunctions(AngelScript::asIScriptEngine* engine)
{
    engine->RegisterGlobalFunction("void ReloadLoader()", AngelScript::asFUNCTION(ReloadLoader), AngelScript::asCALL_CDECL);
}

struct Handler
{
    int kind;
    const char* object;
    const char* declaration;
};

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
    {0, "killer", "void event_killer_OnUpdate(Object@, const float)"},
    {0, "loader", "void event_loader_OnUpdate(Object@, const float)"},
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
        tesAngelScriptEngine::AddApiRegistration(&RegisterObjectScriptType);
        tesAngelScriptEngine::AddApiRegistration(&RegisterTestFunctions);
        host = new tesAngelScriptEngine();
        hcScriptEngineHolder::Get()->SetEngine(host);
        auto* module = new hcScriptModule();
        module->SetName("m");
        module->SetBody(kScript);
        host->AddModule(module, true);
        struct Messages : hcObserver<hcScriptEngine> { std::string all; void OnScriptMessage(int, std::string m) override { all += m + "\n"; } } messages;
        host->AddObserver(&messages);
        EXPECT_TRUE(host->BuildAll()) << messages.all;
        host->RemoveObserver(&messages);
        for (const Handler& handler : kHandlers) host->SetEventHandler(handler.kind, handler.object, handler.declaration);
    }
    ~ObjectScripts() override
    {
        layer.RemoveAllChildren(true);
        hcScriptEngineHolder::Destroy();
        tesStoryAccess::Install(nullptr);
        hcInputManager::Destroy();
        hcObjectTagRegistry::Destroy();
    }

    // A built wrapper of the markup, its engine object in the layer, its scripts bound.
    tesObject* Built(const std::string& markup)
    {
        hcXML xml;
        EXPECT_TRUE(xml.Parse(markup));
        auto* object = new tesObject();
        object->Load(&xml);
        layer.AddChild(object->InstantiateFromMarkup(true));
        object->BindScripts();
        return object;
    }

    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        tesAngelScriptEvent count, line;
        count.SetDeclaration("uint LineCount()");
        line.SetDeclaration("string Line(uint)");
        if (!count.Bind() || !line.Bind()) return lines;
        std::unique_ptr<hcScriptContext> context(host->CreateContext());
        if (context->Prepare(&count) < 0 || !RunScriptContext(&count, context.get())) return lines;
        const uint32_t total = context->GetReturnDWord();
        for (uint32_t i = 0; i < total; ++i) {
            context->Prepare(&line);
            context->SetArgDWord(0, i);
            RunScriptContext(&line, context.get());
            lines.push_back(*static_cast<std::string*>(context->GetAddressOfReturnValue()));
        }
        return lines;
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
    input->DispatchEvent(hcInputManager::kMouseMove, 10, 20);
    input->DispatchEvent(hcInputManager::kRightDown, 0, 0);
    input->DispatchEvent(hcInputManager::kLeftDown, 0, 0);
    input->DispatchEvent(hcInputManager::kWheel, -3, 0);
    input->DispatchEvent(hcInputManager::kMouseMove, 500, 20);
    input->DispatchEvent(hcInputManager::kLeftUp, 0, 0);
    hero->Update(0.5f);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"create hero", "update hero 0.25", "destroy hero", "update hero 0.5",
                                                  "enter 500,20", "leave 500,20", "click 1", "release 1", "wheel -3"}));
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

    host->Unload();
    hero->Update(0.5f);
    EXPECT_EQ(scope.Errors(), (std::vector<std::string>{"Script: Failed to prepare context"}));
    EXPECT_FALSE(hero->IsEventBound(tesObject::OnUpdate));
}

TEST_F(ObjectScripts, AShowRequestPassesItsProgressAndEndsWithOne)
{
    std::unique_ptr<tesObject> fader(Built(R"(<Image name="fader" visible="false"/>)"));
    fader->ShowHide(tesObject::ModeShow, 2.0f);
    for (int i = 0; i < 5; ++i) fader->Update(0.5f);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"show 0", "show 0.5005", "show 0.7505", "show 1"}));
    EXPECT_TRUE(fader->GetEngineObject()->IsVisible());

    // A request that ends in its first frame still passes 1; a hide hides before its last call.
    fader->ShowHide(tesObject::ModeHide, 0.1f);
    fader->Update(0.5f);
    EXPECT_EQ(Lines().back(), "hide 1");
    EXPECT_FALSE(fader->GetEngineObject()->IsVisible());
    EXPECT_EQ(fader->GetPendingMode(), tesObject::ModeNone);

    fader->ShowHide(tesObject::ModeShow, 0);
    EXPECT_TRUE(fader->GetEngineObject()->IsVisible());
    EXPECT_EQ(fader->GetEngineObject()->GetColor().a, 1.0f);
}

TEST_F(ObjectScripts, SetEventKeyBindsExactlyThatKey)
{
    std::unique_ptr<tesObject> plain(Built(R"(<Image name="plain"/>)"));
    EXPECT_EQ(plain->GetScriptContext(), nullptr);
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
    EXPECT_EQ(Lines(), (std::vector<std::string>{"selfish", "after 0"}));
}

TEST_F(ObjectScripts, AScriptThatDestroysAnotherObjectEmptiesEveryHandleOfIt)
{
    tesObject* bully = Built(R"(<Image name="bully"/>)");
    std::unique_ptr<tesObject> killer(Built(R"(<Image name="killer"/>)"));
    bully->FireOnCreate();
    killer->Update(0.1f);
    EXPECT_EQ(layer.GetChildCount(), 1u);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"killed 0"}));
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
    EXPECT_EQ(Lines(), (std::vector<std::string>{"loading"}));
}

// The rename-actor action: in play the dialogue that follows names the actor by the new name and stopping
// play gives the old one back; markup, summaries, screens refusing it, and the editor's preview that renames
// the member and gives exactly the old name back.
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropStringEnum.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/text/hcTextBase.h"
#include "story/actions/ActionRegistry.h"
#include "story/actions/tesActActorRename.h"
#include "story/actions/tesActionList.h"
#include "story/app/tesStoryGameState.h"
#include "story/model/tesCastManager.h"
#include "story/model/tesMemoryGameStateProvider.h"
#include "story/model/tesObject.h"
#include "story/model/tesProjectFile.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/player/tesStoryPlayer.h"
#include "PlaySupport.h"
#include "support/HeadlessDevice.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const char* const kProject = R"(<Project type="Tessivo Visual Novel" version="1.5" name="N"><Story>
<Chapter name="C"><Page name="Start" uid="10"><Scene><Layer name="L" uid="1">
<SystemText name="box"><Traits><ShowDialogue/></Traits></SystemText>
<SystemText name="who"><Traits><ShowName actor-color="false"/></Traits></SystemText>
</Layer></Scene>
<Action type="actor-rename" actor="ann" name="Annie"/><Action type="actor-rename" actor="nobody" name="X"/>
<Action type="say" who="ann" phrase="Hello"/>
</Page></Chapter>
<Cast><Member id="ann" name="Ann"/><Member id="bob" name="Bob"/></Cast>
</Story></Project>)";

std::unique_ptr<tesAction> Read(const std::string& markup)
{
    hcXML xml;
    if (!xml.Parse(markup)) return nullptr;
    std::unique_ptr<tesAction> action(ActionRegistry::Get()->Create(xml.GetString("type")));
    if (action != nullptr) action->Load(&xml);
    return action;
}

std::string Write(tesAction& action)
{
    hcXML xml("Action");
    xml.SetString("type", action.GetTypeName());
    action.Save(&xml);
    std::string text = xml.ToString();
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

struct RenameActorTest : ::testing::Test
{
    std::unique_ptr<gfx::SurfaceHost> window;
    std::unique_ptr<playtest::GameApplication> app;

    void SetUp() override
    {
        std::string error;
        window = gfx::CreateHeadlessHost({800, 600}, &error);
        ASSERT_TRUE(window) << error;
        app = std::make_unique<playtest::GameApplication>();
        ASSERT_TRUE(app->Start(window.get()));
        hcXML xml;
        ASSERT_TRUE(xml.Parse(kProject));
        ASSERT_TRUE(tesProjectFile::Read(&xml, &Story()));
        tesProjectManager::Get()->SetCanvasSize({800, 600});
    }
    void TearDown() override
    {
        app.reset();
        tesProjectManager::Destroy();
    }

    tesStoryManager& Story() { return app->GetStoryManager(); }
    tesStoryPlayer* Player() { return Story().GetStoryPlayer(); }
    std::string Name(const std::string& id) { return Story().GetCastManager().FindMember(id)->m_name; }
    std::string Text(const std::string& object)
    {
        tesObject* wrapper = Story().GetCurrentScene()->FindObject(object);
        auto* text = wrapper != nullptr ? dynamic_cast<hcTextBase*>(wrapper->GetEngineObject()) : nullptr;
        return text != nullptr ? text->GetText() : "<none>";
    }
};

} // namespace

TEST_F(RenameActorTest, DialogueShowsTheNewNameAndStoppingPlayGivesTheOldOneBack)
{
    LogCapture log;
    ASSERT_TRUE(app->PlayFromStart());
    for (int i = 0; i < 3; ++i) app->Update(1.0f / 60);
    ASSERT_TRUE(Player()->IsPlaying());
    EXPECT_EQ(Name("ann"), "Annie");
    EXPECT_EQ(Name("bob"), "Bob");
    EXPECT_EQ(Text("who"), "Annie");
    EXPECT_EQ(Text("box"), "Hello");
    // An actor the cast does not have is passed over without a word.
    EXPECT_EQ(log.Count("Action failed"), 0);

    Player()->Stop();
    EXPECT_EQ(Name("ann"), "Ann");
}

TEST_F(RenameActorTest, MarkupSummariesAndScreens)
{
    struct Case
    {
        const char* in;
        const char* out;
        const char* summary;
    };
    const Case cases[] = {
        {R"(<Action type="actor-rename"/>)", R"(<Action type="actor-rename" actor="" name="" />)", "Rename actor ..."},
        {R"(<Action type="actor-rename" actor="ann" name=""/>)", R"(<Action type="actor-rename" actor="ann" name="" />)",
         R"(Rename #ICON:Actor##LINE[ann]#END to "")"},
        {R"(<Action type="actor-rename" name="Z" actor="ann"/>)", R"(<Action type="actor-rename" actor="ann" name="Z" />)",
         R"(Rename #ICON:Actor##LINE[ann]#END to "Z")"},
    };
    for (const Case& c : cases) {
        auto action = Read(c.in);
        ASSERT_NE(action, nullptr) << c.in;
        EXPECT_EQ(Write(*action), c.out);
        EXPECT_EQ(action->GetSummary(), c.summary);
        EXPECT_EQ(action->GetWaitKind(), 0);
        EXPECT_EQ(action->GetDisplayName(), "Rename actor");
        action->Execute();
        EXPECT_TRUE(action->IsDone());
    }
    EXPECT_EQ(Name("ann"), "Z");

    tesActionList screen;
    screen.SetScreenList(true);
    tesActActorRename rename;
    EXPECT_LT(screen.Append(&rename), 0);
    tesActionList page;
    EXPECT_GE(page.Append(&rename), 0);
    page.Remove(&rename, false);
}

TEST_F(RenameActorTest, PreviewRenamesAndUndoGivesBackExactlyTheOldName)
{
    tesActActorRename action;
    action.SetActor("ann");
    action.SetNewName("");
    EXPECT_TRUE(action.ApplyInstantly(true));
    EXPECT_EQ(Name("ann"), "");
    // Previewing again keeps the name from before the first preview.
    EXPECT_TRUE(action.ApplyInstantly(true));
    action.UndoPreview();
    EXPECT_EQ(Name("ann"), "Ann");
    // Without a preview applied, undo touches nothing.
    Story().GetCastManager().RenameMember("ann", "Edited");
    action.UndoPreview();
    EXPECT_EQ(Name("ann"), "Edited");

    tesActActorRename unknown;
    unknown.SetActor("nobody");
    EXPECT_TRUE(unknown.ApplyInstantly(true));
    unknown.UndoPreview();
    EXPECT_EQ(Name("ann"), "Edited");
    EXPECT_EQ(Name("bob"), "Bob");
}

TEST_F(RenameActorTest, PickingAnotherActorMovesThePreview)
{
    tesActActorRename action;
    action.SetNewName("New");
    hcPropertySet set;
    action.FillPropertySet(&set);
    hcPropStringEnum* actor = nullptr;
    bool hasNewName = false;
    for (uint32_t i = 0; i < set.GetCount(); ++i) {
        if (set.GetAt(i)->GetName() == "Actor") actor = dynamic_cast<hcPropStringEnum*>(set.GetAt(i));
        hasNewName = hasNewName || set.GetAt(i)->GetName() == "New name";
    }
    ASSERT_NE(actor, nullptr);
    EXPECT_TRUE(hasNewName);
    EXPECT_EQ(actor->GetChoices(), (std::vector<std::string>{"ann", "bob"}));

    // No preview was applied: the first pick leaves every other name untouched.
    action.OnActorChanged("ann");
    EXPECT_EQ(Name("ann"), "New");
    action.OnActorChanged("bob");
    EXPECT_EQ(Name("ann"), "Ann");
    EXPECT_EQ(Name("bob"), "New");
    action.UndoPreview();
    EXPECT_EQ(Name("bob"), "Bob");
}

TEST_F(RenameActorTest, ASavedGameKeepsTheNamesGivenDuringPlay)
{
    ASSERT_TRUE(app->PlayFromStart());
    for (int i = 0; i < 3; ++i) app->Update(1.0f / 60);
    ASSERT_EQ(Name("ann"), "Annie");
    tesStoryGameState access(&Story());
    tesMemoryGameStateProvider provider(&access);
    ASSERT_TRUE(provider.SaveState(1, ""));
    Story().GetCastManager().RenameMember("ann", "Later");
    ASSERT_TRUE(provider.LoadState(1));
    EXPECT_EQ(Name("ann"), "Annie");
    EXPECT_EQ(Name("bob"), "Bob");

    // Only the renamed member is written, inside the actors' element; a member the cast lost is passed over.
    const tesGameStateInfo* info = provider.GetStateInfo(1);
    ASSERT_NE(info, nullptr);
    hcXML state(*info->GetState());
    ASSERT_TRUE(state.EnterChild("ActorObjects"));
    EXPECT_EQ(state.CountChildren("Name"), 1);
    EXPECT_EQ(state.CountChildren(""), 1);
    hcXML names;
    ASSERT_TRUE(names.Parse(R"(<ActorObjects><Name id="gone" name="G"/><Name id="bob" name="Robert"/></ActorObjects>)"));
    access.LoadCastNames(names);
    EXPECT_EQ(Name("bob"), "Robert");
    EXPECT_EQ(Story().GetCastManager().FindMember("gone"), nullptr);
    Player()->Stop();
    EXPECT_EQ(Name("ann"), "Ann");
}

// The rename-actor action outside play: markup, summaries, screens refusing it, and the editor's preview that
// renames the member and gives back exactly the name it overwrote.
#include "ActionFixtures.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropStringEnum.h"
#include "engine/core/properties/hcPropertySet.h"
#include "story/actions/tesActActorRename.h"
#include "story/actions/tesActionList.h"
#include "story/model/tesCastManager.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesStoryManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Gives each test its own story with a two-member cast, ann shown as "Ann" and bob as "Bob". Ids
// and names differ in case, so a test that mixed them up would fail.
struct RenameActorTest : ::testing::Test
{
    void SetUp() override
    {
        story = std::make_unique<tesStoryManager>();
        hcXML cast;
        ASSERT_TRUE(cast.Parse(R"(<Cast><Member id="ann" name="Ann"/><Member id="bob" name="Bob"/></Cast>)"));
        Story().GetCastManager().Load(&cast);
    }
    void TearDown() override
    {
        // The story goes first, so its destructor has finished by the time the project manager is
        // destroyed.
        story.reset();
        tesProjectManager::Destroy();
    }
    tesStoryManager& Story() { return *story; }
    // The lookup result is dereferenced at once, so id must belong to the loaded cast.
    std::string Name(const std::string& id) { return Story().GetCastManager().FindMember(id)->m_name; }

    std::unique_ptr<tesStoryManager> story;
};

} // namespace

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
    // The rows run one after the other on the same cast, so the last rename is the one that stays
    // and ann ends as "Z".
    for (const Case& c : cases) {
        auto action = ReadAction(c.in);
        ASSERT_NE(action, nullptr) << c.in;
        EXPECT_EQ(WriteAction(*action), c.out);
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
    // The action is a local object, so it leaves the page before the page's destructor runs, which
    // happens first because page was declared later.
    page.Remove(&rename, false);
}

TEST_F(RenameActorTest, PreviewRenamesAndUndoGivesBackExactlyTheOldName)
{
    tesActActorRename action;
    action.SetActor("ann");
    // An empty string is a real new name here, not a sign that nothing should change.
    action.SetNewName("");
    EXPECT_TRUE(action.ApplyInstantly(true));
    EXPECT_EQ(Name("ann"), "");
    // Previewing again keeps the name from before the first preview.
    EXPECT_TRUE(action.ApplyInstantly(true));
    // The second preview found "" in place. Had it saved that name, undo would now give back ""
    // instead of "Ann".
    action.UndoPreview();
    EXPECT_EQ(Name("ann"), "Ann");
    // Without a preview applied, undo touches nothing.
    Story().GetCastManager().RenameMember("ann", "Edited");
    action.UndoPreview();
    EXPECT_EQ(Name("ann"), "Edited");

    tesActActorRename unknown;
    unknown.SetActor("nobody");
    // An id outside the cast still counts as applied, yet neither the preview nor its undo may
    // touch ann or bob.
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
        // Rows are found by label, not position. The cast yields null for a row of another type,
        // which the assertion below catches.
        if (set.GetAt(i)->GetName() == "Actor") actor = dynamic_cast<hcPropStringEnum*>(set.GetAt(i));
        hasNewName = hasNewName || set.GetAt(i)->GetName() == "New name";
    }
    ASSERT_NE(actor, nullptr);
    EXPECT_TRUE(hasNewName);
    // The choices are member ids, not the names shown to the player.
    EXPECT_EQ(actor->GetChoices(), (std::vector<std::string>{"ann", "bob"}));

    // No preview was applied: the first pick leaves every other name untouched.
    action.OnActorChanged("ann");
    EXPECT_EQ(Name("ann"), "New");
    // Moving the preview first gives ann her old name back, then renames bob and remembers "Bob"
    // for the undo.
    action.OnActorChanged("bob");
    EXPECT_EQ(Name("ann"), "Ann");
    EXPECT_EQ(Name("bob"), "New");
    action.UndoPreview();
    EXPECT_EQ(Name("bob"), "Bob");
}

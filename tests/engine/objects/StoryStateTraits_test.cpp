// The traits that show the running story without a script: the waiting indicator, the story-log text, the
// saved-game caption and the saved-game thumbnail. A stand-in story answers what the traits ask; the story
// playing flag tells play from editing.
#include "ObjectsTestSupport.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcTexture.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/dynamic/tesStoryAccess.h"
#include "engine/dynamic/tesStoryStateNotifier.h"
#include "engine/scene/StoryPlaying.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcImage.h"
#include "engine/scene/hcModifierRegistry.h"
#include "engine/scene/tesTraitGameStateCaption.h"
#include "engine/scene/tesTraitGameStateThumbnail.h"
#include "engine/scene/tesTraitStoryAgent.h"
#include "engine/scene/tesTraitStoryLog.h"
#include "engine/scene/tesTraitWaitIndicator.h"
#include "engine/text/hcSystemText.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

namespace {

struct Story : tesStoryAccess
{
    bool playing = true;
    bool waiting = false;
    std::optional<std::vector<tesStoryLine>> log;
    bool provider = true;
    std::map<int32_t, tesSavedGameTexts> saves;

    ASVariant* GetVariable(const std::string&, bool) override { return nullptr; }
    bool IsPlaying() const override { return playing; }
    bool HasCurrentScene() const override { return true; }
    void CollectObjectsOfKind(const std::string&, std::vector<std::string>&) const override {}
    std::string FindObjectType(const std::string&) const override { return std::string(); }
    bool IsWaitingForReader() const override { return waiting; }
    bool CollectCurrentPageLog(std::vector<tesStoryLine>& lines) const override
    {
        if (!log) return false;
        lines.insert(lines.end(), log->begin(), log->end());
        return true;
    }
    SavedGame FindSavedGame(int32_t slot, tesSavedGameTexts& texts) const override
    {
        if (!provider) return SavedGame::Unavailable;
        auto found = saves.find(slot);
        if (found == saves.end()) return SavedGame::Empty;
        texts = found->second;
        return SavedGame::Found;
    }
};

struct StoryStateTraits : ::testing::Test
{
    Story story;

    StoryStateTraits()
    {
        RegisterStoryTraits();
        tesStoryAccess::Install(&story);
        SetStoryPlaying(true);
    }
    ~StoryStateTraits() override
    {
        SetStoryPlaying(false);
        tesStoryAccess::Install(nullptr);
        hcAssetManager::Get()->ClearNamedTextures();
        ReleaseThumbnailPlaceholder();
    }

    // The object loaded from markup and through its first frame.
    static std::unique_ptr<hcObject> Loaded(const std::string& markup)
    {
        auto object = objectstest::LoadObject(markup);
        if (object != nullptr) object->Update(0);
        return object;
    }
    // A system text reading "placeholder" carrying the trait markup.
    static std::unique_ptr<hcObject> Text(const std::string& traits)
    {
        return Loaded("<SystemText name=\"t\" text=\"placeholder\"><Traits>" + traits + "</Traits></SystemText>");
    }
    // An image of the texture "null" carrying the trait markup.
    static std::unique_ptr<hcObject> Image(const std::string& traits)
    {
        return Loaded("<Image name=\"i\" texture=\"null\"><Traits>" + traits + "</Traits></Image>");
    }
    static std::string TextOf(hcObject* object) { return static_cast<hcTextBase*>(object)->GetText(); }
    template <class Trait>
    static Trait* TraitOf(hcObject* object, const char* id)
    {
        return dynamic_cast<Trait*>(object->FindModifier(id));
    }
};

} // namespace

// In the editor the indicator always shows; during play only while the story waits for the reader.
TEST_F(StoryStateTraits, TheWaitingIndicatorShowsWhileTheStoryWaits)
{
    auto marker = objectstest::LoadObject(R"(<Group name="m"><Traits><ShowOnWait/></Traits></Group>)");
    ASSERT_NE(TraitOf<tesTraitWaitIndicator>(marker.get(), "ShowOnWait"), nullptr);
    const struct
    {
        bool installed, playing, waiting, visible;
    } cases[] = {
        {false, true, false, true}, {true, false, false, true}, {true, true, true, true}, {true, true, false, false},
    };
    for (const auto& c : cases) {
        tesStoryAccess::Install(c.installed ? &story : nullptr);
        story.playing = c.playing;
        story.waiting = c.waiting;
        marker->SetVisible(!c.visible);
        marker->Update(0.1f);
        EXPECT_EQ(marker->IsVisible(), c.visible) << c.installed << c.playing << c.waiting;
    }
    tesTraitWaitIndicator loose;
    EXPECT_TRUE(loose.Update(0.1f, nullptr)) << "without an object it is dropped";
    hcContainer any(nullptr, "any");
    EXPECT_TRUE(loose.CanAttachTo(&any));
    EXPECT_FALSE(loose.CanAttachTo(nullptr));
}

// The backlog text in each format; custom formats replace only the first "[name]" and "[phrase]".
TEST_F(StoryStateTraits, TheStoryLogComposesItsFormats)
{
    const std::vector<tesStoryLine> lines = {{"Ann", "Hi"}, {"", "Rain."}};
    tesTraitStoryLog log;
    EXPECT_EQ(log.Compose(lines), "Ann: Hi\n\nRain.\n\n");
    log.SetFormat(tesTraitStoryLog::NameLinePhrase);
    EXPECT_EQ(log.Compose(lines), "Ann\nHi\n\nRain.\n\n");
    log.SetFormat(tesTraitStoryLog::Custom);
    EXPECT_EQ(log.Compose(lines), "Ann: Hi\n\nRain.\n\n") << "a new trait's custom formats";
    log.SetCustom("<[name]|[name]> [phrase] [phrase];", "([name][phrase])");
    EXPECT_EQ(log.Compose(lines), "<Ann|[name]> Hi [phrase];(Rain.)");
    log.SetCustom("[phrase]: [name]/", "");
    EXPECT_EQ(log.Compose({{"[phrase]", "x"}}), "x: [phrase]/") << "inserted text is never scanned again";
    EXPECT_EQ(log.Compose({{"", "x"}}), "");
    log.SetFormat(7);
    EXPECT_EQ(log.Compose(lines), "Ann: Hi\n\nRain.\n\n") << "unknown formats read as the first";

    // Loaded as custom without formats it prints nothing.
    auto text = Text(R"(<ShowLog format="2"/>)");
    auto* loaded = TraitOf<tesTraitStoryLog>(text.get(), "ShowLog");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Compose(lines), "");
}

// Attached during play to a text it shows the page's log and follows it; attached while editing or to an
// object that is not a text, it changes nothing.
TEST_F(StoryStateTraits, TheStoryLogFollowsTheLogOnlyWhenAttachedDuringPlay)
{
    story.log = std::vector<tesStoryLine>{{"Ann", "Hi"}};
    auto text = Text("<ShowLog/>");
    auto* log = TraitOf<tesTraitStoryLog>(text.get(), "ShowLog");
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->IsObserving());
    EXPECT_EQ(TextOf(text.get()), "Ann: Hi\n\n");
    story.log->push_back({"", "Rain."});
    tesStoryStateNotifier::Get()->NotifyStoryLogChanged();
    EXPECT_EQ(TextOf(text.get()), "Ann: Hi\n\nRain.\n\n");
    // Nothing logged on the page: the text stays.
    story.log.reset();
    tesStoryStateNotifier::Get()->NotifyStoryLogChanged();
    EXPECT_EQ(TextOf(text.get()), "Ann: Hi\n\nRain.\n\n");

    EXPECT_TRUE(text->RemoveModifier("ShowLog"));
    const size_t observers = tesStoryStateNotifier::Get()->GetObserverCount();
    text.reset();

    SetStoryPlaying(false);
    story.log = std::vector<tesStoryLine>{{"Ann", "Hi"}};
    auto editing = Text("<ShowLog/>");
    EXPECT_FALSE(TraitOf<tesTraitStoryLog>(editing.get(), "ShowLog")->IsObserving());
    EXPECT_EQ(TextOf(editing.get()), "placeholder");

    SetStoryPlaying(true);
    auto group = Loaded(R"(<Group name="g"><Traits><ShowLog/></Traits></Group>)");
    auto* inert = TraitOf<tesTraitStoryLog>(group.get(), "ShowLog");
    ASSERT_NE(inert, nullptr);
    EXPECT_FALSE(inert->IsObserving());
    EXPECT_EQ(tesStoryStateNotifier::Get()->GetObserverCount(), observers);
}

TEST_F(StoryStateTraits, TheStoryLogMarkupKeepsCustomFormatsOnlyForTheCustomFormat)
{
    const struct
    {
        const char* markup;
        const char* saved;
    } cases[] = {
        {"<ShowLog/>", R"(<ShowLog format="0" />)"},
        {R"(<ShowLog format="1" custom="x"/>)", R"(<ShowLog format="1" />)"},
        {R"(<ShowLog format="2" custom="[name]=[phrase]"/>)",
         R"(<ShowLog format="2" custom="[name]=[phrase]" custom-unnamed="" />)"},
    };
    for (const auto& c : cases) {
        auto text = Text(c.markup);
        const std::string saved = objectstest::SaveObject(*text);
        EXPECT_NE(saved.find(c.saved), std::string::npos) << c.markup << "\n" << saved;
    }

    // The format row rebuilds the page; the custom texts appear for the custom format only.
    tesTraitStoryLog log;
    hcPropertySet set;
    log.FillPropertySet(&set);
    ASSERT_NE(objectstest::Row(set, "Log format"), nullptr);
    EXPECT_EQ(objectstest::Row(set, "Custom format (with name)"), nullptr);
    log.SetFormat(tesTraitStoryLog::Custom);
    hcPropertySet custom;
    log.FillPropertySet(&custom);
    EXPECT_NE(objectstest::Row(custom, "Custom format (without name)"), nullptr);
    EXPECT_FALSE(log.ExposeProperties(&custom));
    log.SetExposure("format", "Backlog style");
    hcPropertySet exposed;
    EXPECT_TRUE(log.ExposeProperties(&exposed));
    EXPECT_NE(objectstest::Row(exposed, "Backlog style"), nullptr);
}

// A slot below 1 reads as 0, "hide" is off unless written; a saved game's texts show by type, an empty slot
// empties the text and hides the object only when asked.
TEST_F(StoryStateTraits, TheSavedGameCaptionShowsTheSlotsTexts)
{
    auto text = Text(R"(<GameStateInfo slot="-3"/>)");
    auto* caption = TraitOf<tesTraitGameStateCaption>(text.get(), "GameStateInfo");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetSlot(), 0);
    EXPECT_FALSE(caption->GetHide());
    EXPECT_TRUE(text->IsVisible());
    EXPECT_EQ(TextOf(text.get()), "");
    EXPECT_NE(objectstest::SaveObject(*text).find(R"(<GameStateInfo slot="0" type="0" />)"), std::string::npos);
    EXPECT_TRUE(tesTraitGameStateCaption().GetHide()) << "a new trait hides";

    story.saves[4] = {"Chapter two", "At the gate", "5/3/2010 9:05"};
    const struct
    {
        int32_t type;
        const char* shown;
    } types[] = {{0, "Chapter two"}, {1, "At the gate"}, {2, "5/3/2010 9:05"}};
    for (const auto& c : types) {
        auto shown = Text(R"(<GameStateInfo slot="4" hide="true" type=")" + std::to_string(c.type) + "\"/>");
        EXPECT_EQ(TextOf(shown.get()), c.shown);
        EXPECT_NE(objectstest::SaveObject(*shown).find("hide=\"true\""), std::string::npos);
    }

    auto hidden = Text(R"(<GameStateInfo slot="5" hide="true"/>)");
    EXPECT_FALSE(hidden->IsVisible());
    EXPECT_EQ(TextOf(hidden.get()), "");
    // A save into another slot changes nothing; one into its own shows it.
    story.saves[6] = {"Other", "", ""};
    tesStoryStateNotifier::Get()->NotifyGameStateSaved(6);
    EXPECT_FALSE(hidden->IsVisible());
    story.saves[5] = {"Quick", "", ""};
    tesStoryStateNotifier::Get()->NotifyGameStateSaved(5);
    EXPECT_TRUE(hidden->IsVisible());
    EXPECT_EQ(TextOf(hidden.get()), "Quick");
}

// Without saved games, or while editing, the object keeps what the author wrote and does not follow saves.
TEST_F(StoryStateTraits, TheSavedGameCaptionLeavesThePlaceholderWithoutPlayOrProvider)
{
    story.provider = false;
    auto unavailable = Text(R"(<GameStateInfo slot="2" hide="true"/>)");
    EXPECT_EQ(TextOf(unavailable.get()), "placeholder");
    EXPECT_TRUE(unavailable->IsVisible());

    story.provider = true;
    SetStoryPlaying(false);
    auto editing = Text(R"(<GameStateInfo slot="2" hide="true"/>)");
    auto* caption = TraitOf<tesTraitGameStateCaption>(editing.get(), "GameStateInfo");
    EXPECT_FALSE(caption->IsObserving());
    tesStoryStateNotifier::Get()->NotifyGameStateSaved(2);
    EXPECT_EQ(TextOf(editing.get()), "placeholder");
    EXPECT_TRUE(editing->IsVisible());

    hcPropertySet set;
    caption->FillPropertySet(&set);
    auto* slot = dynamic_cast<hcPropInt*>(objectstest::Row(set, "Save slot (0-100)"));
    ASSERT_NE(slot, nullptr);
    EXPECT_NE(objectstest::Row(set, "Display text"), nullptr);
    EXPECT_NE(objectstest::Row(set, "Hide if unavailable"), nullptr);
    caption->SetExposure("slot", "Slot");
    hcPropertySet exposed;
    EXPECT_TRUE(caption->ExposeProperties(&exposed));
    EXPECT_NE(objectstest::Row(exposed, "Slot"), nullptr);
}

// While editing the image shows the editor's placeholder; during play the slot's thumbnail once it is
// registered, else the "null" texture, hidden when asked.
TEST_F(StoryStateTraits, TheThumbnailShowsThePlaceholderThenTheSavedPicture)
{
    auto* placeholder = new hcTexture("thumbnail.jpg");
    SetThumbnailPlaceholder(placeholder);
    SetStoryPlaying(false);
    auto editing = Image(R"(<GameStateThumbnail slot="3" hide="true"/>)");
    ASSERT_NE(editing, nullptr);
    EXPECT_EQ(editing->GetTexture(), placeholder);

    SetStoryPlaying(true);
    auto playing = Image(R"(<GameStateThumbnail slot="3" hide="true"/>)");
    EXPECT_EQ(playing->GetTexture(), hcAssetManager::GetNullTexture());
    EXPECT_FALSE(playing->IsVisible());
    auto* other = hcAssetManager::Get()->RegisterNamedTexture("GameStateThumbnail#4", new hcTexture("four"));
    EXPECT_FALSE(playing->IsVisible());
    auto* saved = hcAssetManager::Get()->RegisterNamedTexture("GameStateThumbnail#3", new hcTexture("three"));
    EXPECT_TRUE(playing->IsVisible());
    EXPECT_EQ(playing->GetTexture(), saved);
    EXPECT_NE(other, saved);
    // The pictures go (a device reset): the image lets go of them at once.
    hcAssetManager::Get()->ClearNamedTextures();
    EXPECT_EQ(playing->GetTexture(), hcAssetManager::GetNullTexture());
    EXPECT_NE(objectstest::SaveObject(*playing).find(R"(<GameStateThumbnail slot="3" hide="true" />)"),
              std::string::npos);
    playing.reset();
    editing.reset();

    auto loaded = Image(R"(<GameStateThumbnail slot="-1"/>)");
    auto* thumbnail = TraitOf<tesTraitGameStateThumbnail>(loaded.get(), "GameStateThumbnail");
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->GetSlot(), 0);
    EXPECT_FALSE(thumbnail->GetHide());
    EXPECT_TRUE(loaded->IsVisible()) << "hide is off";
    EXPECT_TRUE(tesTraitGameStateThumbnail().GetHide());
    hcContainer group(nullptr, "g");
    EXPECT_FALSE(thumbnail->CanAttachTo(&group));
    EXPECT_TRUE(thumbnail->CanAttachTo(loaded.get()));
}

// Rows 16 to 22 of the catalogue: the story and saved-game traits in their categories and kinds.
TEST_F(StoryStateTraits, TheCatalogueOffersTheStoryAndSavedGameTraits)
{
    std::vector<std::string> story;
    ASSERT_TRUE(GetTraitsInCategory("Story", story));
    EXPECT_EQ(story, (std::vector<std::string>{"Portrait", "ShowDialogue", "ShowLog", "ShowName", "ShowOnWait"}));
    std::vector<std::string> gameState;
    hcContainer group(nullptr, "g");
    ASSERT_TRUE(GetTraitsInCategory("Game state", gameState, &group));
    EXPECT_EQ(gameState, (std::vector<std::string>{"GameStateInfo"}));
    EXPECT_EQ(GetTraitDisplayName("GameStateThumbnail"), "Show game state thumbnail");
    EXPECT_EQ(GetTraitDisplayName("ShowOnWait"), "Waiting indicator");
    EXPECT_EQ(GetTraitDisplayName("ShowLog"), "Show story log");
    EXPECT_EQ(GetTraitDisplayName("GameStateInfo"), "Show saved game info");
}

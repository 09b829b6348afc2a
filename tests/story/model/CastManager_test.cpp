// The cast: unique member ids, the "Member" markup read and written back, and who is told of changes.
#include "engine/core/hcXML.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "story/model/tesCastManager.h"
#include "story/model/tesObject.h"
#include "story/model/tesObjectFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the member each change names ("-" for none).
struct CastWatcher : hcObserver<tesCastManager>
{
    // A null member means that the change concerns the cast as a whole, as at both ends of a load.
    void OnCastChanged(tesCastMember* member) override { changes.push_back(member != nullptr ? member->m_id : "-"); }
    std::vector<std::string> changes;
};

std::string SaveCast(const tesCastManager& cast)
{
    hcXML xml("Cast");
    cast.Save(&xml);
    return xml.ToString();
}

bool LoadCast(tesCastManager& cast, const std::string& text)
{
    hcXML xml;
    // Load is skipped when the text doesn't parse. The document dies on return, so any markup the
    // cast keeps must not point into it; later checks read that markup.
    return xml.Parse(text) && cast.Load(&xml);
}

} // namespace

TEST(CastManager, AddedIdsAreCutAndMadeUnique)
{
    struct Case
    {
        std::vector<std::string> requested;
        std::vector<std::string> stored;
    };
    // Both ids are 300 bytes long and differ only after byte 255, so once cut they are equal and
    // the second needs a suffix. The suffix comes after the cut, which makes that stored id 257
    // bytes long.
    const std::string longA = std::string(255, 'x') + std::string(45, 'a');
    const std::string longB = std::string(255, 'x') + std::string(45, 'b');
    std::string cyrillic, cyrillicCut;
    for (int i = 0; i < 150; ++i) cyrillic += "\xD0\x94";
    // 255 / 2 leaves room for 127 whole letters, or 254 bytes; a 128th would end at byte 256.
    for (int i = 0; i < 127; ++i) cyrillicCut += "\xD0\x94";
    const Case cases[] = {
        {{"Alice", "Alice", "Alice"}, {"Alice", "Alice#1", "Alice#2"}},
        {{longA, longB}, {std::string(255, 'x'), std::string(255, 'x') + "#1"}},
        {{"", ""}, {"", "#1"}},
        // 150 two-byte letters: cut before the letter that would cross byte 255, not inside it.
        {{cyrillic}, {cyrillicCut}},
    };
    for (const Case& c : cases) {
        tesCastManager cast;
        CastWatcher watcher;
        cast.AddObserver(&watcher);
        std::vector<std::string> stored;
        // AddMember returns the id it really stored, which may differ from the one asked for.
        // Callers must use the returned id for later lookups and removals.
        for (const std::string& id : c.requested) stored.push_back(cast.AddMember(id, tesCastMember()));
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(watcher.changes, c.stored) << "each addition names its member";
        for (const std::string& id : c.stored) EXPECT_EQ(cast.FindMember(id)->m_id, id);
        for (const std::string& id : c.stored) cast.RemoveMember(id);
        EXPECT_TRUE(cast.GetMembers().empty()) << "every stored id removes its member";
        // The watcher was declared after the cast and is destroyed before it, so it is removed
        // first.
        cast.RemoveObserver(&watcher);
    }
}

TEST(CastManager, LoadsMembersAndSavesThemBackInIdOrder)
{
    // In id order; one without appearance, one whose appearance is a set, two sharing an id.
    const std::string text = "<Cast>"
                              "<Member id=\"Alice\" name=\"Alice\" color=\"#FF0000\" gender=\"2\" />"
                              "<Member id=\"Alice\" name=\"Alice Two\" color=\"#80FF8000\" gender=\"1\" />"
                              "<Member id=\"Bob\" name=\"Bob\" color=\"#FFFFFF\" gender=\"0\">"
                              "<Set name=\"bob\" state=\"calm\"><State name=\"calm\" /></Set></Member>"
                              "</Cast>";
    tesCastManager cast;
    CastWatcher watcher;
    cast.AddObserver(&watcher);
    ASSERT_TRUE(LoadCast(cast, text));
    // A load is framed by two notices without a member, with one notice per added member between
    // them. The second "Alice" is already reported under its final id.
    EXPECT_EQ(watcher.changes, (std::vector<std::string>{"-", "Alice", "Alice#1", "Bob", "-"}));
    cast.RemoveObserver(&watcher);

    std::string expected = text;
    // Searching together with the name finds the second "Alice"; the 7 characters replaced are the
    // id with its two quotes.
    expected.replace(expected.find("\"Alice\" name=\"Alice Two\""), 7, "\"Alice#1\"");
    hcXML reference;
    ASSERT_TRUE(reference.Parse(expected));
    // The expected text goes through the same parser and writer as the cast, so differences in
    // spacing don't count, only content.
    EXPECT_EQ(SaveCast(cast), reference.ToString());
    EXPECT_FALSE(cast.FindMember("Alice")->HasMarkup());
    ASSERT_TRUE(cast.FindMember("Bob")->HasMarkup());
    EXPECT_EQ(cast.FindMember("Bob")->GetMarkup().GetTag(), "Set");
    EXPECT_EQ(cast.GetMemberIds(), (std::vector<std::string>{"Alice", "Alice#1", "Bob"}));
}

TEST(CastManager, NamelessMembersAreSkippedAndAnyFirstChildIsTheAppearance)
{
    tesCastManager cast;
    // "B" has an empty name and "N" has no name at all; both are left out. "A" has two children,
    // of which just Foo is kept, so Bar is lost on the next save.
    ASSERT_TRUE(LoadCast(cast, "<Cast><Member id=\"B\" name=\"\"/><Member id=\"N\"/>"
                               "<Member id=\"A\" name=\"Ann\" color=\"#FF0000\" gender=\"2\"><Foo x=\"1\"/><Bar/></Member>"
                               "</Cast>"));
    EXPECT_EQ(cast.GetMemberIds(), (std::vector<std::string>{"A"}));
    const tesCastMember* ann = cast.FindMember("A");
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->m_name, "Ann");
    EXPECT_EQ(ann->m_gender, 2);
    EXPECT_EQ(ann->m_color.ToString(), "#FF0000");
    EXPECT_EQ(ann->GetMarkup().GetTag(), "Foo");
    hcXML reference;
    ASSERT_TRUE(reference.Parse("<Cast><Member id=\"A\" name=\"Ann\" color=\"#FF0000\" gender=\"2\"><Foo x=\"1\"/></Member></Cast>"));
    EXPECT_EQ(SaveCast(cast), reference.ToString());

    // A member without a child element has no appearance; defaults fill what is missing.
    ASSERT_TRUE(LoadCast(cast, "<Cast><Member id=\"A\" name=\"Ann\"/></Cast>"));
    // The same cast was loaded a second time. The member is still "A" and not "A#1", and its old
    // markup, colour and gender are gone, so Load replaces the members instead of adding to them.
    EXPECT_FALSE(cast.FindMember("A")->HasMarkup());
    EXPECT_EQ(cast.FindMember("A")->m_color.ToString(), "#FFFFFF");
    EXPECT_EQ(cast.FindMember("A")->m_gender, 0);
    cast.RemoveMember("A");
    EXPECT_EQ(cast.FindMember("A"), nullptr);
}

TEST(CastManager, StageRecordsPlacedActorsAndDeletesOnlyWrappersNoLayerHolds)
{
    tesCastManager cast;
    ASSERT_TRUE(LoadCast(cast, "<Cast><Member id=\"A\" name=\"Ann\"/></Cast>"));
    // The member exists here, so null from GetActor doesn't prove that the id is unknown; it is
    // also the answer for a member with nothing to build an actor from.
    EXPECT_EQ(cast.GetActor("A"), nullptr) << "no appearance";
    EXPECT_EQ(cast.GetActor("nobody"), nullptr);
    EXPECT_FALSE(cast.RemoveActorOnStage("A", true));

    // Replacing an actor deletes the wrapper it replaces, which no layer holds.
    hcObjectTagRegistry::RegisterBuiltInTags();
    // The tags and object types have to be registered before the factory is asked to build an
    // object from markup.
    ObjectTypeRegistration();
    hcXML markup;
    ASSERT_TRUE(markup.Parse("<Group name=\"look\"/>"));
    tesObject* first = tesObjectFactory::Get()->CreateFromMarkup(&markup, false);
    tesObject* second = tesObjectFactory::Get()->CreateFromMarkup(&markup, false);
    ASSERT_NE(first, nullptr);
    cast.SetActorOnStage("A", first);
    // This deletes the first wrapper, so the pointer must not be used after this line.
    cast.SetActorOnStage("A", second);
    EXPECT_EQ(cast.FindActorOnStage("A"), second);
    // Being put on the stage is what marks an object as an actor wrapper; the factory call asked
    // for nothing of the kind.
    EXPECT_TRUE(second->IsActorWrapper());
    // Leaving a page clears the record but leaves the object alive, which is why the same pointer
    // can be placed again two lines on.
    cast.OnPageLeaving(nullptr);
    EXPECT_EQ(cast.FindActorOnStage("A"), nullptr) << "forgotten, not deleted";
    cast.SetActorOnStage("A", second);
    EXPECT_TRUE(cast.RemoveActorOnStage("A", true));
    // The stage is already empty at this point, and clearing it again must do no harm.
    cast.ClearStage(true);

    // An actor deleted elsewhere (a script destroying it) leaves every stage that names it.
    tesObject* doomed = tesObjectFactory::Get()->CreateFromMarkup(&markup, false);
    tesObject* kept = tesObjectFactory::Get()->CreateFromMarkup(&markup, false);
    tesCastManager other;
    cast.SetActorOnStage("A", doomed);
    // "B" is not a member of this cast, and the other cast has no members at all: the stage
    // records ids without checking them against the member list.
    cast.SetActorOnStage("B", kept);
    other.SetActorOnStage("A", doomed);
    doomed->ReleaseEngineObject();
    delete doomed;
    EXPECT_EQ(cast.FindActorOnStage("A"), nullptr);
    // The size shows that the whole entry is removed; a null result from FindActorOnStage alone
    // could also come from an entry left with a null actor.
    EXPECT_EQ(other.GetStage().size(), 0u);
    EXPECT_EQ(cast.FindActorOnStage("B"), kept);
    // The kept wrapper is still recorded and no layer holds it, so it is disposed of here together
    // with its entry.
    cast.ClearStage(true);

    // Being visible is not enough to be an actor: sets and images qualify, while a text does not.
    for (auto [kind, actor] : {std::pair{"CanvasSet", true}, std::pair{"Set", true}, std::pair{"Image", true},
                               std::pair{"Text", false}})
        EXPECT_EQ(tesCastManager::IsActorKind(kind), actor) << kind;
}

/*
 * Turns library markup into asset definitions and checks how a catalogue stores, finds, replaces
 * and lists them. Most tests pass a parsed element to AddFromMarkup and then ask by kind and name;
 * others read a single definition, its meta data or a file on disk. Keys are the kind and name in
 * lower case joined by a dot, so lookups ignore case, whereas an element's tag must match exactly.
 * The last tests work through the manager, which keeps catalogues 0 and 1 and takes 3 to mean both
 * in lookups.
 */
#include "AssetTestSupport.h"

#include "engine/assets/hcAssetDefinition.h"
#include "engine/assets/hcAssetNotifier.h"
#include "engine/assets/hcDefinitionCatalogue.h"
#include "engine/core/hcXML.h"
#include "support/TestPaths.h"

#include <fstream>

using assettest::AssetTest;
using assettest::Parse;

namespace {

// The temporary stream closes at the end of its statement, so the file is complete before the path
// is returned.
std::string WriteTemp(const std::string& name, const std::string& text)
{
    const std::string path = ::testing::TempDir() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}
} // namespace

// Among declarations of one asset the first read wins unless a later one has a strictly higher version.
TEST_F(AssetTest, VersionRuleKeepsFirstUnlessLaterIsHigher)
{
    struct Case
    {
        const char* first;
        const char* second;
        const char* winner;
    };
    // The pair 0 and 0.5 shows that fractions count: cut to whole numbers the two would tie and
    // a.png would stay.
    const Case cases[] = {{"1", "1", "a.png"}, {"1", "2", "b.png"}, {"2", "1", "a.png"}, {"0", "0.5", "b.png"}};
    for (const Case& c : cases) {
        hcDefinitionCatalogue catalogue;
        hcXML a = Parse(std::string("<Resources><Texture name='Sky' version='") + c.first + "' source='a.png'/></Resources>");
        // SKY and Sky share one key, so the second declaration competes with the first instead of
        // adding an entry.
        hcXML b = Parse(std::string("<Resources><Texture name='SKY' version='") + c.second + "' source='b.png'/></Resources>");
        catalogue.AddFromMarkup(&a, "first.tml", true, 0);
        catalogue.AddFromMarkup(&b, "second.tml", true, 0);
        ASSERT_EQ(catalogue.GetCount(), 1u);
        hcAssetDefinition found = catalogue.Find("texture", "sky");
        EXPECT_EQ(found.GetMarkup().GetString("source"), c.winner) << c.first << " then " << c.second;
    }
    // Equal versions are reported once each time a declaration loses.
    EXPECT_EQ(log.Count("Duplicate asset 'texture.sky'"), 2);
}

// Archive indexes add one element at a time, under the same rule.
TEST_F(AssetTest, SingleElementObeysVersionRule)
{
    hcDefinitionCatalogue catalogue;
    hcXML one = Parse("<Shape name='S' version='3'/>");
    hcXML two = Parse("<Shape name='s' version='2' type='fan'/>");
    // With false the element itself is the definition; with true, as in the other tests, its
    // children are.
    catalogue.AddFromMarkup(&one, "a.tsz", false, 1);
    catalogue.AddFromMarkup(&two, "b.tsz", false, 1);
    const hcAssetDefinition& d = catalogue.Find("Shape", "S");
    EXPECT_TRUE(d.IsDefined());
    // The version 2 element must leave no trace: version, origin and file all still come from the
    // first one.
    EXPECT_EQ(d.GetVersion(), 3.0f);
    EXPECT_EQ(d.GetOrigin(), 1);
    EXPECT_EQ(d.GetFile(), "a.tsz");
}

TEST_F(AssetTest, OnlyRegisteredTagsBecomeDefinitionsExactCase)
{
    hcDefinitionCatalogue catalogue;
    hcXML xml = Parse("<Resources><texture name='a'/><Texture name='b'/><Bogus name='c'/><SystemFont name='d'/></Resources>");
    catalogue.AddFromMarkup(&xml, "x.tml", true, 0);
    // Has ignores case, so a miss here means that the lower-case element was dropped, not stored
    // under another spelling.
    EXPECT_FALSE(catalogue.Has("Texture", "a"));
    EXPECT_TRUE(catalogue.Has("Texture", "b"));
    EXPECT_FALSE(catalogue.Has("Bogus", "c"));
    EXPECT_TRUE(catalogue.Has("SystemFont", "d"));
    EXPECT_EQ(catalogue.GetCount(), 2u);
}

TEST_F(AssetTest, DefinitionKeepsElementAttributesAndDeepCopy)
{
    hcDefinitionCatalogue catalogue;
    {
        hcXML xml = Parse("<Resources><Animation name='Walk' filter='Imported' version='1.5'>"
                          "<Meta thumbnail='t.png' author='Me' comment='c' class='Vocal'/><Frame rect='1,2,3,4'/>"
                          "</Animation></Resources>");
        catalogue.AddFromMarkup(&xml, "lib.tml", true, 0);
    }
    hcAssetDefinition d = catalogue.Find("ANIMATION", "walk");
    ASSERT_TRUE(d.IsDefined());
    EXPECT_EQ(d.GetName(), "Walk");
    EXPECT_EQ(d.GetTag(), "Animation");
    EXPECT_EQ(d.GetFilter(), "Imported");
    EXPECT_EQ(d.GetVersion(), 1.5f);
    EXPECT_EQ(d.GetFile(), "lib.tml");
    // The class is lowered on reading, while the author keeps its spelling.
    EXPECT_EQ(d.GetMeta().GetClass(), "vocal");
    EXPECT_EQ(d.GetMeta().GetAuthor(), "Me");
    EXPECT_TRUE(d.GetMeta().IsPresent());
    // The source document is gone; the copy still holds the children.
    EXPECT_EQ(d.GetMarkup().CountChildren("Frame"), 1);

    hcAssetDefinition copy;
    copy = d;
    // Each definition owns its markup tree. If assignment shared it, renaming the copy would also
    // rename d.
    copy.GetMarkup().SetString("name", "Changed");
    EXPECT_EQ(d.GetMarkup().GetString("name"), "Walk");
}

TEST_F(AssetTest, MetaWritesLowerCaseClassOnlyWhenPresent)
{
    hcXML with = Parse("<Audio name='v'><Meta class='Vocal' author='A'/></Audio>");
    hcAssetMetaInfo meta;
    ASSERT_TRUE(meta.Load(&with));
    // Reading the Meta child has to leave the cursor on the element it was given.
    EXPECT_EQ(with.GetTag(), "Audio");
    hcXML out("Audio");
    meta.Save(&out);
    EXPECT_EQ(out.GetTag(), "Audio");
    ASSERT_TRUE(out.EnterChild("Meta"));
    EXPECT_EQ(out.GetString("class"), "vocal");
    EXPECT_EQ(out.GetString("author"), "A");
    // An attribute missing from the source is still written once the Meta element exists.
    EXPECT_TRUE(out.HasAttribute("thumbnail"));

    hcXML without = Parse("<Audio name='v'/>");
    hcAssetMetaInfo none;
    // A missing Meta is no failure: Load returns true and IsPresent tells the difference, which in
    // turn keeps Save from writing an empty child.
    ASSERT_TRUE(none.Load(&without));
    EXPECT_FALSE(none.IsPresent());
    hcXML empty("Audio");
    none.Save(&empty);
    EXPECT_EQ(empty.CountChildren("Meta"), 0);
    EXPECT_FALSE(none.Load(nullptr));
}

TEST_F(AssetTest, ReadFromLibraryLeavesUnacceptedUndefined)
{
    hcXML good = Parse("<Script name='S' filter='f'>x</Script>");
    hcAssetDefinition d;
    d.ReadFromLibrary(&good, "f.tml", 0);
    EXPECT_TRUE(d.IsDefined());
    EXPECT_EQ(d.GetName(), "S");
    hcXML bad = Parse("<script name='T'/>");
    // The same object is reused on purpose. The lower-case tag is refused, which clears the
    // defined state but leaves the name from the previous read, so callers must check IsDefined
    // before trusting the other fields.
    d.ReadFromLibrary(&bad, "g.tml", 0);
    EXPECT_FALSE(d.IsDefined());
    EXPECT_EQ(d.GetName(), "S"); // other fields untouched
}

TEST_F(AssetTest, CatalogueAddRefusesEmptyNameAndTakenKey)
{
    hcXML xml = Parse("<Audio name='Click' source='c.wav'/>");
    hcAssetDefinition d;
    d.ReadFromLibrary(&xml, "", 0);
    hcDefinitionCatalogue catalogue;
    EXPECT_TRUE(catalogue.Add(d));
    // Add does not replace an entry; a key that is already taken gives false.
    EXPECT_FALSE(catalogue.Add(d));
    hcXML unnamed = Parse("<Audio source='c.wav'/>");
    hcAssetDefinition e;
    e.ReadFromLibrary(&unnamed, "", 0);
    // A nameless element still makes a defined definition, so the refusal below comes from Add
    // itself. AddFromMarkup is more lenient and stores such an element, as the next test shows.
    EXPECT_TRUE(e.IsDefined());
    EXPECT_FALSE(catalogue.Add(e));
}

TEST_F(AssetTest, ElementWithoutNameIsStoredUnderKindDotAndLogged)
{
    hcDefinitionCatalogue catalogue;
    hcXML xml = Parse("<Resources><Audio source='c.wav'/></Resources>");
    catalogue.AddFromMarkup(&xml, "lib.tml", true, 0);
    EXPECT_TRUE(catalogue.Has("Audio", ""));
    // With an empty name the key is the kind and the dot alone.
    EXPECT_EQ(catalogue.GetDefinitions().begin()->first, "audio.");
    EXPECT_TRUE(log.Has("Audio asset without a name in lib.tml"));
}

TEST_F(AssetTest, LoadFileFailuresAreLoggedAndAddNothing)
{
    hcDefinitionCatalogue catalogue;
    const std::string broken = std::string(TESSIVO_FIXTURES_DIR) + "/assets/Broken.tml";
    EXPECT_FALSE(catalogue.LoadFile(broken));
    EXPECT_FALSE(catalogue.LoadFile(::testing::TempDir() + "/no_such_library.tml"));
    const std::string notXml = WriteTemp("not_xml.tml", "\x89PNG\r\n binary junk");
    EXPECT_FALSE(catalogue.LoadFile(notXml));
    // None of the three failures, a broken library, a missing file and a file that is no markup,
    // may leave entries behind.
    EXPECT_EQ(catalogue.GetCount(), 0u);
    EXPECT_TRUE(log.Has("Failed to load " + broken));
    EXPECT_TRUE(log.Has("Failed to load " + notXml));

    // The root element's tag does not matter; its children are what is read.
    const std::string good = WriteTemp("good.tml", "<Anything><Shape name='a'/></Anything>");
    EXPECT_TRUE(catalogue.LoadFile(good));
    EXPECT_TRUE(log.Has("Loading assets from " + good));
    EXPECT_TRUE(catalogue.Has("Shape", "a"));
}

TEST_F(AssetTest, ListingsFollowKeyOrderAndCatalogueOrder)
{
    hcXML zero = Parse("<R><Shape name='b'/><Shape name='A'/><Audio name='b'/></R>");
    hcXML one = Parse("<R><Shape name='c'/><Script name='b'>x</Script></R>");
    // The last argument picks the catalogue.
    manager->AddDefinitions(&zero, "zero.tml", true, 0, 0);
    manager->AddDefinitions(&one, "one.tml", true, 0, 1);
    manager->AddDefinitions(&one, "bad.tml", true, 0, 2); // not a catalogue: ignored

    std::vector<std::string> names;
    manager->EnumerateAssets("Shape", names);
    // A is declared after b but listed first, because a catalogue is walked in key order: shape.a,
    // then shape.b. Catalogue 1 adds c after that.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "b", "c"}));
    std::vector<std::string> kinds;
    manager->EnumerateKindsOfName("b", kinds);
    // Catalogue order comes before key order. Sorted as one list, Script would precede Shape; it
    // comes last because it lives in catalogue 1.
    EXPECT_EQ(kinds, (std::vector<std::string>{"Audio", "Shape", "Script"}));

    hcXML out("Library");
    manager->WriteDefinitions(&out, hcAssetManager::kBothCatalogues);
    EXPECT_EQ(out.GetTag(), "Library");
    // Three definitions from catalogue 0 and two from catalogue 1; the empty tag counts children
    // of every kind.
    EXPECT_EQ(out.CountChildren(""), 5);
    ASSERT_TRUE(out.EnterFirstChild());
    EXPECT_EQ(out.GetString("name"), "b"); // "audio.b" sorts first

    EXPECT_TRUE(manager->HasAssetDefinition("shape", "C", 1));
    EXPECT_FALSE(manager->HasAssetDefinition("shape", "C", 0));
    EXPECT_TRUE(manager->HasAssetDefinition("shape", "C", 3));
    EXPECT_FALSE(manager->FindAssetDefinition("Shape", "c", 0).IsDefined());
    EXPECT_TRUE(manager->FindAssetDefinition("Shape", "c", 3).IsDefined());

    // Clearing catalogue 0 must leave catalogue 1 alone, so c survives until both are cleared with
    // 3.
    manager->ClearDefinitions(0, false);
    EXPECT_FALSE(manager->HasAssetDefinition("Shape", "A", 3));
    EXPECT_TRUE(manager->HasAssetDefinition("Shape", "c", 3));
    manager->ClearDefinitions(3, false);
    EXPECT_FALSE(manager->HasAssetDefinition("Shape", "c", 3));
}

namespace {
// Records the name of each announced definition, in order, so a test can compare the whole
// sequence.
struct DefinitionListener : hcObserver<hcAssetNotifier>
{
    void OnAssetDefinitionAdded(hcAssetDefinition definition) override { names.push_back(definition.GetName()); }
    std::vector<std::string> names;
};
} // namespace

TEST_F(AssetTest, AddDefinitionNotifiesOnlyOnSuccess)
{
    DefinitionListener listener;
    hcAssetNotifier::Get()->AddObserver(&listener);
    hcXML xml = Parse("<Texture name='Imported' source='a.png' filter='Imported'/>");
    hcAssetDefinition d;
    d.ReadFromLibrary(&xml, "", 0);
    EXPECT_TRUE(manager->AddDefinition(d, 0));
    EXPECT_FALSE(manager->AddDefinition(d, 0));
    // Neither the repeated add nor the one addressed to 3 succeeds, so the listener must have
    // heard a single name.
    EXPECT_FALSE(manager->AddDefinition(d, 3));
    EXPECT_EQ(listener.names, std::vector<std::string>{"Imported"});
    // The notifier was given the address of a local listener, so it is destroyed before that
    // listener goes out of scope.
    hcAssetNotifier::Destroy();
}

// The project header: type and version checks, canvas, meta entries and the short form, the counter read
// from the file, the asset-use counting rules and the project assets.
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "story/model/tesProjectManager.h"
#include "StoryTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Members are initialised in order, so the manager is fetched once the scope has been built.
struct ProjectHeader : ::testing::Test
{
    StoryScope scope;
    tesProjectManager* project = tesProjectManager::Get();

    // Parsing is checked separately, so a false result means the manager refused the header, not
    // that the XML was malformed.
    bool Read(const std::string& text)
    {
        hcXML xml;
        EXPECT_TRUE(xml.Parse(text));
        return project->Read(&xml);
    }
    std::string Written(bool shortForm)
    {
        hcXML xml("Project");
        project->Write(&xml, shortForm);
        return xml.ToString();
    }
};

} // namespace

TEST_F(ProjectHeader, TypeAndVersionDecideWhetherAFileOpens)
{
    EXPECT_TRUE(Read(R"(<Project type="Tessivo Visual Novel" version="1.5" name="N" uid="77"><Counter/></Project>)"));
    EXPECT_EQ(project->GetName(), "N");
    EXPECT_EQ(project->GetUID(), 77);
    EXPECT_FALSE(project->NeedsCounterRebuild());

    // A wrong or absent type is refused silently, while a version above the supported one adds
    // exactly one error. Counting from here keeps earlier messages out of it.
    const size_t before = scope.Errors().size();
    EXPECT_FALSE(Read(R"(<Project type="Other" version="1.5"/>)"));
    EXPECT_FALSE(Read(R"(<Project version="1.5"/>)"));
    EXPECT_EQ(scope.Errors().size(), before);
    EXPECT_FALSE(Read(R"(<Project type="Tessivo Visual Novel" version="1.51"/>)"));
    ASSERT_EQ(scope.Errors().size(), before + 1);
    EXPECT_EQ(scope.Errors().back(), "Load project: Unknown file version of project");

    // No version reads as 0: below 1.2, so the counter is rebuilt; the version survives a reset.
    EXPECT_TRUE(Read(R"(<Project type="Tessivo Visual Novel"><Counter/></Project>)"));
    EXPECT_TRUE(project->NeedsCounterRebuild());
    // The version is compared as a number: 1.19 is below 1.2, although comparing 19 with 2 would
    // say the opposite.
    EXPECT_TRUE(Read(R"(<Project type="Tessivo Visual Novel" version="1.19"><Counter/></Project>)"));
    EXPECT_TRUE(project->NeedsCounterRebuild());
    project->Reset();
    EXPECT_FLOAT_EQ(project->GetVersion(), 1.19f);
    // Reset clears the rebuild request even though the version it keeps is still below 1.2.
    EXPECT_FALSE(project->NeedsCounterRebuild());
    EXPECT_TRUE(Read(R"(<Project type="Tessivo Visual Novel" version="1.2"><Counter/></Project>)"));
    EXPECT_FALSE(project->NeedsCounterRebuild());
}

TEST_F(ProjectHeader, CanvasSizesAreClampedBeforeConversion)
{
    // An unusable width brings back the whole default pair: "-3,5" gives 800 by 600, not 800 by 5.
    // Otherwise a side is capped at 4096 and fractions are cut off, so 640.9 becomes 640. The cap
    // must come before the conversion, because turning a float as large as 1e40 into an int is
    // undefined.
    struct Case
    {
        const char* text;
        int w, h;
    } cases[] = {{"0,600", 800, 600},      {"5000,100", 4096, 100}, {"640.9,480.2", 640, 480}, {"0.5,600", 800, 600},
                 {"nan,600", 800, 600},    {"1e40,1e40", 4096, 4096}, {"-3,5", 800, 600},     {"1,1", 1, 1}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Read(std::string(R"(<Project type="Tessivo Visual Novel" version="1.5"><Settings canvas-size=")") +
                         c.text + R"("/></Project>)"));
        EXPECT_EQ(project->GetCanvasSize(), (hcPoint{c.w, c.h})) << c.text;
    }
}

TEST_F(ProjectHeader, ANewProjectWritesItsHeaderInOrder)
{
    const std::string text = Written(false);
    // The id is not fixed by the test, so the expected text is built from whatever the project
    // reports; it just has to differ from -1.
    const int32_t uid = project->GetUID();
    EXPECT_NE(uid, -1);
    EXPECT_EQ(text, "<Project type=\"Tessivo Visual Novel\" version=\"1.5\" name=\"Untitled novel\" uid=\"" +
                        std::to_string(uid) +
                        "\">\n\t<Settings canvas-size=\"800,600\" />\n\t<Memory />\n\t<Counter />\n"
                        "\t<ProjectAssets />\n</Project>\n");
    // Writing must not change the project, so a second write gives the same text, id included.
    EXPECT_EQ(Written(false), text);
}

TEST_F(ProjectHeader, MetaEntriesAndTheShortForm)
{
    project->SetMeta("author", "A", false);
    // The last argument keeps an entry out of the short form. The entry with an empty name below
    // is ignored, which leaves two.
    project->SetMeta("Settings.Export.ShouldCompile", "true", true);
    project->SetMeta("", "ignored", false);
    EXPECT_EQ(project->GetMetaEntries().size(), 2u);
    const std::string shortForm = Written(true);
    EXPECT_EQ(shortForm.find("Settings.Export"), std::string::npos);
    EXPECT_NE(shortForm.find("<Meta name=\"author\"><![CDATA[A]]></Meta>"), std::string::npos);
    EXPECT_EQ(shortForm.find("Counter"), std::string::npos);
    EXPECT_EQ(shortForm.find("ProjectAssets"), std::string::npos);
    const std::string full = Written(false);
    // "Settings" comes first although it was set second, which fits sorting by name in byte order,
    // where capitals precede small letters.
    EXPECT_LT(full.find("Settings.Export.ShouldCompile"), full.find("\"author\""));

    // Read back, every entry belongs to the short form.
    hcXML xml;
    ASSERT_TRUE(xml.Parse(full));
    ASSERT_TRUE(project->Read(&xml));
    EXPECT_NE(Written(true).find("Settings.Export.ShouldCompile"), std::string::npos);
    std::string text;
    EXPECT_TRUE(project->GetMeta("author", text));
    EXPECT_EQ(text, "A");
    project->RemoveMeta("author");
    EXPECT_FALSE(project->GetMeta("author", text));
}

TEST_F(ProjectHeader, CounterEntriesThatCannotBeTrustedAskForARebuild)
{
    // Three harmless kinds of entry: a normal count, an empty name that is skipped, and an absent
    // count that reads as 0 but keeps its entry. That leaves two entries and no rebuild.
    ASSERT_TRUE(Read(R"(<Project type="Tessivo Visual Novel" version="1.5"><Counter>)"
                     R"(<Asset name="Texture.a" count="3"/><Asset name="" count="2"/><Asset name="Texture.none"/>)"
                     R"(</Counter></Project>)"));
    EXPECT_FALSE(project->NeedsCounterRebuild());
    EXPECT_EQ(project->GetAssetUseCount("a", "Texture"), 3u);
    EXPECT_EQ(project->GetAssetUseCount("none", "Texture"), 0u);
    EXPECT_EQ(project->GetAssetCounter().size(), 2u);

    // Negative, not a number, above the 32-bit limit of 4294967295, and digits with trailing text.
    // The version is current, so the rebuild request can come only from the count.
    for (const char* count : {"-1", "abc", "99999999999", "4x"}) {
        ASSERT_TRUE(Read(std::string(R"(<Project type="Tessivo Visual Novel" version="1.5"><Counter><Asset name="Texture.b" count=")") +
                         count + R"("/></Counter></Project>)"));
        EXPECT_TRUE(project->NeedsCounterRebuild()) << count;
        EXPECT_EQ(project->GetAssetUseCount("b", "Texture"), 0u) << count;
    }
}

TEST_F(ProjectHeader, AssetUseCounting)
{
    EXPECT_EQ(project->AddAssetUse("bg", "Texture", 2), 2u);
    EXPECT_EQ(project->AddAssetUse("bg", "Texture", 3), 5u);
    EXPECT_EQ(project->RemoveAssetUse("bg", "Texture", 2), 3u);
    // Both calls return the new total. At 0 the entry is erased, and removing from an absent entry
    // stays at 0 instead of wrapping the unsigned count.
    EXPECT_EQ(project->RemoveAssetUse("bg", "Texture", 3), 0u);
    EXPECT_EQ(project->GetAssetCounter().count("Texture.bg"), 0u);
    EXPECT_EQ(project->RemoveAssetUse("bg", "Texture", 1), 0u);

    // A count of 0 read from a file is replaced, not added to.
    ASSERT_TRUE(Read(R"(<Project type="Tessivo Visual Novel" version="1.5"><Counter><Asset name="Texture.z" count="0"/></Counter></Project>)"));
    EXPECT_EQ(project->AddAssetUse("z", "Texture", 4), 4u);

    // The key keeps the caller's case.
    project->AddAssetUse("Bg", "texture", 1);
    EXPECT_EQ(project->GetAssetCounter().count("texture.Bg"), 1u);

    // A count at the top of its range stays there instead of wrapping to 0 ("unused").
    ASSERT_TRUE(Read(R"(<Project type="Tessivo Visual Novel" version="1.5"><Counter><Asset name="Texture.big" count="4294967290"/></Counter></Project>)"));
    // Only 5 more uses fit here. Plain 32-bit addition of 10 would wrap to 4, and a heavily used
    // asset would look almost free.
    EXPECT_EQ(project->AddAssetUse("big", "Texture", 10), UINT32_MAX);
    EXPECT_EQ(project->AddAssetUse("big", "Texture", 1), UINT32_MAX);
    EXPECT_EQ(project->GetAssetUseCount("big", "Texture"), UINT32_MAX);
}

TEST_F(ProjectHeader, ProjectAssetsAreNeverCounted)
{
    project->AddAssetUse("bg", "Texture", 2);
    EXPECT_TRUE(project->AddProjectAsset("bg", "Texture"));
    // Becoming a project asset discards the two uses already collected.
    EXPECT_EQ(project->GetAssetCounter().count("Texture.bg"), 0u);
    EXPECT_TRUE(project->IsProjectAsset("bg", "Texture"));
    // For a project asset both calls answer 1 whatever amount is passed, so callers see it as in
    // use while no counter entry is made.
    EXPECT_EQ(project->AddAssetUse("bg", "Texture", 7), 1u);
    EXPECT_EQ(project->RemoveAssetUse("bg", "Texture", 7), 1u);
    EXPECT_EQ(project->GetAssetCounter().count("Texture.bg"), 0u);
    EXPECT_FALSE(project->AddProjectAsset("bg", "Texture"));

    const std::string full = Written(false);
    EXPECT_NE(full.find("<ProjectAssets>\n\t\t<Asset name=\"Texture.bg\" />"), std::string::npos);
    // An empty counter is written as "<Counter />", so the opening tag searched for here would
    // appear only if it had entries.
    EXPECT_EQ(full.find("<Counter>"), std::string::npos);

    EXPECT_TRUE(project->RemoveProjectAsset("bg", "Texture"));
    EXPECT_FALSE(project->IsProjectAsset("bg", "Texture"));
    // As with adding, the result says whether anything changed, so a second removal returns false.
    EXPECT_FALSE(project->RemoveProjectAsset("bg", "Texture"));
}

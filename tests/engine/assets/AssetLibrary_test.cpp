// The fixture library loaded end to end: every kind, the bad entries each logged, the rest usable.
#include "AssetLibraryFixture.h"

#include "engine/assets/hcAnimation.h"
#include "engine/assets/hcAudio.h"
#include "engine/assets/hcScript.h"
#include "engine/assets/hcShape.h"

using assettest::LibraryTest;

TEST_F(LibraryTest, FixtureLibraryLoadsEndToEnd)
{
    const std::string assets = (root / "Assets").string();
    // The broken file goes first, to show that a failed load does not keep the following files
    // from loading.
    EXPECT_FALSE(manager->LoadDefinitionsFile(assets + "/Broken.tml", 0));
    EXPECT_TRUE(Logged("Failed to load " + assets + "/Broken.tml"));
    ASSERT_TRUE(manager->LoadDefinitionsFile(assets + "/Library.tml", 0));
    ASSERT_TRUE(manager->LoadDefinitionsFile(assets + "/Override.tml", 0));
    EXPECT_FALSE(manager->LoadDefinitionsFile(assets + "/Library.tml", 2));

    // Declarations: the second "Sky" and the unnamed texture are reported; unknown and lower-case tags skipped.
    EXPECT_TRUE(Logged("Duplicate asset 'texture.sky'"));
    EXPECT_TRUE(Logged("Texture asset without a name in " + assets + "/Library.tml"));
    EXPECT_FALSE(manager->HasAssetDefinition("Unknown", "Skipped", 3));
    EXPECT_FALSE(manager->HasAssetDefinition("Texture", "LowerCase", 3));
    const hcAssetDefinition& sky = manager->FindAssetDefinition("Texture", "sky", 3);
    EXPECT_EQ(sky.GetFilter(), "Backgrounds");
    EXPECT_EQ(sky.GetMeta().GetClass(), "background");

    // Textures, shared by key.
    hcTexture* skyTexture = manager->GetTextureByName("SKY");
    ASSERT_NE(skyTexture, nullptr);
    // Pointer equality shows that both spellings reach one cached texture and that the second
    // lookup loads nothing new.
    EXPECT_EQ(manager->GetTextureByName("sky"), skyTexture);
    EXPECT_EQ(skyTexture->GetContentSize(), (hcPoint{8, 6}));
    EXPECT_EQ(skyTexture->GetSource(), "Assets\\Textures\\sky.png");
    // The fixture wrote sky.png from this same pattern, so all 48 pixels must survive the way
    // through encoding, loading and drawing.
    EXPECT_EQ(Differences(DrawAndRead(skyTexture), assettest::Pattern(8, 6, 1)), 0);

    hcTexture* hero = manager->GetTextureByName("Hero");
    ASSERT_NE(hero, nullptr);
    // The definition spells the path with other capitals than hero.png on disk. The file is still
    // found, and the log records the match.
    EXPECT_TRUE(Logged("Asset path Assets\\TEXTURES\\Hero.PNG matched"));
    // The declared size and the picture's own size are kept apart: 64 by 32 comes from the
    // definition, 5 by 7 from the file.
    EXPECT_EQ(hero->GetCustomSize(), (hcPoint{64, 32}));
    EXPECT_EQ(hero->GetContentSize(), (hcPoint{5, 7}));

    // Bad textures answer as missing, each with its line, and are not cached.
    struct Bad
    {
        const char* name;
        const char* line;
    };
    // Four ways to fail: no such file, a PNG signature followed by junk, a path that climbs out of
    // the root, and an absolute path. The last two are refused for the path itself.
    const Bad bad[] = {
        {"Missing", "Texture named 'Missing': Unable to load source 'Assets\\Textures\\missing.png'"},
        {"Corrupt", "Texture named 'Corrupt': Unable to load source 'Assets\\Textures\\corrupt.png'"},
        {"Escape", "Refused asset path outside the root folder: ..\\..\\outside.png"},
        {"Absolute", "Refused asset path outside the root folder: C:\\Windows\\evil.png"},
    };
    for (const Bad& b : bad) {
        EXPECT_EQ(manager->GetTextureByName(b.name), nullptr) << b.name;
        EXPECT_TRUE(Logged(b.line)) << b.line;
    }
    // A refused path leaves two lines, the refusal checked above and then the general one that
    // names the texture.
    EXPECT_TRUE(Logged("Texture named 'Escape': Unable to load source"));

    // Audio and scripts.
    hcAudio* theme = manager->GetAudio("Theme");
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->GetSource(), "Assets\\Audio\\theme.ogg");
    EXPECT_EQ(manager->FindAssetDefinition("Audio", "Click", 3).GetMeta().GetClass(), "effect");
    // GetResource returns the base type. The cast is unchecked, so it depends on the kind asked
    // for being Script; a null result stays null and is caught by the assertion.
    auto* inlineScript = static_cast<hcScript*>(manager->GetResource("Script", "Inline"));
    ASSERT_NE(inlineScript, nullptr);
    EXPECT_EQ(inlineScript->GetText(), "void main() { Print(\"inline\"); }");
    auto* fileScript = static_cast<hcScript*>(manager->GetResource("Script", "FromFile"));
    ASSERT_NE(fileScript, nullptr);
    // The text of a script file keeps its CR LF line ends as they are.
    EXPECT_EQ(fileScript->GetText(), "void hello()\r\n{\r\n}\r\n");
    EXPECT_EQ(manager->GetResource("Script", "Empty"), nullptr);

    // The shape of the later file with the higher version.
    hcShape* triangle = manager->GetShape("Triangle");
    ASSERT_NE(triangle, nullptr);
    EXPECT_EQ(triangle->GetPrimitiveType(), hcShape::TriangleFan);
    EXPECT_EQ(triangle->GetPoints().size(), 4u);

    // Animations hold their textures with a counted use.
    hcAnimation* walk = manager->GetAnimationByName("Walk");
    ASSERT_NE(walk, nullptr);
    hcTexture* sheet = manager->GetTextureByName("Sheet");
    ASSERT_NE(sheet, nullptr);
    // The animation refers to the cached texture itself, not to a copy of its own.
    EXPECT_EQ(walk->GetDefaultSequence()->GetTexture(), sheet);
    ASSERT_EQ(walk->GetDefaultSequence()->GetFrames().size(), 3u);
    EXPECT_FLOAT_EQ(walk->GetDefaultSequence()->GetFrames()[2].time, 0.5f);
    hcAnimation* moves = manager->GetAnimationByName("Moves");
    ASSERT_NE(moves, nullptr);
    EXPECT_EQ(moves->GetDefaultSequence()->GetName(), "run");
    const hcAnimationSequence* idle = moves->FindSequence("idle");
    ASSERT_NE(idle, nullptr);
    ASSERT_EQ(idle->GetFrames().size(), 2u);
    EXPECT_EQ(idle->GetFrames()[0].rect, (hcRect{16, 0, 32, 16}));
    // Read after both animations are loaded, because loading them is what adds the counted uses.
    EXPECT_EQ(manager->GetUseCount(sheet), 2);

    // Purge keeps what is counted and what was never counted.
    manager->AddRef(skyTexture);
    manager->Release(skyTexture);
    manager->PurgeUnused();
    // The texture is gone by now, so the old pointer serves merely as a value to look up and must
    // not be followed.
    EXPECT_FALSE(manager->IsCached(skyTexture));
    EXPECT_TRUE(manager->IsCached(sheet));
    EXPECT_TRUE(manager->IsCached(walk));
    EXPECT_TRUE(Logged("Deleting unused asset from video memory (texture.sky)"));
}

// Saving the loaded shape and animation writes the attributes they name, and loading that again gives the same.
TEST_F(LibraryTest, LoadedShapeAndAnimationSaveAndReloadEqual)
{
    // Override.tml is left out, so Triangle is the shape from Library.tml and is saved as a list,
    // not as the fan seen in the test above.
    ASSERT_TRUE(manager->LoadDefinitionsFile((root / "Assets" / "Library.tml").string(), 0));
    hcShape* shape = manager->GetShape("Triangle");
    ASSERT_NE(shape, nullptr);
    hcXML shapeXml("Shape");
    shape->Save(&shapeXml);
    EXPECT_EQ(shapeXml.GetString("name"), "Triangle");
    EXPECT_EQ(shapeXml.GetString("type"), "list");
    hcShape shapeAgain;
    ASSERT_TRUE(shapeAgain.Load(&shapeXml));
    // Checked with an assertion that stops the test, as the loop below indexes both point lists by
    // the length of one.
    ASSERT_EQ(shapeAgain.GetPoints().size(), shape->GetPoints().size());
    for (size_t i = 0; i < shape->GetPoints().size(); ++i) {
        EXPECT_EQ(shapeAgain.GetPoints()[i].coord, shape->GetPoints()[i].coord);
        EXPECT_EQ(shapeAgain.GetPoints()[i].uv, shape->GetPoints()[i].uv);
    }
    EXPECT_EQ(shape->GetPoints()[2].uv, Vector2(0.5f, 0.5f));

    hcAnimation* moves = manager->GetAnimationByName("Moves");
    ASSERT_NE(moves, nullptr);
    hcXML animationXml("Animation");
    moves->Save(&animationXml);
    hcAnimation again;
    // The copy is loaded outside the manager's cache. It is a local, so it is destroyed before
    // TearDown removes the manager.
    ASSERT_TRUE(again.Load(&animationXml));
    ASSERT_EQ(again.GetSequences().size(), 2u);
    // The saved XML names its texture, and loading resolves that name to the same cached object.
    EXPECT_EQ(again.GetSequences()[0]->GetTexture(), moves->GetSequences()[0]->GetTexture());
    EXPECT_TRUE(again.GetSequences()[1]->IsReverse());
    for (size_t s = 0; s < 2; ++s) {
        const auto& a = moves->GetSequences()[s]->GetFrames();
        const auto& b = again.GetSequences()[s]->GetFrames();
        // Stops before the frame loop if the lengths differ, since it indexes both lists up to the
        // length of the first.
        ASSERT_EQ(a.size(), b.size());
        for (size_t f = 0; f < a.size(); ++f) {
            EXPECT_EQ(a[f].rect, b[f].rect);
            // Times are compared with a small tolerance because they have been written out as text
            // and read back; the rectangles must match exactly.
            EXPECT_FLOAT_EQ(a[f].time, b[f].time);
            EXPECT_EQ(a[f].flipU, b[f].flipU);
        }
    }
}

/*
 * Walks markup trees and counts the assets they refer to, following button templates and font
 * pages into the manager's definitions. The fixture declares the button templates first; Walk then
 * parses a test's text, fills an hcAssetDependencySet from it and returns the set, and Count reads
 * single entries by their "Kind.Name" key. Externals are held apart from the counted assets and
 * are tested without any markup.
 */
#include "AssetTestSupport.h"

#include "engine/assets/hcAssetDependencySet.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "engine/core/hcXML.h"
#include "engine/text/hcBitmapFont.h"

using assettest::AssetTest;

namespace {
// Stands in as the creator of the Button tag; the walk reads markup and needs no real object.
hcObject* NoObject() { return nullptr; }

struct Dependencies : AssetTest
{
    // The base set-up must run first, since it creates the manager that receives the definitions.
    void SetUp() override
    {
        AssetTest::SetUp();
        RegisterObjectTag("Button", &NoObject, false);
        hcXML library;
        ASSERT_TRUE(library.ParseBody("Resources",
                                      "<Button name='Ok' texture='ButtonFace'><State animation='Glow'/></Button>"
                                      "<Button name='Loop' button='Loop'/>"
                                      "<Button name='Ping' button='Pong'/><Button name='Pong' button='Ping' shape='S'/>"));
        manager->AddDefinitions(&library, "lib.tml", true, 0, 0);
    }

    int Count(const hcAssetDependencySet& set, const std::string& key)
    {
        // Uses find so that a missing key reads as 0 and the test gets a plain mismatch.
        auto found = set.GetAssets().find(key);
        return found == set.GetAssets().end() ? 0 : found->second.count;
    }

    hcAssetDependencySet Walk(const std::string& markup)
    {
        hcXML xml;
        EXPECT_TRUE(xml.Parse(markup));
        hcAssetDependencySet set;
        set.AddFromMarkup(&xml);
        // The walk must leave the document's cursor on an element, so that a caller can go on
        // reading.
        EXPECT_TRUE(xml.HasCursor());
        return set;
    }
};
} // namespace

TEST_F(Dependencies, CountsReferencesInTheWholeTree)
{
    hcAssetDependencySet set = Walk("<Image texture='Sky' shape='Round'><Image texture='Sky'><Image texture='SKY' animation=''/></Image></Image>");
    // Keys are case-sensitive: 'Sky' appears twice, and 'SKY' has an entry of its own.
    EXPECT_EQ(Count(set, "Texture.Sky"), 2);
    EXPECT_EQ(Count(set, "Texture.SKY"), 1);
    EXPECT_EQ(Count(set, "Shape.Round"), 1);
    EXPECT_EQ(Count(set, "Animation."), 1); // present but empty still counts
    EXPECT_EQ(set.GetAssets().at("Texture.SKY").kind, "Texture");
    EXPECT_EQ(set.GetAssets().at("Texture.SKY").name, "SKY");
}

TEST_F(Dependencies, ButtonTemplatesAreWalkedOnce)
{
    hcAssetDependencySet set = Walk("<Menu button='Ok'/>");
    EXPECT_EQ(Count(set, "Button.Ok"), 1);
    EXPECT_EQ(Count(set, "Texture.ButtonFace"), 1);
    EXPECT_EQ(Count(set, "Animation.Glow"), 1);

    // A template naming itself, or two naming each other, is counted but the walk ends.
    hcAssetDependencySet loop = Walk("<Menu button='Loop'/>");
    // One count comes from the Menu and one from the template's own attribute; the template is not
    // entered again.
    EXPECT_EQ(Count(loop, "Button.Loop"), 2);
    hcAssetDependencySet pair = Walk("<Menu button='Ping'/>");
    // The Menu names Ping, Ping names Pong, and Pong names Ping again, which is counted but not
    // followed.
    EXPECT_EQ(Count(pair, "Button.Ping"), 2);
    EXPECT_EQ(Count(pair, "Button.Pong"), 1);
    EXPECT_EQ(Count(pair, "Shape.S"), 1);

    hcAssetDependencySet undefined = Walk("<Menu button='Nope'/>");
    // An undefined template still counts as a reference, but it adds nothing further.
    EXPECT_EQ(Count(undefined, "Button.Nope"), 1);
    EXPECT_EQ(undefined.GetAssets().size(), 1u);
}

TEST_F(Dependencies, FontsAddTheirPageTextures)
{
    hcAssetDependencySet set = Walk("<Text font='Comic'/>");
    EXPECT_EQ(Count(set, "Font.Comic"), 1);
    EXPECT_EQ(set.GetAssets().size(), 1u); // undefined: only the font

    // Puts the bitmap font creator in place before the font is requested, so the walk can load it
    // and read its pages.
    RegisterResourceKind("Font", &CreateBitmapFontResource, true);
    hcXML library;
    ASSERT_TRUE(library.ParseBody("Resources", "<Font name='Title' texture='TitlePage0'><pages><page id='1' texture='TitlePage1'/>"
                                               "</pages></Font>"));
    manager->AddDefinitions(&library, "fonts.tml", true, 0, 0);
    hcAssetDependencySet pages = Walk("<Text font='Title'><Text font='Title'/></Text>");
    EXPECT_EQ(Count(pages, "Font.Title"), 2);
    // Pages are counted for each reference to the font, not once per font: two Text elements give
    // 2.
    EXPECT_EQ(Count(pages, "Texture.TitlePage0"), 2);
    EXPECT_EQ(Count(pages, "Texture.TitlePage1"), 2);
    EXPECT_NE(manager->GetFont("Title"), nullptr); // fetched and cached by the walk
}

TEST_F(Dependencies, ExternalsKeepOneEntryPerName)
{
    hcAssetDependencySet set;
    set.AddExternal("Video", "Assets\\Video\\intro.ogv");
    set.AddExternal("Video", "Assets\\Video\\intro.ogv");
    set.AddExternal("System font", "DejaVu Sans");
    set.AddExternal("Other", "DejaVu Sans");
    EXPECT_EQ(set.GetExternals().size(), 2u);
    // Externals are keyed by name alone, so the later kind replaces the earlier one.
    EXPECT_EQ(set.GetExternals().at("DejaVu Sans"), "Other");
    set.Add("Texture", "null");
    set.Add("Texture", "null");
    EXPECT_EQ(Count(set, "Texture.null"), 2);
}

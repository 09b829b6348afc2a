// The markup editor's wx-free side: the schema table, the context scanner, Tab between values, the completion
// lists, folder entries, snippets and the checks of the source dialog's text.
#include "editor/inspector/markup/MarkupCompletion.h"
#include "editor/inspector/markup/MarkupContext.h"
#include "editor/inspector/markup/MarkupSchema.h"
#include "editor/inspector/markup/MarkupSource.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcResourceKinds.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcObjectTagRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Compares names exactly, case included. The tag must not be null, so callers check the result of
// FindSchemaTag with an ASSERT first. The children are held in a local so that both iterators
// belong to the same vector.
bool Lists(const MarkupSchemaTag* tag, const std::string& child)
{
    const std::vector<std::string> children = tag->Children();
    return std::find(children.begin(), children.end(), child) != children.end();
}

} // namespace

// A tag name can have several definitions. One made for the given parent wins, otherwise the
// general one, whose parent is null, applies; if there is neither, the lookup gives null.
TEST(MarkupSchemaTest, DefinitionsFollowTheParent)
{
    const MarkupSchemaTag* inSet = FindSchemaTag("Traits", "Set");
    ASSERT_NE(inSet, nullptr);
    EXPECT_TRUE(Lists(inSet, "Portrait"));
    EXPECT_FALSE(Lists(inSet, "AnimateTextureX"));
    const MarkupSchemaTag* inImage = FindSchemaTag("Traits", "Image");
    ASSERT_NE(inImage, nullptr);
    EXPECT_TRUE(Lists(inImage, "GameStateThumbnail"));
    // Canvas has no Traits definition of its own, so the lookup falls back to the general one. An
    // empty parent finds the very same table entry, which comparing the pointers shows.
    const MarkupSchemaTag* general = FindSchemaTag("Traits", "Canvas");
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general->parent, nullptr);
    EXPECT_EQ(FindSchemaTag("Traits", ""), general);

    // Frame is defined only for certain parents, so without one there is nothing to fall back to.
    // Expose and Menu below have general definitions.
    EXPECT_EQ(FindSchemaTag("Frame", ""), nullptr);
    EXPECT_NE(FindSchemaTag("Frame", "Region"), nullptr);
    EXPECT_EQ(FindSchemaTag("image", "Resources"), nullptr); // names are exact
    EXPECT_NE(FindSchemaTag("Expose", "Anything"), nullptr);
    EXPECT_NE(FindSchemaTag("Menu", ""), nullptr);

    // Templates keep their line ends byte for byte.
    EXPECT_STREQ(FindSchemaTag("Animation", "Resources")->first.text, "name=\"\" >\n</Animation>");
    // A template holds what follows the tag name and the blank after it. The same tag gets a name
    // attribute as a resource but none inside an Image.
    EXPECT_STREQ(FindSchemaTag("Animation", "Image")->first.text, ">\n</Animation>");
    const MarkupSchemaTag* image = FindSchemaTag("Image", "Set");
    EXPECT_STREQ(image->TemplateFor(true).text, "name=\"\" texture=\"\" />");
    EXPECT_STREQ(image->TemplateFor(false).text, "texture=\"\" />");
    // The offset counts from the start of the template: the word texture, "=" and the opening
    // quote are 7 + 1 + 1 = 9 bytes, which puts the caret between the quotes.
    EXPECT_EQ(image->TemplateFor(false).off, 9);
    // Group gives a template with a name even when the form without one is asked for.
    EXPECT_STREQ(FindSchemaTag("Group", "Set")->TemplateFor(false).text, "name=\"\" >\n</Group>");
    const MarkupTemplate& meta = FindSchemaTag("Meta", "Texture")->first;
    // Offset and selection length cut out the placeholder that is selected after insertion, so
    // that typing replaces it.
    EXPECT_EQ(std::string(meta.text).substr(meta.off, meta.sellen), "Your name");
    EXPECT_FALSE(FindSchemaTag("!--", "Set")->first.select);
}

// Guards the table against a child name that no definition carries, which would be offered in a
// list but have no attributes or template of its own.
TEST(MarkupSchemaTest, EveryListedChildHasADefinition)
{
    const std::vector<MarkupSchemaTag>& schema = GetMarkupSchema();
    // Pins the number of definitions; adding or removing one means changing it here.
    EXPECT_EQ(schema.size(), 72u);
    for (const MarkupSchemaTag& tag : schema)
        for (const std::string& child : tag.Children())
            EXPECT_TRUE(std::any_of(schema.begin(), schema.end(), [&](const MarkupSchemaTag& d) { return child == d.name; }))
                << child << " in " << tag.name;
    // Nearly all apply under the parent that lists them; "Script" inside a prefab's "Screen" has none.
    EXPECT_NE(FindSchemaTag("Stop", "AnimateColor"), nullptr);
    // The check above accepts a definition under any parent, so a listed child can still have none
    // for the parent that lists it.
    EXPECT_EQ(FindSchemaTag("Script", "Screen"), nullptr);
}

// Each text is scanned up to its end, as if the caret stood there. The table pins the state
// numbers as well as the names, since the completion lists are chosen from both.
TEST(MarkupContextTest, ScanReportsStateNamesAndOpenElements)
{
    struct Case
    {
        const char* text;
        // 0 is text outside tags, 1 a tag name, 2 the space between attributes, 3 an attribute
        // name, 4 right after "=", 5 an unquoted value, 6 and 7 a value in single and double
        // quotes, 8 character data.
        int state;
        const char* name;
        const char* attribute;
        // The last value read, which stays after its tag has ended, while the attribute is
        // cleared: the case with a finished Image in a Set still reports "t" but no attribute.
        const char* value;
        const char* open;
        const char* parent;
    };
    // An element is open once a blank or ">" ends its name, so "Ima" alone leaves Resources open.
    // An end tag that does not match, such as Image inside Set, closes nothing. The slash in
    // size=1/2 does not stand right before ">", so that Image stays open and becomes the parent of
    // the Group after it.
    const Case cases[] = {
        {"", 0, "Resources", "", "", "Resources", ""},
        {"<Ima", 1, "Ima", "", "", "Resources", ""},
        {"<Image ", 2, "Image", "", "", "Image", "Resources"},
        {"<Image na", 3, "Image", "na", "", "Image", "Resources"},
        {"<Image name=", 4, "Image", "name", "", "Image", "Resources"},
        {"<Image name=ab", 5, "Image", "name", "", "Image", "Resources"},
        {"<Image name='a\"b", 6, "Image", "name", "a\"b", "Image", "Resources"},
        {"<Image name=\"a>b", 7, "Image", "name", "a>b", "Image", "Resources"},
        {"<Set name=\"s\">\n\t<Image texture=\"t\"/>\n\t", 0, "Set", "", "t", "Set", "Resources"},
        {"<Set>\n<Image/>\n</Set>\n", 0, "Resources", "", "", "Resources", ""},
        {"<Set></Image>", 0, "Set", "", "", "Set", "Resources"},
        {"<Set><Image size=1/2>\n<Group>", 0, "Group", "", "", "Group", "Image"},
        {"<Set><!--x-->", 0, "Set", "", "", "Set", "Resources"},
        {"<Set><!-- a > b --><G", 1, "G", "", "", "Set", "Resources"},
        {"<Text><![CDATA[ <x> ", 8, "Text", "", "", "Text", "Resources"},
        {"<Text><![CDATA[a]]>", 0, "Text", "", "", "Text", "Resources"},
        {"<Set>\n  </", 1, "/", "", "", "Set", "Resources"},
    };
    for (const Case& c : cases) {
        MarkupContext context;
        context.Scan(std::string(c.text));
        EXPECT_EQ(context.GetState(), c.state) << c.text;
        EXPECT_EQ(context.GetName(), c.name) << c.text;
        EXPECT_EQ(context.GetAttribute(), c.attribute) << c.text;
        EXPECT_EQ(context.GetValue(), c.value) << c.text;
        // The open element is the innermost one and the parent the one around it. Resources is the
        // root that every scan starts with, so its own parent is empty.
        EXPECT_EQ(context.GetOpenElement(), c.open) << c.text;
        EXPECT_EQ(context.GetParentElement(), c.parent) << c.text;
    }
}

TEST(MarkupContextTest, TabMovesBetweenValuesOfOneTag)
{
    const std::string text = "<Image name=\"ab\" texture=\"tex\" />\n<Set name=\"s\"/>";
    // Caret offsets inside the quotes: the value "ab" covers 13 to 15 and "tex" 26 to 29, so 14
    // and 27 both stand after the first letter.
    const long inName = 14, inTexture = 27;
    // The result has two flags. If handled is false the key is left to the control; if moved is
    // false the key is used up but the selection stays, and anchor and caret mean something only
    // when it is true.
    MarkupValueMove move = SelectNextValue(text.data(), text.size(), inName);
    EXPECT_TRUE(move.handled && move.moved);
    EXPECT_EQ(text.substr(move.anchor, move.caret - move.anchor), "tex");
    move = SelectPreviousValue(text.data(), text.size(), inTexture);
    EXPECT_TRUE(move.handled && move.moved);
    EXPECT_EQ(text.substr(move.anchor, move.caret - move.anchor), "ab");
    // In the last value of the text's last tag: to the end of the line.
    const long inLast = static_cast<long>(text.size()) - 4;
    move = SelectNextValue(text.data(), text.size(), inLast);
    EXPECT_TRUE(move.handled && move.moved);
    EXPECT_EQ(move.caret, static_cast<long>(text.size()));
    EXPECT_EQ(move.anchor, move.caret);
    // Outside tags the key goes on to the control (indentation).
    EXPECT_FALSE(SelectNextValue(text.data(), text.size(), 35).handled);
    EXPECT_FALSE(SelectPreviousValue(text.data(), text.size(), 0).handled);
    // The last value of a tag when another tag follows: handled, nothing moves.
    move = SelectNextValue(text.data(), text.size(), 28);
    EXPECT_TRUE(move.handled);
    EXPECT_FALSE(move.moved);
}

// What is listed follows from the state and the open element of the scan. Outside tags the entries
// carry the opening bracket, after a typed bracket they do not.
TEST(MarkupCompletionTest, SchemaListsByPosition)
{
    MarkupContext context;
    context.Scan(std::string());
    MarkupCompletion top = ChooseCompletion(context);
    ASSERT_EQ(top.kind, MarkupCompletion::kWords);
    // One comment opener, 20 tags and 4 snippets. These are ASSERT checks because the lines below
    // index into the list.
    ASSERT_EQ(top.entries.size(), 1u + 20u + 4u);
    EXPECT_EQ(top.entries.front(), "<!--");
    EXPECT_EQ(top.entries[1], "<Animation");
    EXPECT_EQ(top.entries[20], "<Video");
    EXPECT_EQ(std::vector<std::string>(top.entries.end() - 4, top.entries.end()),
              (std::vector<std::string>{"Create button", "Create set", "Create shape", "Load texture"}));
    EXPECT_EQ(top.typed, 0u);

    context.Scan(std::string("<Set>\n<"));
    MarkupCompletion child = SchemaCompletion(context);
    EXPECT_EQ(child.entries.front(), "!--");
    EXPECT_TRUE(std::find(child.entries.begin(), child.entries.end(), "State") != child.entries.end());
    // Snippets belong to the top level; within a Set only the comment and its child tags are
    // offered.
    EXPECT_TRUE(std::find(child.entries.begin(), child.entries.end(), "Load texture") == child.entries.end());

    context.Scan(std::string("<Set><Sc"));
    // The typed "Sc" filters the tags, but the comment entry stays although it does not match. The
    // typed length of 2 tells the control how much a chosen entry replaces.
    EXPECT_EQ(ChooseCompletion(context).entries, (std::vector<std::string>{"!--", "ScrollCanvas"}));
    EXPECT_EQ(ChooseCompletion(context).typed, 2u);
    context.Scan(std::string("<Shape "));
    EXPECT_EQ(ChooseCompletion(context).entries,
              (std::vector<std::string>{"filter", "hidden", "name", "type", "version"}));
    context.Scan(std::string("<Shape na"));
    // Attribute names are filtered by what is typed, just like tags; with only a blank after the
    // tag name all five are listed.
    EXPECT_EQ(ChooseCompletion(context).entries, (std::vector<std::string>{"name"}));
    context.Scan(std::string("<Text><![CDATA["));
    // Inside character data nothing but its terminator has a meaning, so that is the only entry.
    EXPECT_EQ(ChooseCompletion(context).entries, (std::vector<std::string>{"]]>"}));
    context.Scan(std::string("<Set>\n\t\t</"));
    MarkupCompletion end = ChooseCompletion(context);
    // End tags have a kind of their own, and the editor moves the line back one level for them.
    // The entry includes the slash already typed.
    EXPECT_EQ(end.kind, MarkupCompletion::kEndTag);
    EXPECT_EQ(end.entries, (std::vector<std::string>{"/Set>"}));
    context.Scan(std::string("<Unknown>\n"));
    // An element the schema does not know has no children to offer, so no list opens at all.
    EXPECT_EQ(ChooseCompletion(context).kind, MarkupCompletion::kNone);
}

// The list for a value depends on the attribute, its element and, for Meta, the element around it:
// class offers "background" inside a Texture but "actor" inside an Image, and nothing inside a
// Font.
TEST(MarkupCompletionTest, ValueListsByAttributeAndElement)
{
    struct Case
    {
        const char* text;
        int kind;
        std::vector<std::string> entries; // empty: not compared
        // Only the kind of asset is chosen here; the names themselves come from MarkupAssetNames.
        // Empty for every other kind of list.
        const char* assetKind;
        size_t typed;
    };
    // Value words are not filtered by the typed text, unlike tags and attributes: "mu" still
    // yields all three blending words, with 2 as the typed length. For a path the typed length is
    // that of the whole value, 7 for "Assets/"; ListMarkupFolder later reduces it to the part
    // after the last slash.
    const Case cases[] = {
        {"<Image blending=\"mu", MarkupCompletion::kWords, {"normal", "add", "multiply"}, "", 2},
        {"<Shape type=\"", MarkupCompletion::kWords, {"fan", "list", "strip"}, "", 0},
        {"<Image type=\"", MarkupCompletion::kNone, {}, "", 0},
        {"<Image texture='ba", MarkupCompletion::kAssetNames, {}, "Texture", 2},
        {"<Text font=\"", MarkupCompletion::kAssetNames, {}, "Font", 0},
        {"<Image source=\"Assets/", MarkupCompletion::kFiles, {}, "", 7},
        {"<Traits><AnimateX mode=\"", MarkupCompletion::kWords, {"curve", "linear", "sqrt", "squared"}, "", 0},
        {"<Texture><Meta class=\"", MarkupCompletion::kWords, {"background"}, "", 0},
        {"<Image><Meta class=\"", MarkupCompletion::kWords, {"actor"}, "", 0},
        {"<Audio><Meta class=\"", MarkupCompletion::kWords, {"bgm", "effect", "vocal"}, "", 0},
        {"<Font><Meta class=\"", MarkupCompletion::kNone, {}, "", 0},
    };
    for (const Case& c : cases) {
        MarkupContext context;
        context.Scan(std::string(c.text));
        const MarkupCompletion completion = ChooseCompletion(context);
        EXPECT_EQ(completion.kind, c.kind) << c.text;
        if (!c.entries.empty()) {
            EXPECT_EQ(completion.entries, c.entries) << c.text;
        }
        EXPECT_EQ(completion.assetKind, c.assetKind) << c.text;
        EXPECT_EQ(completion.typed, c.typed) << c.text;
    }
    for (const char* colour : {"<Image color=\"", "<Traits><AnimateColor to=\""}) {
        MarkupContext context;
        context.Scan(std::string(colour));
        const MarkupCompletion completion = ChooseCompletion(context);
        // An ASSERT, because front and back below need a list that is not empty.
        ASSERT_EQ(completion.entries.size(), 70u) << colour;
        EXPECT_EQ(completion.entries.front(), kOpenColorDialogEntry);
        EXPECT_EQ(completion.entries.back(), "yellow green");
    }
}

// Fills both catalogues with textures whose names collide in different ways: "bravo" is in both,
// "Alpha" and "alpha" differ only in case, and two names are a base name and its numbered form.
struct AssetNamesTest : ::testing::Test
{
    AssetNamesTest()
    {
        if (!IsObjectTagRegistered("Image")) hcObjectTagRegistry::RegisterBuiltInTags();
        RegisterBuiltInResourceKinds();
        // The asset manager is shared by the whole process, so definitions left by other tests are
        // removed before the known ones are added.
        hcAssetManager::Get()->ClearDefinitions(hcAssetManager::kBothCatalogues, true);
        hcXML library("Resources");
        for (const char* name : {"bravo", "Alpha", "My texture", "My texture #2", "a:b?c", "charlie"}) {
            library.AddChild("Texture");
            library.SetString("name", name);
            library.SetString("source", "x.png");
            library.Leave();
        }
        hcAssetManager::Get()->AddDefinitions(&library, "", true, 0, 0);
        hcXML second("Resources");
        for (const char* name : {"alpha", "bravo"}) {
            second.AddChild("Texture");
            second.SetString("name", name);
            second.SetString("source", "y.png");
            second.Leave();
        }
        // The last argument differs from the call above and selects the other catalogue.
        hcAssetManager::Get()->AddDefinitions(&second, "", true, 0, 1);
    }
    ~AssetNamesTest() override { hcAssetManager::Get()->ClearDefinitions(hcAssetManager::kBothCatalogues, true); }
};

TEST_F(AssetNamesTest, NamesSortedWithoutCaseAndUniqueNamesCount)
{
    const std::vector<std::string> names = MarkupAssetNames("Texture");
    // Sorted ignoring case; the same name in both catalogues once; ":" and "?" stay in names.
    EXPECT_EQ(names, (std::vector<std::string>{"a:b?c", "Alpha", "alpha", "bravo", "charlie", "My texture",
                                               "My texture #2"}));
    EXPECT_TRUE(MarkupAssetNames("Font").empty());

    // The plain name and number 2 are taken, so counting goes on to 3. Names are counted per kind:
    // no Set is defined, so "My set" comes back unchanged.
    EXPECT_EQ(MakeUniqueAssetName("My texture", "Texture"), "My texture #3");
    EXPECT_EQ(MakeUniqueAssetName("My set", "Set"), "My set");
    MarkupSnippet snippet;
    ASSERT_TRUE(MakeMarkupSnippet("Load texture", snippet));
    EXPECT_EQ(snippet.text, "<Texture source=\"Assets\\Textures\\\" name=\"My texture #3\"/>");
    // The offset points behind the last backslash, where the file name belongs, and not at the
    // name attribute.
    EXPECT_EQ(snippet.text.substr(0, snippet.nameOffset), "<Texture source=\"Assets\\Textures\\");
    ASSERT_TRUE(MakeMarkupSnippet("Create set", snippet));
    EXPECT_EQ(snippet.text.substr(snippet.nameOffset, snippet.nameLength), "My set");
    EXPECT_NE(snippet.text.find("\">\n\t<State name=\"Default\">"), std::string::npos);
    // An ordinary list entry is no snippet, and the result says so, which lets a caller tell the
    // two apart.
    EXPECT_FALSE(MakeMarkupSnippet("<Image", snippet));
}

TEST(MarkupFolderTest, EntriesOfTheTypedFolderByTypeAndPrefix)
{
    const fs::path root = fs::temp_directory_path() / "markup-folder";
    fs::create_directories(root / "Assets" / "textures");
    fs::create_directories(root / "Assets" / "Texts.d");
    fs::create_directories(root / "Assets" / "other");
    for (const char* file : {"Tex.png", "tex2", "icon.png"}) std::ofstream(root / "Assets" / file) << "x";
    // Starts with a value no case expects, so the checks show that the call has set it.
    size_t typed = 99;
    std::vector<std::string> entries = ListMarkupFolder(root.string() + "/", "Assets/te", typed);
    std::sort(entries.begin(), entries.end());
    // The prefix is compared without case. Folders are told by what they are, not by their name:
    // "Texts.d" gets a slash despite its dot, and "tex2" stays a file without an extension.
    EXPECT_EQ(entries, (std::vector<std::string>{"Tex.png", "Texts.d/", "tex2", "textures/"}));
    EXPECT_EQ(typed, 2u);
    entries = ListMarkupFolder(root.string() + "/", "Assets\\", typed);
    // A backslash ends the folder part as well. Nothing is typed after it, so all three folders
    // and three files are listed and the typed length is 0.
    EXPECT_EQ(entries.size(), 6u);
    EXPECT_EQ(typed, 0u);
    // A folder that does not exist gives an empty list, which is what happens while a path is
    // still being typed.
    EXPECT_TRUE(ListMarkupFolder(root.string() + "/", "Missing/x", typed).empty());

    // A crowded folder is cut at the cap, with a log line.
    const fs::path crowded = root / "Crowded";
    fs::create_directories(crowded);
    // Every name starts with "f" and matches the empty prefix, so exactly 20 entries lie beyond
    // the cap. Each temporary stream creates an empty file and closes it at once.
    for (size_t i = 0; i < kMarkupFileListCap + 20; ++i) std::ofstream(crowded / ("f" + std::to_string(i) + ".png"));
    entries = ListMarkupFolder(root.string() + "/", "Crowded/", typed);
    EXPECT_EQ(entries.size(), kMarkupFileListCap);
    // Reads the last message logged, so no call that may log can stand between the listing and
    // this line.
    EXPECT_NE(hcDebug::Get()->GetLastMessage().find("20 more matching entries"), std::string::npos);
    fs::remove_all(root);
}

TEST(MarkupCompletionTest, WordListsJoinAndFilter)
{
    // Every word is followed by the separator, the last one included.
    EXPECT_EQ(JoinWordList({"a", "b c"}, ':'), "a:b c:");
    // Empty words, as between two separators in a row, are dropped, and so is "icon". The last
    // word gets a separator even though the input ends without one.
    EXPECT_EQ(FilterWordList("Tex:tex2::icon:te", "TE", ':'), "Tex:tex2:te:");
    EXPECT_EQ(FilterWordList("a:b", "", ':'), "a:b:");
    EXPECT_TRUE(IsListableName("a:b?c"));
    // A name that holds the list separator or a line break would fall apart into several entries,
    // so it is kept out of lists.
    EXPECT_FALSE(IsListableName(std::string("a") + kMarkupListSeparator));
    EXPECT_FALSE(IsListableName("two\nlines"));
}

// The first rule that fails decides the message: a single root, then valid markup, then a name,
// then a known object type. An empty message means that the text can be applied.
TEST(MarkupSourceTest, ApplyRulesInOrder)
{
    if (!IsObjectTagRegistered("Image")) hcObjectTagRegistry::RegisterBuiltInTags();
    // Unknown breaks two rules, having neither a name nor a known type, and the missing name is
    // reported first. An empty name counts as missing. Texture is a resource, not an object, so it
    // fails even with a name. Comments around the element are not roots.
    const std::pair<const char*, const char*> cases[] = {
        {"<Image name=\"a\" texture=\"t\"/>", ""},
        {"<!-- note -->\n<Image name=\"a\"/>\n<!-- after -->", ""},
        {"", "TessivoML must to have a single root element"},
        {"<Image name=\"a\"/><Image name=\"b\"/>", "TessivoML must to have a single root element"},
        {"<Image name=\"a\">", "TessivoML is invalid"},
        {"<Image name=\"\"/>", "Root element must have the name attribute set"},
        {"<Unknown/>", "Root element must have the name attribute set"},
        {"<Texture name=\"t\" source=\"x.png\"/>", "Root element must be a valid object type"},
    };
    for (const auto& [text, message] : cases) EXPECT_EQ(CheckMarkupSource(text), message) << text;

    hcXML target("Keep");
    EXPECT_FALSE(ReadMarkupSource("text only", target));
    // A text that cannot be read leaves the target as it was, so a caller does not lose the
    // element it already holds.
    EXPECT_EQ(target.GetTag(), "Keep");
    ASSERT_TRUE(ReadMarkupSource("<Set name=\"s\"><Image name=\"i\"/></Set>", target));
    EXPECT_EQ(target.GetTag(), "Set");
    EXPECT_EQ(target.GetString("name"), "s");
    EXPECT_EQ(target.CountChildren("Image"), 1);
}

// Splitting lets the content of a Resources element be shown without its root lines and joined
// with them again.
TEST(MarkupSourceTest, RootLinesSplitOffAndBack)
{
    const std::string whole = "<Resources xmlns=\"x\">\n<Texture name=\"t\" source=\"a.png\"/>\n</Resources>";
    std::string prefix, inner, suffix;
    ASSERT_TRUE(SplitMarkupRoot(whole, prefix, inner, suffix));
    // The line breaks next to the root tags go with the prefix and the suffix, so the inner text
    // starts and ends with the content itself.
    EXPECT_EQ(prefix, "<Resources xmlns=\"x\">\n");
    EXPECT_EQ(inner, "<Texture name=\"t\" source=\"a.png\"/>");
    EXPECT_EQ(suffix, "\n</Resources>");
    EXPECT_EQ(prefix + inner + suffix, whole);
    ASSERT_TRUE(SplitMarkupRoot("<Resources a=\"1\"/>\n", prefix, inner, suffix));
    // A root closed in its own tag is rewritten as a start and an end tag, so that content fits
    // between them. The joined text therefore differs from the input here, and the line break
    // after the root is gone.
    EXPECT_EQ(prefix + inner + suffix, "<Resources a=\"1\"></Resources>");
    // Only a Resources root is split off; for any other element the call returns false.
    EXPECT_FALSE(SplitMarkupRoot("<Image name=\"a\"/>", prefix, inner, suffix));
}

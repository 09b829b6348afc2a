/*
 * Tests an XML document that is read and changed through a cursor standing on one element.
 * Entering a child, stepping to a sibling and leaving move the cursor, and the getters and setters
 * work on the attributes of the element it stands on. AddChild moves it into the new element, so
 * Leave is needed before the parent can be used again. Failures are reported as false or as a
 * default value, and the tests compare values read back, printed text and the bytes of saved
 * files.
 */
#include "engine/core/hcXML.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace {
// Returns the document with its cursor still on the root, so a getter can be called directly on
// the result.
hcXML WithAttribute(const std::string& name, const std::string& value)
{
    hcXML xml("Root");
    xml.SetString(name, value);
    return xml;
}

std::string ReadBytes(const std::string& path)
{
    // Binary mode keeps carriage returns and a byte order mark as stored, which the Save tests
    // compare.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
} // namespace

TEST(hcXML, PercentAngleAndListRules)
{
    struct FloatCase
    {
        const char* text;
        float value;
    };
    // A percentage is divided by 100 and only the first item of a list counts. Unreadable text
    // gives 0, not 99: the default does not stand in for an attribute that is present.
    for (const FloatCase& c : {FloatCase{"50%", 0.5f}, {"50%,10", 0.5f}, {"10,50%", 10.0f}, {"abc", 0.0f}})
        EXPECT_FLOAT_EQ(WithAttribute("v", c.text).GetFloat("v", 99), c.value) << c.text;

    // The suffix d or D turns whole degrees into radians, so 90d gives 1.5707963. A number with a
    // decimal point keeps its value even with the suffix: 45.5d reads as 45.5.
    for (const FloatCase& c : {FloatCase{"90d", 1.5707963f}, {"90D", 1.5707963f}, {"1.57", 1.57f},
                               {"45.5d", 45.5f}, {"-90d", -1.5707963f}, {"50%", 0.5f}})
        EXPECT_NEAR(WithAttribute("a", c.text).GetAngle("a", 99), c.value, 1e-6) << c.text;

    EXPECT_EQ(WithAttribute("v", "10,50%,20%,40%").GetFloats4("v"), Vector4(10, 0.5f, 0.2f, 0.4f));
    // Components missing from a present attribute become 0, not the 9 of the default. The whole
    // default is used only when the attribute is absent, as in the next check.
    EXPECT_EQ(WithAttribute("v", "1,2").GetFloats4("v", {9, 9, 9, 9}), Vector4(1, 2, 0, 0));
    EXPECT_EQ(hcXML("Root").GetVector2("v", {3, 4}), Vector2(3, 4));
    EXPECT_EQ(WithAttribute("v", "5,6,7,8").GetVector3("v"), Vector3(5, 6, 7));
}

TEST(hcXML, ColoursIntsAndBools)
{
    // The names must be loaded before "red" can be read as a colour.
    BuildColorNameTable();
    EXPECT_EQ(WithAttribute("c", "1,0,0").GetColor("c").ToARGB(), 0xFFFF0000u);
    EXPECT_EQ(WithAttribute("c", "red").GetColor("c").ToARGB(), 0xFFFF0000u);
    // Unreadable colour text gives a default-constructed colour and not the caller's white, which
    // is kept for a missing attribute.
    EXPECT_EQ(WithAttribute("c", "rubbish").GetColor("c", hcColor(1, 1, 1, 1)), hcColor());
    EXPECT_EQ(hcXML("Root").GetColor("c", hcColor(1, 1, 1, 1)), hcColor(1, 1, 1, 1));
    // Leading spaces are skipped and reading stops at the first character that is not a digit, so
    // " -12abc" is -12.
    EXPECT_EQ(WithAttribute("i", " -12abc").GetInt("i", 5), -12);
    EXPECT_EQ(WithAttribute("i", "abc").GetInt("i", 5), 0);
    EXPECT_TRUE(WithAttribute("b", "True").GetBool("b", false));
    // "yes" is not a true word here, and since the attribute exists, the default of true does not
    // apply.
    EXPECT_FALSE(WithAttribute("b", "yes").GetBool("b", true));
}

TEST(hcXML, NavigationAndSiblings)
{
    hcXML xml;
    ASSERT_TRUE(xml.Parse("<Story><Page name='a'/><Chapter/><Page name='b'/><Page name='c'/></Story>"));
    EXPECT_EQ(xml.CountChildren("Page"), 3);
    // For counting, an empty tag matches every child element; for NextSibling it means the current
    // element's own tag.
    EXPECT_EQ(xml.CountChildren(""), 4);
    ASSERT_TRUE(xml.EnterChild("Page"));
    // Steps from Page a to Page b, passing over the Chapter between them because its tag differs.
    ASSERT_TRUE(xml.NextSibling(""));
    EXPECT_EQ(xml.GetString("name"), "b");
    xml.Leave();
    ASSERT_TRUE(xml.EnterChild("Page"));
    // A question mark accepts any tag, so the same step now stops at Chapter.
    ASSERT_TRUE(xml.NextSibling("?"));
    EXPECT_EQ(xml.GetTag(), "Chapter");
    xml.Leave();
    ASSERT_TRUE(xml.EnterChildByName("Page", "c"));
    // Page c is the last one. A failed move leaves the cursor in place, so its name can still be
    // read.
    EXPECT_FALSE(xml.NextSibling(""));
    EXPECT_EQ(xml.GetString("name"), "c");
    EXPECT_FALSE(xml.EnterChild("Nothing"));
}

TEST(hcXML, LeavingTheRootReachesTheDocumentNode)
{
    hcXML xml("Project");
    // Leaving the root succeeds and puts the cursor on the document node, which has no tag and
    // takes no attributes.
    ASSERT_TRUE(xml.Leave());
    EXPECT_FALSE(xml.SetString("a", "b"));
    EXPECT_EQ(xml.GetTag(), "");
    // No write reaches the document node: a second top-level element would make a file with two roots.
    hcXML other("Other");
    EXPECT_FALSE(xml.AddChild("Second"));
    EXPECT_FALSE(xml.AppendCopy(other, false));
    EXPECT_FALSE(xml.AppendChildrenOf(other));
    EXPECT_FALSE(xml.AddText("loose", false));
    EXPECT_FALSE(xml.ReplaceCurrentWith(other));
    EXPECT_EQ(xml.GetTag(), "");
    EXPECT_EQ(xml.ToString(), "<Project />\n");
    // The document node can still be read and entered, so the way back to the root stays open
    // after the refused writes.
    ASSERT_TRUE(xml.EnterFirstChild());
    EXPECT_EQ(xml.GetTag(), "Project");
    // Removing the root is allowed. What remains is an empty document that prints as an empty
    // string.
    ASSERT_TRUE(xml.RemoveCurrent());
    EXPECT_FALSE(xml.EnterFirstChild());
    EXPECT_EQ(xml.ToString(), "");
}

TEST(hcXML, MissingDocumentFailsQuietly)
{
    // Without a name or markup the object has no document: moves and writes return false, getters
    // return the default and counts are 0.
    hcXML xml;
    EXPECT_FALSE(xml.EnterChild(""));
    EXPECT_FALSE(xml.SetInt("a", 1));
    EXPECT_EQ(xml.GetInt("a", 7), 7);
    EXPECT_EQ(xml.CountChildren(""), 0);
    EXPECT_FALSE(xml.Save(::testing::TempDir() + "/none.xml"));
    // The tags do not match. The failed Parse must not leave a half-built document behind.
    EXPECT_FALSE(xml.Parse("<a><b></a>"));
    EXPECT_FALSE(xml.HasDocument());
    EXPECT_FALSE(xml.Load(::testing::TempDir() + "/does-not-exist.xml"));
}

TEST(hcXML, RelativeVectorsAndDefaultsLeftOut)
{
    hcXML xml("Root");
    xml.SetRelativeVec4("a", hcRelativeVec4(5, 0, 0, 0));
    // Only zeros at the end are dropped. The one in the middle stays, because "5,3" would put the
    // 3 into y.
    xml.SetRelativeVec4("b", hcRelativeVec4(5, 0, 3, 0));
    hcRelativeVec4 rel(0.5f, 10, 0, 0);
    rel.SetPercent(0, true);
    xml.SetRelativeVec2("c", rel);
    // Nothing is written when the value equals the implied default, so a reader has to pass that
    // same default: false for "t", true for "f".
    xml.SetBoolIfTrue("t", false);
    xml.SetBoolIfFalse("f", true);
    EXPECT_EQ(xml.GetString("a"), "5");
    EXPECT_EQ(xml.GetString("b"), "5,0,3");
    EXPECT_EQ(xml.GetString("c"), "50%,10");
    EXPECT_FALSE(xml.HasAttribute("t"));
    EXPECT_FALSE(xml.HasAttribute("f"));
    const hcRelativeVec4 back = xml.GetRelativeVec4("c");
    EXPECT_TRUE(back.IsPercent(0));
    // The comma makes the text a list, so the percent sign belongs to x alone and y stays
    // absolute.
    EXPECT_FALSE(back.IsPercent(1));
    EXPECT_FLOAT_EQ(back.x, 0.5f);
    EXPECT_EQ(back.ResolveXY({200, 100}), Vector2(100, 10));
}

TEST(hcXML, RelativeVecParse)
{
    const hcRelativeVec4 all("50%");
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(all.IsPercent(i));
        EXPECT_FLOAT_EQ(all.Get(i), 0.5f);
    }
    const hcRelativeVec4 mixed("10,20%,30,40%");
    EXPECT_EQ(Vector4(mixed.x, mixed.y, mixed.z, mixed.w), Vector4(10, 0.2f, 30, 0.4f));
    EXPECT_FALSE(mixed.IsPercent(0));
    EXPECT_TRUE(mixed.IsPercent(1));
    EXPECT_TRUE(mixed.IsPercent(3));
    hcPercentFlags flags;
    // Setting flag 3 grows the list to 4 entries and the skipped ones start as false. Reading
    // beyond the end, as with index 10, is false too.
    flags.SetPercent(3, true);
    EXPECT_EQ(flags.Size(), 4u);
    EXPECT_FALSE(flags.IsPercent(0));
    EXPECT_TRUE(flags.IsPercent(3));
    EXPECT_FALSE(flags.IsPercent(10));
}

TEST(hcXML, BinaryData)
{
    hcXML xml("Root");
    const uint8_t bytes[] = {0x0A, 0xFF, 0x00, 0x7B};
    ASSERT_TRUE(xml.SetBinary(bytes, 4));
    // A length of zero is refused, and the text from the call before it stays as it was.
    EXPECT_FALSE(xml.SetBinary(bytes, 0));
    EXPECT_EQ(xml.GetText(), "0AFF007B");
    hcXML odd;
    // Five digits make two whole bytes and one digit over, which is stored as 0x01. Lower-case
    // digits are accepted.
    ASSERT_TRUE(odd.Parse("<Root>0A0b1</Root>"));
    uint8_t buffer[8] = {};
    ASSERT_TRUE(odd.GetBinary(buffer, 8));
    EXPECT_EQ(buffer[0], 0x0A);
    EXPECT_EQ(buffer[1], 0x0B);
    EXPECT_EQ(buffer[2], 0x01);
    hcXML empty("Root");
    // An element without text returns false, so callers can tell missing data from zero bytes.
    EXPECT_FALSE(empty.GetBinary(buffer, 8));
}

TEST(hcXML, TextReadsEveryTextAndCdataChild)
{
    // "]]>" cannot stay inside one CDATA section: printing splits it, reading must join the pieces again.
    for (bool cdata : {true, false}) {
        hcXML xml("Title");
        ASSERT_TRUE(xml.AddText("a]]>b", cdata));
        hcXML back;
        ASSERT_TRUE(back.Parse(xml.ToString()));
        EXPECT_EQ(back.GetText(), "a]]>b") << (cdata ? "CDATA" : "plain text");
    }
    hcXML mixed;
    // Only text directly inside the element is joined, in document order. The comment and the text
    // of the child element are left out.
    ASSERT_TRUE(mixed.Parse("<Root>one<!-- note --><![CDATA[ two]]><Child>skipped</Child> three</Root>"));
    EXPECT_EQ(mixed.GetText(), "one two three");
}

TEST(hcXML, PrintingForFilesAndForText)
{
    hcXML xml("Project");
    xml.AddChild("Page");
    xml.SetString("name", "a & b");
    xml.Leave();
    // Text output indents with tabs, ends lines with \n and has no declaration. Save below uses
    // four spaces and \r\n and adds the declaration, so the two layouts cannot replace each other.
    EXPECT_EQ(xml.ToString(), "<Project>\n\t<Page name=\"a &amp; b\" />\n</Project>\n");
    // The children are printed as if at the top level, without the tab they have inside Project.
    EXPECT_EQ(xml.ChildrenToString(), "<Page name=\"a &amp; b\" />\n");

    const std::string path = ::testing::TempDir() + "/tessivo_xml_save.xml";
    ASSERT_TRUE(xml.Save(path));
    const std::string saved = ReadBytes(path);
    EXPECT_EQ(saved, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Project>\r\n    <Page name=\"a &amp; b\" />\r\n</Project>\r\n");
    hcXML back;
    ASSERT_TRUE(back.Load(path));
    ASSERT_TRUE(back.EnterChild("Page"));
    EXPECT_EQ(back.GetString("name"), "a & b");
}

TEST(hcXML, ByteOrderMarkKeptOnlyWhenRead)
{
    const std::string path = ::testing::TempDir() + "/tessivo_xml_bom.xml";
    {
        std::ofstream out(path, std::ios::binary);
        out << "\xEF\xBB\xBF<Root a='\xC3\xA9'/>";
    }
    hcXML xml;
    ASSERT_TRUE(xml.Load(path));
    EXPECT_EQ(xml.GetString("a"), "\xC3\xA9");
    // The mark is written because the loaded file had one. A document that was built in memory, as
    // in the printing test, is saved without it.
    ASSERT_TRUE(xml.Save(path));
    EXPECT_EQ(ReadBytes(path).substr(0, 3), "\xEF\xBB\xBF");
}

TEST(hcXML, CopiesAndReplacement)
{
    hcXML source;
    ASSERT_TRUE(source.Parse("<Layer id='1'><Object a='1'><Child/></Object><Object a='2'/></Layer>"));
    hcXML copy(source);
    EXPECT_EQ(copy.GetTag(), "Layer");
    EXPECT_EQ(copy.CountChildren("Object"), 2);

    hcXML target("Scene");
    // Only the children are copied, and the cursor stays on Scene, so the two objects can be
    // counted there.
    target.AppendChildrenOf(source);
    EXPECT_EQ(target.CountChildren("Object"), 2);
    // The second argument moves the cursor into the new copy, and the replacement below acts on
    // that copy.
    ASSERT_TRUE(target.AppendCopy(source, true));
    EXPECT_EQ(target.GetTag(), "Layer");

    hcXML replacement;
    // ParseBody wraps the markup in a root of the given name, here Group, so a fragment without
    // its own root can be parsed.
    ASSERT_TRUE(replacement.ParseBody("Group", "<Image texture='x'/>"));
    ASSERT_TRUE(replacement.EnterChild("Image"));
    // What is copied is the element at the other document's cursor, Image, and not its root. The
    // replaced Layer goes with its id attribute and both of its children.
    ASSERT_TRUE(target.ReplaceCurrentWith(replacement));
    EXPECT_EQ(target.GetTag(), "Image");
    EXPECT_EQ(target.GetString("texture"), "x");
    EXPECT_FALSE(target.HasAttribute("id"));
    EXPECT_EQ(target.CountChildren(""), 0);
}

TEST(hcXML, NewDocumentRootNames)
{
    // Accepted names may begin with a letter, an underscore or a UTF-8 letter and may contain a
    // colon, hyphen, dot and digits.
    for (const char* name : {"Project", "_a", "ns:b", "a-1.x", "\xC3\xA9t\xC3\xA9"}) {
        hcXML xml(name);
        EXPECT_TRUE(xml.HasCursor()) << name;
        EXPECT_EQ(xml.GetTag(), name);
        EXPECT_EQ(xml.ToString(), std::string("<") + name + " />\n");
    }
    // These names are empty, start wrongly or contain characters that would break the tag. The
    // constructor then creates no element, and later writes fail instead of producing bad markup.
    for (const char* name : {"", "1a", "-a", "a b", "a>", "a/", "<a", "a=\"1\""}) {
        hcXML xml(name);
        EXPECT_FALSE(xml.HasCursor()) << name;
        EXPECT_FALSE(xml.SetInt("a", 1)) << name;
    }
}

TEST(hcXML, DeepNestingPrintsInSizeLinearInTheMarkupAndReadsBackTheSame)
{
    // A laid-out part, then a chain 5,000 elements deep holding a text on its way down and an attribute that
    // needs escaping at its bottom.
    const size_t depth = 5000;
    std::string text = "<Root><Wide a=\"x &amp; y\"><Leaf/><Said>hello</Said></Wide><Chain>";
    // The pass with i equal to 40 opens two elements with the text between them. The chain is
    // therefore 5,001 deep and "mixed" sits in the 41st element, which is why the closing loop
    // runs to i equal to depth.
    for (size_t i = 0; i < depth; ++i) text += i == 40 ? "<c>mixed<c>" : "<c>";
    text += "<End q=\"&lt;&quot;\"/>";
    for (size_t i = 0; i <= depth; ++i) text += "</c>";
    text += "</Chain></Root>";
    hcXML xml;
    ASSERT_TRUE(xml.Parse(text));
    const std::string printed = xml.ToString();
    // Laid out as before where the nesting is shallow.
    const std::string head = "<Root>\n\t<Wide a=\"x &amp; y\">\n\t\t<Leaf />\n\t\t<Said>hello</Said>\n\t</Wide>\n";
    EXPECT_EQ(printed.substr(0, head.size()), head);
    // Indenting every level would add about 12.5 million tabs for the opening tags alone, against
    // roughly 35,000 characters of markup. The bound fails if the printer indents the whole chain.
    EXPECT_LT(printed.size(), 4 * text.size());

    const std::string path = ::testing::TempDir() + "/tessivo_xml_deep.xml";
    ASSERT_TRUE(xml.Save(path));
    EXPECT_LT(ReadBytes(path).size(), 6 * text.size());
    // The first round reads the printed text and the second the saved file. Despite their
    // different layouts, both must print the same text again, so the white space of either layout
    // must not turn into content.
    for (int round = 0; round < 2; ++round) {
        hcXML back;
        ASSERT_TRUE(round == 0 ? back.Parse(printed) : back.Load(path));
        EXPECT_EQ(back.ToString(), printed) << round;
        ASSERT_TRUE(back.EnterChild("Chain"));
        size_t levels = 0;
        while (back.EnterChild("c")) {
            ++levels;
            if (levels == 41) {
                EXPECT_EQ(back.GetText(), "mixed");
            }
        }
        EXPECT_EQ(levels, depth + 1);
        ASSERT_TRUE(back.EnterChild("End"));
        EXPECT_EQ(back.GetString("q"), "<\"");
    }
}

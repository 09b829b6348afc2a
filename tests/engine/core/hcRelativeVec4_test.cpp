// Relative vectors: the text rules of percent components, resolving against references, and the attribute
// writers of one to four components.
#include "engine/core/hcRelativeVec4.h"
#include "engine/core/hcXML.h"

#include <gtest/gtest.h>

namespace {

// One text together with the state it is parsed into. Components that the text does not mention
// keep their start value, so "5" over 1,2,3,4 gives 5,2,3,4.
struct ParseCase
{
    const char* text;
    Vector4 start;
    Vector4 values;
    const char* percent; // one character per component: 'p' percent, '.' absolute
};

// Turns the four flags into one string, so a failed comparison shows all of them at once.
std::string PercentMarks(const hcRelativeVec4& v)
{
    std::string marks;
    for (int i = 0; i < 4; ++i) marks += v.IsPercent(i) ? 'p' : '.';
    return marks;
}

} // namespace

TEST(RelativeVec4, ParseMarksOnlyTheComponentsThePercentSignsBelongTo)
{
    // A lone percentage fills all four components, while a comma ties each percent sign to its own
    // place. Unreadable parts give 0. Numbers after the fourth are dropped, but a percent sign
    // among them still counts for w: "1,2,3,4,5%" makes w 0.04.
    const ParseCase cases[] = {
        {"50%", {}, {0.5f, 0.5f, 0.5f, 0.5f}, "pppp"},
        {"50", {}, {50, 0, 0, 0}, "...."},
        {"10%, 20", {}, {0.1f, 20, 0, 0}, "p..."},
        {"10, 20%", {}, {10, 0.2f, 0, 0}, ".p.."},
        {"abc,3", {}, {0, 3, 0, 0}, "...."},
        {"1,2,3,4%,9", {}, {1, 2, 3, 0.04f}, "...p"},
        {"1,2,3,4,5%", {}, {1, 2, 3, 0.04f}, "...p"},
        {"5", {1, 2, 3, 4}, {5, 2, 3, 4}, "...."},
        {"7,8", {1, 2, 3, 4}, {7, 8, 3, 4}, "...."},
        {" 25%,1%,", {}, {0.25f, 0.01f, 0, 0}, "pp.."},
    };
    for (const ParseCase& c : cases) {
        hcRelativeVec4 v(c.start);
        // Sets a flag that the text has to overwrite. Without it, a Parse that leaves old flags
        // standing would go unnoticed.
        v.SetPercent(2, true);
        v.Parse(c.text);
        EXPECT_FLOAT_EQ(v.x, c.values.x) << c.text;
        EXPECT_FLOAT_EQ(v.y, c.values.y) << c.text;
        EXPECT_FLOAT_EQ(v.z, c.values.z) << c.text;
        EXPECT_FLOAT_EQ(v.w, c.values.w) << c.text;
        EXPECT_EQ(PercentMarks(v), c.percent) << c.text;
    }
}

TEST(RelativeVec4, ConstructionFormattingAndTheFullSizeConstant)
{
    const hcRelativeVec4 fromVector(Vector4(1, 2, 3, 4));
    // No component is a percentage, so the references of 10 have no effect.
    EXPECT_EQ(fromVector.Resolve({10, 10, 10, 10}), Vector4(1, 2, 3, 4));
    EXPECT_EQ(PercentMarks(fromVector), "....");

    const hcRelativeVec4& full = hcRelativeVec4::FullSize();
    EXPECT_EQ(PercentMarks(full), "pppp");
    EXPECT_EQ(full.Resolve({640, 480, 3, 2}), Vector4(640, 480, 3, 2));
    // Compares addresses: both calls must return the same object, so references to it can be kept.
    EXPECT_EQ(&full, &hcRelativeVec4::FullSize());

    hcRelativeVec4 v(0.5f, 12.25f, 0, 0);
    // Percentages are held as fractions and multiplied by 100 only for text, so 0.5 prints as
    // "50%".
    v.SetPercent(0, true);
    EXPECT_EQ(v.FormatComponent(0), "50%");
    EXPECT_EQ(v.FormatComponent(1), "12.25");
    // Indices outside 0 to 3 give empty text instead of reading past the components.
    EXPECT_EQ(v.FormatComponent(4), "");
    EXPECT_EQ(v.FormatComponent(-1), "");
}

TEST(RelativeVec4, EveryResolveScalesOnlyPercentComponents)
{
    hcRelativeVec4 onlyX(0.5f, 7, 0.25f, 0.1f);
    onlyX.SetPercent(0, true);
    // x is 0.5 of 200, which is 100; y is absolute and stays 7 whatever the reference height.
    EXPECT_EQ(onlyX.ResolveXY({200, 100}), Vector2(100, 7));
    EXPECT_EQ(onlyX.ResolveX(40), 20.0f);

    hcRelativeVec4 zw(1, 2, 0.25f, 0.5f);
    zw.SetPercent(2, true);
    zw.SetPercent(3, true);
    // z becomes 0.25 of 40, which is 10, and w 0.5 of 10, which is 5. x and y ignore their
    // references of 9.
    EXPECT_EQ(zw.Resolve({9, 9, 40, 10}), Vector4(1, 2, 10, 5));
    EXPECT_EQ(zw.ResolveXYZ({9, 9, 40}), Vector3(1, 2, 10));
    EXPECT_EQ(zw.ResolveX(1000), 1.0f);
}

TEST(RelativeVec4, SetAbsoluteComponentsLeavesPercentFractions)
{
    hcRelativeVec4 v(1, 0.3f, 3, 4);
    v.SetPercent(1, true);
    // y is a percentage, so its 0.3 survives and the 20 is dropped, while the other three take the
    // new values.
    EXPECT_TRUE(v.SetAbsoluteComponents(10, 20, 30, 40));
    EXPECT_EQ(Vector4(v.x, v.y, v.z, v.w), Vector4(10, 0.3f, 30, 40));
    v.SetPercent(3, true);
    // With w a percentage as well, the call returns false and w keeps its 40.
    EXPECT_FALSE(v.SetAbsoluteComponents(1, 1, 1, 1));
    EXPECT_EQ(v.w, 40.0f);
    v.ClearPercentFlags();
    EXPECT_EQ(PercentMarks(v), "....");
}

TEST(RelativeVec4, WritersOfOneToFourComponents)
{
    // w is an absolute zero at the end, so the four-component writer leaves it out and gives the
    // same text as the three-component one.
    hcXML xml("Root");
    hcRelativeVec4 v(0.5f, 120, 3, 0);
    v.SetPercent(0, true);
    xml.SetRelativeVec1("one", v);
    xml.SetRelativeVec2("two", v);
    xml.SetRelativeVec3("three", v);
    xml.SetRelativeVec4("four", v);
    EXPECT_EQ(xml.GetString("one"), "50%");
    EXPECT_EQ(xml.GetString("two"), "50%,120");
    EXPECT_EQ(xml.GetString("three"), "50%,120,3");
    EXPECT_EQ(xml.GetString("four"), "50%,120,3");

    // A lone percentage written by the four-component writer reads back as that percentage everywhere.
    hcRelativeVec4 half(0.5f, 0, 0, 0);
    half.SetPercent(0, true);
    // The flag on a zero w does not keep it in the text. The single "50%" is then spread over all
    // four components by the reader, so y and z come back as 50 of 100 too.
    half.SetPercent(3, true);
    xml.SetRelativeVec4("half", half);
    EXPECT_EQ(xml.GetString("half"), "50%");
    const hcRelativeVec4 back = xml.GetRelativeVec4("half");
    EXPECT_EQ(PercentMarks(back), "pppp");
    EXPECT_EQ(back.Resolve({100, 100, 100, 100}), Vector4(50, 50, 50, 50));
    // Dropping trailing zeros stops at the first component, so an all-zero vector writes "0" and
    // not an empty attribute.
    xml.SetRelativeVec4("zero", hcRelativeVec4());
    EXPECT_EQ(xml.GetString("zero"), "0");
    // The empty reference is harmless here because the default vector holds absolute components
    // only.
    EXPECT_EQ(xml.GetRelativeVec4("absent", hcRelativeVec4(Vector4(1, 2, 3, 4))).Resolve({}), Vector4(1, 2, 3, 4));
}

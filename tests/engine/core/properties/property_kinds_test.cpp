// Every property kind converting to and from text at its edges, and the numeric setters' conversions.
#include "engine/core/hcColor.h"
#include "engine/core/properties/hcPropAngle.h"
#include "engine/core/properties/hcPropBool.h"
#include "engine/core/properties/hcPropColor.h"
#include "engine/core/properties/hcPropEnum.h"
#include "engine/core/properties/hcPropFloat.h"
#include "engine/core/properties/hcPropInt.h"
#include "engine/core/properties/hcPropString.h"
#include "engine/core/properties/hcPropStringEnum.h"
#include "engine/core/properties/hcPropTitle.h"
#include "engine/core/properties/tesPropCondition.h"
#include "engine/core/properties/tesPropMessage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace {

// The degree sign in UTF-8. It has to stand above the table of cases, because both are initialised
// at start-up in order of definition and the angle rows append it.
const std::string kDegree = "\xC2\xB0";
constexpr float kTwoPi = 6.2831855f;
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

// Colour properties work on a colour they are given by pointer, so the colour must outlive them. A
// global serves the rows of the table, whose factories run later.
hcColor g_color;

// The bounds are passed on unsorted, so the table can also ask for a range whose minimum lies
// above its maximum.
std::unique_ptr<hcProperty> MakeInt(int32_t minimum, int32_t maximum)
{
    return std::make_unique<hcPropInt>("n", 0, minimum, maximum);
}

std::unique_ptr<hcProperty> MakeEnumABC()
{
    // AddChoice returns the property, so calls can be chained. An index is the position of the
    // choice: A is 0 and C is 2.
    auto p = std::make_unique<hcPropEnum>("e", 0);
    p->AddChoice("A")->AddChoice("B")->AddChoice("C");
    return p;
}

std::unique_ptr<hcProperty> MakeStringEnumXY()
{
    // Starts with an empty text that is not among the choices.
    auto p = std::make_unique<hcPropStringEnum>("s", "");
    p->AddChoice("x")->AddChoice("y");
    return p;
}

std::unique_ptr<hcProperty> MakeAngle(bool allowNegative)
{
    // The start value is in radians, while text given to the property is read as degrees.
    auto p = std::make_unique<hcPropAngle>("a", 0.0f);
    p->SetAllowNegative(allowNegative);
    return p;
}

// One text and the three ways to read the result. The factory is a function so that each case gets
// a fresh property and the row itself stays copyable, which a stored unique_ptr would prevent.
struct TextCase
{
    const char* kind;
    std::function<std::unique_ptr<hcProperty>()> make;
    std::string input;
    std::string text;
    int32_t asInt;
    bool asBool;
};

class PropertyText : public ::testing::TestWithParam<TextCase>
{
protected:
    // Runs once before the cases of this suite, because the row with "red" needs the table of
    // names.
    static void SetUpTestSuite() { BuildColorNameTable(); }
};

TEST_P(PropertyText, SetFromStringReadsBack)
{
    const TextCase& c = GetParam();
    // Without this reset a colour row would start from the result of an earlier one, and text that
    // is ignored could still seem to pass.
    g_color = hcColor();
    std::unique_ptr<hcProperty> property = c.make();
    // Text is the only input. The three reads after it must all agree with the one value it left.
    property->SetFromString(c.input);
    EXPECT_EQ(property->ToString(), c.text) << c.kind << " given \"" << c.input << "\"";
    EXPECT_EQ(property->GetInt(), c.asInt) << c.kind << " given \"" << c.input << "\"";
    EXPECT_EQ(property->GetBool(), c.asBool) << c.kind << " given \"" << c.input << "\"";
}

// Some expectations need working out. With bounds 10..0 the upper one wins, so 5 and -50 both give
// 0. An angle of -90 wraps to 270 degrees, which is 4.71 radians, so its integer is 4; 360 degrees
// is 6.28 and gives 6. The colour part 0.5 is 127.5 of 255 and is cut to 7F. A float of 0.5 is 0
// as an integer but still true as a bool.
const TextCase kTextCases[] = {
    // Integer: clamped into its range; garbage and empty read 0; 32-bit overflow saturates.
    {"int 0..10", [] { return MakeInt(0, 10); }, "15", "10", 10, true},
    {"int 0..10", [] { return MakeInt(0, 10); }, "abc", "0", 0, false},
    {"int 0..10", [] { return MakeInt(0, 10); }, "", "0", 0, false},
    {"int 0..10", [] { return MakeInt(0, 10); }, "-4", "0", 0, false},
    {"int 0..10", [] { return MakeInt(0, 10); }, "  7 apples", "7", 7, true},
    {"int full", [] { return MakeInt(kIntMin, kIntMax); }, "99999999999", "2147483647", kIntMax, true},
    {"int full", [] { return MakeInt(kIntMin, kIntMax); }, "-99999999999", "-2147483648", kIntMin, true},
    {"int 10..0", [] { return MakeInt(10, 0); }, "5", "0", 0, false},
    {"int 10..0", [] { return MakeInt(10, 0); }, "-50", "0", 0, false},
    // Float: clamped, printed "%g".
    {"float 0..1", [] { return std::make_unique<hcPropFloat>("f", 0.0f, 0.0f, 1.0f); }, "0.5", "0.5", 0, true},
    {"float 0..1", [] { return std::make_unique<hcPropFloat>("f", 0.0f, 0.0f, 1.0f); }, "2", "1", 1, true},
    {"float 0..1", [] { return std::make_unique<hcPropFloat>("f", 0.0f, 0.0f, 1.0f); }, "-3", "0", 0, false},
    {"float 0..1", [] { return std::make_unique<hcPropFloat>("f", 0.0f, 0.0f, 1.0f); }, "xyz", "0", 0, false},
    {"float 0..1", [] { return std::make_unique<hcPropFloat>("f", 0.0f, 0.0f, 1.0f); }, "", "0", 0, false},
    {"float wide", [] { return std::make_unique<hcPropFloat>("f", 0.0f, -1e30f, 1e30f); }, "1e6", "1e+06", 1000000, true},
    {"float wide", [] { return std::make_unique<hcPropFloat>("f", 0.0f, -1e30f, 1e30f); }, "3e9", "3e+09", kIntMax, true},
    {"float wide", [] { return std::make_unique<hcPropFloat>("f", 0.0f, -1e30f, 1e30f); }, "-2.75", "-2.75", -2, true},
    {"slider 0..1", [] { return std::make_unique<hcPropSlider>("s", 0.0f, 0.0f, 1.0f); }, "7", "1", 1, true},
    // Angle: degrees in, radians held, wrapped into [0, 2 pi] unless negatives are allowed.
    {"angle", [] { return MakeAngle(false); }, "90", "90" + kDegree, 1, true},
    {"angle", [] { return MakeAngle(false); }, "90" + kDegree, "90" + kDegree, 1, true},
    {"angle", [] { return MakeAngle(false); }, "-90", "270" + kDegree, 4, true},
    {"angle", [] { return MakeAngle(false); }, "360", "360" + kDegree, 6, true},
    {"angle", [] { return MakeAngle(false); }, "junk", "0" + kDegree, 0, false},
    {"angle", [] { return MakeAngle(false); }, "", "0" + kDegree, 0, false},
    {"angle neg", [] { return MakeAngle(true); }, "-90", "-90" + kDegree, -1, true},
    // Bool: only "", "false", "FALSE", "no" and "NO" are false.
    {"bool", [] { return std::make_unique<hcPropBool>("b", true); }, "0", "true", 1, true},
    {"bool", [] { return std::make_unique<hcPropBool>("b", true); }, "NO", "false", 0, false},
    {"bool", [] { return std::make_unique<hcPropBool>("b", true); }, "no", "false", 0, false},
    {"bool", [] { return std::make_unique<hcPropBool>("b", true); }, "No", "true", 1, true},
    {"bool", [] { return std::make_unique<hcPropBool>("b", true); }, "False", "true", 1, true},
    {"bool", [] { return std::make_unique<hcPropBool>("b", true); }, "", "false", 0, false},
    // String: any text; reading it as a bool has its own word list.
    {"string", [] { return std::make_unique<hcPropString>("t", "x"); }, "NO", "NO", 0, true},
    {"string", [] { return std::make_unique<hcPropString>("t", "x"); }, "No", "No", 0, false},
    {"string", [] { return std::make_unique<hcPropString>("t", "x"); }, "0", "0", 0, false},
    {"string", [] { return std::make_unique<hcPropString>("t", "x"); }, "", "", 0, false},
    {"string", [] { return std::make_unique<hcPropString>("t", "x"); }, "12abc", "12abc", 12, true},
    {"string", [] { return std::make_unique<hcPropString>("t", "x"); }, "99999999999", "99999999999", kIntMax, true},
    {"long string", [] { return std::make_unique<hcPropLongString>("t", "x"); }, "a\nb", "a\nb", 0, true},
    // Colour: parsed by the colour's own rules; unreadable text leaves opaque black.
    {"color", [] { return std::make_unique<hcPropColor>("c", &g_color); }, "#FF0000", "1,0,0,1", static_cast<int32_t>(0xFFFF0000u), false},
    {"color", [] { return std::make_unique<hcPropColor>("c", &g_color); }, "red", "1,0,0,1", static_cast<int32_t>(0xFFFF0000u), false},
    {"color", [] { return std::make_unique<hcPropColor>("c", &g_color); }, "1,0.5", "1,0.5,0,1", static_cast<int32_t>(0xFFFF7F00u), false},
    {"color", [] { return std::make_unique<hcPropColor>("c", &g_color); }, "garbage", "0,0,0,1", static_cast<int32_t>(0xFF000000u), false},
    {"color", [] { return std::make_unique<hcPropColor>("c", &g_color); }, "", "0,0,0,1", static_cast<int32_t>(0xFF000000u), false},
    // Integer choices: the first equal choice, else 0; out-of-range indices print a marker.
    {"enum", MakeEnumABC, "C", "C", 2, true},
    {"enum", MakeEnumABC, "c", "A", 0, false},
    {"enum", MakeEnumABC, "", "A", 0, false},
    {"enum none", [] { return std::make_unique<hcPropEnum>("e", 0); }, "A", "##OUT_OF_BOUNDS##", 0, false},
    // Text choices: any text is taken; its index is -1 when it is not a choice.
    {"string enum", MakeStringEnumXY, "y", "y", 1, true},
    {"string enum", MakeStringEnumXY, "zzz", "zzz", -1, true},
    // Rows without a value ignore every setter.
    {"title", [] { return std::make_unique<hcPropTitle>("Group"); }, "abc", "", 0, false},
    {"message", [] { return std::make_unique<tesPropMessage>("Hint text", 2, 1); }, "abc", "", 0, false},
    {"condition", [] { return std::make_unique<tesPropCondition>("If", nullptr); }, "abc", "", 0, false},
};

INSTANTIATE_TEST_SUITE_P(AllKinds, PropertyText, ::testing::ValuesIn(kTextCases));

TEST(PropertyKinds, TypeNumbers)
{
    hcColor color;
    // A plain array can be filled with unique_ptr values directly; a vector's initialiser list
    // would have to copy them. The kinds listed here do not use number 11.
    const std::pair<std::unique_ptr<hcProperty>, int32_t> kinds[] = {
        {std::make_unique<hcPropInt>("", 0, 0, 1), 0},
        {std::make_unique<hcPropBool>("", false), 1},
        {std::make_unique<hcPropEnum>("", 0), 2},
        {std::make_unique<hcPropFloat>("", 0.0f, 0.0f, 1.0f), 3},
        {std::make_unique<hcPropString>("", ""), 4},
        {std::make_unique<hcPropColor>("", &color), 5},
        {std::make_unique<hcPropAngle>("", 0.0f), 6},
        {std::make_unique<hcPropLongString>("", ""), 7},
        {std::make_unique<hcPropSlider>("", 0.0f, 0.0f, 1.0f), 8},
        {std::make_unique<hcPropTitle>(""), 9},
        {std::make_unique<hcPropStringEnum>("", ""), 10},
        {std::make_unique<tesPropCondition>("", nullptr), 12},
        {std::make_unique<tesPropMessage>("", 0, 0), 13},
    };
    for (const auto& [property, type] : kinds) {
        // The numbers are compared as literals, so renumbering a kind fails here even if the code
        // stays consistent in itself.
        EXPECT_EQ(property->GetType(), type);
        // A copy keeps its kind, the multi-line text and the slider included.
        std::unique_ptr<hcProperty> copy(property->Clone());
        EXPECT_EQ(copy->GetType(), type);
    }
}

TEST(PropertyKinds, ConstructorsStoreValuesUnclamped)
{
    // The range applies to later setters only. The constructor keeps 50 although the range ends at
    // 10, so a stored value outside its range is not changed just by building the row.
    hcPropInt n("n", 50, 0, 10);
    EXPECT_EQ(n.GetInt(), 50);
    hcPropFloat f("f", -3.0f, 0.0f, 1.0f);
    EXPECT_EQ(f.GetFloat(), -3.0f);
    // The same holds for wrapping: -1 stays -1 here, while SetFloat(-1) on such a property gives
    // about 5.28.
    hcPropAngle a("a", -1.0f);
    EXPECT_EQ(a.GetFloat(), -1.0f);
}

TEST(PropertyKinds, StringNumericSetters)
{
    hcPropString s("s", "");
    // Floats become text with six decimals here, unlike the shorter form a float property prints.
    s.SetFloat(0.5f);
    EXPECT_EQ(s.ToString(), "0.500000");
    // The widest float still prints whole, six decimals included.
    s.SetFloat(-3.4028235e38f);
    // The longest result has a sign, 39 digits, a point and six decimals, 47 characters in all, so
    // 64 bytes hold it.
    char expected[64];
    std::snprintf(expected, sizeof expected, "%f", static_cast<double>(-3.4028235e38f));
    EXPECT_EQ(s.ToString(), expected);
    s.SetInt(-42);
    EXPECT_EQ(s.ToString(), "-42");
    s.SetBool(false);
    EXPECT_EQ(s.ToString(), "false");
    // Reading takes the longest number at the start, exponent included, so "2.5e1xyz" is 25.
    s.SetFromString("2.5e1xyz");
    EXPECT_FLOAT_EQ(s.GetFloat(), 25.0f);
}

TEST(PropertyKinds, IntegerFromFloatTruncatesAndSaturates)
{
    // The full range is used so that the limits reached below come from the conversion and not
    // from a narrower clamp.
    hcPropInt n("n", 0, kIntMin, kIntMax);
    // Conversion cuts towards zero: -2.7 becomes -2, where rounding down would give -3.
    n.SetFloat(-2.7f);
    EXPECT_EQ(n.GetInt(), -2);
    // 3e9 lies above 2147483647. Converting it directly would be undefined in C++, so the result
    // has to be limited first.
    n.SetFloat(3e9f);
    EXPECT_EQ(n.GetInt(), kIntMax);
    n.SetFloat(-3e9f);
    EXPECT_EQ(n.GetInt(), kIntMin);
    n.SetFloat(std::nanf("")); // refused: the value stays
    EXPECT_EQ(n.GetInt(), kIntMin);
    n.SetBool(true);
    EXPECT_EQ(n.ToString(), "1");

    // With reversed bounds the upper one decides, so every value tried, from -5 to 15, ends at 0.
    hcPropInt reversed("r", 0, 10, 0);
    for (int32_t v : {-5, 0, 5, 10, 15}) {
        reversed.SetInt(v);
        EXPECT_EQ(reversed.GetInt(), 0) << v;
    }
}

TEST(PropertyKinds, FloatPrintsG)
{
    hcPropFloat f("f", 0.0f, -1e30f, 1e30f);
    f.SetFloat(0.5f);
    EXPECT_EQ(f.ToString(), "0.5");
    // Small and large values switch to exponent form, so text made by this property may contain an
    // "e".
    f.SetFloat(1e-7f);
    EXPECT_EQ(f.ToString(), "1e-07");
    f.SetInt(3);
    EXPECT_EQ(f.ToString(), "3");
    f.SetFloat(std::nanf("")); // refused: the value stays
    EXPECT_EQ(f.ToString(), "3");
}

struct AngleCase
{
    bool allowNegative;
    float input;
    float expected;
};

TEST(PropertyKinds, AngleWrapping)
{
    // Values are in radians. One turn is added or taken off where that suffices: 7 becomes about
    // 0.717. Very large and infinite values end at the limit on their side, so 1e7 gives a full
    // turn and -1e9 gives 0, or minus a full turn if negatives are allowed. A full turn itself
    // stays and does not become 0.
    const AngleCase cases[] = {
        {false, -1.0f, kTwoPi - 1.0f},
        {false, 7.0f, 7.0f - kTwoPi},
        {false, kTwoPi, kTwoPi},
        {false, 0.0f, 0.0f},
        {false, 1e7f, kTwoPi},
        {false, -1e9f, 0.0f},
        {false, std::numeric_limits<float>::infinity(), kTwoPi},
        {false, -std::numeric_limits<float>::infinity(), 0.0f},
        {true, -1.0f, -1.0f},
        {true, -7.0f, -7.0f + kTwoPi},
        {true, -kTwoPi, -kTwoPi},
        {true, -1e9f, -kTwoPi},
        {true, 7.0f, 7.0f - kTwoPi},
    };
    for (const AngleCase& c : cases) {
        hcPropAngle angle("a", 0.0f);
        angle.SetAllowNegative(c.allowNegative);
        angle.SetFloat(c.input);
        EXPECT_NEAR(angle.GetFloat(), c.expected, 1e-5f) << c.input << (c.allowNegative ? " (negative allowed)" : "");
        // Both limits belong to the range, so these checks include equality. They also catch a
        // NaN, which fails either comparison.
        EXPECT_GE(angle.GetFloat(), c.allowNegative ? -kTwoPi : 0.0f);
        EXPECT_LE(angle.GetFloat(), kTwoPi);
    }
}

TEST(PropertyKinds, AngleTextRoundTrip)
{
    hcPropAngle angle("a", 0.0f);
    angle.SetFromString("90");
    // Compared exactly on purpose: 90 degrees must give the very float that half of pi gives, or a
    // value would drift each time it is shown and read back.
    EXPECT_EQ(angle.GetFloat(), 3.1415927f / 2.0f);
    const std::string text = angle.ToString();
    EXPECT_EQ(text, "90" + kDegree);
    // Sets the value back to 0, so the next check depends on the text being read and not on what
    // was left from before.
    angle.SetFromString("0");
    angle.SetFromString(text);
    EXPECT_EQ(angle.GetFloat(), 3.1415927f / 2.0f);
}

TEST(PropertyKinds, ColorRow)
{
    hcColor color(1, 0, 0, 1);
    hcPropColor row("c", &color);
    EXPECT_EQ(row.ToString(), "1,0,0,1");
    // The integer holds alpha, red, green and blue from the highest byte down. The cast to
    // unsigned keeps the shift from copying the sign bit, since opaque colours are negative as
    // int32_t.
    const uint32_t argb = static_cast<uint32_t>(row.GetInt());
    EXPECT_EQ(argb >> 24, 255u);
    EXPECT_EQ((argb >> 16) & 0xFF, 255u);
    EXPECT_EQ(argb & 0xFFFF, 0u);

    // Writes through the row into the colour itself: alpha 0x80 is 128 of 255 and green FF is 1.
    // No separate apply step is needed.
    row.SetInt(static_cast<int32_t>(0x8000FF00u));
    EXPECT_FLOAT_EQ(color.g, 1.0f);
    EXPECT_FLOAT_EQ(color.a, 128.0f / 255.0f);
    // A colour has no meaning as a bool or a float. Both setters leave it alone, and the matching
    // getters give false and 0.
    row.SetBool(true);
    row.SetFloat(0.25f);
    EXPECT_FLOAT_EQ(color.g, 1.0f);
    EXPECT_EQ(row.GetFloat(), 0.0f);
    EXPECT_FALSE(row.GetBool());

    // Long components are printed whole (no fixed-size buffer).
    color = hcColor(-1.17549e-38f, -1.17549e-38f, -1.17549e-38f, -1.17549e-38f);
    EXPECT_EQ(row.ToString(), "-1.17549e-38,-1.17549e-38,-1.17549e-38,-1.17549e-38");

    // A row without a colour reads as nothing and ignores edits.
    hcPropColor empty("c", nullptr);
    empty.SetFromString("#FFFFFF");
    EXPECT_EQ(empty.ToString(), "");
    EXPECT_EQ(empty.GetInt(), 0);
}

TEST(PropertyKinds, EnumIndices)
{
    hcPropEnum e("e", 0);
    e.AddChoice("A")->AddChoice("B")->AddChoice("C");
    // The upper end is not checked when setting: 7 is kept, although there are only three choices,
    // and prints as the marker. Negative values are raised to 0 instead.
    e.SetInt(7);
    EXPECT_EQ(e.GetInt(), 7);
    EXPECT_EQ(e.ToString(), "##OUT_OF_BOUNDS##");
    e.SetInt(-3);
    EXPECT_EQ(e.GetInt(), 0);
    EXPECT_EQ(e.ToString(), "A");
    // The fraction is cut off, so 1.9 selects index 1, which is B.
    e.SetFloat(1.9f);
    EXPECT_EQ(e.ToString(), "B");
}

TEST(PropertyKinds, StringEnumIndices)
{
    hcPropStringEnum s("s", "x");
    s.AddChoice("x")->AddChoice("y");
    s.SetInt(1);
    EXPECT_EQ(s.ToString(), "y");
    // Unlike hcPropEnum, an index outside the choices is ignored in both directions and the text
    // stays "y". This property stores the text, so it could not keep an index that has none.
    s.SetInt(2);
    EXPECT_EQ(s.ToString(), "y");
    s.SetInt(-1);
    EXPECT_EQ(s.ToString(), "y");
    EXPECT_EQ(s.GetInt(), 1);
}

TEST(PropertyKinds, ClonesCarryValuesAndChoices)
{
    hcPropEnum e("Mode", 1);
    // The repeated A is deliberate: the copy must keep duplicates and order, because an index
    // refers to a position in the list.
    e.AddChoice("A")->AddChoice("B")->AddChoice("A");
    // These setters return the property and can be chained. Each one sets something the copy must
    // carry over besides value and choices.
    e.SetReadOnly(true)->SetBackgroundColor(0xDDFFDD)->SetOption(2)->SetFocus(true);
    // Clone returns a raw pointer that the caller owns, so it goes straight into a unique_ptr.
    std::unique_ptr<hcProperty> copy(e.Clone());
    // The cast only looks at the object; copy still owns it. The null check after it uses ASSERT
    // because the following lines dereference the pointer.
    auto* enumCopy = dynamic_cast<hcPropEnum*>(copy.get());
    ASSERT_NE(enumCopy, nullptr);
    EXPECT_EQ(enumCopy->GetName(), "Mode");
    EXPECT_EQ(enumCopy->ToString(), "B");
    EXPECT_EQ(enumCopy->GetChoices(), (std::vector<std::string>{"A", "B", "A"}));
    EXPECT_TRUE(enumCopy->IsReadOnly());
    EXPECT_EQ(enumCopy->GetBackgroundColor(), 0xDDFFDDu);
    EXPECT_EQ(enumCopy->GetOption(), 2);
    EXPECT_TRUE(enumCopy->HasFocus());

    tesPropMessage message("Add a text object for dialogue", 3, 1);
    std::unique_ptr<hcProperty> messageCopy(message.Clone());
    auto* m = dynamic_cast<tesPropMessage*>(messageCopy.get());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetText(), "Add a text object for dialogue");
    EXPECT_EQ(m->GetLineCount(), 3);
    EXPECT_EQ(m->GetHelpTopic(), 1);
    // The message is held as its own text and not as the property's name, so the name is empty.
    EXPECT_EQ(m->GetName(), "");

    hcPropSlider slider("Volume", 0.25f, 0.0f, 1.0f);
    std::unique_ptr<hcProperty> sliderCopy(slider.Clone());
    // Type 8 shows that the copy is still a slider and has not become a plain float property,
    // which is type 3.
    EXPECT_EQ(sliderCopy->GetType(), 8);
    EXPECT_EQ(sliderCopy->GetFloat(), 0.25f);
}

} // namespace

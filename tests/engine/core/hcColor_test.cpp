/*
 * Checks how colours are read from names, hex text and lists of numbers, and how they are packed
 * into bytes and written back. Components are floats that may leave the range 0 to 1, and they are
 * cut to a byte only when packed. The name table has to be built before a name can be parsed,
 * which the fixture does ahead of each test.
 */
#include "engine/core/hcColor.h"

#include <gtest/gtest.h>

namespace {
struct ColorTest : ::testing::Test
{
    void SetUp() override { BuildColorNameTable(); }
};
} // namespace

TEST_F(ColorTest, TableHasEveryName)
{
    EXPECT_EQ(GetColorNames().size(), 71u);
    EXPECT_EQ(GetColorNames().at("orange").ToARGB(), 0xFFCC3232u);
    EXPECT_EQ(GetColorNames().at("purple").ToARGB(), 0xFFB000FFu);
    EXPECT_EQ(GetColorNames().at("null").ToARGB(), 0x00000000u);
}

TEST_F(ColorTest, ParseForms)
{
    struct Case
    {
        const char* text;
        bool ok;
        uint32_t argb;
    };
    const Case cases[] = {
        {"#FF0000", true, 0xFFFF0000u},   {"#80FF0000", true, 0x80FF0000u}, {"#ff0000", true, 0xFFFF0000u},
        {"Red", true, 0xFFFF0000u},       {"RED", true, 0xFFFF0000u},       {"cornflower blue", true, 0xFF42426Fu},
        {"cornflower  blue", false, 0xFF000000u}, {" red", false, 0xFF000000u}, {"#FFF", false, 0xFF000000u},
        {"#12345G", true, 0xFF012345u},   {"1,0.5", true, 0xFFFF7F00u},     {"0.5", false, 0xFF000000u},
        {"transparent", true, 0x00FFFFFFu}, {"1,1,1,0.5", true, 0x7FFFFFFFu},
    };
    // The colour starts as a translucent grey, so a failed parse visibly resets it to opaque
    // black. In a list, missing parts default to blue 0 and alpha 1, and 0.5 packs as 127 because
    // 127.5 is truncated.
    for (const Case& c : cases) {
        hcColor color(0.3f, 0.3f, 0.3f, 0.3f);
        EXPECT_EQ(color.Parse(c.text), c.ok) << c.text;
        EXPECT_EQ(color.ToARGB(), c.argb) << c.text;
    }
}

TEST_F(ColorTest, TextAndPackedForms)
{
    // Alpha is written only when the colour is not opaque.
    EXPECT_EQ(hcColor(1, 1, 1, 1).ToString(), "#FFFFFF");
    EXPECT_EQ(hcColor(1, 1, 1, 0.5f).ToString(), "#7FFFFFFF");
    // 0.999 * 255 is 254.7, which is cut to FE.
    EXPECT_EQ(hcColor(0.999f, 0, 0, 1).ToString(), "#FE0000");
    EXPECT_EQ(hcColor("transparent").ToString(), "#00FFFFFF");
    EXPECT_EQ(hcColor(1.2f, 0, 0, 1).GetRedByte(), 50); // low 8 bits of 306
    EXPECT_EQ(hcColor(0x80402010u).ToARGB(), 0x80402010u);
    EXPECT_EQ(hcColor(std::string("nonsense")), hcColor());
}

TEST_F(ColorTest, LerpMirrorsNegativeFactorsAndExtrapolates)
{
    const hcColor black(0, 0, 0, 1), white(1, 1, 1, 1);
    // The factor is used by its size, so -0.25 acts like 0.25. Factors above 1 are not clamped and
    // run past the end colour.
    const hcColor grey = hcColor::Lerp(black, white, -0.25f);
    EXPECT_FLOAT_EQ(grey.r, 0.25f);
    EXPECT_FLOAT_EQ(hcColor::Lerp(black, white, 2.0f).g, 2.0f);
}

TEST_F(ColorTest, OutOfRangeComponentsSaturateBeforeKeepingTheLowByte)
{
    struct Case
    {
        const char* text;
        uint32_t argb;
    };
    // In range the low 8 bits are kept (1.2 packs as 50); beyond any integer a component saturates.
    const Case cases[] = {
        {"1.2,0,0,1", 0xFF320000u},    {"1e30,0,0,1", 0xFFFF0000u}, {"-1e30,0,0,1", 0xFF000000u},
        {"nan,nan,nan,nan", 0x00000000u}, {"0,0,1e38,inf", 0xFF0000FFu}, {"0,-inf,0,1", 0xFF000000u},
    };
    for (const Case& c : cases) {
        // 1.2 gives 306, or 0x132, whose low byte is 0x32. A huge value saturates at the largest
        // integer, whose low byte is FF, and a hugely negative one at the smallest, whose low byte
        // is 00.
        const hcColor color(c.text);
        EXPECT_EQ(color.ToARGB(), c.argb) << c.text;
    }
    EXPECT_EQ(hcColor(1e30f, 0, 0, 1).ToString(), "#FF0000");
}

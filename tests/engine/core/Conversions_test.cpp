/*
 * Pins down the edge cases of the conversion helpers: numbers are cut towards zero and held at the
 * limits of their type, parsers accept only certain spellings, and text passes between UTF-8,
 * UTF-16 and Latin-1. The strict UTF-8 decoder throws on malformed input, while the replacing one
 * goes on and marks the damage. The tests share no state, except that the last one seeds the C
 * random generator.
 */
#include "engine/core/Conversions.h"
#include "engine/core/TextEncoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

TEST(Conversions, VectorsAndRectangles)
{
    // Extra digits are cut off, not rounded: 1.239 becomes 1.23 and not 1.24, and the negative
    // value also moves towards zero.
    EXPECT_EQ(RoundVector2({1.239f, -1.239f}, 2), Vector2(1.23f, -1.23f));
    // Asking for 12 digits gives the same as asking for 8.
    EXPECT_EQ(RoundVector2({1.123456789f, 0}, 12), RoundVector2({1.123456789f, 0}, 8));
    // The input is x, y, width and height, each truncated before adding: right is 1 + 3 = 4 and
    // bottom 2 + 4 = 6. Adding first would give 5 and 7.
    const hcRect r = RectFromVector4({1.9f, 2.9f, 3.9f, 4.9f});
    EXPECT_EQ(r, (hcRect{1, 2, 4, 6}));
    // The size is the distance between the edges, so a rectangle with swapped edges still gets the
    // positive width 3 and height 4.
    EXPECT_EQ(RectToVector4(hcRect{4, 6, 1, 2}), Vector4(4, 6, 3, 4));
    EXPECT_EQ(Vector2ToPoint({-1.7f, 2.7f}), (hcPoint{-1, 2}));
    Vector2 v(2, 4);
    v.DivideBy(2);
    EXPECT_EQ(v, Vector2(1, 2));
    EXPECT_EQ(Vector4ToString({1, 0.5f, -2, 100000}), "1,0.5,-2,100000");
}

TEST(Conversions, SaturatingCastTruncatesAndSaturates)
{
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double value;
        int32_t expected;
    };
    // NaN becomes 0 and the infinities take the nearest limit. The value 2147483646.5 lies just
    // inside the range and must be truncated, not saturated.
    const Case cases[] = {{2.9, 2},       {-2.9, -2},    {0.0, 0},       {nan, 0},           {1e30, kMax},
                          {-1e30, kMin},  {inf, kMax},   {-inf, kMin},   {2147483647.0, kMax}, {-2147483648.0, kMin},
                          {2147483646.5, 2147483646}};
    for (const Case& c : cases) EXPECT_EQ(SaturatingCast<int32_t>(c.value), c.expected) << c.value;
    EXPECT_EQ(SaturatingCast<uint8_t>(-1.0), 0);
    EXPECT_EQ(SaturatingCast<uint8_t>(300.0), 255);
    // Truncation comes first, so -0.5 turns into 0.
    EXPECT_EQ(SaturatingCast<uint32_t>(-0.5), 0u);
    EXPECT_EQ(SaturatingCast<int64_t>(1e19), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(SaturatingCast<int64_t>(-1e19), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(SaturatingCast<size_t>(1e30), std::numeric_limits<size_t>::max());
}

TEST(Conversions, RectanglesAndPointsFromAbsurdValuesSaturate)
{
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    const float nan = std::nanf("");
    // The true width is 4,294,967,295, and the height of 2,147,483,648 is just one more than the
    // type can hold. Both stop at the maximum.
    EXPECT_EQ((hcRect{kMin, kMin, kMax, 0}).GetWidth(), kMax);
    EXPECT_EQ((hcRect{kMin, kMin, kMax, 0}).GetHeight(), kMax);
    EXPECT_EQ((hcRect{kMax, 0, kMin, 5}).GetWidth(), kMax);
    // Adding the width to the left edge would overflow, so the sum is held at the maximum. The NaN
    // top counts as 0, which leaves the bottom at 0 + kMin.
    EXPECT_EQ(RectFromVector4({1e30f, nan, 1e30f, -1e30f}), (hcRect{kMax, 0, kMax, kMin}));
    EXPECT_EQ(RectFromVector4({-1e30f, 5, -1e30f, nan}), (hcRect{kMin, 5, kMin, 5}));
    EXPECT_EQ(Vector2ToPoint({nan, -1e30f}), (hcPoint{0, kMin}));
}

TEST(Conversions, ParseBoolAndHex)
{
    for (const char* yes : {"true", "TRUE", "True", "1"}) EXPECT_TRUE(ParseBool(yes)) << yes;
    // Only three spellings of the word are accepted, so this is not a comparison that ignores
    // case, and blanks around the word are not trimmed.
    for (const char* no : {"tRUE", " true", "yes", "", "0"}) EXPECT_FALSE(ParseBool(no)) << no;
    EXPECT_EQ(ParseHex("0x1F"), 31);
    EXPECT_EQ(ParseHex("1f"), 31);
    // Parsing stops at the first character that is no hex digit and keeps what it has, so "1G2"
    // gives 1 and "G" gives 0.
    EXPECT_EQ(ParseHex("1G2"), 1);
    EXPECT_EQ(ParseHex(""), 0);
    EXPECT_EQ(ParseHex("G"), 0);
    // Nine digits do not fit into 32 bits; the result then has all its bits set.
    EXPECT_EQ(static_cast<uint32_t>(ParseHex("1FFFFFFFF")), 0xFFFFFFFFu);
}

TEST(Conversions, TrimTokensAndCase)
{
    EXPECT_EQ(Trim(" \t \t"), "");
    EXPECT_EQ(Trim("\r\n a b \t"), "a b");
    // Vertical tabs and form feeds stay unless the wider set is asked for; the view points into its text.
    EXPECT_EQ(Trim("\v a \f"), "\v a \f");
    EXPECT_EQ(Trim("\v a \f", kAnyBlank), "a");
    const std::string text = "  view\t";
    // The view starts two characters into the original text, so it is valid only as long as that
    // text is.
    EXPECT_EQ(TrimView(text).data(), text.data() + 2);
    EXPECT_EQ(TrimView(text), "view");
    EXPECT_EQ(TrimView("\n\r"), "");
    EXPECT_EQ(GetToken(u"[name]", 1, u']'), u"name");
    // A missing end mark, a negative start and a start at the length of the text, here 6, all give
    // an empty token.
    EXPECT_EQ(GetToken(u"[name]", 1, u'}'), u"");
    EXPECT_EQ(GetToken(u"[name]", -1, u']'), u"");
    EXPECT_EQ(GetToken(u"[name]", 6, u']'), u"");
    // Only ASCII letters are lowered; the two bytes of the accented capital stay as they are.
    EXPECT_EQ(ToLower("Cornflower BLUE \xC3\x89"), "cornflower blue \xC3\x89");
    EXPECT_TRUE(LessNoCase("apple", "Banana"));
    EXPECT_FALSE(LessNoCase("Banana", "apple"));
}

TEST(Conversions, Utf8AndWide)
{
    EXPECT_EQ(Utf8ToWide("\xC3\xA9"), u"\u00E9");
    EXPECT_EQ(Utf8ToWide("\xF0\x9F\x98\x80"), u"\U0001F600");
    EXPECT_EQ(WideToUtf8(u"\U0001F600\u65E5"), "\xF0\x9F\x98\x80\xE6\x97\xA5");
    // Conversion ends at the first null character, even when the string goes on behind it.
    EXPECT_EQ(Utf8ToWide(std::string("ab\0cd", 5)), u"ab");
    // In order: two sequences cut short, an overlong form, an encoded surrogate, a value beyond
    // U+10FFFF, a five-byte lead and a stray continuation byte.
    const char* malformed[] = {"\xC3", "\xE6\x97", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80", "\x80"};
    for (const char* bad : malformed) {
        try {
            Utf8ToWide(bad);
            ADD_FAILURE() << "accepted malformed UTF-8";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "La falla!");
        }
    }
    // A high surrogate without its partner and a low one without a lead are both refused.
    EXPECT_THROW(WideToUtf8(std::u16string(1, char16_t(0xD800))), std::exception);
    EXPECT_THROW(WideToUtf8(std::u16string(1, char16_t(0xDC00)) + u"a"), std::exception);
}

TEST(Conversions, Utf8ReplacingTurnsMalformedSequencesIntoReplacementCharacters)
{
    struct Case
    {
        const char* utf8;
        std::u16string wide;
    };
    // Bytes that form a valid beginning share one replacement character; a byte that cannot belong
    // to any sequence gets its own. Thus E6 97 gives one, but ED A0 80 gives three.
    const Case cases[] = {
        {"caf\xC3\xA9", u"caf\u00E9"},
        {"a\xC3", u"a\uFFFD"},                          // cut short by the end
        {"\xE6\x97z", u"\uFFFDz"},                      // lead and its valid continuation make one
        {"\xC0\xAF!", u"\uFFFD\uFFFD!"},                // overlong lead, stray continuation
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},        // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
        {"\xF8\x88\x80\x80\x80x", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDx"},
        {"\xF0\x9F\x98\x80\xFF", u"\U0001F600\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToWideReplacing(c.utf8), c.wide) << c.utf8;
        // The validity check agrees with the decoder: only text without replacements is valid.
        EXPECT_EQ(IsValidUtf8(c.utf8), c.wide.find(u'\uFFFD') == std::u16string::npos) << c.utf8;
    }
    EXPECT_EQ(Utf8ToWideReplacing(std::string("ab\0cd", 5)), u"ab");
}

TEST(Conversions, Latin1TextBecomesUtf8)
{
    // The literal is split because the letter e would otherwise be read as another hex digit of
    // the escape before it.
    EXPECT_EQ(Latin1ToUtf8("Gr\xFC\xDF" "e \xA0x"), "Gr\xC3\xBC\xC3\x9F" "e \xC2\xA0x");
    EXPECT_TRUE(IsValidUtf8(Latin1ToUtf8(std::string("\x80\xFF\x00z", 4))));
    EXPECT_EQ(Latin1ToUtf8("plain"), "plain");
}

TEST(Conversions, GenerateUIDKeepsBits31And15Clear)
{
    std::srand(7);
    for (int i = 0; i < 1000; ++i) {
        const uint32_t uid = GenerateUID();
        // The bit check applies only where rand yields at most 15 bits. The limits below hold
        // everywhere: neither half of an id is ever 0xFFFF.
        if (RAND_MAX < 32768) {
            EXPECT_EQ(uid & 0x80008000u, 0u);
        }
        EXPECT_LT(uid >> 16, 65535u);
        EXPECT_LT(uid & 0xFFFFu, 65535u);
    }
}

/*
 * Checks the script side of the vector and colour types by compiling tiny functions and comparing
 * what they return. Text and Number wrap a body or an expression in a function called Test, build
 * it and call it through ScriptFixture. Division by zero is judged twice, by the value returned
 * and by the messages that the run left behind.
 */
#include "ScriptFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ValueTypes : ::testing::Test, ScriptFixture
{
    // The text the function body returns.
    std::string Text(const std::string& body)
    {
        // The marker makes a body that does not compile fail its comparison with a readable
        // reason.
        if (!Build("string Test() { " + body + " }")) return "<not built>";
        return CallText("string Test()");
    }
    float Number(const std::string& expression)
    {
        // No test here expects -1, so a failed build cannot pass for a result.
        if (!Build("float Test() { return " + expression + "; }")) return -1;
        return CallFloat("float Test()");
    }
    int DivisionMessages() const
    {
        int count = 0;
        for (const std::string& message : messages) count += message == "2 Division by Zero";
        return count;
    }
};

TEST_F(ValueTypes, VectorsComputeComponentWise)
{
    // The chained cases can be followed by hand: (1,1) plus (2,3) is (3,4), less (1,1) is (2,3),
    // times (2,3) is (4,9). A zero vector normalizes to itself, and Cross leaves its operand as it
    // was.
    const struct { const char* body; const char* expected; } cases[] = {
        {"return Vector2(6, 8).Normalized().AsString();", "0.6,0.8"},
        {"return Vector2(0, 0).Normalized().AsString();", "0,0"},
        {"Vector2 v(3, 4); v.Normalize(); v.Scale(10); return v.AsString();", "6,8"},
        {"return (2 * Vector3(1, 2, 3)).AsString() + ' ' + (Vector3(1, 2, 3) * 2).AsString();", "2,4,6 2,4,6"},
        {"Vector3 a(1, 0, 0); Vector3 c = a.Cross(Vector3(0, 1, 0)); return c.AsString() + ' ' + a.AsString();", "0,0,1 1,0,0"},
        {"return Vector3(1.5, 2, 0).AsString();", "1.5,2,0"},
        {"return (Vector4(1, 2, 3, 4) + Vector4(1, 1, 1, 1) - Vector4(0, 0, 0, 1)).AsString();", "2,3,4,4"},
        {"Vector4 v(1, 2, 3, 4); v.Interpolate(Vector4(3, 2, 1, 0), 0.5); return v.AsString();", "2,2,2,2"},
        {"Vector2 v(1, 1); v.Add(2, 3); v.Sub(Vector2(1, 1)); v *= Vector2(2, 3); return v.AsString();", "4,9"},
        {"Vector3 v(1, 2, 3); v.Set(4, 5, 6); v.Sub(1, 1, 1); v /= 3; return v.AsString();", "1,1.33333,1.66667"},
        {"return (Vector2(1, 2) == Vector2(1, 2)) ? 'same' : 'different';", "same"},
    };
    for (const auto& c : cases) EXPECT_EQ(Text(c.body), c.expected) << c.body;
    EXPECT_EQ(Number("Vector2(6, 8).Length()"), 10.0f);
    EXPECT_EQ(Number("Vector2(6, 8).SquareLength()"), 100.0f);
    EXPECT_EQ(Number("Vector2(1, 0).Cross(Vector2(0, 1))"), 1.0f);
    EXPECT_EQ(Number("Vector3(1, 2, 3).Dot(Vector3(4, 5, 6))"), 32.0f);
    EXPECT_EQ(Number("Vector4(1, 2, 3, 4).Dot(Vector4(1, 1, 1, 1))"), 10.0f);
    EXPECT_EQ(DivisionMessages(), 0);
}

TEST_F(ValueTypes, DivisionByZeroGivesZerosAndOneMessage)
{
    // The two operators differ: "/" turns the whole result to zeros when one divisor is zero,
    // while "/=" clears just that component, so (1,2) becomes (0,1). Negative zero counts as zero.
    const struct { const char* body; const char* expected; } cases[] = {
        {"return (Vector2(1, 2) / Vector2(0, 2)).AsString();", "0,0"},
        {"Vector2 v(1, 2); v /= Vector2(0, 2); return v.AsString();", "0,1"},
        {"return (Vector4(1, 2, 3, 4) / 0).AsString();", "0,0,0,0"},
        {"Vector3 v(1, 2, 3); v /= -0.0f; return v.AsString();", "0,0,0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text(c.body), c.expected) << c.body;
        // The count is 1 after each case and does not add up, so it relies on messages starting
        // empty for each build.
        EXPECT_EQ(DivisionMessages(), 1) << c.body;
    }
}

TEST_F(ValueTypes, ColorsLimitWhatTheirSettersAndMixTake)
{
    // Channels are cut to whole bytes, so 0.5 gives 127.5 and prints as 7F. Alpha is printed
    // first, and left out when it is full. Setters limit 1.5 to 1 and -1 to 0, and Mix treats 2 as
    // 1, but the constructor keeps a 2 as given.
    const struct { const char* body; const char* expected; } cases[] = {
        {"return Color(1, 0.5, 1).AsString();", "#FF7FFF"},
        {"return Color(1, 1, 1).AsString() + ' ' + Color(1, 1, 1, 0.5).AsString();", "#FFFFFF #7FFFFFFF"},
        {"Color c; c.r = 1.5; c.a = -1; return c.AsString();", "#00FF0000"},
        {"return Color(1, 0, 0).Mix(Color(0, 0, 1), 2).AsString();", "#0000FF"},
        {"return Color('no colour').AsString();", "#000000"},
        {"Color c; c = '#80FF0000'; return c.AsString();", "#80FF0000"},
        {"Color c(2, 0, 0); return c.r == 2 ? 'kept' : 'limited';", "kept"},
    };
    for (const auto& c : cases) EXPECT_EQ(Text(c.body), c.expected) << c.body;
    EXPECT_EQ(Number("Color(0.25, 0.5, 0.75).b"), 0.75f);
}

} // namespace

#include "engine/script/ASVariant.h"
#include "engine/script/hcScriptEngine.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Truth follows the text and not the number: in these tables only the empty text and "false" in
// any case are false, so "0" is true.
struct Expect
{
    std::string text;
    float x, y, z, w;
    bool truth;
};

// Floats are compared exactly, so an expectation must be the very float the operation produces.
// The label names the table row in a failure.
void Check(const ASVariant& v, const Expect& e, const std::string& label)
{
    EXPECT_EQ(v.GetText(), e.text) << label;
    EXPECT_EQ(v.GetNumber(), e.x) << label;
    EXPECT_EQ(v.GetY(), e.y) << label;
    EXPECT_EQ(v.GetZ(), e.z) << label;
    EXPECT_EQ(v.GetW(), e.w) << label;
    EXPECT_EQ(v.ToBool(), e.truth) << label;
}

struct Recorder : hcObserver<ASVariant>
{
    // The text is read during the call, which shows that the variant already holds its new value
    // when observers are told.
    void OnVariantChanged(ASVariant* v) override { events.push_back("changed:" + v->GetText()); }
    void OnVariantDestroyed(ASVariant*) override { events.push_back("destroyed"); }
    std::vector<std::string> events;
};

// A stand-in script engine: only its message hook matters to the variant.
struct MessageEngine : hcScriptEngine
{
    bool Initialize() override { return true; }
    void Shutdown() override {}
    void OnBeforeRun() override {}
    bool BuildAll() override { return true; }
    bool BuildSource(std::string) override { return true; }
    void Unload() override {}
    int Execute(std::string) override { return 0; }
    hcScriptContext* CreateContext() override { return nullptr; }
    const char* GetLanguageName() const override { return "test"; }
};

struct Messages : hcObserver<hcScriptEngine>
{
    // The level goes in front of the text, as in "2 Division by Zero", so one string comparison
    // covers both.
    void OnScriptMessage(int level, std::string text) override { entries.push_back(std::to_string(level) + " " + text); }
    std::vector<std::string> entries;
};

} // namespace

TEST(ASVariant, SettersWriteTextAndNumbers)
{
    struct Case
    {
        const char* label;
        std::function<void(ASVariant&)> set;
        Expect expect;
    };
    // Commas and x separate the numbers of a text, except as its first byte: "0x10" gives 0 and
    // 10, but "x5" is a single piece that reads as 0. An empty piece gives 0, text after a number
    // is ignored, and pieces after the fourth are dropped. SetNumber prints enough digits to show
    // the stored float, so 0.1 becomes 0.1000000014901161, while SetVector prints with %g.
    // SetVector also drops trailing zeros but keeps inner ones: (1,0,3,0) becomes "1,0,3".
    const std::vector<Case> cases = {
        {"new", [](ASVariant&) {}, {"", 0, 0, 0, 0, false}},
        {"number 0", [](ASVariant& v) { v.SetNumber(0); }, {"0", 0, 0, 0, 0, true}},
        {"number 3", [](ASVariant& v) { v.SetNumber(3); }, {"3", 3, 0, 0, 0, true}},
        {"number 0.5", [](ASVariant& v) { v.SetNumber(0.5f); }, {"0.5", 0.5f, 0, 0, 0, true}},
        {"number 0.1 shows the float", [](ASVariant& v) { v.SetNumber(0.1f); }, {"0.1000000014901161", 0.1f, 0, 0, 0, true}},
        {"number -1e38", [](ASVariant& v) { v.SetNumber(-1e38f); }, {"-9.999999680285692e+37", -1e38f, 0, 0, 0, true}},
        {"true", [](ASVariant& v) { v.SetBool(true); }, {"True", 1, 0, 0, 0, true}},
        {"false", [](ASVariant& v) { v.SetBool(false); }, {"False", 0, 0, 0, 0, false}},
        {"text FALSE", [](ASVariant& v) { v.SetString("FALSE"); }, {"FALSE", 0, 0, 0, 0, false}},
        {"text fAlSe", [](ASVariant& v) { v.SetString("fAlSe"); }, {"fAlSe", 0, 0, 0, 0, false}},
        {"text 0", [](ASVariant& v) { v.SetString("0"); }, {"0", 0, 0, 0, 0, true}},
        {"text 1,2,3", [](ASVariant& v) { v.SetString("1,2,3"); }, {"1,2,3", 1, 2, 3, 0, true}},
        {"text 1,2,3,4,5", [](ASVariant& v) { v.SetString("1,2,3,4,5"); }, {"1,2,3,4,5", 1, 2, 3, 4, true}},
        {"text 800x600", [](ASVariant& v) { v.SetString("800x600"); }, {"800x600", 800, 600, 0, 0, true}},
        {"text 12 apples", [](ASVariant& v) { v.SetString("12 apples"); }, {"12 apples", 12, 0, 0, 0, true}},
        {"text abc", [](ASVariant& v) { v.SetString("abc"); }, {"abc", 0, 0, 0, 0, true}},
        {"text 0x10", [](ASVariant& v) { v.SetString("0x10"); }, {"0x10", 0, 10, 0, 0, true}},
        {"text ,5", [](ASVariant& v) { v.SetString(",5"); }, {",5", 0, 0, 0, 0, true}},
        {"text x5 (first byte no separator)", [](ASVariant& v) { v.SetString("x5"); }, {"x5", 0, 0, 0, 0, true}},
        {"text 7, (empty last piece)", [](ASVariant& v) { v.SetString("7,"); }, {"7,", 7, 0, 0, 0, true}},
        {"text -2.5,,3", [](ASVariant& v) { v.SetString("-2.5,,3"); }, {"-2.5,,3", -2.5f, 0, 3, 0, true}},
        {"text 1e40 (beyond float)", [](ASVariant& v) { v.SetString("1e40"); }, {"1e40", INFINITY, 0, 0, 0, true}},
        {"vector (5,0,0,0)", [](ASVariant& v) { v.SetVector(5, 0, 0, 0); }, {"5", 5, 0, 0, 0, true}},
        {"vector (0,2,0,0)", [](ASVariant& v) { v.SetVector(0, 2, 0, 0); }, {"0,2", 0, 2, 0, 0, true}},
        {"vector (1,0,3,0)", [](ASVariant& v) { v.SetVector(1, 0, 3, 0); }, {"1,0,3", 1, 0, 3, 0, true}},
        {"vector (0,0,0,0)", [](ASVariant& v) { v.SetVector(0, 0, 0, 0); }, {"0", 0, 0, 0, 0, true}},
        {"vector 0.1 prints %g", [](ASVariant& v) { v.SetVector(0.1f, 0, 0, 0); }, {"0.1", 0.1f, 0, 0, 0, true}},
        {"vector of four long negatives",
         [](ASVariant& v) { v.SetVector(-1.17549e-38f, -1.17549e-38f, -1.17549e-38f, -1.17549e-38f); },
         {"-1.17549e-38,-1.17549e-38,-1.17549e-38,-1.17549e-38", -1.17549e-38f, -1.17549e-38f, -1.17549e-38f, -1.17549e-38f, true}},
    };
    for (const Case& c : cases) {
        // A fresh variant for each row, so that no component is left over from the row before.
        ASVariant v;
        c.set(v);
        Check(v, c.expect, c.label);
    }
}

TEST(ASVariant, OnlyTheFirst255BytesGiveNumbers)
{
    // 254 blanks then "9,8": the 9 is byte 255 and counts, ",8" lies beyond and does not.
    const std::string text = std::string(254, ' ') + "9,8" + std::string(43, 'z');
    ASVariant v(text);
    EXPECT_EQ(v.GetText(), text);
    // 254 blanks, the 3 bytes of "9,8" and 43 letters make 300: the limit applies to parsing, not
    // to the stored text.
    EXPECT_EQ(v.GetText().size(), 300u);
    EXPECT_EQ(v.GetNumber(), 9);
    EXPECT_EQ(v.GetY(), 0);
}

TEST(ASVariant, ConstructorsCopyAndEquality)
{
    Check(ASVariant(Vector2(1, 2)), {"1,2", 1, 2, 0, 0, true}, "Vector2");
    Check(ASVariant(Vector3(1, 2, 0)), {"1,2", 1, 2, 0, 0, true}, "Vector3 with trailing 0");
    Check(ASVariant(Vector4(1, 2, 3, 4)), {"1,2,3,4", 1, 2, 3, 4, true}, "Vector4");

    ASVariant fromTrue;
    fromTrue.SetBool(true);
    const ASVariant fromText(std::string("True"));
    EXPECT_EQ(fromTrue.GetText(), fromText.GetText());
    // The texts are equal but the numbers are not: SetBool(true) stores 1, while the text "True"
    // has no number to parse and gives 0. Equals therefore looks at more than the text.
    EXPECT_FALSE(fromTrue.Equals(fromText));
    EXPECT_TRUE(fromTrue.Equals(ASVariant(fromTrue)));
    // A copy starts with a reference count of its own.
    EXPECT_EQ(ASVariant(fromTrue).GetRefCount(), 1);
}

TEST(ASVariant, IntValueSaturates)
{
    struct Case { float x; int32_t expected; };
    // The fraction is cut towards zero, so -2.9 gives -2. 2147483648.0f is one more than INT_MAX,
    // and converting it directly would be undefined in C++, hence the clamping. NaN lies on
    // neither side and gives 0.
    const Case cases[] = {{2.9f, 2}, {-2.9f, -2}, {3e9f, INT_MAX}, {-3e9f, INT_MIN}, {2147483648.0f, INT_MAX},
                          {-2147483648.0f, INT_MIN}, {INFINITY, INT_MAX}, {-INFINITY, INT_MIN}, {NAN, 0}};
    for (const Case& c : cases) {
        ASVariant v(c.x);
        EXPECT_EQ(v.GetInt(), c.expected) << c.x;
    }
}

TEST(ASVariant, ComparisonsAtTheirEdges)
{
    ASVariant v(2.5f);
    EXPECT_TRUE(v.EqualsFloat(2.5f));
    // The variant is cut to an int first: 2.5 counts as 2.
    EXPECT_TRUE(v.EqualsInt(2));
    EXPECT_TRUE(v.EqualsDouble(2.5));
    EXPECT_TRUE(v.EqualsString("2.5"));
    EXPECT_TRUE(v.EqualsBool(true));
    EXPECT_EQ(v.CompareFloat(2.5f), 0);
    EXPECT_EQ(v.CompareFloat(3), -1);
    // NaN is neither equal nor smaller, yet the result is -1, so -1 does not prove that the
    // variant is less.
    EXPECT_EQ(v.CompareFloat(NAN), -1);
    // CompareInt returns the difference, 2 - 7 = -5, and not just a sign as CompareFloat does.
    EXPECT_EQ(v.CompareInt(7), -5);

    // The float nearest 0.1 is not the double 0.1 and lies above it.
    ASVariant tenth(0.1f);
    EXPECT_FALSE(tenth.EqualsDouble(0.1));
    EXPECT_EQ(tenth.CompareDouble(0.1), 1);
    EXPECT_TRUE(tenth.EqualsFloat(0.1f));

    // Integer comparisons keep their sign where a 32-bit difference would overflow.
    ASVariant low(-2e9f);
    // The true difference is -4000000000. Wrapped to 32 bits it would be 294967296, which has the
    // wrong sign.
    EXPECT_LT(low.CompareInt(2000000000), 0);
    ASVariant high(2e9f);
    EXPECT_GT(high.CompareInt(-2000000000), 0);
    // The difference of 4000000000 does not fit an int and is held at INT_MAX.
    EXPECT_EQ(high.CompareInt(-2000000000), INT_MAX);
}

TEST(ASVariant, ArithmeticTable)
{
    struct Case
    {
        const char* label;
        // A returned variant belongs to the caller. Null tells the loop to check the variant it
        // passed in.
        std::function<ASVariant*(ASVariant&)> apply; // returns a new variant, or null when in place
        ASVariant start;
        Expect expect;
    };
    // Wraps an operation without a result so that both kinds fit the same table column.
    auto inPlace = [](std::function<void(ASVariant&)> f) {
        return [f](ASVariant& v) -> ASVariant* { f(v); return nullptr; };
    };
    // The int sums and differences cut the variant first, so 2.5 + 1 is 2 + 1 = 3, but they work
    // in a wider range, so 2e9 + 2e9 does not wrap. Multiplying by 2 keeps the fraction. The
    // vector forms take a dimension and drop what lies beyond it: with 2, (1,2,3,4) + (1,1,9,9)
    // gives "2,3". Adding a single float leaves just one number. Joining texts parses the result
    // again, so 5 and "0" become the number 50.
    const std::vector<Case> cases = {
        {"5 + text 0", [](ASVariant& v) { return v.NewConcat("0"); }, ASVariant(5.0f), {"50", 50, 0, 0, 0, true}},
        {"text + text", [](ASVariant& v) { return v.NewConcat("x3"); }, ASVariant(std::string("1,2")), {"1,2x3", 1, 2, 3, 0, true}},
        {"2.5 + float 1", [](ASVariant& v) { return v.NewSumFloat(1); }, ASVariant(2.5f), {"3.5", 3.5f, 0, 0, 0, true}},
        {"2.5 + int 1 drops the fraction", [](ASVariant& v) { return v.NewSumInt(1); }, ASVariant(2.5f), {"3", 3, 0, 0, 0, true}},
        {"2e9 + int 2e9 does not wrap", [](ASVariant& v) { return v.NewSumInt(2000000000); }, ASVariant(2e9f), {"4000000000", 4e9f, 0, 0, 0, true}},
        {"-2e9 - int 2e9 does not wrap", [](ASVariant& v) { return v.NewDifferenceInt(2000000000); }, ASVariant(-2e9f), {"-4000000000", -4e9f, 0, 0, 0, true}},
        {"1 + double 0.1", [](ASVariant& v) { return v.NewSumDouble(0.1); }, ASVariant(1.0f), {"1.100000023841858", 1.1f, 0, 0, 0, true}},
        {"vector + Vector2 drops z and w", [](ASVariant& v) { return v.NewSumVector({1, 1, 9, 9}, 2); }, ASVariant(Vector4(1, 2, 3, 4)), {"2,3", 2, 3, 0, 0, true}},
        {"vector + Vector3", [](ASVariant& v) { return v.NewSumVector({1, 1, 1, 9}, 3); }, ASVariant(Vector4(1, 2, 3, 4)), {"2,3,4", 2, 3, 4, 0, true}},
        {"vector - Vector4 to zero", [](ASVariant& v) { return v.NewDifferenceVector({1, 2, 3, 4}, 4); }, ASVariant(Vector4(1, 2, 3, 4)), {"0", 0, 0, 0, 0, true}},
        {"3.5 - float 0.5", [](ASVariant& v) { return v.NewDifferenceFloat(0.5f); }, ASVariant(3.5f), {"3", 3, 0, 0, 0, true}},
        {"max float + max float is infinite", [](ASVariant& v) { return v.NewSumDouble(3.4e38); }, ASVariant(3.4e38f), {"inf", INFINITY, 0, 0, 0, true}},
        {"2.9 += int 1", inPlace([](ASVariant& v) { v.AddInt(1); }), ASVariant(2.9f), {"3", 3, 0, 0, 0, true}},
        {"vector += float drops y", inPlace([](ASVariant& v) { v.AddFloat(1); }), ASVariant(Vector2(1, 2)), {"2", 2, 0, 0, 0, true}},
        {"2.5 *= int 2 keeps the fraction", inPlace([](ASVariant& v) { v.Multiply(2); }), ASVariant(2.5f), {"5", 5, 0, 0, 0, true}},
        {"vector *= 0.5", inPlace([](ASVariant& v) { v.Multiply(0.5); }), ASVariant(Vector3(2, 4, 6)), {"1,2,3", 1, 2, 3, 0, true}},
        {"5 /= 2", inPlace([](ASVariant& v) { v.Divide(2); }), ASVariant(5.0f), {"2.5", 2.5f, 0, 0, 0, true}},
        {"text += text", inPlace([](ASVariant& v) { v.AppendText("b"); }), ASVariant(std::string("a")), {"ab", 0, 0, 0, 0, true}},
        {"7 -= int 10", inPlace([](ASVariant& v) { v.SubtractInt(10); }), ASVariant(7.0f), {"-3", -3, 0, 0, 0, true}},
    };
    for (const Case& c : cases) {
        // Works on a copy, since the table is const and the in-place rows change their variant.
        ASVariant v(c.start);
        ASVariant* result = c.apply(v);
        if (result != nullptr) {
            // The new variant comes with one reference, which the Release below gives back.
            EXPECT_EQ(result->GetRefCount(), 1) << c.label;
            Check(*result, c.expect, c.label);
            result->Release();
        } else {
            Check(v, c.expect, c.label);
        }
    }
}

TEST(ASVariant, ArithmeticWithAVariantFollowsTheOperandDimension)
{
    struct Case
    {
        const char* start;
        char op;
        const char* operand;
        Expect expect;
    };
    // With a one-number operand, + changes x alone, so "1,2" + "1" is "2,2", while * and / apply
    // it to each component. With a longer operand, * and / go component by component and those it
    // lacks become 0: "1,2,3,4" * "2,3" is "2,6". Dividing by a zero component gives 0 for that
    // component, as in "8,6,5" / "2,0,5" = "4,0,1".
    const Case cases[] = {
        {"10", '+', "5", {"15", 15, 0, 0, 0, true}},
        {"1,2", '+', "1", {"2,2", 2, 2, 0, 0, true}},
        {"abc", '+', "1", {"1", 1, 0, 0, 0, true}},
        {"1,2,3,4", '-', "1,2,3,4", {"0", 0, 0, 0, 0, true}},
        {"5", '-', "7x1", {"-2,-1", -2, -1, 0, 0, true}},
        {"1,2", '*', "3", {"3,6", 3, 6, 0, 0, true}},
        {"1,2,3,4", '*', "2,3", {"2,6", 2, 6, 0, 0, true}},
        {"1,2,3,4", '*', "1,1,1,2", {"1,2,3,8", 1, 2, 3, 8, true}},
        {"8,6,4", '/', "2,3,0", {"4,2", 4, 2, 0, 0, true}},
        {"8,6", '/', "2,3", {"4,2", 4, 2, 0, 0, true}},
        {"7", '/', "0", {"0", 0, 0, 0, 0, true}},
        {"8,6,5", '/', "2,0,5", {"4,0,1", 4, 0, 1, 0, true}},
        {"9,3", '/', "3", {"3,1", 3, 1, 0, 0, true}},
    };
    for (const Case& c : cases) {
        ASVariant v{std::string(c.start)};
        const ASVariant operand{std::string(c.operand)};
        switch (c.op) {
        case '+': v.Add(operand); break;
        case '-': v.Subtract(operand); break;
        case '*': v.Multiply(operand); break;
        default: v.Divide(operand); break;
        }
        Check(v, c.expect, std::string(c.start) + c.op + c.operand);
    }
}

TEST(ASVariant, DivisionByAZeroVariantIsSilentAndTellsObservers)
{
    MessageEngine engine;
    Messages messages;
    engine.AddObserver(&messages);
    // The engine is made current so that a message would be recorded if one were sent; otherwise
    // the empty list would prove nothing.
    hcScriptEngine::SetCurrent(&engine);
    ASVariant v(5.0f);
    Recorder recorder;
    v.AddObserver(&recorder);
    v.Divide(ASVariant(0.0f));
    // The recorder is destroyed before the variant, being declared after it, so it is detached
    // first.
    v.RemoveObserver(&recorder);
    hcScriptEngine::SetCurrent(nullptr);
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"changed:0"}));
}

TEST(ASVariant, DivisionByZeroTellsTheCurrentScriptEngine)
{
    MessageEngine engine;
    Messages messages;
    engine.AddObserver(&messages);
    hcScriptEngine::SetCurrent(&engine);

    ASVariant v(Vector2(3, 4));
    Recorder recorder;
    v.AddObserver(&recorder);
    v.Divide(0);
    // Puts a non-zero number back so that the second division has something to change.
    v.SetNumber(1);
    // Negative zero equals zero in a comparison, so it takes the same path and sends the same
    // message.
    v.Divide(-0.0);
    Check(v, {"0", 0, 0, 0, 0, true}, "after division by zero");
    EXPECT_EQ(messages.entries, (std::vector<std::string>{"2 Division by Zero", "2 Division by Zero"}));
    // One change for each call, the divisions by zero included. The first clears both components
    // of (3, 4).
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"changed:0", "changed:1", "changed:0"}));
    v.RemoveObserver(&recorder);

    // Without a current engine the division still gives 0, and the message count stays at two.
    hcScriptEngine::SetCurrent(nullptr);
    ASVariant alone(1.0f);
    alone.Divide(0);
    EXPECT_EQ(alone.GetText(), "0");
    EXPECT_EQ(messages.entries.size(), 2u);
}

TEST(ASVariant, ObserversHearSettersButNotAssignment)
{
    // On the heap because the last Release deletes it.
    auto* v = new ASVariant();
    Recorder recorder;
    v->AddObserver(&recorder);
    v->SetNumber(1);
    v->SetString("a");
    v->SetBool(false);
    v->SetVector(1, 2, 0, 0);
    *v = ASVariant(std::string("quiet"));
    EXPECT_EQ(v->GetText(), "quiet");
    v->AddRef();
    v->Release();
    // Four setters, four events: the assignment was silent, and the AddRef and Release pair left
    // the count at one.
    EXPECT_EQ(recorder.events.size(), 4u);
    // Drops the last reference, so v must not be used afterwards. The recorder still hears of it,
    // which shows that the assignment kept the observers.
    v->Release();
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"changed:1", "changed:a", "changed:False", "changed:1,2", "destroyed"}));
}

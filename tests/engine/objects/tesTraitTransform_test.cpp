// Transform traits: the periodic value (phase, offset, triangle wave, easing), the markup each trait reads and
// writes, what they do to their object while playing, previewing or neither, the colour ring, constant
// rotation, their inspector rows and their creation by id.
#include "ObjectsTestSupport.h"
#include "engine/core/hcXML.h"
#include "engine/graphics/hcGeometry.h"
#include "engine/scene/StoryPlaying.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcImage.h"
#include "engine/scene/hcModifierRegistry.h"
#include "engine/scene/hcObjectModRotate.h"
#include "engine/scene/hcObjectModScale.h"
#include "engine/scene/tesTraitColor.h"
#include "engine/scene/tesTraitSpin.h"
#include "engine/scene/tesTraitTextureScroll.h"
#include "engine/scene/tesTraitTransforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using objectstest::Row;

// The playing flag is set through a free function that names no object, so it outlives any one
// test. It is cleared both before and after a test, so that a test which starts the story and then
// stops early at a failed ASSERT cannot leave the next one animating.
struct TransformTraits : ::testing::Test
{
    // GoogleTest builds a new fixture for each test, so both registrations run repeatedly in one
    // process and have to tolerate that.
    TransformTraits()
    {
        objectstest::RegisterKinds();
        RegisterBuiltInTraits();
        SetStoryPlaying(false);
    }
    ~TransformTraits() override { SetStoryPlaying(false); }
};

// The modifier the registry creates for the markup's root tag, loaded from that element.
std::unique_ptr<hcObjectModifier> LoadModifier(const std::string& markup)
{
    // A null result means that the markup did not parse or that the registry made nothing for the
    // tag, and callers assert on it. The parsed element is destroyed on return, so what the tests
    // read later must have been copied out of it during Load.
    auto xml = objectstest::ParseMarkup(markup);
    if (xml == nullptr) return nullptr;
    std::unique_ptr<hcObjectModifier> modifier(hcModifierRegistry::Get()->Create(xml->GetTag()));
    if (modifier != nullptr) modifier->Load(xml.get());
    return modifier;
}

// Gives null when the tag creates some other kind of modifier. Ownership moves in two steps: the
// cast only looks at the object, and release() follows once the cast has succeeded. Without the
// release two owners would delete the same object; releasing after a failed cast would leak it.
template <class Trait>
std::unique_ptr<Trait> LoadTrait(const std::string& markup)
{
    std::unique_ptr<hcObjectModifier> modifier = LoadModifier(markup);
    auto* trait = dynamic_cast<Trait*>(modifier.get());
    if (trait != nullptr) modifier.release();
    return std::unique_ptr<Trait>(trait);
}

// The element is named after GetTypeName, not after the tag that was loaded, so markup read as
// "spin" is written as "ConstantRotation". Flag 1 also asks for run-time state, which for the
// periodic traits is the phase, written as "counter"; flag 0 leaves that out.
std::string SaveModifier(hcObjectModifier& modifier, int flag = 0)
{
    hcXML xml(modifier.GetTypeName());
    modifier.Save(&xml, flag);
    return xml.ToString();
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Blended channels carry float rounding, so they are compared within a tolerance. Stops that are
// merely stored are compared with == elsewhere.
void ExpectColorNear(const hcColor& actual, const hcColor& expected)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-5f);
    EXPECT_NEAR(actual.g, expected.g, 1e-5f);
    EXPECT_NEAR(actual.b, expected.b, 1e-5f);
    EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

} // namespace

TEST_F(TransformTraits, RotationDefaultsSwingAQuarterTurnEitherWayWhilePlaying)
{
    hcContainer object(nullptr, "arm");
    auto* trait = new tesTraitRotate();
    trait->SetInterval(2);
    object.AddModifier(trait, false, true);
    EXPECT_FALSE(trait->IsPreview());

    // Not playing and no preview: the phase runs, the object stays.
    object.Update(0.5f);
    EXPECT_FLOAT_EQ(trait->GetPhase(), 0.25f);
    EXPECT_EQ(object.GetRotation(), 0.0f);

    // Playing continues from the advanced phase.
    SetStoryPlaying(true);
    // A step of zero seconds leaves the phase at 0.25 but still applies the value: -pi/2 + 0.25 x
    // pi = -pi/4. The next full second adds 0.5, and phase 0.75 gives +pi/4.
    object.Update(0.0f);
    EXPECT_FLOAT_EQ(object.GetRotation(), -0.7853982f);
    object.Update(1.0f);
    EXPECT_FLOAT_EQ(object.GetRotation(), 0.7853982f);
}

// Evaluate adds the offset to the phase, folds the sum into range, applies the triangle wave if
// reverse is set, eases the result and then maps it from "from" to "to". The order matters: with
// reverse, 0.25 becomes 0.5 and 0.75 becomes 2 x (1 - 0.75) = 0.5, so both halves meet at the same
// value before easing.
TEST_F(TransformTraits, EvaluateFollowsOffsetTriangleWaveAndEasing)
{
    using T = tesTraitTransformBase;
    // The easing rows at phase 0.25 or 0.5: curve is (1 - cos(pi x 0.25)) / 2 = 0.14645, squared
    // is 0.5 x 0.5 = 0.25, and square root of 0.25 is 0.5. A negative sum is not wrapped: 0.1 -
    // 0.3 = -0.2 goes through linear as -2, while the square root, which has no value there,
    // yields "from" instead of NaN.
    struct Case
    {
        const char* what;
        int32_t mode;
        bool reverse;
        // Sums above 1 lose their whole part, so 0.5 + 0.75 = 1.25 gives 0.25. A whole sum such as
        // 1 or 2 ends at 1 rather than 0, which keeps the end of the range reachable. In float,
        // 1e9 + 0.5 rounds to 1e9, a whole number, hence the expected 10 for the huge offset.
        float phase, offset, expected;
    } cases[] = {
        {"linear", T::ModeLinear, false, 0.25f, 0, 2.5f},
        {"reverse first half", T::ModeLinear, true, 0.25f, 0, 5.0f},
        {"reverse second half equals it", T::ModeLinear, true, 0.75f, 0, 5.0f},
        {"reverse turning point", T::ModeLinear, true, 0.5f, 0, 10.0f},
        {"curve at a quarter", T::ModeCurve, false, 0.25f, 0, 1.4644661f},
        {"curve halfway", T::ModeCurve, false, 0.5f, 0, 5.0f},
        {"squared", T::ModeSquared, false, 0.5f, 0, 2.5f},
        {"square root", T::ModeSquareRoot, false, 0.25f, 0, 5.0f},
        {"square root of a negative sum gives from", T::ModeSquareRoot, false, 0.1f, -0.3f, 0.0f},
        {"linear keeps a negative sum", T::ModeLinear, false, 0.1f, -0.3f, -2.0f},
        {"offset wraps past 1", T::ModeLinear, false, 0.5f, 0.75f, 2.5f},
        {"exactly 1 stays 1", T::ModeLinear, false, 0.5f, 0.5f, 10.0f},
        {"exactly 2 folds to 1", T::ModeLinear, false, 0.5f, 1.5f, 10.0f},
        {"a huge offset neither hangs nor leaves the range", T::ModeLinear, false, 0.5f, 1e9f, 10.0f},
        {"non-finite offset counts as 0", T::ModeLinear, false, 0.25f, NAN, 2.5f},
        {"unknown mode gives from", 7, false, 0.5f, 0, 0.0f},
    };
    for (const Case& c : cases) {
        tesTraitOpacity trait;
        // With a range of 0 to 10 the expected value is ten times the eased fraction, so a wrong
        // fraction shows directly.
        trait.SetRange(0, 10);
        trait.SetMode(c.mode);
        trait.SetReverse(c.reverse);
        trait.SetPhase(c.phase);
        trait.SetOffset(c.offset);
        EXPECT_NEAR(trait.Evaluate(), c.expected, 1e-5f) << c.what;
    }
}

// The new phase is the fractional part of phase + seconds / interval: 0.75 + 0.5 / 1 = 1.25 leaves
// 0.25, and 1.05 / 0.1 = 10.5 leaves 0.5. An interval of zero or less skips the step, which also
// avoids the division by zero.
TEST_F(TransformTraits, PhaseWrapsInOneStepAndAZeroIntervalFreezesIt)
{
    struct Case
    {
        const char* what;
        // The last two rows guard against loops and overflow. 0.5 / 1e-10 is 5e9, where
        // subtracting 1 no longer changes a float, so wrapping by repeated subtraction would never
        // end. 1e30 / 1e-45 overflows to infinity, which has no fractional part, so the phase
        // restarts at 0 and the earlier 0.5 is dropped.
        float interval, phase, seconds, expected;
    } cases[] = {
        {"advances", 4, 0, 1, 0.25f},
        {"wraps", 1, 0.75f, 0.5f, 0.25f},
        {"many periods in one frame", 0.1f, 0, 1.05f, 0.5f},
        {"interval 0 freezes", 0, 0.3f, 5, 0.3f},
        {"negative interval freezes", -1, 0.3f, 5, 0.3f},
        {"a tiny interval returns", 1e-10f, 0, 0.5f, 0.0f},
        {"an infinite step starts over", 1e-45f, 0.5f, 1e30f, 0.0f},
    };
    for (const Case& c : cases) {
        tesTraitScale trait;
        trait.SetInterval(c.interval);
        trait.SetPhase(c.phase);
        // The phase has to advance even without an object to drive. The false result sets these
        // traits apart from constant rotation, which reports true when it has no object.
        EXPECT_FALSE(trait.Update(c.seconds, nullptr)) << c.what;
        EXPECT_NEAR(trait.GetPhase(), c.expected, 1e-4f) << c.what;
        EXPECT_GE(trait.GetPhase(), 0.0f) << c.what;
        // The stored phase stays below 1, unlike the sum inside Evaluate, which may be exactly 1.
        EXPECT_LT(trait.GetPhase(), 1.0f) << c.what;
    }
}

// For the position traits min/max beats range, and range beats from/to. The default pair 0 and 1
// applies only when none of them is given: once one half is present, the missing half is 0, so
// from="5" yields 5 to 0 and not 5 to 1.
TEST_F(TransformTraits, MarkupReadsRangeByPrecedenceWordsForModesAndKeepsDefaultsForBadNumbers)
{
    struct Case
    {
        const char* markup;
        float from, to, interval, offset;
        // Modes are recognised by their exact lower-case word. Both "1" and "Curve" therefore fall
        // back to 0, linear, even though 1 is the number of the curve mode.
        int32_t mode;
        bool preview, reverse;
        // Numbers that are not finite are refused field by field. 1e40 does not fit a float and
        // counts as such, so from="nan" to="1e40" gives 0 and 0, interval="inf" keeps 1, and
        // range="nan,7" still keeps its 7.
        float phase;
    } cases[] = {
        {"<AnimateX/>", 0, 1, 1, 0, 0, true, false, 0},
        {R"(<AnimateX min="1" max="2" range="3,4" from="5" to="6"/>)", 1, 2, 1, 0, 0, true, false, 0},
        {R"(<AnimateX range="3,4" from="5" to="6"/>)", 3, 4, 1, 0, 0, true, false, 0},
        {R"(<AnimateX from="5"/>)", 5, 0, 1, 0, 0, true, false, 0},
        {R"(<AnimateX min="2"/>)", 2, 0, 1, 0, 0, true, false, 0},
        {R"(<AnimateX interval="3" offset="0.5" mode="curve" preview="false" reverse="true" counter="0.25"/>)", 0, 1,
         3, 0.5f, 1, false, true, 0.25f},
        {R"(<AnimateX mode="squared"/>)", 0, 1, 1, 0, 2, true, false, 0},
        {R"(<AnimateX mode="sqrt"/>)", 0, 1, 1, 0, 3, true, false, 0},
        {R"(<AnimateX mode="1"/>)", 0, 1, 1, 0, 0, true, false, 0},
        {R"(<AnimateX mode="Curve"/>)", 0, 1, 1, 0, 0, true, false, 0},
        {R"(<AnimateX from="nan" to="1e40" interval="inf" offset="nan" counter="-inf"/>)", 0, 0, 1, 0, 0, true, false, 0},
        {R"(<AnimateX range="nan,7"/>)", 0, 7, 1, 0, 0, true, false, 0},
        {R"(<position-x from="50%" to="3"/>)", 0.5f, 3, 1, 0, 0, true, false, 0},
    };
    for (const Case& c : cases) {
        auto trait = LoadTrait<tesTraitPositionX>(c.markup);
        ASSERT_NE(trait, nullptr) << c.markup;
        EXPECT_FLOAT_EQ(trait->GetFrom(), c.from) << c.markup;
        EXPECT_FLOAT_EQ(trait->GetTo(), c.to) << c.markup;
        EXPECT_FLOAT_EQ(trait->GetInterval(), c.interval) << c.markup;
        EXPECT_FLOAT_EQ(trait->GetOffset(), c.offset) << c.markup;
        EXPECT_EQ(trait->GetMode(), c.mode) << c.markup;
        EXPECT_EQ(trait->IsPreview(), c.preview) << c.markup;
        EXPECT_EQ(trait->IsReverse(), c.reverse) << c.markup;
        EXPECT_FLOAT_EQ(trait->GetPhase(), c.phase) << c.markup;
    }
    // Constructed rather than loaded, the preview is off.
    EXPECT_FALSE(tesTraitPositionX().IsPreview());
}

// Precedence differs from the position traits: here from/to overrides range, as the last row
// shows, while min/max still comes first. A "d" suffix means degrees, so 90d is 1.5707964; a bare
// number such as max="1" is taken as radians.
TEST_F(TransformTraits, RotationReadsItsRangeAsAnglesExceptTheRangePair)
{
    struct Case
    {
        const char* markup;
        float from, to;
    } cases[] = {
        {"<AnimateRotation/>", -1.5707964f, 1.5707964f},
        {R"(<AnimateRotation from="90d" to="-45d"/>)", 1.5707964f, -0.7853982f},
        {R"(<AnimateRotation min="180d" max="1" from="5" to="6"/>)", 3.1415927f, 1.0f},
        {R"(<AnimateRotation range="1,2"/>)", 1.0f, 2.0f},
        {R"(<AnimateRotation range="1,2" from="90d" to="0"/>)", 1.5707964f, 0.0f},
    };
    for (const Case& c : cases) {
        auto trait = LoadTrait<tesTraitRotate>(c.markup);
        ASSERT_NE(trait, nullptr) << c.markup;
        EXPECT_NEAR(trait->GetFrom(), c.from, 1e-6f) << c.markup;
        EXPECT_NEAR(trait->GetTo(), c.to, 1e-6f) << c.markup;
    }
}

TEST_F(TransformTraits, SavedMarkupCarriesEveryFieldAndReadsBackTheSame)
{
    auto trait = LoadTrait<tesTraitPositionY>(
        R"(<AnimateY from="1" to="2" interval="3" offset="0.25" mode="sqrt" reverse="true" preview="false" counter="0.5"/>)");
    ASSERT_NE(trait, nullptr);
    const std::string saved = SaveModifier(*trait);
    for (const char* part : {R"(from="1")", R"(to="2")", R"(interval="3")", R"(offset="0.25")", R"(mode="sqrt")",
                             R"(preview="false")", R"(reverse="true")"})
        EXPECT_TRUE(Contains(saved, part)) << part << " in " << saved;
    // The phase belongs to a running story, so an ordinary save leaves it out and it appears only
    // with flag 1.
    EXPECT_FALSE(Contains(saved, "counter")) << saved;
    EXPECT_TRUE(Contains(SaveModifier(*trait, 1), R"(counter="0.5")"));

    // A zero offset is not written, which loses nothing because a missing attribute reads as 0.
    trait->SetOffset(0);
    EXPECT_FALSE(Contains(SaveModifier(*trait), "offset"));

    // Every trait's saved markup, read again, saves to the same text, with and without run-time state.
    const char* markups[] = {
        R"(<AnimateRotation from="90d" to="-1" interval="2" mode="curve" counter="0.3"/>)",
        R"(<AnimateScale min="1" max="2" reverse="true"/>)",
        R"(<AnimateOpacity range="0,1" offset="0.5" preview="false"/>)",
        R"(<AnimateX from="10" to="20" mode="squared"/>)",
        R"(<AnimateY from="10" to="20" counter="0.75"/>)",
        R"(<AnimateColor interval="4" offset="0.1"><Stop color="#FF0000"/><Stop color="0,0,1,0.5"/><Stop/></AnimateColor>)",
        R"(<AnimateTextureX from="0" to="1" target="both" counter="0.5"/>)",
        R"(<AnimateTextureY from="0" to="-1" target="mask"/>)",
        R"(<ConstantRotation speed="45d" preview="false"/>)",
    };
    // The comparison is between the first and second saved text, not with the source markup.
    // Saving may shorten numbers, as 1.5707964 becomes 1.5708, so what must hold is that a value
    // once written reads back and is written the same way.
    for (const char* markup : markups) {
        for (int flag : {0, 1}) {
            auto first = LoadModifier(markup);
            ASSERT_NE(first, nullptr) << markup;
            const std::string once = SaveModifier(*first, flag);
            auto second = LoadModifier(once);
            ASSERT_NE(second, nullptr) << once;
            EXPECT_EQ(SaveModifier(*second, flag), once) << markup;
        }
    }
}

// The default target, the texture, is left out of the markup, and an unknown word such as "3"
// falls back to it. A null entry in the last column means the attribute must be absent.
TEST_F(TransformTraits, TextureTraitsWriteTheirTargetAndNeverThePhase)
{
    struct Case
    {
        const char* markup;
        int32_t target;
        const char* written;
    } cases[] = {
        {"<AnimateTextureX/>", tesTraitTextureScroll::TargetTexture, nullptr},
        {R"(<AnimateTextureX target="texture" counter="0.5"/>)", tesTraitTextureScroll::TargetTexture, nullptr},
        {R"(<AnimateTextureY target="mask"/>)", tesTraitTextureScroll::TargetMask, R"(target="mask")"},
        {R"(<AnimateTextureY target="both"/>)", tesTraitTextureScroll::TargetBoth, R"(target="both")"},
        {R"(<AnimateTextureX target="3"/>)", tesTraitTextureScroll::TargetTexture, nullptr},
    };
    for (const Case& c : cases) {
        auto trait = LoadTrait<tesTraitTextureScroll>(c.markup);
        ASSERT_NE(trait, nullptr) << c.markup;
        EXPECT_EQ(trait->GetTarget(), c.target) << c.markup;
        // Flag 1 is used on purpose: it makes the other periodic traits write their phase, so a
        // missing "counter" here is a property of the texture traits and not of the flag.
        const std::string saved = SaveModifier(*trait, 1);
        EXPECT_FALSE(Contains(saved, "counter")) << saved;
        if (c.written != nullptr)
            EXPECT_TRUE(Contains(saved, c.written)) << saved;
        else
            EXPECT_FALSE(Contains(saved, "target")) << saved;
    }
}

// With the story stopped, preview alone decides whether the value reaches the object. The default
// interval of 1 and linear mode put the phase at 0.25 after the update, so a previewing trait
// gives 0.2 + 0.25 x 0.4 = 0.3.
TEST_F(TransformTraits, EachTraitDrivesItsOwnPropertyOnlyWhenAnimating)
{
    struct Case
    {
        const char* id;
        std::function<float(const hcObject&)> read;
    } cases[] = {
        {"AnimateRotation", [](const hcObject& o) { return o.GetRotation(); }},
        {"AnimateX", [](const hcObject& o) { return o.GetPosition().x; }},
        {"AnimateY", [](const hcObject& o) { return o.GetPosition().y; }},
        {"AnimateOpacity", [](const hcObject& o) { return o.GetColor().a; }},
        {"AnimateScale", [](const hcObject& o) { return o.GetScale(); }},
    };
    for (const Case& c : cases) {
        for (bool preview : {false, true}) {
            hcContainer object(nullptr, "o");
            object.SetPositionXY(7, 9);
            object.SetOpacity(0.5f);
            // Read before the trait is attached, so the case without preview proves that neither
            // attaching nor updating touched the property.
            const float before = c.read(object);
            auto* trait = dynamic_cast<tesTraitTransformBase*>(hcModifierRegistry::Get()->Create(c.id));
            ASSERT_NE(trait, nullptr) << c.id;
            object.AddModifier(trait, true, true);
            // The range is set after attaching because attaching can replace it, as the position
            // traits do when they are added in the editor.
            trait->SetRange(0.2f, 0.6f);
            trait->SetPreview(preview);
            object.Update(0.25f);
            EXPECT_FLOAT_EQ(c.read(object), preview ? 0.3f : before) << c.id << " preview " << preview;
        }
    }
    // The position traits keep the other coordinate.
    hcContainer object(nullptr, "o");
    object.SetPositionXY(7, 9);
    auto* x = new tesTraitPositionX();
    object.AddModifier(x, true, true);
    // Equal ends make the value 20 at any phase, so the check depends on the coordinate alone: x
    // moves while y keeps its 9.
    x->SetRange(20, 20);
    SetStoryPlaying(true);
    object.Update(0.1f);
    EXPECT_EQ(object.GetPosition(), Vector2(20, 9));
}

// Added with false as the first flag, a position trait takes the object's current coordinate for
// both ends. Starting the story then moves nothing, since 30 + 0.3 x (30 - 30) is still 30.
// Without this the object would jump to the default range of 0 to 1.
TEST_F(TransformTraits, PositionTraitsAddedInTheEditorStartStillAtTheObject)
{
    hcContainer object(nullptr, "o");
    object.SetPositionXY(30, 40);
    auto* x = new tesTraitPositionX();
    auto* y = new tesTraitPositionY();
    object.AddModifier(x, false, true);
    object.AddModifier(y, false, true);
    EXPECT_EQ(x->GetFrom(), 30.0f);
    EXPECT_EQ(x->GetTo(), 30.0f);
    EXPECT_EQ(y->GetFrom(), 40.0f);
    EXPECT_EQ(y->GetTo(), 40.0f);
    SetStoryPlaying(true);
    object.Update(0.3f);
    EXPECT_EQ(object.GetPosition(), Vector2(30, 40));

    // Loaded traits keep the range they read.
    auto loaded = objectstest::LoadObject(R"(<Group position="30,40"><Traits><AnimateX from="0" to="100"/></Traits></Group>)");
    ASSERT_NE(loaded, nullptr);
    auto* read = dynamic_cast<tesTraitPositionX*>(loaded->FindModifier("AnimateX"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetFrom(), 0.0f);
    EXPECT_EQ(read->GetTo(), 100.0f);
}

TEST_F(TransformTraits, ColorRingBlendsNeighbouringStopsAndTheLastBackIntoTheFirst)
{
    auto trait = LoadTrait<tesTraitColor>(
        R"(<AnimateColor counter="0.9" from="#00FF00"><Stop color="#FF0000"/><Stop color="#00FF00"/><Stop color="#0000FF"/></AnimateColor>)");
    ASSERT_NE(trait, nullptr);
    ASSERT_EQ(trait->GetStops().size(), 3u);
    EXPECT_FALSE(trait->IsReverse()); // loaded markup without "reverse"
    EXPECT_EQ(trait->GetFrom(), 0.0f);
    EXPECT_EQ(trait->GetTo(), 1.0f);

    hcContainer object(nullptr, "o");
    // Zero seconds applies the colour at the loaded phase. It reaches the object although the
    // story is stopped, because loaded traits preview by default.
    EXPECT_FALSE(trait->Update(0, &object));
    const hcColor red(1, 0, 0, 1), blue(0, 0, 1, 1);
    ExpectColorNear(object.GetColor(), hcColor::Lerp(blue, red, 0.7f));

    // Values outside 0..1, rounding up to 1 and non-finite values land on a stop, never outside the list.
    struct Case
    {
        float v;
        hcColor expected;
    } cases[] = {{0, red}, {1, red}, {-1e-9f, red}, {1e9f, red}, {NAN, red}, {INFINITY, red}, {2.0f / 3.0f, blue},
                 {-1.0f / 3.0f, blue}};
    // -1e-9 is the subtle case: moving it into range gives 1 - 1e-9, which rounds to 1 in float
    // and would select segment 3 of a three-stop list. It has to wrap to stop 0 instead. -1/3
    // wraps to 2/3, and 2/3 x 3 = 2 is exactly blue.
    for (const Case& c : cases) ExpectColorNear(trait->ColorAt(c.v), c.expected);
}

TEST_F(TransformTraits, ColorDefaultsAndStopCounts)
{
    // Two white stops and the triangle wave when constructed; "from" and "to" when the markup has no stops.
    tesTraitColor made;
    EXPECT_TRUE(made.IsReverse());
    EXPECT_EQ(made.GetStops(), (std::deque<hcColor>{hcColor(1, 1, 1, 1), hcColor(1, 1, 1, 1)}));

    auto pair = LoadTrait<tesTraitColor>(R"(<AnimateColor from="#FF0000" reverse="true" preview="true"/>)");
    ASSERT_NE(pair, nullptr);
    // A missing "to" becomes white, so the pair is red and white.
    EXPECT_EQ(pair->GetStops(), (std::deque<hcColor>{hcColor(1, 0, 0, 1), hcColor(1, 1, 1, 1)}));
    // Reverse folds the phase into a triangle wave that runs through the ring twice per period.
    hcContainer object(nullptr, "o");
    pair->SetInterval(4);
    const hcColor between(1, 0.5f, 0.5f, 1);
    // Each step adds 0.5 / 4 = 0.125 to the phase. The triangle wave doubles that to 0.25, and two
    // stops make it 0.5 of a segment, halfway from red to white. The next steps give 1.0, white,
    // then 1.5, halfway back, then 2.0, which wraps to red.
    for (const hcColor& expected : {between, hcColor(1, 1, 1, 1), between, hcColor(1, 0, 0, 1)}) {
        pair->Update(0.5f, &object);
        ExpectColorNear(object.GetColor(), expected);
    }
    const std::string saved = SaveModifier(*pair);
    // Colours loaded from "from" and "to" are saved as stops.
    EXPECT_FALSE(Contains(saved, "from=")) << saved;
    // The leading space limits the search to an attribute named "to", not the tail of a longer
    // name.
    EXPECT_FALSE(Contains(saved, " to=")) << saved;

    // A single stop holds its colour even while nothing animates.
    auto single = LoadTrait<tesTraitColor>(R"(<AnimateColor preview="false"><Stop color="#0000FF"/></AnimateColor>)");
    ASSERT_NE(single, nullptr);
    EXPECT_FALSE(single->Update(0.1f, &object));
    ExpectColorNear(object.GetColor(), hcColor(0, 0, 1, 1));
    // The inspector shows at least two stops: the single one gets a white partner.
    hcPropertySet rows;
    // Filling the rows changes the trait itself: the white stop is added to its list, not just
    // shown.
    single->FillPropertySet(&rows);
    EXPECT_EQ(single->GetStops(), (std::deque<hcColor>{hcColor(0, 0, 1, 1), hcColor(1, 1, 1, 1)}));

    // Twelve stops load whole; counts are 2 to 10.
    std::string many = "<AnimateColor>";
    for (int i = 0; i < 12; ++i) many += R"(<Stop color="nan,0,0,1"/>)";
    auto ring = LoadTrait<tesTraitColor>(many + "</AnimateColor>");
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->GetStops().size(), 12u);
    EXPECT_EQ(ring->GetStops()[0], hcColor(1, 0, 0, 1)); // a non-finite channel falls back to white's
    // SetColorCount ignores counts outside 2 to 10 and does not clamp them: 11 leaves the twelve
    // loaded stops alone, and 1 later leaves two. Shrinking drops stops from the end, and growing
    // appends white ones.
    ring->SetColorCount(11);
    EXPECT_EQ(ring->GetStops().size(), 12u);
    ring->SetColorCount(10);
    EXPECT_EQ(ring->GetStops().size(), 10u);
    ring->SetColorCount(2);
    EXPECT_EQ(ring->GetStops().size(), 2u);
    EXPECT_EQ(ring->GetStops()[1], hcColor(1, 0, 0, 1));
    ring->SetColorCount(1);
    EXPECT_EQ(ring->GetStops().size(), 2u);
    ring->SetColorCount(4);
    EXPECT_EQ(ring->GetStops()[3], hcColor(1, 1, 1, 1));
}

// Speed is kept in radians per second, and a "d" suffix in the markup is converted on reading, so
// 90d is saved as 1.5708. A non-finite speed falls back to 1, while a negative one is kept and
// turns the other way.
TEST_F(TransformTraits, ConstantRotationTurnsReadsDegreesAndResetsWhenRemoved)
{
    auto spin = LoadTrait<tesTraitSpin>(R"(<spin speed="90d"/>)");
    ASSERT_NE(spin, nullptr);
    EXPECT_FLOAT_EQ(spin->GetSpeed(), 1.5707964f);
    EXPECT_TRUE(spin->IsPreview());
    EXPECT_TRUE(Contains(SaveModifier(*spin), R"(speed="1.5708")"));
    EXPECT_TRUE(spin->Update(1, nullptr)); // without an object it is done

    struct Case
    {
        const char* markup;
        float speed;
        bool preview;
    } cases[] = {{"<ConstantRotation/>", 1.0f, true}, {R"(<spin speed="2" preview="false"/>)", 2.0f, false},
                 {R"(<spin speed="nan"/>)", 1.0f, true}, {R"(<spin speed="-0.5"/>)", -0.5f, true}};
    for (const Case& c : cases) {
        auto read = LoadTrait<tesTraitSpin>(c.markup);
        ASSERT_NE(read, nullptr) << c.markup;
        EXPECT_FLOAT_EQ(read->GetSpeed(), c.speed) << c.markup;
        EXPECT_EQ(read->IsPreview(), c.preview) << c.markup;
    }

    hcContainer object(nullptr, "wheel");
    auto* still = new tesTraitSpin();
    object.AddModifier(still, false, true);
    // A constructed trait has its preview off, so a whole second with the story stopped must not
    // turn the object.
    object.Update(1);
    EXPECT_EQ(object.GetRotation(), 0.0f);
    SetStoryPlaying(true);
    object.Update(0.5f);
    object.Update(0.5f);
    // Steps add up: two updates of 0.5 seconds at the default speed of 1 make 1 radian. Removal
    // then sets the rotation back to 0.
    EXPECT_FLOAT_EQ(object.GetRotation(), 1.0f);
    EXPECT_TRUE(object.RemoveModifier("ConstantRotation"));
    EXPECT_EQ(object.GetRotation(), 0.0f);
}

// Removing a spin trait resets the rotation, and reloading replaces the traits. The old trait's
// reset must therefore not land after the new rotation is read, or the object would end at 0
// instead of the 1 in its markup.
TEST_F(TransformTraits, ReloadingASpinningObjectKeepsTheRotationItsMarkupGives)
{
    auto object = objectstest::LoadObject(R"(<Group rotation="1"><Traits><spin speed="2"/></Traits></Group>)");
    ASSERT_NE(object, nullptr);
    object->Update(0.5f); // previewing: 1 + 2 x 0.5
    EXPECT_FLOAT_EQ(object->GetRotation(), 2.0f);
    auto again = objectstest::ParseMarkup(R"(<Group rotation="1"><Traits><spin speed="2"/></Traits></Group>)");
    ASSERT_TRUE(object->Load(again.get()));
    EXPECT_FLOAT_EQ(object->GetRotation(), 1.0f);
}

// Several ids may lead to one trait, and the type name is the one used for saving and finding.
// Scale and rotation have no short id here, because "scale" and "rotate" create separate modifier
// classes. A change that maps those two ids to the traits would change what existing markup loads.
TEST_F(TransformTraits, IdsCreateTheirTraitsAndRotateAndScaleStayModifiers)
{
    struct Case
    {
        const char* id;
        const char* typeName;
        bool image, group; // CanAttachTo an Image, a Group
    } cases[] = {
        {"spin", "ConstantRotation", true, true},        {"ConstantRotation", "ConstantRotation", true, true},
        {"opacity", "AnimateOpacity", true, true},        {"AnimateOpacity", "AnimateOpacity", true, true},
        {"position-x", "AnimateX", true, true},           {"AnimateX", "AnimateX", true, true},
        {"position-y", "AnimateY", true, true},           {"AnimateY", "AnimateY", true, true},
        {"AnimateScale", "AnimateScale", true, true},     {"AnimateRotation", "AnimateRotation", true, true},
        {"AnimateColor", "AnimateColor", true, true},     {"AnimateTextureX", "AnimateTextureX", true, false},
        {"AnimateTextureY", "AnimateTextureY", true, false},
    };
    hcImage image(nullptr, "picture");
    hcContainer group(nullptr, "group");
    for (const Case& c : cases) {
        std::unique_ptr<hcObjectModifier> made(hcModifierRegistry::Get()->Create(c.id));
        auto* trait = dynamic_cast<tesObjectTrait*>(made.get());
        ASSERT_NE(trait, nullptr) << c.id;
        EXPECT_EQ(trait->GetTypeName(), c.typeName) << c.id;
        EXPECT_EQ(trait->GetDisplayName(), GetTraitDisplayName(c.typeName)) << c.id;
        EXPECT_EQ(trait->CanAttachTo(&image), c.image) << c.id;
        EXPECT_EQ(trait->CanAttachTo(&group), c.group) << c.id;
        EXPECT_FALSE(trait->CanAttachTo(nullptr)) << c.id;
    }

    auto object = objectstest::LoadObject(R"(<Group><Traits><rotate/><scale/><spin/></Traits></Group>)");
    ASSERT_NE(object, nullptr);
    EXPECT_NE(dynamic_cast<hcObjectModRotate*>(object->FindModifier("rotate")), nullptr);
    EXPECT_NE(dynamic_cast<hcObjectModScale*>(object->FindModifier("scale")), nullptr);
    // Loaded as "spin" but looked up by its type name.
    EXPECT_NE(dynamic_cast<tesTraitSpin*>(object->FindModifier("ConstantRotation")), nullptr);
}

// Wrapping is switched on by attaching, before any update, since a scrolled texture coordinate can
// leave the 0 to 1 range.
TEST_F(TransformTraits, TextureTraitsWrapAnImageAndRunOnAnyObject)
{
    hcImage image(nullptr, "sky");
    EXPECT_FALSE(image.IsTextureWrapped());
    auto* u = new tesTraitTextureU();
    u->SetTarget(tesTraitTextureScroll::TargetBoth);
    u->SetRange(0.5f, 0.5f);
    u->SetPreview(true);
    image.AddModifier(u, false, true);
    EXPECT_TRUE(image.IsTextureWrapped());
    image.Update(0.1f);
    EXPECT_TRUE(image.RemoveModifier("AnimateTextureX"));

    // A group has no texture to wrap; the trait still runs on its geometry without harm.
    hcContainer group(nullptr, "g");
    // AddModifier accepts the trait although CanAttachTo refuses groups, so the trait itself has
    // to cope with an object that has no texture.
    group.AddModifier(new tesTraitTextureV(), false, true);
    group.Update(0.1f);
    EXPECT_TRUE(group.RemoveModifier("AnimateTextureY"));
}

// An empty label marks a row that continues the one before it: the "to" value after "From/To", or
// a further colour after "Colors".
TEST_F(TransformTraits, InspectorRowsOfEachTrait)
{
    struct Case
    {
        const char* id;
        std::vector<std::string> labels;
    } cases[] = {
        {"AnimateX", {"From/To", "", "Interval", "Mode", "Offset", "Reverse", "Preview in editor"}},
        {"AnimateTextureY", {"From/To", "", "Interval", "Mode", "Offset", "Reverse", "Preview in editor"}},
        {"AnimateRotation", {"From/To", "", "Interval", "Mode", "Offset", "Reverse", "Preview in editor"}},
        {"AnimateColor",
         {"Number of colors", "Colors", "", "Interval (sec)", "Mode", "Offset", "Reverse", "Preview in editor"}},
        {"ConstantRotation", {"Angle/sec", "Preview in editor"}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<hcObjectModifier> trait(hcModifierRegistry::Get()->Create(c.id));
        ASSERT_NE(trait, nullptr) << c.id;
        hcPropertySet set;
        trait->FillPropertySet(&set);
        std::vector<std::string> labels;
        // Title rows are left out, so the expected lists hold the editable rows alone.
        for (uint32_t i = 0; i < set.GetCount(); ++i)
            if (set.GetAt(i)->GetType() != PROPERTY_TITLE) labels.push_back(set.GetAt(i)->GetName());
        EXPECT_EQ(labels, c.labels) << c.id;
    }

    tesTraitOpacity opacity;
    hcPropertySet periodic;
    opacity.FillPropertySet(&periodic);
    EXPECT_EQ(Row(periodic, "From/To")->GetType(), PROPERTY_FLOAT);
    // The option on the first row of a group is the number of rows that continue it, here 1 for
    // "to".
    EXPECT_EQ(Row(periodic, "From/To")->GetOption(), 1);
    EXPECT_EQ(Row(periodic, "Offset")->GetType(), PROPERTY_SLIDER);
    // The position in the choice list equals the mode constant, so reordering the choices would
    // change which easing a pick selects.
    Row(periodic, "Mode")->SetInt(3);
    EXPECT_EQ(opacity.GetMode(), tesTraitTransformBase::ModeSquareRoot);
    EXPECT_EQ(Row(periodic, "Mode")->ToString(), "Square root");
    Row(periodic, "Interval")->SetFromString("2.5");
    EXPECT_EQ(opacity.GetInterval(), 2.5f);

    tesTraitRotate rotate;
    hcPropertySet angles;
    rotate.FillPropertySet(&angles);
    auto* from = dynamic_cast<hcPropAngle*>(Row(angles, "From/To"));
    ASSERT_NE(from, nullptr);
    EXPECT_TRUE(from->GetAllowNegative());
    // Text typed into an angle row is in degrees: -30 becomes -30 x pi / 180 = -0.5235988 in the
    // trait. That needs negative input to be allowed.
    from->SetFromString("-30");
    EXPECT_NEAR(rotate.GetFrom(), -0.5235988f, 1e-6f);

    tesTraitSpin spin;
    hcPropertySet spinRows;
    spin.FillPropertySet(&spinRows);
    // SetFloat passes the stored unit, radians per second, so 3 arrives unchanged.
    Row(spinRows, "Angle/sec")->SetFloat(3);
    EXPECT_EQ(spin.GetSpeed(), 3.0f);
}

// Edits go straight to the trait, while the set of rows stays as it was built. A new colour count
// therefore has to notify observers, so that the owner of the rows can fill a fresh set.
TEST_F(TransformTraits, NumberOfColorsRowResizesTheStopsAndAsksForNewRows)
{
    struct Listener : hcObserver<hcPropertySet>
    {
        void OnPropertiesChanged() override { ++changes; }
        int changes = 0;
    } listener;

    tesTraitColor trait;
    hcPropertySet set;
    set.AddObserver(&listener);
    trait.FillPropertySet(&set);
    EXPECT_EQ(Row(set, "Number of colors")->ToString(), "2");
    // Two stops mean one row that continues "Colors"; with ten stops the rebuilt set reports 9.
    EXPECT_EQ(Row(set, "Colors")->GetOption(), 1);
    Row(set, "Colors")->SetFromString("#FF0000");
    EXPECT_EQ(trait.GetStops()[0], hcColor(1, 0, 0, 1));

    // The choices start at 2, so index 8 stands for 8 + 2 = 10 colours and index 0 for 2.
    Row(set, "Number of colors")->SetInt(8); // "10"
    EXPECT_EQ(trait.GetStops().size(), 10u);
    EXPECT_EQ(trait.GetStops()[9], hcColor(1, 1, 1, 1));
    // One notification in total: the colour edit above raised none, because it does not alter
    // which rows are needed.
    EXPECT_EQ(listener.changes, 1);
    // The first stop's row still reaches its colour.
    Row(set, "Colors")->SetFromString("#0000FF");
    // This row was built when there were two stops. Growing a deque at its end leaves references
    // to existing elements valid, whereas a vector could move them and leave a row that refers to
    // its stop dangling.
    EXPECT_EQ(trait.GetStops()[0], hcColor(0, 0, 1, 1));

    hcPropertySet rebuilt;
    trait.FillPropertySet(&rebuilt);
    EXPECT_EQ(Row(rebuilt, "Colors")->GetOption(), 9);
    Row(rebuilt, "Number of colors")->SetInt(0);
    // Shrinking from ten removes stops from the end, so the edited blue stop survives with the
    // white one after it.
    EXPECT_EQ(trait.GetStops(), (std::deque<hcColor>{hcColor(0, 0, 1, 1), hcColor(1, 1, 1, 1)}));
}

// The timed modifiers on a real object: the values they set along the way and at the end, their markup with
// and without run-time state, what markup creates, damaged numbers, the shake and the delayed removal.
#include "SceneTestSupport.h"

#include "engine/scene/hcContainer.h"
#include "engine/scene/hcModifierRegistry.h"
#include "engine/scene/hcObjectModAlpha.h"
#include "engine/scene/hcObjectModColor.h"
#include "engine/scene/hcObjectModDestroy.h"
#include "engine/scene/hcObjectModPointToPoint.h"
#include "engine/scene/hcObjectModResize.h"
#include "engine/scene/hcObjectModRotate.h"
#include "engine/scene/hcObjectModScale.h"
#include "engine/scene/hcObjectModShake.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

using scenetest::LoadObject;
using scenetest::ParseMarkup;
using scenetest::SaveObject;

namespace {

using Values = std::vector<float>;
using Reader = std::function<Values(const hcObject&)>;
using Factory = std::function<hcObjectModifier*()>;

// The readers turn one property into a list of floats, so the table-driven tests can compare one,
// two or four components with the same loop.
Values Opacity(const hcObject& o) { return {o.GetColor().a}; }
Values Color(const hcObject& o)
{
    const hcColor c = o.GetColor();
    return {c.r, c.g, c.b, c.a};
}
Values Scale(const hcObject& o) { return {o.GetScale()}; }
Values Rotation(const hcObject& o) { return {o.GetRotation()}; }
Values Position(const hcObject& o) { return {o.GetPosition().x, o.GetPosition().y}; }
Values Size(const hcObject& o) { return {o.GetSize().x, o.GetSize().y}; }

// Gives a factory and not an instance, because a table row may need several fresh modifiers. Each
// call allocates a new one that the caller must hand on or free.
template <class Modifier>
Factory Make()
{
    return [] { return static_cast<hcObjectModifier*>(new Modifier()); };
}

// A modifier of the factory's kind loaded from the element's markup.
hcObjectModifier* Loaded(const Factory& make, const std::string& element)
{
    // The parsed document dies when this function returns, so the modifier can rely only on what
    // it took over during Load. The result of Load is not checked; the tests judge the modifier by
    // its behaviour. The raw pointer goes either to a target through AddModifier or into a
    // unique_ptr.
    auto xml = ParseMarkup(element);
    hcObjectModifier* modifier = make();
    modifier->Load(xml.get());
    return modifier;
}

// The modifier saved onto an element named by its type id, as text.
std::string Saved(hcObjectModifier& modifier, int flag)
{
    // The element is named after the modifier's own type id, so the text can be fed straight back
    // to Loaded. Flag 0 leaves run-time state out and flag 1 includes it.
    hcXML xml(modifier.GetTypeName());
    modifier.Save(&xml, flag);
    return xml.ToString();
}

// Markup text in the form the document writes it.
std::string Printed(const std::string& element) { return ParseMarkup(element)->ToString(); }

// The curve expected of sine="true": slow at both ends and fastest in the middle. A share of 0
// gives 0, 0.25 gives about 0.146, 0.5 gives 0.5 and 1 gives 1.
float Eased(float share) { return 0.5f - 0.5f * std::cos(3.1415927f * share); }

// One modifier kind with the values it must run between. The start and end lists need as many
// entries as the reader returns, because the check indexes them by the length of what was read.
struct TweenCase
{
    const char* name;
    Factory make;
    const char* element; // every case runs for 2 s
    Reader read;
    Values start;
    Values end;
    bool sine;
    bool whole = false; // the object rounds the value up to whole numbers (sizes)
};

// The colour row's start alpha is 128 / 255 because the markup gives it as the byte 0x80, while
// "#0000FF" has no alpha byte and counts as opaque.
const TweenCase kTweens[] = {
    {"alpha", Make<hcObjectModAlpha>(), R"(<alpha start="0.2" end="1" time="2"/>)", Opacity, {0.2f}, {1}, false},
    {"color", Make<hcObjectModColor>(), R"(<color start="#80FF0000" end="#0000FF" time="2"/>)", Color,
     {1, 0, 0, 128 / 255.0f}, {0, 0, 1, 1}, false},
    {"scale", Make<hcObjectModScale>(), R"(<scale start="1" end="3" time="2"/>)", Scale, {1}, {3}, false},
    {"scale sine", Make<hcObjectModScale>(), R"(<scale start="1" end="3" time="2" sine="true"/>)", Scale, {1}, {3},
     true},
    {"rotate", Make<hcObjectModRotate>(), R"(<rotate start="-1" end="0.5" time="2" sine="true"/>)", Rotation, {-1},
     {0.5f}, true},
    {"point-point", Make<hcObjectModPointToPoint>(), R"(<point-point start="10,20" end="-30,60" time="2"/>)", Position,
     {10, 20}, {-30, 60}, false},
    {"point-point sine", Make<hcObjectModPointToPoint>(),
     R"(<point-point start="10,20" end="-30,60" time="2" sine="true"/>)", Position, {10, 20}, {-30, 60}, true},
    {"resize", Make<hcObjectModResize>(), R"(<resize start="100,50" end="300,10" time="2" sine="true"/>)", Size,
     {100, 50}, {300, 10}, true, true},
};

} // namespace

TEST(ObjectModifiers, EveryKindSetsExactValuesAlongItsTimeAndTheEndExactly)
{
    for (const TweenCase& c : kTweens) {
        SCOPED_TRACE(c.name);
        hcContainer target(nullptr, "target");
        target.AddModifier(Loaded(c.make, c.element), false, false);
        // The first step passes no time and so checks that the start value is applied at once. The
        // next two bring the clock to 0.5 s and 1 s of the 2 s, which are shares of 0.25 and 0.5.
        const struct
        {
            float dt;
            float share;
        } steps[] = {{0.0f, 0.0f}, {0.5f, 0.25f}, {0.5f, 0.5f}};
        for (const auto& step : steps) {
            target.Update(step.dt);
            const float t = c.sine ? Eased(step.share) : step.share;
            const Values got = c.read(target);
            for (size_t i = 0; i < got.size(); ++i) {
                const float expected = c.start[i] + (c.end[i] - c.start[i]) * t;
                // Sizes are rounded up before comparing. At a quarter of the eased resize the
                // width is 100 + 200 * 0.14645 = 129.29, so 130 is expected, and the height is 50
                // - 40 * 0.14645 = 44.14, so 45.
                EXPECT_NEAR(got[i], c.whole ? std::ceil(expected) : expected, 1e-5f) << "share " << step.share;
            }
            EXPECT_EQ(target.GetModifiers().size(), 1u);
        }
        target.Update(5.0f); // far past the end: no overshoot
        // Compared without a tolerance: the end value has to arrive exactly, and the update that
        // reaches it also removes the modifier.
        EXPECT_EQ(c.read(target), c.end);
        EXPECT_TRUE(target.GetModifiers().empty());
    }
}

TEST(ObjectModifiers, EasedScaleHitsTheQuarterAndHalfPointsAndEndsExactly)
{
    hcContainer target(nullptr, "target");
    target.AddModifier(Loaded(Make<hcObjectModScale>(), R"(<scale start="0" end="1" time="2" sine="true"/>)"), false,
                       false);
    target.Update(0.5f);
    // The number is written out so that this check doesn't depend on Eased: 0.5 - 0.5 * cos(pi /
    // 4) = 0.14645.
    EXPECT_NEAR(target.GetScale(), 0.14645f, 1e-4f);
    target.Update(0.5f);
    EXPECT_NEAR(target.GetScale(), 0.5f, 1e-6f);
    target.Update(2.0f);
    EXPECT_EQ(target.GetScale(), 1.0f);
}

TEST(ObjectModifiers, ZeroTimeLeavesFadesColoursAndSizesAloneButSetsTheEndOfTheOthers)
{
    // A time of zero, below zero or left out all count as no time. The alpha, colour and resize
    // rows expect the object's own values, the other three expect the end value, and in all six
    // the modifier is gone after one update.
    const struct
    {
        Factory make;
        const char* element;
        Reader read;
        Values expected;
    } cases[] = {
        {Make<hcObjectModAlpha>(), R"(<alpha start="0" end="0.3" time="0"/>)", Opacity, {0.7f}},
        {Make<hcObjectModColor>(), R"(<color end="#FFFFFF" time="-1"/>)", Color, {0.1f, 0.2f, 0.3f, 0.7f}},
        {Make<hcObjectModResize>(), R"(<resize start="1,1" end="9,9"/>)", Size, {40, 30}},
        {Make<hcObjectModScale>(), R"(<scale start="1" end="2" time="0"/>)", Scale, {2}},
        {Make<hcObjectModRotate>(), R"(<rotate start="1" end="2" time="-3"/>)", Rotation, {2}},
        {Make<hcObjectModPointToPoint>(), R"(<point-point start="1,1" end="5,6"/>)", Position, {5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        hcContainer target(nullptr, "target");
        // The preset colour and size differ from the start and end values in the rows, so a
        // modifier that wrongly wrote either would show.
        target.SetColor(hcColor(0.1f, 0.2f, 0.3f, 0.7f));
        target.SetSize({40, 30});
        target.AddModifier(Loaded(c.make, c.element), false, false);
        target.Update(0.01f);
        EXPECT_EQ(c.read(target), c.expected);
        EXPECT_TRUE(target.GetModifiers().empty());
    }
}

TEST(ObjectModifiers, MarkupRoundTripsWithAndWithoutRunTimeState)
{
    // The game form adds the counter and, for a shake, its resting pivot to the project form. Rows
    // that leave attributes out show what the writer adds by itself: rotate and point-point write
    // sine="false", while a shake names an axis only when it is off. A time of "50%" reads as 0.5.
    const struct
    {
        Factory make;
        const char* element;
        const char* project; // saved with state flag 0
        const char* game;    // saved with state flag 1
    } cases[] = {
        {Make<hcObjectModDestroy>(), R"(<destroy time="1.5" counter="0.25"/>)", R"(<destroy time="1.5"/>)",
         R"(<destroy time="1.5" counter="0.25"/>)"},
        {Make<hcObjectModAlpha>(), R"(<alpha start="1" end="0" time="50%" counter="0.1"/>)",
         R"(<alpha start="1" end="0" time="0.5"/>)", R"(<alpha start="1" end="0" time="0.5" counter="0.1"/>)"},
        {Make<hcObjectModColor>(), R"(<color start="#FF0000" end="#80FFFFFF" time="2"/>)",
         R"(<color start="#FF0000" end="#80FFFFFF" time="2"/>)",
         R"(<color start="#FF0000" end="#80FFFFFF" time="2" counter="0"/>)"},
        {Make<hcObjectModScale>(), R"(<scale start="0.5" end="2" time="1" sine="true" counter="0.75"/>)",
         R"(<scale start="0.5" end="2" time="1" sine="true"/>)",
         R"(<scale start="0.5" end="2" time="1" sine="true" counter="0.75"/>)"},
        {Make<hcObjectModRotate>(), R"(<rotate start="0" end="3.14159" time="4"/>)",
         R"(<rotate start="0" end="3.14159" time="4" sine="false"/>)",
         R"(<rotate start="0" end="3.14159" time="4" sine="false" counter="0"/>)"},
        {Make<hcObjectModPointToPoint>(), R"(<point-point start="1.5,-2" end="300,400" time="3" counter="1"/>)",
         R"(<point-point start="1.5,-2" end="300,400" time="3" sine="false"/>)",
         R"(<point-point start="1.5,-2" end="300,400" time="3" sine="false" counter="1"/>)"},
        {Make<hcObjectModResize>(), R"(<resize start="10,10" end="20,40" time="1" sine="true"/>)",
         R"(<resize start="10,10" end="20,40" time="1" sine="true"/>)",
         R"(<resize start="10,10" end="20,40" time="1" sine="true" counter="0"/>)"},
        {Make<hcObjectModShake>(), R"(<shake magnitude="8" time="2" vertical="false" origpos="5,6" counter="1"/>)",
         R"(<shake magnitude="8" time="2" vertical="false"/>)",
         R"(<shake magnitude="8" time="2" vertical="false" counter="1" origpos="5,6"/>)"},
        {Make<hcObjectModShake>(), R"(<shake magnitude="8" time="2" horizontal="true"/>)",
         R"(<shake magnitude="8" time="2"/>)", R"(<shake magnitude="8" time="2" counter="0" origpos="0,0"/>)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        std::unique_ptr<hcObjectModifier> modifier(Loaded(c.make, c.element));
        // The expected text passes through the same parser and printer, so spacing cannot cause a
        // mismatch.
        EXPECT_EQ(Saved(*modifier, 0), Printed(c.project));
        EXPECT_EQ(Saved(*modifier, 1), Printed(c.game));
        // A second load from the game form must save to the same text, which shows that the
        // counter and other state are read back and not merely written.
        std::unique_ptr<hcObjectModifier> again(Loaded(c.make, Saved(*modifier, 1)));
        EXPECT_EQ(Saved(*again, 1), Printed(c.game));
    }
}

TEST(ObjectModifiers, ObjectMarkupCreatesTheRegisteredKindsOnly)
{
    auto object = LoadObject(R"(<Group><Traits><alpha/><destroy/><point-point/><resize/><rotate/><scale/><shake/>)"
                             R"(<color/></Traits><Behaviour type="shake"/><Behaviour type="color"/></Group>)");
    ASSERT_NE(object, nullptr);
    std::vector<std::string> kinds;
    for (hcObjectModifier* modifier : object->GetModifiers()) kinds.push_back(modifier->GetTypeName());
    // Kinds come out in markup order. The shake and colour modifiers are created neither from a
    // trait nor from a Behaviour type, which is why the other tests build them through Make or
    // directly.
    EXPECT_EQ(kinds, (std::vector<std::string>{"alpha", "destroy", "point-point", "resize", "rotate", "scale"}));

    // On their own the two give an empty list, so their absence above doesn't depend on the other
    // traits.
    EXPECT_TRUE(LoadObject(R"(<Group><Traits><shake/><color/></Traits></Group>)")->GetModifiers().empty());
}

TEST(ObjectModifiers, ColourStartDefaultsToTransparentBlackWhenRead)
{
    // A start missing from the markup is read with alpha 0, whereas a colour modifier that was
    // never loaded starts at opaque black. Code that builds one without markup therefore fades
    // from a different colour.
    std::unique_ptr<hcObjectModifier> read(Loaded(Make<hcObjectModColor>(), R"(<color end="#FFFFFF"/>)"));
    EXPECT_EQ(static_cast<hcObjectModColor&>(*read).GetStart(), hcColor(0, 0, 0, 0));
    EXPECT_EQ(hcObjectModColor().GetStart(), hcColor(0, 0, 0, 1));
}

TEST(ObjectModifiers, DamagedNumbersFallBackToDefaultsAndNeverReachTheObject)
{
    // Numbers that are not finite read as 0, and so does a negative counter. For the scale from
    // "nan" to 3 over 1 s, the start becomes 0 and the counter 0, so 0.1 s gives 3 * 0.1 = 0.3. An
    // infinite or NaN time counts as no time: point-point jumps to its end, with "4,inf" read as
    // 4,0, and alpha leaves the object as it was.
    const struct
    {
        Factory make;
        const char* element;
        Reader read;
        Values expected; // after one short update
        bool finished;
    } cases[] = {
        // A negative counter with no time would have divided by zero.
        {Make<hcObjectModScale>(), R"(<scale start="1" end="2" time="0" counter="-5"/>)", Scale, {2}, true},
        {Make<hcObjectModRotate>(), R"(<rotate start="1" end="2" time="0" counter="-5"/>)", Rotation, {2}, true},
        {Make<hcObjectModPointToPoint>(), R"(<point-point start="1,1" end="2,2" counter="-5"/>)", Position, {2, 2},
         true},
        // A time that is not a number would never have ended.
        {Make<hcObjectModScale>(), R"(<scale start="1" end="2" time="nan"/>)", Scale, {2}, true},
        {Make<hcObjectModPointToPoint>(), R"(<point-point start="1,1" end="4,inf" time="inf"/>)", Position, {4, 0},
         true},
        {Make<hcObjectModScale>(), R"(<scale start="nan" end="3" time="1" counter="-2"/>)", Scale, {0.3f}, false},
        {Make<hcObjectModResize>(), R"(<resize start="nan,2" end="10,2" time="1"/>)", Size, {1, 2}, false},
        {Make<hcObjectModAlpha>(), R"(<alpha start="inf" end="1" time="nan"/>)", Opacity, {0.5f}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        hcContainer target(nullptr, "target");
        // Neither 0 nor the alpha row's end of 1, so 0.5 afterwards means the fade never touched
        // the object.
        target.SetOpacity(0.5f);
        target.AddModifier(Loaded(c.make, c.element), false, false);
        target.Update(0.1f);
        const Values got = c.read(target);
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_TRUE(std::isfinite(got[i]));
            EXPECT_NEAR(got[i], c.expected[i], 1e-5f);
        }
        EXPECT_EQ(target.GetModifiers().empty(), c.finished);
    }
}

TEST(ObjectModifiers, ShakeMovesThePivotWithinADecayingRadiusAndRestsExactly)
{
    const struct
    {
        bool horizontal;
        bool vertical;
    } axes[] = {{true, true}, {false, true}, {true, false}};
    for (const auto& axis : axes) {
        SCOPED_TRACE(std::to_string(axis.horizontal) + std::to_string(axis.vertical));
        // Reseeding for each pair of axes makes std::rand repeat the same sequence, so a failure
        // can be reproduced.
        std::srand(7);
        hcContainer target(nullptr, "target");
        target.SetPosition({50, 60});
        // Fractional resting values that a float holds exactly: the offsets below can then be
        // tested for whole numbers without rounding noise, and the final comparison would notice a
        // pivot snapped to whole pixels.
        target.SetPivot({10.5f, 20.25f});
        target.AddModifier(new hcObjectModShake(16, 1, axis.horizontal, axis.vertical), false, false);
        // A shake that never moved would pass every limit in the loop, so movement is recorded and
        // checked separately.
        bool moved = false;
        // Nine frames of 0.1 s stop short of the 1 s run time, so the shake is still active at
        // each check.
        for (int frame = 1; frame < 10; ++frame) {
            target.Update(0.1f);
            const float dx = target.GetPivot().x - 10.5f;
            const float dy = target.GetPivot().y - 20.25f;
            // The allowed distance shrinks linearly with time: at frame 5 it is 16 * (1 - 0.5) =
            // 8. The small addition absorbs float error.
            const float radius = 16.0f * (1.0f - 0.1f * frame) + 1e-3f;
            EXPECT_LE(std::hypot(dx, dy), radius);
            EXPECT_EQ(dx, std::trunc(dx));
            EXPECT_EQ(dy, std::trunc(dy));
            if (!axis.horizontal) {
                EXPECT_EQ(dx, 0.0f);
            }
            if (!axis.vertical) {
                EXPECT_EQ(dy, 0.0f);
            }
            moved = moved || dx != 0 || dy != 0;
            // Only the pivot may shake; the position has to stay usable by other code during the
            // effect.
            EXPECT_EQ(target.GetPosition(), Vector2(50, 60));
        }
        EXPECT_TRUE(moved);
        target.Update(0.2f);
        // Past the end the pivot must equal the resting value exactly, with no leftover offset.
        EXPECT_EQ(target.GetPivot(), Vector2(10.5f, 20.25f));
        EXPECT_TRUE(target.GetModifiers().empty());
    }
}

TEST(ObjectModifiers, AttachingAShakeStartsItOverFromTheObjectsPivot)
{
    hcContainer target(nullptr, "target");
    target.SetPivot({3, 4});
    auto* shake = static_cast<hcObjectModShake*>(
        Loaded(Make<hcObjectModShake>(), R"(<shake magnitude="5" time="2" counter="1.5" origpos="100,100"/>)"));
    // Attaching overrides what the markup restored: the resting pivot is taken from the target,
    // 3,4 and not 100,100, and the counter goes back from 1.5 to 0. The target holds the modifier
    // from here on, and the local pointer is only used while it is attached.
    target.AddModifier(shake, true, false);
    EXPECT_EQ(shake->GetRestingPivot(), Vector2(3, 4));
    EXPECT_EQ(shake->GetCounter(), 0.0f);
}

TEST(ObjectModifiers, AGameSavedDuringAShakeLoadsWithThePivotAtRest)
{
    hcContainer root(nullptr, "root");
    auto* target = root.AddChild(new hcContainer(nullptr, "target"));
    target->SetPivot({12, 34});
    target->AddModifier(new hcObjectModShake(40, 5, true, true), false, false);
    std::srand(3);
    // A single random offset can come out as zero, so up to three updates are tried, stopping at
    // the first that moves the pivot.
    for (int i = 0; i < 3 && target->GetPivot() == Vector2(12, 34); ++i) target->Update(0.1f);
    // Without a displaced pivot the save below would hold the resting value anyway and the test
    // would prove nothing.
    ASSERT_NE(target->GetPivot(), Vector2(12, 34));

    const std::string game = SaveObject(*target, 1);
    auto restored = LoadObject(game);
    ASSERT_NE(restored, nullptr);
    // The pivot comes from the shake's saved resting value and not from the displaced one. This
    // must work from the markup alone, since loading creates no shake modifier to put the pivot
    // back later.
    EXPECT_EQ(restored->GetPivot(), Vector2(12, 34));
    EXPECT_TRUE(restored->GetModifiers().empty());

    // A project file never holds run-time state: its pivot is taken as written.
    auto plain = LoadObject(R"(<Group pivot="1,2"><Traits><shake magnitude="3" time="1"/></Traits></Group>)");
    EXPECT_EQ(plain->GetPivot(), Vector2(1, 2));
}

TEST(ObjectModifiers, DestroyRemovesTheTargetFromItsParentOnceTheTimeIsUp)
{
    hcContainer root(nullptr, "root");
    auto* doomed = root.AddChild(new hcContainer(nullptr, "doomed"));
    // 0.5 s is the sum of two 0.25 s updates, exact in binary, so the second update reaches the
    // time precisely and must already remove the target.
    doomed->AddModifier(new hcObjectModDestroy(0.5f), false, false);
    root.Update(0.25f);
    EXPECT_EQ(root.FindChild("doomed"), doomed);
    root.Update(0.25f);
    // The child is looked up by name, because the old pointer must not be followed once the object
    // has been removed.
    EXPECT_EQ(root.FindChild("doomed"), nullptr);

    // This target has no parent and lives on the stack, so the modifier has to finish without
    // removing or deleting it.
    hcContainer orphan(nullptr, "orphan");
    orphan.AddModifier(new hcObjectModDestroy(0), false, false);
    orphan.Update(0.01f);
    EXPECT_TRUE(orphan.GetModifiers().empty());
}

// Game-variable references in texts: the dialogue expansion, the story text's expansion with its highlight
// outside play and its subscriptions while playing, and the story text refreshed and drawn again after a
// variable changed.
#include "FakeStory.h"

#include "engine/core/properties/hcPropertySet.h"
#include "engine/dynamic/ExpandVariables.h"
#include "engine/dynamic/tesPropDynamic.h"
#include "engine/dynamic/tesPropDynamicTreeProviders.h"
#include "engine/dynamic/tesSystemText.h"
#include "engine/dynamic/tesText.h"
#include "engine/dynamic/tesVariableSubscriber.h"
#include "engine/text/TextTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts the modifiers whose type name is "varsub", the one that variable subscriptions carry. The
// comparison yields 0 or 1, so each match adds one and a modifier of another type adds nothing.
size_t Subscriptions(const hcObject& object)
{
    size_t count = 0;
    for (const hcObjectModifier* m : object.GetModifiers()) count += m->GetTypeName() == "varsub";
    return count;
}

} // namespace

// The table covers found, missing, empty and unclosed references. A missing variable becomes the
// word "Undefined", while an empty one vanishes, so the two stay distinguishable.
TEST(ExpandVariables, ReferencesAreReplacedOnce)
{
    FakeStory story;
    story.Set("name", "Ann");
    story.Set("loop", "[$name]");
    story.Set("empty", "");
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"Hi [$name]!", "Hi Ann!"},
        {"Hi [$nobody]!", "Hi Undefined!"},
        {"[$name][$name]", "AnnAnn"},
        {"[$empty][$name]", "Ann"},
        {"[$loop] stays", "[$name] stays"}, // a replacement is not scanned again
        {"[$name [$name]", "Undefined"},      // the name runs to the first "]"
        {"Hi [$name", "Hi [$name"},           // not closed: unchanged, and so is everything later
        {"[$name] and [$name then [$name]", "Ann and Undefined"},
        {"[#ff0000]red[/]", "[#ff0000]red[/]"},
        {"ends with [$", "ends with [$"},
        {"[$]", "Undefined"},
        {"", ""},
    };
    // The source text is printed with a failure, since the loop runs on after a mismatch and the
    // line number alone would not tell which row failed.
    for (const auto& c : cases) EXPECT_EQ(ExpandVariables(c.text), c.expected) << c.text;
}

// No FakeStory is built here, and the destructor of an earlier one has already uninstalled it.
// Expansion must therefore cope with having no story at all and answers just as it does for an
// unknown name.
TEST(ExpandVariables, WithoutAStoryNoVariableExists)
{
    EXPECT_EQ(ExpandVariables("Hi [$name]!"), "Hi Undefined!");
}

namespace {

// The story is a member of the fixture, so it is installed before a test body runs and outlives
// the texts declared in that body.
struct StoryText : texttest::TextTest
{
    FakeStory story;
};

} // namespace

// The fake story starts with playing set to false, so these lookups must neither create variables
// nor leave subscriptions. A missing reference stays readable inside colour tags instead of
// turning into "Undefined" as in ExpandVariables.
TEST_F(StoryText, OutsidePlayMissingVariablesAreHighlighted)
{
    story.Set("gold", "12");
    story.Set("name", "Ann");
    // One text object serves the whole table, so each row also shows that nothing of the previous
    // text remains.
    tesText text;
    const struct
    {
        const char* text;
        const char* shown;
    } cases[] = {
        {"Gold: [$gold]", "Gold: 12"},
        {"[$name] has [$gold]", "Ann has 12"},
        {"Hi [$who]!", "Hi [#FFE000][$who][/#]!"},
        {"[$gold] [$who] [$gold]", "12 [#FFE000][$who][/#] 12"},
        // White space inside a reference ends the expansion there.
        {"[$gold] [$a b] [$gold]", "12 [$a b] [$gold]"},
        {"[$gold] [$a\tb]", "12 [$a\tb]"},
        {"[$gold] [$gold", "12 [$gold"},
        {"Text ends [$", "Text ends [$"},
        {"[#ff0000][$gold][/]", "[#ff0000]12[/]"},
    };
    for (const auto& c : cases) {
        text.SetText(c.text, true);
        EXPECT_EQ(text.GetDisplayedText(), c.shown) << c.text;
        // Only the displayed text is expanded. The source keeps its references, otherwise a later
        // refresh would have nothing left to expand.
        EXPECT_EQ(text.GetText(), c.text);
        EXPECT_EQ(text.GetDynamicSource(), c.text);
        EXPECT_EQ(Subscriptions(text), 0u) << "nothing is followed outside play";
    }
    EXPECT_EQ(story.variables.count("who"), 0u); // nothing created outside play
}

// Subscriptions are counted per reference and not per variable, and each SetText rebuilds them
// from nothing.
TEST_F(StoryText, WhilePlayingEveryReferenceIsFollowed)
{
    story.playing = true;
    story.Set("gold", "12");
    tesText text;
    text.SetText("[$gold] and [$gold], [$new]!", true);
    // A missing variable is created empty while playing and shows as nothing.
    EXPECT_EQ(text.GetDisplayedText(), "12 and 12, !");
    // The entry must now exist in the story itself, because a subscription needs a variable to
    // attach to even before a script has assigned one.
    ASSERT_EQ(story.variables.count("new"), 1u);
    // Two references to gold and one to new make three subscriptions, although only two variables
    // are involved.
    EXPECT_EQ(Subscriptions(text), 3u);

    // Setting the text again replaces the subscriptions; a text without references drops them all.
    text.SetText("[$gold]", true);
    EXPECT_EQ(Subscriptions(text), 1u);
    text.SetText("plain", true);
    EXPECT_EQ(Subscriptions(text), 0u);

    // Other modifiers of the object stay.
    struct Other : hcObjectModifier
    {
        bool Update(float, hcObject*) override { return false; }
        std::string GetTypeName() const override { return "other"; }
        std::string GetDisplayName() const override { return "Other"; }
    };
    // This modifier reports "other", so Subscriptions skips it. It proves that clearing the old
    // subscriptions selects by type and does not empty the whole modifier list.
    text.AddModifier(new Other, false, false);
    text.SetText("[$gold]", true);
    text.SetText("[$gold][$gold]", true);
    // The count goes from one to two here. Had the subscription of the preceding text been kept,
    // it would be three.
    EXPECT_EQ(Subscriptions(text), 2u);
    EXPECT_TRUE(text.HasModifier("other"));
}

// A change only marks the text as pending; the expansion is redone in Update. Several changes
// within a frame therefore cost one refresh.
TEST_F(StoryText, AChangedVariableIsShownAtTheNextUpdate)
{
    story.playing = true;
    // The story owns the variant and this pointer merely borrows it. It must not be used after the
    // erase further down.
    ASVariant* gold = story.Set("gold", "12");
    tesText text;
    text.SetText("Gold [$gold]", true);
    // The value goes from 12 to 3 and then to 3 + 4 = 7. The intermediate 3 is never displayed.
    gold->SetNumber(3);
    gold->AddInt(4); // two changes, one refresh
    EXPECT_TRUE(text.IsRefreshPending());
    EXPECT_EQ(text.GetDisplayedText(), "Gold 12");
    // No time has to pass for the refresh: an update with a step of zero is enough.
    text.Update(0.0f);
    EXPECT_FALSE(text.IsRefreshPending());
    EXPECT_EQ(text.GetDisplayedText(), "Gold 7");
    EXPECT_EQ(Subscriptions(text), 1u);

    // A variable that goes away is forgotten by its subscription; later changes of others still count.
    story.variables.erase("gold");
    // The variant is destroyed by now, so this update must not read through the old pointer. The
    // last expanded text simply remains on show.
    text.Update(0.0f);
    EXPECT_EQ(text.GetDisplayedText(), "Gold 7");
    // The cast relies on the type name "varsub" belonging to tesVariableSubscriber. A null result
    // stays null through the cast and is caught by the assertion before it is used.
    const auto* subscriber = static_cast<const tesVariableSubscriber*>(text.FindModifier("varsub"));
    ASSERT_NE(subscriber, nullptr);
    EXPECT_EQ(subscriber->GetVariable(), nullptr);
}

// Checks the pixels as well as the string, so a refresh that changed the text but left the old
// glyphs on screen would fail here.
TEST_F(StoryText, TheFrameShowsTheNewValueAfterTheVariableChanged)
{
    // Drawing and counting lit pixels need a working device, so the test stops here without one.
    ASSERT_TRUE(scope.Ok());
    story.playing = true;
    ASVariant* hp = story.Set("hp", "7");
    tesText text;
    ASSERT_TRUE(text.LoadFont("Blocky", 0));
    text.SetPositionXY(10, 20);
    text.SetText("HP [$hp]", true);
    Frame(text);
    // Blocky glyphs are 8x12 blocks 10 pixels apart, 2 below the line top: "HP 7" lights three blocks.
    EXPECT_EQ(Lit(0, 0, texttest::kCanvas.w, texttest::kCanvas.h), 3 * 8 * 12);
    // H starts at 0 and P at 10, and the space after them advances by 6 only, which puts the digit
    // at 26. With the text placed at (10, 20) its block covers x 36 to 44 and y 22 to 34.
    EXPECT_EQ(Lit(10 + 26, 22, 10 + 26 + 8, 34), 8 * 12); // the "7" after "HP "
    // Nothing may be lit beyond the advance of the only digit, which ends at 26 + 10 = 36 from the
    // text's left edge.
    EXPECT_EQ(Lit(10 + 36, 0, texttest::kCanvas.w, texttest::kCanvas.h), 0);

    hp->SetString("100");
    // The update has to come before the frame, because it is what turns the pending change into
    // new text.
    text.Update(0.016f);
    Frame(text);
    EXPECT_EQ(text.GetDisplayedText(), "HP 100");
    // H, P and three digits light five blocks, 480 pixels in place of the earlier 288.
    EXPECT_EQ(Lit(0, 0, texttest::kCanvas.w, texttest::kCanvas.h), 5 * 8 * 12);
    // The digits start at 26, 36 and 46, so the last block begins at x = 10 + 46 = 56.
    EXPECT_EQ(Lit(10 + 46, 22, 10 + 46 + 8, 34), 8 * 12); // the last "0"
}

// GetTypeName gives the exact type, whereas IsKindOf also accepts the base kind. The creator hands
// over an object without name or parent, which the caller must delete.
TEST_F(StoryText, KindAndCreator)
{
    hcObject* object = tesText::Create();
    EXPECT_EQ(object->GetTypeName(), "Text");
    EXPECT_TRUE(object->IsKindOf("Text"));
    EXPECT_TRUE(object->IsKindOf("TextBase"));
    EXPECT_EQ(object->GetName(), "");
    EXPECT_EQ(object->GetParent(), nullptr);
    delete object;
}

namespace {

// Keeps the order of the rows and any repeated names, since the tests below compare positions and
// count duplicates.
std::vector<std::string> Labels(const hcPropertySet& set)
{
    std::vector<std::string> labels;
    for (uint32_t i = 0; i < set.GetCount(); ++i) labels.push_back(set.GetAt(i)->GetName());
    return labels;
}

bool Has(const std::vector<std::string>& labels, const std::string& label)
{
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

} // namespace

// The same object is asked for its property page under a bitmap font and then under a system font;
// each page is built from the font loaded at that moment.
TEST_F(StoryText, PropertyPageOffersFontSettingsOnlyForSystemFonts)
{
    tesText text;
    ASSERT_TRUE(text.LoadFont("Blocky", 0));
    {
        hcPropertySet set;
        text.FillPropertySet(&set);
        const std::vector<std::string> labels = Labels(set);
        // Guards the indexed accesses that follow.
        ASSERT_GE(labels.size(), 2u);
        EXPECT_EQ(labels[0], "Name");
        EXPECT_EQ(set.GetAt(0)->GetBackgroundColor(), 0xDDFFDDu);
        EXPECT_TRUE(Has(labels, "Font"));
        // "Size" is only the transform's row here.
        EXPECT_EQ(std::count(labels.begin(), labels.end(), "Size"), 1);
        for (const char* label : {"Bold", "Italic", "Size to scale"}) EXPECT_FALSE(Has(labels, label)) << label;
        EXPECT_TRUE(Has(labels, "Pixelate"));
        EXPECT_TRUE(Has(labels, "Speed"));
    }
    ASSERT_TRUE(text.LoadFont("DejaVu Sans", 2));
    hcPropertySet set;
    text.FillPropertySet(&set);
    const std::vector<std::string> labels = Labels(set);
    // One "Size" row belongs to the transform and the other to the font group. The expected head
    // below holds just one of them, so the transform's row must come later.
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "Size"), 2);
    // Name, the text rows, the font group, the animation, colour and pixelation, in that order.
    const std::vector<std::string> head{"Name", "Text", "Text", "Horizontal alignment", "Vertical alignment", "Wrap",
                                        "Trim", "Font", "Font", "Size", "Bold", "Italic", "Size to scale", "Animation",
                                        "Type", "Speed", "Appearance", "Color", "Opacity", "Blending", "Pixelate"};
    // The page has to be longer than the expected head, which also keeps the iterator range on the
    // next line within bounds.
    ASSERT_GT(labels.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + std::ptrdiff_t(head.size())), head);
    for (const char* label : {"Bold", "Italic", "Size to scale"}) EXPECT_TRUE(Has(labels, label)) << label;

    // The font row is a dynamic choice of fonts; picking one loads it into the object.
    hcProperty* font = nullptr;
    for (uint32_t i = 0; i < set.GetCount(); ++i)
        if (set.GetAt(i)->GetType() == PROPERTY_DYNAMIC) font = set.GetAt(i);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->ToString(), "DejaVu Sans");
    // The property type checked in the loop justifies the static cast. The dynamic cast then gives
    // null if the choice is backed by another kind of provider.
    auto* provider = dynamic_cast<tesPropDynamicFontProvider*>(static_cast<tesPropDynamic*>(font)->GetProvider());
    ASSERT_NE(provider, nullptr);
    // The tree is filled on request, so this must precede the read of its first entry.
    provider->Populate();
    EXPECT_EQ(provider->GetTree().front(), (std::pair<std::string, std::string>{"Assets\\", "Blocky"}));
    font->SetFromString("Blocky");
    EXPECT_EQ(text.GetFontName(), "Blocky");
    EXPECT_FALSE(text.IsNativeFont());
}

// SetExposure gives a property key the label under which it appears, and the exposures add up over
// the test. The rows come out in the object's own order, not in the order of these calls: "wrap"
// is exposed first and listed last.
TEST_F(StoryText, ExposedRowsFollowTheTemplate)
{
    tesText text;
    ASSERT_TRUE(text.LoadFont("Blocky", 0));
    {
        hcPropertySet set;
        // With nothing exposed the call returns false and leaves the set untouched.
        EXPECT_FALSE(text.ExposeProperties(&set));
        EXPECT_EQ(set.GetCount(), 0u);
    }
    {
        text.SetExposure("wrap", "Wrap the line");
        hcPropertySet set;
        EXPECT_TRUE(text.ExposeProperties(&set));
        EXPECT_EQ(Labels(set), (std::vector<std::string>{"Wrap the line"}));
    }
    text.SetExposure("font-size", "Size");
    text.SetExposure("bold", "Heavy");
    text.SetExposure("ideal", "Sharp");
    text.SetExposure("text", "Words");
    text.SetExposure("font", "Typeface");
    {
        hcPropertySet set;
        text.ExposeProperties(&set);
        // No size for a bitmap font; bold and size-to-scale whatever the font.
        EXPECT_EQ(Labels(set), (std::vector<std::string>{"Typeface", "Heavy", "Sharp", "Words", "Wrap the line"}));
        // Index 3 is the "Words" row. Writing to it goes through to the text object and expands
        // the new source at once, here outside play and so with the highlight.
        set.GetAt(3)->SetFromString("Now [$missing]");
        EXPECT_EQ(text.GetText(), "Now [$missing]");
        EXPECT_EQ(text.GetDisplayedText(), "Now [#FFE000][$missing][/#]");
    }
    // The size was exposed all along; its row turns up as soon as a system font is loaded, without
    // another SetExposure.
    ASSERT_TRUE(text.LoadFont("DejaVu Sans", 2));
    hcPropertySet set;
    text.ExposeProperties(&set);
    EXPECT_EQ(Labels(set), (std::vector<std::string>{"Typeface", "Size", "Heavy", "Sharp", "Words", "Wrap the line"}));
}

// The system text follows the same rule as the story text: a change waits for the next update,
// which then renews both references.
TEST_F(StoryText, SystemTextFollowsItsVariablesFromTheNextFrame)
{
    story.playing = true;
    ASVariant* score = story.Set("score", "10");
    std::unique_ptr<hcObject> object(tesSystemText::Create());
    ASSERT_TRUE(object->IsKindOf("SystemText"));
    ASSERT_TRUE(object->IsKindOf("TextBase"));
    EXPECT_EQ(object->GetTypeName(), "SystemText");
    // The kind was asserted above, which is what makes this downcast valid.
    auto& text = static_cast<tesSystemText&>(*object);
    text.SetText("[$score] / [$score]", true);
    EXPECT_EQ(text.GetDisplayedText(), "10 / 10");
    score->SetNumber(11);
    EXPECT_EQ(text.GetDisplayedText(), "10 / 10");
    text.Update(0.016f);
    EXPECT_EQ(text.GetDisplayedText(), "11 / 11");
    EXPECT_FALSE(text.IsRefreshPending());
}

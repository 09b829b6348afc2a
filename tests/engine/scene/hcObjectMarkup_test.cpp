// Loading and saving the scene-object base's markup, with the "Group" element as the carrier.
#include "SceneTestSupport.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcObjectTagRegistry.h"

#include <gtest/gtest.h>

using scenetest::LoadObject;
using scenetest::SaveObject;

namespace {

// Loads the markup and saves it again, so comparisons see the writer's form and not the input's
// spelling. A missing object gives a text that equals no expected element, so the check fails with
// a readable mismatch instead of a null dereference.
std::string Resaved(const std::string& markup)
{
    auto object = LoadObject(markup);
    return object ? SaveObject(*object) : std::string("<unknown tag>");
}

// The element's attributes as "name=value" lines, in document order, for compact comparisons.
std::string Attributes(const std::string& markup)
{
    auto xml = scenetest::ParseMarkup(markup);
    std::string text = xml->ToString();
    // Only the text up to the first '>' counts, so children don't matter. With no '>' at all, npos
    // + 1 wraps to 0 and the result is empty.
    std::string head = text.substr(0, text.find('>') + 1);
    // A childless element prints with " />". Turning "<Group />" into "<Group>" lets expectations
    // use one form whether or not the element has children.
    if (head.size() >= 3 && head.compare(head.size() - 3, 3, " />") == 0) head.replace(head.size() - 3, 3, ">");
    return head;
}

} // namespace

TEST(ObjectMarkup, EveryAttributeOfAGroupRoundTrips)
{
    const std::string markup =
        R"(<Group name="g" position="10.5,-3" pivot="4,5" size="64,32" scale="1.5" rotation="0.25" visible="false" )"
        R"(color="#80FF0000" blending="multiply" pixelated="true" behind-parent="true">)"
        R"(<Traits><probe value="v1"/></Traits><Group name="child" position="50%,10"/>)"
        R"(<Expose label="Turn" attribute="rotation"/><Binding name="b" attribute="scale"/></Group>)";
    const std::string once = Resaved(markup);
    // The saved text is compared with its own second pass, since the input may be spelled
    // differently from what the writer produces.
    EXPECT_EQ(once, Resaved(once));
    auto object = LoadObject(once);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetName(), "g");
    EXPECT_EQ(object->GetPosition(), Vector2(10.5f, -3));
    EXPECT_EQ(object->GetPivot(), Vector2(4, 5));
    EXPECT_EQ(object->GetSize(), Vector2(64, 32));
    EXPECT_EQ(object->GetScale(), 1.5f);
    EXPECT_EQ(object->GetRotation(), 0.25f);
    EXPECT_FALSE(object->IsVisible());
    EXPECT_EQ(object->GetColor().GetAlphaByte(), 0x80);
    EXPECT_EQ(object->GetBlendMode(), 1);
    EXPECT_TRUE(object->IsPixelated());
    EXPECT_TRUE(object->IsBehindParent());
    ASSERT_EQ(object->GetModifiers().size(), 1u);
    EXPECT_EQ(static_cast<scenetest::ProbeModifier*>(object->GetModifiers()[0])->value, "v1");
    ASSERT_EQ(object->GetChildCount(), 1u);
    // The child's "50%" is taken of the parent's width, 64, giving 32; the plain 10 stays
    // absolute.
    EXPECT_EQ(object->GetChild(0)->GetPosition(), Vector2(32, 10));
    EXPECT_TRUE(object->IsExposed("rotation"));
    EXPECT_NE(object->FindSocket("b"), nullptr);
    // The whole opening tag is compared, so this also fixes the order in which attributes are
    // written.
    EXPECT_EQ(Attributes(once), R"(<Group name="g" position="10.5,-3" pivot="4,5" size="64,32" scale="1.5" )"
                                R"(rotation="0.25" visible="false" color="#80FF0000" blending="multiply" )"
                                R"(pixelated="true" behind-parent="true">)");
    // The percentage is saved as written, not as the resolved 32.
    EXPECT_NE(once.find(R"(<Group name="child" position="50%,10")"), std::string::npos);
    EXPECT_NE(once.find(R"(<Expose label="Turn" attribute="rotation")"), std::string::npos);
    EXPECT_NE(once.find(R"(<Binding name="b" attribute="scale")"), std::string::npos);
}

TEST(ObjectMarkup, DefaultsAreLeftOut)
{
    // A value equal to its default is dropped even when the input spells it out; only the name
    // differs from the default here.
    EXPECT_EQ(Attributes(Resaved(R"(<Group name="plain" position="0,0" scale="1" rotation="0" visible="true" )"
                                 R"(color="white" blending="normal" pixelated="false"/>)")),
              R"(<Group name="plain">)");
    EXPECT_EQ(Attributes(Resaved("<Group/>")), "<Group>");
}

TEST(ObjectMarkup, AttributeForms)
{
    // Each row pairs an input with the opening tag it must save as. A single number fills both
    // axes of a size, but only x of a position ("7" becomes "7,0"). An opacity of 0.5 becomes the
    // colour's alpha byte: 0.5 * 255 = 127.5, cut to 0x7F. When both are given, "color" wins over
    // "rgb". A scale of 0 is kept just above zero.
    struct Case
    {
        const char* markup;
        const char* saved;
    } cases[] = {
        {R"(<Group size="64"/>)", R"(<Group size="64,64">)"},
        {R"(<Group color="#FF0000" opacity="0.5"/>)", R"(<Group color="#7FFF0000">)"},
        {R"(<Group rgb="#00FF00"/>)", R"(<Group color="#00FF00">)"},
        {R"(<Group color="#0000FF" rgb="#00FF00"/>)", R"(<Group color="#0000FF">)"},
        {R"(<Group blending="additive"/>)", R"(<Group>)"},
        {R"(<Group blending="add"/>)", R"(<Group blending="add">)"},
        {R"(<Group scale="0"/>)", R"(<Group scale="1e-08">)"},
        {R"(<Group scale="50%"/>)", R"(<Group scale="0.5">)"},
        {R"(<Group rotation="90d"/>)", R"(<Group rotation="1.5708">)"},
        {R"(<Group rotation="45.5d"/>)", R"(<Group rotation="45.5">)"},
        {R"(<Group position="7"/>)", R"(<Group position="7,0">)"},
        {R"(<Group pivot="50%"/>)", R"(<Group pivot="50%,50%">)"},
    };
    // The markup is streamed into the message because all rows share this one check.
    for (const Case& c : cases) EXPECT_EQ(Attributes(Resaved(c.markup)), c.saved) << c.markup;
}

TEST(ObjectMarkup, PercentSizesResolveAgainstTheParentAndStayRelative)
{
    auto root = LoadObject(R"(<Group size="640,480"><Group name="half" size="50%"/><Group name="mixed" size="64,50%"/></Group>)");
    ASSERT_TRUE(root);
    hcObject* half = root->FindChild("half");
    hcObject* mixed = root->FindChild("mixed");
    // Half of 640 by 480; the mixed child takes only its height from the parent.
    EXPECT_EQ(half->GetSize(), Vector2(320, 240));
    EXPECT_EQ(mixed->GetSize(), Vector2(64, 240));
    const std::string saved = SaveObject(*root);
    // Saving keeps the relative form but writes out both axes, so "50%" returns as "50%,50%".
    EXPECT_NE(saved.find(R"(<Group name="half" size="50%,50%")"), std::string::npos) << saved;
    EXPECT_NE(saved.find(R"(<Group name="mixed" size="64,50%")"), std::string::npos) << saved;
    // Without a size attribute the object sizes itself; giving one turns that off.
    EXPECT_TRUE(LoadObject("<Group/>")->IsAutoSize());
    EXPECT_FALSE(LoadObject(R"(<Group size="3"/>)")->IsAutoSize());
}

TEST(ObjectMarkup, BehaviourAndTraitsOfOneKeyLoadAsOneModifierSavedUnderTraits)
{
    auto object = LoadObject(R"(<Group><Behaviour type="probe" value="old"/><Behaviour type="unknown"/>)"
                             R"(<Traits><probe value="new"/><nothing/><probe2/></Traits></Group>)");
    ASSERT_TRUE(object);
    // Both "probe" entries end up as one modifier and "probe2" is the second; the unknown type and
    // the unknown tag create nothing. The later Traits value replaces the Behaviour one.
    ASSERT_EQ(object->GetModifiers().size(), 2u);
    EXPECT_EQ(static_cast<scenetest::ProbeModifier*>(object->FindModifier("probe"))->value, "new");
    const std::string saved = SaveObject(*object);
    EXPECT_EQ(saved.find("Behaviour"), std::string::npos);
    EXPECT_NE(saved.find(R"(<probe value="new")"), std::string::npos) << saved;
}

TEST(ObjectMarkup, UnknownChildTagsAreSkippedAndLoadingReplacesChildren)
{
    auto object = LoadObject(R"(<Group><Sprocket name="x"/><Group name="a"><Wobble/><Group name="b"/></Group>)"
                             R"(<Expose label="" attribute="size"/></Group>)");
    ASSERT_TRUE(object);
    ASSERT_EQ(object->GetChildCount(), 1u);
    EXPECT_EQ(object->GetChild(0)->GetName(), "a");
    EXPECT_EQ(object->GetChild(0)->GetChild(0)->GetName(), "b");
    // An exposure with an empty label is not kept.
    EXPECT_TRUE(object->GetExposures().empty());

    auto xml = scenetest::ParseMarkup("<Group/>");
    // Loading into an object that already has children drops them first, so an element without
    // children leaves none.
    object->Load(xml.get());
    EXPECT_EQ(object->GetChildCount(), 0u);
    EXPECT_FALSE(object->Load(nullptr));
    EXPECT_FALSE(object->Save(nullptr, 0));
    // A default-constructed document is refused just as a null one is.
    hcXML empty;
    EXPECT_FALSE(object->Load(&empty));
}

TEST(ObjectMarkup, InspectWritesTheTree)
{
    auto object = LoadObject(R"(<Group name="r"><Group name="a"><Group name="b"/></Group></Group>)");
    hcXML xml("Inspect");
    object->Inspect(&xml);
    const std::string text = xml.ToString();
    EXPECT_NE(text.find(R"(<Group Name="r">)"), std::string::npos) << text;
    // Finding "b" two levels down shows that the whole subtree is written, not just the direct
    // children.
    EXPECT_NE(text.find(R"(<Group Name="b")"), std::string::npos) << text;
}

TEST(ObjectTags, RegistryRules)
{
    scenetest::RegisterTestKinds();
    EXPECT_TRUE(IsObjectTagRegistered("Group"));
    EXPECT_FALSE(IsObjectTagRegistered("group"));
    EXPECT_EQ(CreateObjectByTag("Nope"), nullptr);
    // An empty tag is refused even when replacing is allowed. A taken tag is refused with false
    // and replaced with true.
    EXPECT_FALSE(RegisterObjectTag("", &CreateContainer, true));
    EXPECT_FALSE(RegisterObjectTag("Group", &CreateContainer, false));
    EXPECT_TRUE(RegisterObjectTag("Group", &CreateContainer, true));
    // A null factory is accepted: the tag then counts as registered, yet creating from it gives
    // null.
    EXPECT_TRUE(RegisterObjectTag("Empty", nullptr, false));
    EXPECT_TRUE(IsObjectTagRegistered("Empty"));
    EXPECT_EQ(CreateObjectByTag("Empty"), nullptr);
    std::unique_ptr<hcObject> group(CreateObjectByTag("Group"));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetParent(), nullptr);
    EXPECT_EQ(group->GetName(), "");
    EXPECT_TRUE(group->IsKindOf("Group"));
    EXPECT_TRUE(group->IsKindOf("Object"));
    EXPECT_FALSE(group->IsKindOf("Image"));
}

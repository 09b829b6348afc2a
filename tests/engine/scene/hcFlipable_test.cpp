// Flipable objects: the two flags in markup, their inspector rows and the hooks a change calls.
#include "SceneTestSupport.h"
#include "engine/core/properties/hcProperty.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/scene/hcFlipable.h"

#include <gtest/gtest.h>

namespace {

// Both hooks append to one string, so a single comparison shows which ran, how often and in what
// order.
class HookProbe : public hcFlipable
{
public:
    HookProbe() : hcFlipable(nullptr, "") {}
    void OnFlipChanged() override { calls += "flip;"; }
    void OnMirrorChanged() override { calls += "mirror;"; }
    std::string calls;
};

// Finds a row by its exact name and gives the first match, or null when there is none, so callers
// check the result before using it.
hcProperty* Row(hcPropertySet& set, const std::string& name)
{
    for (uint32_t i = 0; i < set.GetCount(); ++i)
        if (set.GetAt(i)->GetName() == name) return set.GetAt(i);
    return nullptr;
}

} // namespace

TEST(Flipable, MarkupReadsFlagsWithoutHooksAndWritesOnlyTrueOnes)
{
    const struct
    {
        const char* attributes;
        bool mirror, flip;
    } cases[] = {{"", false, false}, {R"(mirror="true")", true, false}, {R"(flip="true" mirror="false")", false, true}};
    // A new object is made for every case, so flags and recorded calls cannot carry over.
    for (const auto& c : cases) {
        auto xml = scenetest::ParseMarkup(std::string("<Flipable ") + c.attributes + "/>");
        HookProbe object;
        ASSERT_TRUE(object.Load(xml.get()));
        EXPECT_EQ(object.IsMirrored(), c.mirror) << c.attributes;
        EXPECT_EQ(object.IsFlipped(), c.flip) << c.attributes;
        EXPECT_EQ(object.calls, "");
        hcXML out("Flipable");
        ASSERT_TRUE(object.Save(&out, 0));
        // The attribute is present exactly when the flag is true, so the explicit mirror="false"
        // of the third case is not written back.
        EXPECT_EQ(out.HasAttribute("mirror"), c.mirror);
        EXPECT_EQ(out.HasAttribute("flip"), c.flip);
        if (c.mirror) {
            EXPECT_EQ(out.GetString("mirror"), "true");
        }
    }

    // Without a document the base fails and the flags stay unread.
    HookProbe object;
    // The flag is set first because true differs from its default: if the failed load reset it,
    // the last check would notice.
    object.SetMirror(true);
    hcXML empty;
    EXPECT_FALSE(object.Load(&empty));
    EXPECT_TRUE(object.IsMirrored());
}

TEST(Flipable, SettersAndInspectorRowsCallOnlyTheirOwnHook)
{
    HookProbe object;
    object.SetFlip(true);
    EXPECT_EQ(object.calls, "flip;");
    object.SetMirror(true);
    EXPECT_EQ(object.calls, "flip;mirror;");

    // Clearing the record leaves both flags true, so setting the rows to false below is a real
    // change.
    object.calls.clear();
    hcPropertySet set;
    object.FillPropertySet(&set);
    hcProperty* flip = Row(set, "Flip");
    hcProperty* mirror = Row(set, "Mirror");
    ASSERT_NE(flip, nullptr);
    ASSERT_NE(mirror, nullptr);
    // The row acts on the object itself and goes through the hook, as the setter does.
    flip->SetBool(false);
    EXPECT_FALSE(object.IsFlipped());
    EXPECT_EQ(object.calls, "flip;");
    mirror->SetBool(false);
    EXPECT_FALSE(object.IsMirrored());
    // The record was not cleared in between, so this also shows that the second row added no
    // further "flip;".
    EXPECT_EQ(object.calls, "flip;mirror;");
}

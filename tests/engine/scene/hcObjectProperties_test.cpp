// The property pages of a group and an image, and the exposures a container shows for its children.
#include "ImageSceneFixture.h"
#include "engine/core/properties/hcProperty.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/scene/hcImage.h"

#include <gtest/gtest.h>

namespace {

// "Title|label|label..." rows of the set, titles in brackets.
std::vector<std::string> Rows(hcPropertySet& set)
{
    std::vector<std::string> rows;
    for (uint32_t i = 0; i < set.GetCount(); ++i) {
        hcProperty* p = set.GetAt(i);
        rows.push_back(p->GetType() == PROPERTY_TITLE ? "[" + p->GetName() + "]" : p->GetName());
    }
    return rows;
}

} // namespace

TEST(ObjectProperties, GroupPageAndExposures)
{
    auto plain = scenetest::LoadObject("<Group><Group/></Group>");
    hcPropertySet set;
    plain->FillPropertySet(&set);
    EXPECT_EQ(Rows(set), (std::vector<std::string>{"[Transform]", "Position", "", "Pivot point", "", "Size", "",
                                                   "Rotation", "Scale", "[Appearance]", "Visible"}));

    auto exposing = scenetest::LoadObject(R"(<Group><Traits><probe/></Traits><Group><Expose label="Turn" attribute="rotation"/>)"
                                          R"(<Expose label="Who" attribute="name"/></Group></Group>)");
    hcPropertySet custom;
    exposing->FillPropertySet(&custom);
    const auto rows = Rows(custom);
    const std::vector<std::string> tail{"[Appearance]", "Visible", "[Custom]", "Turn", "[[Trait] Probe probe]"};
    ASSERT_GE(rows.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(rows.end() - long(tail.size()), rows.end()), tail);

    // Editing the size row re-applies the size: rounding and layout follow.
    hcProperty* width = set.GetAt(5);
    width->SetFloat(10.5f);
    EXPECT_EQ(plain->GetSize().x, 11.0f);
    EXPECT_EQ(width->GetBackgroundColor(), 0xFFEEDDu);
}

using ImagePage = scenetest::ImageScene;

TEST_F(ImagePage, StartsWithTheName)
{
    auto image = scenetest::LoadObject(R"(<Image name="pic" animation="Blink"/>)");
    hcPropertySet set;
    image->FillPropertySet(&set);
    const auto rows = Rows(set);
    // The visibility row joins the reopened "Appearance" group; the transform group comes last.
    const std::vector<std::string> head{"Name", "[Appearance]", "Color", "Opacity", "Blending", "Mirror", "Flip",
                                        "Pixelate", "Visible", "[Animation]", "Animation name", "Animation Speed",
                                        "[Transform]"};
    ASSERT_GE(rows.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + long(head.size())), head);
    EXPECT_EQ(set.GetAt(0)->GetBackgroundColor(), 0xDDFFDDu);
    set.GetAt(4)->SetInt(2);
    EXPECT_EQ(image->GetBlendMode(), 2);
    EXPECT_EQ(image->GetSourceBlend(), 5);
    EXPECT_EQ(image->GetDestinationBlend(), 2);
}

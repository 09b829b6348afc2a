/*
 * Checks the process-wide table of markup tags and their factory functions: keys keep registration
 * order, and a taken tag gives way only when replacement is requested.
 */
#include "engine/scene/hcObjectTagRegistry.h"
#include "engine/scene/hcImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ObjectTagRegistry, TheBuiltInTagsComeInTheirOrderAndAreNotTakenOverWithoutReplace)
{
    hcObjectTagRegistry::Destroy();
    hcObjectTagRegistry::RegisterBuiltInTags();
    EXPECT_EQ(GetObjectTagRegistry().GetKeys(),
              (std::vector<std::string>{"Text", "Image", "Border", "CanvasSet", "Canvas", "SmartCanvas", "Button",
                                        "SystemText", "Video", "Set", "Group", "ScrollCanvas"}));
    EXPECT_FALSE(RegisterObjectTag("Image", &CreateImage, false));
    EXPECT_TRUE(RegisterObjectTag("Image", &CreateImage, true));
    // Tags are matched with their case, so the lower-case spelling is unknown.
    EXPECT_FALSE(IsObjectTagRegistered("image"));
    hcObjectTagRegistry::Destroy();
}

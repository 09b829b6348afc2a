// The clipboard text of actions, without windows: what a copy writes and what a paste reads back.
#include "engine/core/hcXML.h"
#include "story/actions/ActionClipboard.h"
#include "story/actions/ActionRegistry.h"
#include "story/actions/tesAction.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::string Saved(tesAction& action)
{
    hcXML xml("Action");
    action.Save(&xml);
    return xml.ToString();
}

} // namespace

TEST(ActionClipboardText, CopiedActionsReadBackAsEqualNewActionsWithTheSourceProject)
{
    const char* const elements[] = {"<Action type=\"say\" who=\"ann\" phrase=\"Hi &amp; bye\" append=\"true\"/>",
                                    "<Action type=\"wait\" time=\"2.5\"/>",
                                    "<Action type=\"goto\" page-uid=\"12\" page-name=\"End\"/>"};
    std::vector<std::unique_ptr<tesAction>> originals;
    for (const char* element : elements) {
        hcXML xml;
        ASSERT_TRUE(xml.Parse(element));
        originals.emplace_back(ActionRegistry::Get()->Create(xml.GetString("type")));
        ASSERT_TRUE(originals.back()->Load(&xml));
    }
    std::vector<tesAction*> copied = {originals[0].get(), nullptr, originals[1].get(), originals[2].get()};
    const std::string text = WriteActionClipboard(copied, -7);
    EXPECT_EQ(text.rfind("<Tessivo project-uid=\"-7\">\n\t<Action type=\"say\"", 0), 0u) << text;
    EXPECT_EQ(text.find('\r'), std::string::npos);

    // Twice: independent copies each time.
    for (int round = 0; round < 2; ++round) {
        ActionClipboardContent content = ReadActionClipboard(text);
        EXPECT_TRUE(content.error.empty()) << content.error;
        EXPECT_TRUE(content.hasSourceProject);
        EXPECT_EQ(content.sourceProject, -7);
        ASSERT_EQ(content.actions.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NE(content.actions[i].get(), originals[i].get());
            EXPECT_EQ(Saved(*content.actions[i]), Saved(*originals[i]));
        }
        // References: the speaker of the first action, the page of the third.
        ASSERT_EQ(content.references.size(), 2u);
        EXPECT_EQ(content.references[0].kind, ActionReference::Kind::CastMember);
        EXPECT_EQ(content.references[0].action, 0u);
        EXPECT_EQ(content.references[1].kind, ActionReference::Kind::Page);
        EXPECT_EQ(content.references[1].value, "12");
        EXPECT_EQ(content.references[1].action, 2u);
    }
    // Hand-written text without a project uid, with CR LF line ends and only the first "Tessivo" read.
    ActionClipboardContent plain = ReadActionClipboard(
        "<Tessivo>\r\n<Action type=\"wait\"/>\r\n</Tessivo><Tessivo><Action type=\"wait\"/></Tessivo>");
    EXPECT_FALSE(plain.hasSourceProject);
    EXPECT_EQ(plain.actions.size(), 1u);
    // Over the cap: refused unread.
    EXPECT_NE(ReadActionClipboard(std::string(kActionClipboardCap + 1, ' ')).error.find("8 MiB"), std::string::npos);
    // A text beginning with its own declaration cannot be wrapped: refused.
    EXPECT_FALSE(ReadActionClipboard("<?xml version=\"1.0\"?><Tessivo><Action type=\"wait\"/></Tessivo>").error.empty());
}

/*
 * Checks a story log that groups name and phrase paragraphs by page uid. Paragraphs are trimmed as
 * they are added and reported to observers, then saved to XML and loaded into a second log. One
 * recorder observes both logs, so it is cleared before the load to show that loading reports
 * nothing.
 */
#include "engine/core/hcXML.h"
#include "story/model/tesStoryLog.h"

#include <gtest/gtest.h>

#include <vector>

TEST(StoryLog, TrimsBlanksAndJoins)
{
    tesStoryLog log;
    log.AddParagraph(5, "  ", " hi\n");
    const tesStoryLog::Paragraphs* page = log.FindPage(5);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->size(), 1u);
    EXPECT_EQ((*page)[0].name, "");
    EXPECT_EQ((*page)[0].phrase, "hi");
    // With no name the separator is left out too, so the result is "hi" and not ": hi".
    EXPECT_EQ((*page)[0].Join(": "), "hi");
    EXPECT_EQ((tesStoryParagraph{"Ann", "Hello"}.Join(": ")), "Ann: Hello");
    // Only space, LF, CR and tab are blanks.
    log.AddParagraph(5, "\t\vAnn\r", "x");
    EXPECT_EQ((*log.FindPage(5))[1].name, "\vAnn");
    EXPECT_EQ(log.FindPage(6), nullptr);
}

TEST(StoryLog, SavesPagesInUidOrderAndLoadsWithoutNotifying)
{
    struct Recorder : hcObserver<tesStoryLog>
    {
        void OnParagraphAdded(tesStoryParagraph paragraph) override { phrases.push_back(paragraph.phrase); }
        std::vector<std::string> phrases;
    } recorder;

    tesStoryLog log;
    log.AddObserver(&recorder);
    log.AddParagraph(20, "A", "one");
    log.AddParagraph(7, "", "two");
    log.AddParagraph(20, "B", "three");
    // This uid is above the signed 32-bit range, so it is written as 3000000000 - 4294967296 =
    // -1294967296 and must load back as the same page.
    log.AddParagraph(3000000000u, "C", "four");
    EXPECT_EQ(recorder.phrases, (std::vector<std::string>{"one", "two", "three", "four"}));

    hcXML xml("Log");
    ASSERT_TRUE(log.Save(&xml));
    const std::string text = xml.ChildrenToString();
    EXPECT_LT(text.find("uid=\"7\""), text.find("uid=\"20\""));
    EXPECT_NE(text.find("uid=\"-1294967296\""), std::string::npos);

    tesStoryLog restored;
    restored.AddObserver(&recorder);
    // Page 1 exists only before the load, which shows that loading replaces the old pages instead
    // of adding to them.
    restored.AddParagraph(1, "", "gone");
    recorder.phrases.clear();
    ASSERT_TRUE(restored.Load(&xml));
    EXPECT_TRUE(recorder.phrases.empty());
    EXPECT_EQ(restored.FindPage(1), nullptr);
    ASSERT_NE(restored.FindPage(3000000000u), nullptr);
    EXPECT_EQ((*restored.FindPage(20))[1].Join("|"), "B|three");

    hcXML odd;
    // A uid that is not a number lands on page 0, a paragraph without attributes has an empty
    // phrase, and a page without paragraphs is kept as an empty page.
    ASSERT_TRUE(odd.Parse("<Log><Page uid=\"x\"><Paragraph/></Page><Page uid=\"9\"/></Log>"));
    ASSERT_TRUE(restored.Load(&odd));
    ASSERT_NE(restored.FindPage(0), nullptr);
    EXPECT_EQ((*restored.FindPage(0))[0].phrase, "");
    ASSERT_NE(restored.FindPage(9), nullptr);
    EXPECT_TRUE(restored.FindPage(9)->empty());
    EXPECT_FALSE(restored.Load(nullptr));
    restored.RemoveObserver(&recorder);
    log.RemoveObserver(&recorder);
}

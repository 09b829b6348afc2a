/*
 * Turns the story's current chapters and pages into plain name lists, in the order GetChapters and
 * CollectPages give them, so a test can compare a whole structure at once.
 */
#include "UndoTestSupport.h"

#include "story/model/tesChapter.h"
#include "story/model/tesPage.h"

namespace undotest {

std::vector<std::string> StoryTest::ChapterNames() const
{
    std::vector<std::string> names;
    for (const tesChapter* chapter : story->GetChapters()) names.push_back(chapter->GetName());
    return names;
}

std::vector<std::string> StoryTest::PageNames() const
{
    std::vector<tesPage*> pages;
    story->CollectPages(pages);
    std::vector<std::string> names;
    for (const tesPage* page : pages) names.push_back(page->GetName());
    return names;
}

} // namespace undotest

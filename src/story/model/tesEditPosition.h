#pragma once
// Where editing stood (chapter and page, or a screen), so that the editor can return there after play.
#include <cstdint>
#include <string>

struct tesEditPosition
{
    std::string chapterName;
    std::string pageName;
    int32_t chapterIndex = -1;
    // The page's position in its chapter, or a screen's uid.
    int32_t pageKey = -1;
    bool isScreen = false;
};

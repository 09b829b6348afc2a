/*
 * Checks that a block remembers the file and line of its allocation and that the live count
 * follows allocating and freeing.
 */
#include "engine/core/DebugAlloc.h"

#include <gtest/gtest.h>

TEST(DebugAlloc, NotesLiveBlocksByFileAndLine)
{
    const size_t before = DebugAllocLiveCount();
    void* block = DebugAlloc(16, "archive.cpp", 42);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(DebugAllocNote(block), "archive.cpp 42");
    EXPECT_EQ(DebugAllocLiveCount(), before + 1);
    DebugFree(block);
    EXPECT_EQ(DebugAllocLiveCount(), before);
    DebugFree(nullptr);
}

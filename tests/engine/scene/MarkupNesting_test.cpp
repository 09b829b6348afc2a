// Object markup nested deeper than the loader follows: the objects down to the limit load, the deeper ones are
// skipped with a log line, and a nesting thousands deep loads without exhausting the stack.
#include "ImageSceneFixture.h"

#include <gtest/gtest.h>

namespace {

struct MarkupNesting : scenetest::ImageScene
{
};

std::string Nested(const std::string& open, const std::string& close, int levels)
{
    std::string markup;
    for (int i = 0; i < levels; ++i) markup += open;
    for (int i = 0; i < levels; ++i) markup += close;
    return markup;
}

int Depth(const hcObject& object)
{
    int depth = 0;
    for (const hcObject* o = &object; !o->GetChildren().empty(); o = o->GetChildren().front()) ++depth;
    return depth;
}

} // namespace

TEST_F(MarkupNesting, DeeperThanTheLimitIsSkippedAndLogged)
{
    const int limit = hcObject::MarkupNesting::kMaxDepth;
    ASSERT_NE(Build(Nested("<Group name=\"g\">", "</Group>", limit + 1)), nullptr);
    EXPECT_EQ(Depth(*scene), limit);
    EXPECT_FALSE(Logged("nested deeper"));

    ASSERT_NE(Build(Nested("<Group name=\"g\">", "</Group>", limit + 2)), nullptr);
    EXPECT_EQ(Depth(*scene), limit);
    EXPECT_TRUE(Logged("Object markup is nested deeper than 256 levels: the objects inside 'g' are skipped"));
}

TEST_F(MarkupNesting, ThousandsOfLevelsLoadWithoutExhaustingTheStack)
{
    const int limit = hcObject::MarkupNesting::kMaxDepth;
    struct Case
    {
        const char* open;
        const char* close;
    };
    // Plain groups, and sets whose current state holds the next level.
    const Case cases[] = {
        {"<Group>", "</Group>"},
        {"<Set><CurrentState>", "</CurrentState></Set>"},
        {"<CanvasSet><CurrentState>", "</CurrentState></CanvasSet>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        ASSERT_NE(Build(Nested(c.open, c.close, 20000)), nullptr);
        EXPECT_LE(Depth(*scene), 3 * limit);
        scene->Update(0.1f);
        Frame();
        scene.reset();
    }
}

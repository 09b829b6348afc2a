// The inspector's window-free rules: picker folder keys and stored file paths, control value conversions,
// and the condition rows with their depth cap.
#include "engine/core/properties/PropertyRowValues.h"
#include "engine/dynamic/PickerPaths.h"
#include "story/model/ConditionRows.h"
#include "story/model/tesCondition.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(PickerRules, FolderPathsOfAnySpellingShareOneKey)
{
    // Case, slash direction, outer blanks and outer separators must not matter. The last spelling
    // loses its blanks and outer separators, gets backslashes and lower case, and becomes the same
    // key as the first.
    for (const char* path : {"Music/Calm", "music\\calm\\", "MUSIC\\Calm", " \\Music/Calm/ "})
        EXPECT_EQ(picker_paths::FolderKey(path), "music\\calm") << path;
    // Normalising alone keeps the case, as this form can still be shown to a user. A path made of
    // separators only comes out empty.
    EXPECT_EQ(picker_paths::NormaliseFolder("/Music/Calm/"), "Music\\Calm");
    EXPECT_EQ(picker_paths::NormaliseFolder("\\\\"), "");
}

TEST(PickerRules, ChosenFilesAreStoredRelativeOnlyInsideTheRoot)
{
    using R = picker_paths::StoredFile;
    // Dot segments are resolved before the root is compared, so Assets/../intro.wmv is inside and
    // /r/../r2 is not. The folder /rr shares the letters of /r but is another folder. A backslash
    // inside a real name is refused, because stored paths use it as separator and a\b.wmv would
    // read as folder a. An empty root contains nothing.
    struct Case
    {
        const char* root;
        const char* chosen;
        R::Result result;
        const char* stored;
    } cases[] = {
        {"/r/", "/r/Assets/Video/intro.wmv", R::Inside, "Assets\\Video\\intro.wmv"},
        {"/r", "/r/intro.wmv", R::Inside, "intro.wmv"},
        {"/r/", "/r/Assets/../intro.wmv", R::Inside, "intro.wmv"},
        {"/r/", "/home/me/intro.wmv", R::Outside, ""},
        {"/r/", "/r/../r2/intro.wmv", R::Outside, ""},
        {"/r/", "/rr/intro.wmv", R::Outside, ""},
        {"/r/", "/r/Assets/a\\b.wmv", R::BadName, ""},
        {"/r/", "/r/we\\ird/b.wmv", R::BadName, ""},
        {"", "/r/intro.wmv", R::Outside, ""},
    };
    for (const Case& c : cases) {
        const R got = picker_paths::StoreChosenFile(c.root, c.chosen);
        EXPECT_EQ(got.result, c.result) << c.chosen;
        EXPECT_EQ(got.stored, c.stored) << c.chosen;
        EXPECT_EQ(got.stored.find(".."), std::string::npos);
    }
}

TEST(PickerRules, ControlValuesClampInsteadOfWrapping)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Half gives 127 because 127.5 is cut, not rounded. Values outside 0 to 1 stop at the ends,
    // and NaN becomes 0.
    struct ColourCase
    {
        float in;
        int out;
    } colours[] = {{0.0f, 0}, {0.5f, 127}, {1.0f, 255}, {2.0f, 255}, {-0.5f, 0}, {nan, 0}, {1.0001f, 255}};
    for (const ColourCase& c : colours) EXPECT_EQ(property_rows::ColourByte(c.in), c.out) << c.in;

    // One position is 0.02, so 0.5 is position 25. Three thousand million would need far more
    // positions than an int holds and has to stop at the limit.
    EXPECT_EQ(property_rows::SliderPosition(0.5f), 25);
    EXPECT_EQ(property_rows::SliderPosition(3e9f), std::numeric_limits<int>::max());
    EXPECT_EQ(property_rows::SliderPosition(-3e9f), std::numeric_limits<int>::min());
    EXPECT_EQ(property_rows::SliderPosition(nan), 0);
    EXPECT_FLOAT_EQ(property_rows::SliderValue(37), 0.74f);

    EXPECT_FALSE(property_rows::NeedsLightCaption(255, 127, 0));
    EXPECT_TRUE(property_rows::NeedsLightCaption(0, 0, 128));
}

// A root with statements A (with sub-statements B, C) and D.
TEST(ConditionRowsTest, RowsAreDepthFirstAndMarkTheFirstAlternative)
{
    // Statements are created with new and handed over to the tree, which frees them; deleting one
    // here as well would free it twice.
    tesNullCondition root;
    auto* a = new tesGameMemoryCondition();
    auto* b = new tesGameMemoryCondition();
    auto* c = new tesGameMemoryCondition();
    auto* d = new tesGameMemoryCondition();
    root.AddCondition(a);
    a->AddCondition(b);
    a->AddCondition(c);
    root.AddCondition(d);
    std::vector<ConditionRow> rows;
    EXPECT_TRUE(CollectConditionRows(&root, rows));
    ASSERT_EQ(rows.size(), 4u);
    const tesCondition* order[] = {a, b, c, d};
    const int depths[] = {0, 1, 1, 0};
    // Only b is marked: it is the first child of a statement. The first child of the root, a, is
    // no alternative to anything, and c follows b.
    const bool first[] = {false, true, false, false};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].condition, order[i]);
        EXPECT_EQ(rows[i].depth, depths[i]);
        EXPECT_EQ(rows[i].firstAlternative, first[i]);
    }
}

TEST(ConditionRowsTest, ChainsDeeperThanAFileMayHoldAreCutWithALogLine)
{
    tesNullCondition root;
    tesCondition* tip = &root;
    // Keeps each statement in order of depth, so the chain can be taken apart at the end.
    std::vector<tesCondition*> chain;
    for (int i = 0; i < tesCondition::MaxDepth + 20; ++i) {
        // Here i is the depth of tip. The answer turns to false at MaxDepth, yet AddCondition
        // itself still accepts the statement, which is how the chain gets 20 levels too deep.
        EXPECT_EQ(CanAddSubStatement(tip), i < tesCondition::MaxDepth) << i;
        auto* next = new tesGameMemoryCondition();
        tip->AddCondition(next);
        chain.push_back(next);
        tip = next;
    }
    LogCapture log;
    std::vector<ConditionRow> rows;
    // False reports the cut, and the rows up to the limit are still delivered.
    EXPECT_FALSE(CollectConditionRows(&root, rows));
    EXPECT_EQ(rows.size(), size_t(tesCondition::MaxDepth));
    EXPECT_TRUE(log.Has("nested deeper"));
    // Take the chain apart from the tip so that its destruction stays shallow.
    for (size_t i = chain.size(); i-- > 1;) chain[i - 1]->RemoveCondition(chain[i], true);
}

} // namespace

// The event pane's window-free parts: the scene preview's bookkeeping and the list edits (insert place, moves,
// a new line taking over the speaker before it).
#include "editor/panes/actions/ActionListEdits.h"
#include "editor/panes/actions/ActionPreview.h"
#include "story/actions/ActionRegistry.h"
#include "story/actions/tesActDialogue.h"
#include "story/actions/tesActionList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records its preview calls in a shared log; the preview "changes the scene" when told to.
class Recorder : public tesAction
{
public:
    Recorder(std::string name, std::vector<std::string>* log, bool changes = true)
        : tesAction(0), m_name(std::move(name)), m_log(log), m_changes(changes)
    {
    }
    void Execute() override {}
    std::string GetTypeName() const override { return "rec"; }
    bool ApplyInstantly(bool full) override
    {
        m_log->push_back("apply " + m_name + (full ? " selected" : ""));
        return m_changes;
    }
    void UndoPreview() override { m_log->push_back("undo " + m_name); }
    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
    std::vector<std::string>* m_log;
    bool m_changes;
};

std::string Names(const tesActionList& list)
{
    std::string names;
    for (tesAction* action : list.GetActions()) names += static_cast<Recorder*>(action)->Name();
    return names;
}

} // namespace

TEST(ActionPreviewTest, AppliesUpToTheIndexAndRevertsNewestFirst)
{
    std::vector<std::string> log;
    tesActionList list;
    list.Append(new Recorder("a", &log));
    list.Append(new Recorder("b", &log, false));
    list.Append(new Recorder("c", &log));
    ActionPreview preview;

    preview.Apply(&list, 2, false);
    EXPECT_EQ(log, (std::vector<std::string>{"apply a", "apply b", "apply c selected"}));
    EXPECT_EQ(preview.GetApplied().size(), 2u);
    log.clear();

    // Selecting the first one takes back c then a (b changed nothing), then previews a as selected.
    preview.Apply(&list, 0, false);
    EXPECT_EQ(log, (std::vector<std::string>{"undo c", "undo a", "apply a selected"}));
    log.clear();

    // Plain: nothing is asked as selected. Out of range: nothing is previewed.
    preview.Apply(&list, 1, true);
    EXPECT_EQ(log, (std::vector<std::string>{"undo a", "apply a", "apply b"}));
    log.clear();
    for (int index : {3, -1}) {
        preview.Apply(&list, index, false);
        EXPECT_EQ(preview.GetIndex(), -1);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"undo a"}));
    log.clear();
    preview.Revert();
    preview.Apply(nullptr, 0, false);
    EXPECT_TRUE(log.empty());
}

TEST(ActionPreviewTest, ReapplyReachesTheRememberedIndexEvenWhenLaterActionsChangedNothing)
{
    std::vector<std::string> log;
    tesActionList list;
    list.Append(new Recorder("a", &log));
    list.Append(new Recorder("b", &log));
    list.Append(new Recorder("c", &log, false));
    list.Append(new Recorder("d", &log, false));
    ActionPreview preview;
    preview.Apply(&list, 3, false);
    ASSERT_EQ(preview.GetApplied().size(), 2u);
    log.clear();

    // Counting only the actions that changed the scene would stop at b; the selected d is asked again.
    preview.Reapply(&list);
    EXPECT_EQ(log, (std::vector<std::string>{"undo b", "undo a", "apply a", "apply b", "apply c", "apply d selected"}));
    EXPECT_EQ(preview.GetIndex(), 3);

    // Without a preview shown there is nothing to apply again.
    preview.Revert();
    log.clear();
    preview.Reapply(&list);
    EXPECT_TRUE(log.empty());
}

TEST(ActionListEditsTest, MovesKeepBlocksAtTheEdgesAndReturnTheNewRows)
{
    struct Case
    {
        bool up;
        std::vector<int> selected;
        const char* order;
        std::vector<int> rows;
    };
    const Case cases[] = {
        {true, {0, 1, 3}, "abdce", {0, 1, 2}},
        {true, {2, 4}, "acbed", {1, 3}},
        {true, {1, 2, 5}, "bcade", {0, 1}}, // the insert row (5) is no action
        {false, {3, 4}, "abcde", {3, 4}},
        {false, {0, 2, 4}, "badce", {1, 3, 4}},
        {false, {}, "abcde", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        tesActionList list;
        for (const char* name : {"a", "b", "c", "d", "e"}) list.Append(new Recorder(name, &log));
        const std::vector<int> rows =
            c.up ? action_edits::MoveUp(list, c.selected) : action_edits::MoveDown(list, c.selected);
        EXPECT_EQ(Names(list), c.order) << c.up << " " << c.selected.size();
        EXPECT_EQ(rows, c.rows) << c.order;
    }
}

TEST(ActionListEditsTest, InsertPlacesByModeAndNewLinesTakeOverTheSpeakerBefore)
{
    using action_edits::InsertMode;
    struct Case
    {
        std::vector<int> selected;
        InsertMode mode;
        int index;
    };
    const Case cases[] = {
        {{}, InsertMode::After, 3},         {{2}, InsertMode::AtEnd, 3},
        {{0, 1}, InsertMode::Here, 1},      {{0, 1}, InsertMode::After, 2},
        {{3}, InsertMode::After, 3},        {{3}, InsertMode::Here, 3}, // the insert row appends
    };
    for (const Case& c : cases) {
        tesActionList list;
        list.Append(ActionRegistry::Get()->Create("say"));
        static_cast<tesActDialogue*>(list.GetAt(0))->SetSpeaker("Anna", false);
        static_cast<tesActDialogue*>(list.GetAt(0))->SetLineOptions(false, true);
        list.Append(ActionRegistry::Get()->Create("wait"));
        list.Append(ActionRegistry::Get()->Create("wait"));
        auto* line = static_cast<tesActDialogue*>(ActionRegistry::Get()->Create("say"));
        line->SetLineOptions(true, false);
        EXPECT_EQ(action_edits::Insert(list, line, c.selected, c.mode), c.index);
        EXPECT_EQ(list.GetAt(size_t(c.index)), line);
        // Only an insert next to a selection takes over the line before it.
        const bool copied = !c.selected.empty() && c.mode != InsertMode::AtEnd;
        EXPECT_EQ(line->GetSpeaker(), copied ? "Anna" : "") << c.index;
        EXPECT_EQ(line->IsAppend(), !copied);
        EXPECT_EQ(line->IsNewline(), copied);
    }

    // A line with no line before it gets no speaker and both options off; a screen refuses dialogue.
    tesActionList screen;
    screen.SetScreenList(true);
    auto* refused = ActionRegistry::Get()->Create("say");
    EXPECT_EQ(action_edits::Insert(screen, refused, {0}, InsertMode::After), -1);
    delete refused;
    tesActionList list;
    auto* first = static_cast<tesActDialogue*>(ActionRegistry::Get()->Create("say"));
    first->SetSpeaker("Ben", false);
    list.Append(first);
    auto* line = static_cast<tesActDialogue*>(ActionRegistry::Get()->Create("say"));
    EXPECT_EQ(action_edits::Insert(list, line, {0}, InsertMode::Here), 0);
    EXPECT_EQ(line->GetSpeaker(), "");
    EXPECT_FALSE(line->IsAppend());
    EXPECT_FALSE(line->IsNewline());
}

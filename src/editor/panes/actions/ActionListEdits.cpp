/*
 * Rearranges an action list, taking row numbers from the caller but moving by action pointer. The
 * two moves turn the rows into actions first, let the list shift these one place at a time and
 * then look up their rows again, because every single move also changes the row of a neighbour. An
 * insert derives its index from the highest selected row, and a dialogue placed that way copies
 * its speaker once it stands in the list.
 */
#include "editor/panes/actions/ActionListEdits.h"

#include "story/actions/tesActDialogue.h"
#include "story/actions/tesActionList.h"

#include <algorithm>

namespace action_edits {

namespace {

// The selected actions in list order (rows past the actions dropped).
std::vector<tesAction*> SelectedActions(const tesActionList& list, const std::vector<int>& rows)
{
    // Rows {3, 1, 3, 9} in a list of five actions give the actions at 1 and 3. A duplicate left in
    // would be moved twice.
    std::vector<int> sorted(rows);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::vector<tesAction*> actions;
    for (int row : sorted)
        if (row >= 0 && size_t(row) < list.GetCount() && list.GetAt(size_t(row)) != nullptr)
            actions.push_back(list.GetAt(size_t(row)));
    return actions;
}

std::vector<int> RowsOf(const tesActionList& list, const std::vector<tesAction*>& actions)
{
    std::vector<int> rows;
    for (tesAction* action : actions)
        if (const int row = list.IndexOf(action); row >= 0) rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

int Insert(tesActionList& list, tesAction* action, const std::vector<int>& selectedRows, InsertMode mode)
{
    if (action == nullptr) return -1;
    if (selectedRows.empty() || mode == InsertMode::AtEnd) return list.Append(action);
    const int last = *std::max_element(selectedRows.begin(), selectedRows.end());
    // With rows {1, 4}, After gives 5 and Here gives 4. A negative row is raised to 0 before the
    // cast, which would otherwise make a huge index of it.
    const size_t at = size_t(std::max(0, mode == InsertMode::After ? last + 1 : last));
    const int index = list.InsertAt(at, action);
    // This has to follow the insert: the copy finds its source by walking the list up to the new
    // action.
    if (index >= 0 && action->GetTypeName() == "say") CopySpeakerFromPrevious(list, action);
    return index;
}

void CopySpeakerFromPrevious(const tesActionList& list, tesAction* added)
{
    auto* line = dynamic_cast<tesActDialogue*>(added);
    if (line == nullptr) return;
    std::string speaker;
    bool append = false;
    bool newline = false;
    for (tesAction* action : list.GetActions()) {
        // Every earlier dialogue overwrites the three values, so those of the nearest one are left
        // when the walk reaches the new line.
        if (action == added) break;
        if (action == nullptr || action->GetTypeName() != "say") continue;
        const auto* before = dynamic_cast<const tesActDialogue*>(action);
        if (before == nullptr) continue;
        speaker = before->GetSpeaker();
        append = before->IsAppend();
        newline = before->IsNewline();
    }
    line->SetSpeaker(speaker, false);
    line->SetLineOptions(append, newline);
}

std::vector<int> MoveUp(tesActionList& list, const std::vector<int>& selectedRows)
{
    const std::vector<tesAction*> reselect = SelectedActions(list, selectedRows);
    // With rows {0, 1, 3} this ends at 2, and only the action at row 3 moves, to row 2.
    size_t fixed = 0;
    while (fixed < reselect.size() && list.IndexOf(reselect[fixed]) == int(fixed)) ++fixed;
    for (size_t i = fixed; i < reselect.size(); ++i) list.MoveUp(reselect[i]);
    return RowsOf(list, reselect);
}

std::vector<int> MoveDown(tesActionList& list, const std::vector<int>& selectedRows)
{
    const std::vector<tesAction*> reselect = SelectedActions(list, selectedRows);
    const int count = int(list.GetCount());
    size_t fixed = 0;
    while (fixed < reselect.size() &&
           list.IndexOf(reselect[reselect.size() - 1 - fixed]) == count - 1 - int(fixed))
        ++fixed;
    // The lowest action goes first and makes room for the one above it. In the other order two
    // adjacent selected actions would just trade places.
    for (size_t i = reselect.size() - fixed; i-- > 0;) list.MoveDown(reselect[i]);
    return RowsOf(list, reselect);
}

} // namespace action_edits

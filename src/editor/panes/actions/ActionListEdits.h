#pragma once
// The event pane's edits of an action list that need no window: where an insert goes, moving the selected
// actions up or down, and a new dialogue line taking over the speaker of the line before it.
#include <vector>

class tesAction;
class tesActionList;

namespace action_edits {

// Where an insert puts the new action relative to the selection.
enum class InsertMode { Here = 0, After = 1, AtEnd = 2 };

// Inserts the action into the list: appended when nothing is selected or in at-end mode, else at the last
// selected row (here) or after it (after); a row past the actions appends. A dialogue inserted next to a
// selection takes the speaker and line options of the nearest line before it. The index the list reported,
// or -1 when the list refused the action (the caller keeps it then).
int Insert(tesActionList& list, tesAction* action, const std::vector<int>& selectedRows, InsertMode mode);

// The dialogue line at its place in the list takes the speaker and the "append" and "newline" options of the
// nearest line before it; with none before it, an empty speaker and both options off.
void CopySpeakerFromPrevious(const tesActionList& list, tesAction* added);

// Moves the selected actions (rows in ascending order; rows past the actions are ignored) one place towards
// the start. An unbroken block of selected actions at the very top cannot move and stays. Returns the new
// rows of every selected action, ascending.
std::vector<int> MoveUp(tesActionList& list, const std::vector<int>& selectedRows);
// The same towards the end; the block at the very bottom stays.
std::vector<int> MoveDown(tesActionList& list, const std::vector<int>& selectedRows);

} // namespace action_edits

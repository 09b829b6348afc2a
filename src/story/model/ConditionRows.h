#pragma once
// The statements of a condition tree as the editor lists them: depth first, the root itself left out, each
// row with its depth and whether it opens its parent's OR alternative. Walked without recursion, and no
// deeper than tesCondition::MaxDepth (the depth a project file may hold), so a tree built deeper elsewhere
// cannot exhaust the stack or flood the list.
#include <vector>

class tesCondition;

struct ConditionRow
{
    tesCondition* condition = nullptr;
    int depth = 0;               // 0 for the top-level statements
    bool firstAlternative = false; // depth > 0 and the first sub-statement of its parent
};

// Fills rows from the root's sub-statements. True when every statement was listed; false when statements
// below the depth cap were left out (a log line says so).
bool CollectConditionRows(const tesCondition* root, std::vector<ConditionRow>& rows);

// Whether a sub-statement may be added under parent without passing the depth a project file can hold.
bool CanAddSubStatement(const tesCondition* parent);

/*
 * Flattens a condition tree into editor rows with an explicit stack, and decides by climbing
 * parent links whether one more level fits. Both count from the root, so what the editor may add
 * is also what the list can show.
 */
#include "story/model/ConditionRows.h"

#include "engine/core/hcDebug.h"
#include "story/model/tesCondition.h"

namespace {

int DepthBelowTop(const tesCondition* node)
{
    int depth = 0;
    for (const tesCondition* p = node != nullptr ? node->GetParent() : nullptr; p != nullptr; p = p->GetParent())
        ++depth;
    return depth;
}

} // namespace

bool CollectConditionRows(const tesCondition* root, std::vector<ConditionRow>& rows)
{
    rows.clear();
    if (root == nullptr) return true;
    struct Pending
    {
        tesCondition* node;
        int depth;
        bool first;
    };
    std::vector<Pending> stack;
    const auto pushChildren = [&stack](const tesCondition* parent, int depth) {
        const std::vector<tesCondition*>& children = parent->GetChildren();
        // Pushed last to first, so that the first child is popped first and the rows keep document
        // order. Null children are skipped, but an index still refers to the full list.
        for (size_t i = children.size(); i-- > 0;)
            if (children[i] != nullptr) stack.push_back({children[i], depth, depth > 0 && i == 0});
    };
    pushChildren(root, 0);
    bool complete = true;
    while (!stack.empty()) {
        const Pending item = stack.back();
        stack.pop_back();
        rows.push_back({item.node, item.depth, item.first});
        if (item.node->GetChildren().empty()) continue;
        // Row depth 0 is already one level below the root. With a cap of 3, rows get depths 0 to
        // 2, and a depth 2 node with children is listed without them.
        if (item.depth + 1 >= tesCondition::MaxDepth) {
            complete = false;
            continue;
        }
        pushChildren(item.node, item.depth + 1);
    }
    if (!complete)
        LogWarning(hcDebug::Get(), "Condition statements nested deeper than %d levels are not listed",
                   tesCondition::MaxDepth);
    return complete;
}

bool CanAddSubStatement(const tesCondition* parent)
{
    // A project file holds statements up to MaxDepth levels below the root.
    return parent == nullptr || DepthBelowTop(parent) + 1 <= tesCondition::MaxDepth;
}

#pragma once
// The scene preview of an action list up to one action: every action from the first up to the chosen one puts
// its end result into the scene at once, and Revert takes those results back, newest first, so that no
// preview state reaches stored markup, the clipboard or an undo step. Nothing here is owned.
#include <cstddef>
#include <vector>

class tesAction;
class tesActionList;

class ActionPreview
{
public:
    ActionPreview() = default;
    ActionPreview(const ActionPreview&) = delete;
    ActionPreview& operator=(const ActionPreview&) = delete;

    // Reverts, then previews the actions 0..index of the list. The action at index is asked as the selected
    // one (a dialogue then shows its line) unless plain is set. Nothing for no list or an index outside it.
    void Apply(const tesActionList* list, int index, bool plain);
    // Takes every applied preview back, the last applied first. Nothing when none is applied.
    void Revert();
    // Previews again up to the index of the preview shown now, as it was asked for (used when the chain of
    // dialogue lines changed). The index is kept even when no action before it changed the scene.
    void Reapply(const tesActionList* list);

    // The index the preview reaches, or -1 when none is shown.
    int GetIndex() const { return m_index; }
    bool IsPlain() const { return m_plain; }
    const std::vector<tesAction*>& GetApplied() const { return m_applied; }

private:
    std::vector<tesAction*> m_applied;
    int m_index = -1;
    bool m_plain = false;
};

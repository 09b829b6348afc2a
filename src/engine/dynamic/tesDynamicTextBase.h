#pragma once
// The part of a story text object that expands game-variable references "[$name]" in its displayed text.
// While the story plays the owner also follows every variable it shows (one subscription modifier per
// reference) and sets its text again at its next update after one of them changed. Outside play a reference
// to a missing variable stays visible, highlighted in yellow.
#include <string>

class ASVariant;
class hcObject;

class tesDynamicTextBase
{
public:
    tesDynamicTextBase() = default;
    tesDynamicTextBase(const tesDynamicTextBase&) = delete;
    tesDynamicTextBase& operator=(const tesDynamicTextBase&) = delete;
    virtual ~tesDynamicTextBase() = default;

    // Keeps the text as source and expands its references in place; the owner's previous subscriptions are
    // replaced by those of this text.
    virtual void SetText(std::string& text, hcObject* owner);
    // The owner sets its text once more, so that the references are expanded again.
    virtual void RefreshText() = 0;

    // Attaches a subscription to the variable to the owner, only while the story plays.
    void Subscribe(ASVariant* variable, hcObject* owner);
    // A watched variable changed: the text is set again at the next Refresh.
    void MarkForRefresh() { m_refreshPending = true; }
    // Runs RefreshText once when a refresh is pending; owners call it from their per-frame update.
    void Refresh();

    const std::string& GetDynamicSource() const { return m_dynamicSource; }
    bool IsRefreshPending() const { return m_refreshPending; }

private:
    std::string m_dynamicSource;
    bool m_refreshPending = false;
};

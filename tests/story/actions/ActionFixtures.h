#pragma once
// What the action tests share: reading one action from its "Action" element, writing it back, and a
// stand-in story whose playing state the test sets.
#include "engine/dynamic/tesStoryAccess.h"
#include "story/actions/tesAction.h"

#include <memory>
#include <string>

// Creates the action named by the element's "type" and loads it; null for an unknown type.
std::unique_ptr<tesAction> ReadAction(const std::string& markup);
// The action's element as the action list writes it: "type" first, then the action's own attributes.
std::string WriteAction(tesAction& action);

// Installed for its lifetime; variables come from the project's game memory, which it empties on both ends.
class FakeStory : public tesStoryAccess
{
public:
    explicit FakeStory(bool playing);
    ~FakeStory() override;

    ASVariant* GetVariable(const std::string& name, bool create) override;
    bool IsPlaying() const override { return playing; }
    bool HasCurrentScene() const override { return false; }
    void CollectObjectsOfKind(const std::string&, std::vector<std::string>&) const override {}
    std::string FindObjectType(const std::string&) const override { return {}; }

    // The variable's text, or "<none>" when it does not exist.
    static std::string Text(const std::string& name);
    static void Set(const std::string& name, const std::string& text);

    bool playing;

private:
    tesStoryAccess* m_previous;
};

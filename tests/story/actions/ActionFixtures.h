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

#include "engine/scene/hcContainer.h"
#include "story/actions/tesActionList.h"
#include "story/actions/tesStoryContextStack.h"
#include "story/app/tesApplication.h"

class tesPage;

namespace gfx {
class SurfaceHost;
}

// The story application started headless on an 800 x 600 canvas, with a runner of its own for the actions
// a test reads into its list. Frame advances the scene tree (and so the modifiers) and then the runner.
class HeadlessStage
{
public:
    explicit HeadlessStage(bool editorView = false);
    ~HeadlessStage();
    bool Started() const { return m_started; }

    hcContainer* Camera() { return m_app->GetCamera(); }
    tesApplication& App() { return *m_app; }
    // Makes a page whose scene reads the markup (the inside of a "Scene" element), selects it and so builds
    // its objects under the camera.
    bool ShowScene(const std::string& layers);
    // The engine object of that name in the current scene, or null.
    hcObject* Object(const std::string& name);
    // Reads the "Action" elements of the markup into the list and starts the runner on it.
    bool Run(const std::string& actions);
    void Frame(float seconds);
    tesAction* Current() const { return m_runner.GetCurrentAction(); }
    bool Finished() const { return m_runner.IsEmpty() || m_runner.IsFinished(); }
    tesActionList& List() { return m_list; }

private:
    std::unique_ptr<gfx::SurfaceHost> m_window;
    std::unique_ptr<tesApplication> m_app;
    tesActionList m_list;
    tesStoryContextStack m_runner;
    tesPage* m_page = nullptr;
    bool m_started = false;
};

#include "engine/core/properties/hcProperty.h"
#include "engine/core/properties/hcPropertySet.h"

// The row of a property set by its name, or null.
inline hcProperty* Row(const hcPropertySet& set, const std::string& name)
{
    for (uint32_t i = 0; i < set.GetCount(); ++i)
        if (set.GetAt(i)->GetName() == name) return set.GetAt(i);
    return nullptr;
}

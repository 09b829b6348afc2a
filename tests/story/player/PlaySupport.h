#pragma once
// What the play tests on the story application share: the game's view of an 800x600 canvas on an off-screen
// window, and an action that holds its page for ever so that play goes on after the page's other actions.
#include "story/actions/ActionRegistry.h"
#include "story/actions/tesAction.h"
#include "story/app/tesApplication.h"

namespace playtest {

class GameApplication : public tesApplication
{
public:
    using tesApplication::Update;

    // Also registers the "hold" action kind, which the application's registry knows from then on.
    bool Start(gfx::SurfaceHost* window)
    {
        EngineSettings settings;
        settings.width = 800;
        settings.height = 600;
        SetViewportSize(settings.width, settings.height);
        if (!Init(window, settings, false, false)) return false;
        ActionRegistry::Get()->RegisterKind("hold", &CreateHold, "Story", {}, true);
        return true;
    }

private:
    class Hold : public tesAction
    {
    public:
        Hold() : tesAction(0) { SetWaitKind(1); }
        void Execute() override {}
        std::string GetTypeName() const override { return "hold"; }
        std::string GetDescription() const override { return "Holds the page"; }
        std::string GetDisplayName() const override { return "Hold"; }
    };
    static tesAction* CreateHold() { return new Hold(); }
};

} // namespace playtest

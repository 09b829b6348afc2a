#pragma once
// What the play tests on the story application share: the game's view of an 800x600 canvas on an off-screen
// window, and an action that holds its page for ever so that play goes on after the page's other actions.
#include "engine/core/hcXML.h"
#include "platform/gfx/SurfaceHost.h"
#include "story/actions/ActionRegistry.h"
#include "story/actions/tesAction.h"
#include "story/app/tesApplication.h"
#include "story/model/tesProjectFile.h"
#include "story/model/tesObject.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/player/tesStoryPlayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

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

// A test on the game application started on an off-screen window with a project read into its story.
struct ProjectPlay : ::testing::Test
{
    std::unique_ptr<gfx::SurfaceHost> window;
    std::unique_ptr<GameApplication> app;

    void Open(const char* project)
    {
        std::string error;
        window = gfx::CreateHeadlessHost({800, 600}, &error);
        ASSERT_TRUE(window) << error;
        app = std::make_unique<GameApplication>();
        ASSERT_TRUE(app->Start(window.get()));
        hcXML xml;
        ASSERT_TRUE(xml.Parse(project));
        ASSERT_TRUE(tesProjectFile::Read(&xml, &app->GetStoryManager()));
        tesProjectManager::Get()->SetCanvasSize({800, 600});
    }
    void TearDown() override
    {
        if (app) app->GetStoryManager().GetStoryPlayer()->Stop();
        app.reset();
        tesProjectManager::Destroy();
    }
    // The engine object of the current scene's object of that name, or null.
    hcObject* Object(const std::string& name)
    {
        tesScene* scene = app->GetStoryManager().GetCurrentScene();
        tesObject* wrapper = scene != nullptr ? scene->FindObject(name) : nullptr;
        return wrapper != nullptr ? wrapper->GetEngineObject() : nullptr;
    }
};

} // namespace playtest

#pragma once
// The story application: owns the story manager (with its player), the saved-game manager and the
// page-transition renderer; orders the per-frame update and drawing of transitions, scene and player;
// starts and stops test play; rebuilds the scene when the page changes and purges unused textures when
// texture memory runs short. One instance per process, reachable through Get.
#include "engine/script/tesAngelScriptEvent.h"
#include "story/app/StoryMemoryAccess.h"
#include "story/app/tesApplicationBase.h"
#include "story/model/tesEditPosition.h"
#include "story/model/tesGameStateManager.h"
#include "story/model/tesSceneNotifier.h"
#include "story/model/tesStoryManager.h"
#include "story/player/tesStoryPlayer.h"
#include "story/player/tesTransitionRenderer.h"

#include <functional>
#include <memory>
#include <string>

class hcScriptContext;
class hcXML;
class tesSceneManipulator;

class tesApplication : public tesApplicationBase,
                       public hcObserver<tesStoryPlayer>,
                       public hcObserver<tesStoryManager>,
                       public hcObserver<tesSceneNotifier>
{
public:
    tesApplication();
    ~tesApplication() override;

    // The process-wide story application, or null.
    static tesApplication* Get();

    void PreRender() override;
    void PostRender() override;
    // In place of drawing a frame nobody sees (a headless run): the scene is placed and waiting page
    // pictures are captured as the drawn frame's PreRender does, and nothing reaches the screen.
    void SkipDrawing();
    virtual void RefreshScene();
    // Re-synchronise the frame clock; the argument is not used.
    virtual void RestartFrameClock(int unused);
    virtual void RestartFrameClock2(int unused);

    void FitCanvas();
    bool LoadAssetFile(const std::string& path);
    bool LoadAssets(hcXML* xml);
    bool PlayFromStart();
    bool PlayFromCurrentPage();

    // Creates the AngelScript host for this application and hands it to the script-engine holder.
    bool CreateScriptEngine();
    // Binds the story-wide events of the section "Novel" and, when one bound, makes a context for them.
    void BindStoryEvents();
    void UnbindStoryEvents();
    // Lets the paragraph event rewrite the text before the dialogue shows it.
    void FireParagraphEvent(std::string* paragraph);
    bool HasScriptContext() const { return m_scriptContext != nullptr; }

    // Shows a message to the author (the editor sets a message box); without one the message goes to the log.
    using MessageHandler = std::function<void(const std::string& text, const std::string& caption)>;
    void SetMessageHandler(MessageHandler handler) { m_messageHandler = std::move(handler); }

    void OnPageLeaving(tesPage* page) override;
    void OnPageEntered(tesPage* page) override;
    void OnPlayStopped() override;
    void OnPageRemoving(tesPage* page) override;
    void OnPageSelected(tesPage* page) override;
    void OnSceneNotification(int code, void* data) override;

    tesStoryManager& GetStoryManager() { return m_storyManager; }
    tesSceneManipulator* GetSceneManipulator() const { return m_manipulator.get(); }
    // The author changed the project (the editor keeps the flag; nothing elsewhere).
    virtual void MarkProjectModified() {}
    tesTransitionRenderer& GetTransitionRenderer() { return m_transitions; }
    tesGameStateManager& GetGameStateManager() { return m_gameState; }
    void SetGrid(bool grid) { m_grid = grid; }
    bool IsGridOn() const { return m_grid; }
    void SetTransitionsEnabled(bool enabled) { m_transitionsEnabled = enabled; }
    bool AreTransitionsEnabled() const { return m_transitionsEnabled; }

protected:
    bool Initialize() override;
    void Update(float seconds) override;
    void Render() override;
    void OnDeviceReset(void* device) override;

private:
    // Purges unused assets when the textures in use reach three quarters of the texture memory.
    void ApplyTextureMemoryRule();
    bool StartPlay(tesPage* page, bool editingOffFirst);
    // Prepares the context with the event; on failure logs it and unbinds the event for the rest of play.
    bool PrepareEvent(tesAngelScriptEvent& event);
    // Runs a story event of the page, without arguments.
    void RunPageEvent(tesPage* page, tesAngelScriptEvent& event);
    bool PageRunsScripts(tesPage* page) const;

    tesStoryManager m_storyManager;
    StoryMemoryAccess m_storyAccess;
    std::unique_ptr<tesSceneManipulator> m_manipulator;
    bool m_grid = false;
    tesGameStateManager m_gameState{&m_storyManager};
    bool m_transitionsEnabled = true;
    tesTransitionRenderer m_transitions;
    std::unique_ptr<hcScriptContext> m_scriptContext;
    tesAngelScriptEvent m_updateEvent;
    tesAngelScriptEvent m_pageEnteredEvent;
    tesAngelScriptEvent m_pageLeftEvent;
    tesAngelScriptEvent m_paragraphEvent;
    MessageHandler m_messageHandler;
};

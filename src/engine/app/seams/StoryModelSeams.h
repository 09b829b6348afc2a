#pragma once
// What the story application needs of the story model (project header, story, chapters, pages, scenes,
// notifiers). These are the seams the story model fills: until it does, they hold nothing (no chapters, no
// current page), so the application runs an empty scene.
#include "engine/core/Conversions.h"
#include "engine/core/hcObservable.h"
#include "platform/gfx/Matrix.h"

#include <string>
#include <vector>

class hcContainer;
class hcObject;
class hcTexture;
class tesPage;
class tesStoryPlayer;

class tesGameMemoryManager
{
public:
    void Clear() {}
};

class tesProjectManager
{
public:
    static tesProjectManager* Get();
    static void Destroy();

    tesGameMemoryManager* GetGameMemory() { return &m_memory; }
    hcPoint GetCanvasSize() const { return m_canvasSize; }
    void SetCanvasSize(const hcPoint& size) { m_canvasSize = size; }

private:
    tesGameMemoryManager m_memory;
    hcPoint m_canvasSize{800, 600};
};

class tesPageBackground
{
public:
    void Render(const hcPoint& canvasSize, const gfx::Mat4& world) { (void)canvasSize, (void)world; }
    void Reload() {}
    void SetTexture(hcTexture* texture) { (void)texture; }
};

class tesScene
{
public:
    void UpdateMarkup() {}
    void FireObjectEvent(int code, float seconds) { (void)code, (void)seconds; }
    void CollectAgents(int role, std::vector<hcObject*>& agents) { (void)role, (void)agents; }
    hcObject* FindAgent(int role, const std::string& kind) { return (void)role, (void)kind, nullptr; }
};

class tesPage
{
public:
    tesScene* GetScene() { return &m_scene; }
    tesPageBackground* GetBackground() { return &m_background; }
    bool AreScriptsDisabled() const { return false; }
    bool HasTransition() const { return false; }
    void CompileScripts() {}
    void FireScriptEvent(int code) { (void)code; }

private:
    tesScene m_scene;
    tesPageBackground m_background;
};

class tesChapter
{
public:
    tesPage* GetPage(uint32_t index) { return (void)index, nullptr; }
};

class tesStoryManager;

template <>
class hcObserver<tesStoryManager> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    virtual void OnBeforePageRemoved(tesPage* page) { (void)page; }
    virtual void OnPageSelected(tesPage* page) { (void)page; }
};

// The page and thread that were current when play started.
struct tesSelectionRecord
{
    tesPage* page = nullptr;
};

class tesStoryManager : public hcObservable<tesStoryManager>
{
public:
    tesStoryManager();
    ~tesStoryManager();

    tesPage* GetCurrentPage() const { return nullptr; }
    tesStoryPlayer* GetStoryPlayer() const { return m_player; }
    tesScene* GetCurrentScene() const { return nullptr; }
    bool BuildCurrentScene(hcContainer* container) { return (void)container, false; }
    void CloseScreen() {}
    tesChapter* GetChapter(uint32_t index) const { return (void)index, nullptr; }
    void RestoreSelection(const tesSelectionRecord& record) { (void)record; }

private:
    tesStoryPlayer* m_player;
};

class tesSceneNotifier;

template <>
class hcObserver<tesSceneNotifier> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    // Code 6: the object was removed from its scene.
    virtual void OnSceneEvent(int code, hcObject* object) { (void)code, (void)object; }
};

class tesSceneNotifier : public hcObservable<tesSceneNotifier>
{
public:
    static tesSceneNotifier* Get();
    static void Destroy();
};

class tesGameStateManager
{
};

// Story-layer singletons that the story application's destructor releases.
struct tesStoryNotifier
{
    static void Destroy() {}
};
struct tesObjectFactory
{
    static void Destroy() {}
};
struct tesDependencyNotifier
{
    static void Destroy() {}
};
struct tesActionNotifier
{
    static void Destroy() {}
};

// Registers the story layer's object kinds and their traits (those built so far: the story's audio
// resource and its text object).
void RegisterStoryObjectKinds();

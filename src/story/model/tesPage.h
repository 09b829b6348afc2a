#pragma once
// One step of the story: a scene, an action list, named threads, a background, an optional transition of
// its own, the switches that forbid saving, loading or scripts, and eight script events. Screens are pages
// too.
#include "engine/core/properties/hcPropertyOwner.h"
#include "engine/script/tesAngelScriptEvent.h"
#include "story/actions/tesActionList.h"
#include "story/model/tesPageBackground.h"
#include "story/model/tesPageTransitionSettings.h"
#include "story/model/tesScene.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class hcAssetDependencySet;
class hcPropertySet;
class hcProperty;
class hcScriptContext;
class hcXML;
class tesChapter;
class tesThread;

class tesPage : public tesActionOwner, public hcPropertyOwner
{
public:
    // The page's script events, in member order.
    enum Event { OnEnter, OnExit, OnMouseClick, OnMouseRelease, OnMouseMove, OnMouseWheel, OnKeyDown, OnKeyUp, EventCount };
    static const char* const kEventNames[EventCount];
    static const int kEventCodes[EventCount];

    tesPage();
    explicit tesPage(const std::string& name);
    void FillPropertySet(hcPropertySet* set) override;
    virtual ~tesPage();
    virtual bool Load(hcXML* xml);
    virtual bool Save(hcXML* xml) const;
    // 0 for a story page, 1 for a screen.
    virtual int GetKind() const { return 0; }

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // The uid, issued by the story manager the first time it is asked for.
    uint32_t GetUID();
    uint32_t GetStoredUID() const { return m_uid; }
    void SetUID(uint32_t uid) { m_uid = uid; }
    uint32_t AssignUID();
    tesChapter* GetChapter() const { return m_chapter; }
    void SetChapter(tesChapter* chapter) { m_chapter = chapter; }
    tesScene* GetScene() { return &m_scene; }
    tesPageBackground* GetBackground() { return &m_background; }
    // Every asset the page uses: its background picture, the objects of its own layers (imported global
    // layers are the story's and counted once there), its actions and those of its threads. Both the
    // per-page registration and the recount of the asset-use counter walk this.
    void CollectDependencies(hcAssetDependencySet& set);
    tesPageTransitionSettings& GetTransitionSettings() { return m_transition; }
    bool HasTransition() const { return m_hasTransition; }
    void SetHasTransition(bool hasTransition) { m_hasTransition = hasTransition; }
    bool IsSaveDisabled() const { return m_disableSave; }
    bool IsLoadDisabled() const { return m_disableLoad; }
    bool AreScriptsDisabled() const { return m_disableScripts; }
    void SetScriptsDisabled(bool disabled) { m_disableScripts = disabled; }
    const std::string& GetEventHandler(int event) const { return m_handlers[event]; }
    void SetEventHandler(int event, const std::string& handler) { m_handlers[event] = handler; }

    const std::vector<tesThread*>& GetThreads() const { return m_threads; }
    void AddThread(tesThread* thread);
    bool RemoveThread(tesThread* thread, bool destroy);
    tesThread* FindThread(const std::string& name) const;
    tesThread* FindThreadByUID(int32_t uid) const;

    bool HasMouseEventHandlers() const { return m_hasMouseEvents; }
    bool HasKeyEventHandlers() const { return m_hasKeyEvents; }
    void SetClickButton(uint8_t button) { m_clickButton = button; }
    void SetReleaseButton(uint8_t button) { m_releaseButton = button; }
    void SetWheelDelta(int32_t delta) { m_wheelDelta = delta; }
    void SetKeyDownCode(int32_t code) { m_keyDownCode = code; }
    void SetKeyUpCode(int32_t code) { m_keyUpCode = code; }

    // Binds the events to the handlers of the built scripts; a context is made when one bound.
    void CompileScripts();
    void ReleaseScripts();
    // Runs the handler of the event with that script event code.
    void FireScriptEvent(int code);
    bool IsEventBound(int event) const { return m_events[event].IsBound(); }

protected:
    // Fills the "Events" group (pages and screens share it).
    void AddEventRows(hcPropertySet* set);
    static void OnPropertyChanged(hcProperty* property, void* page);

    tesScene m_scene;
    std::string m_name;
    tesChapter* m_chapter = nullptr;
    std::vector<tesThread*> m_threads;
    uint32_t m_uid = 0;
    tesPageTransitionSettings m_transition;
    tesPageBackground m_background;
    bool m_hasTransition = false;
    bool m_disableSave = false;
    bool m_disableLoad = false;
    bool m_disableScripts = false;
    std::array<tesAngelScriptEvent, EventCount> m_events;
    std::array<std::string, EventCount> m_handlers;
    bool m_hasMouseEvents = false;
    uint8_t m_clickButton = 0;
    uint8_t m_releaseButton = 0;
    int32_t m_wheelDelta = 0;
    bool m_hasKeyEvents = false;
    int32_t m_keyDownCode = 0;
    int32_t m_keyUpCode = 0;
    std::unique_ptr<hcScriptContext> m_scriptContext;

private:
    void DeleteThreads();
};

#pragma once
// The story's wrapper of one scene object: what a layer holds and the project file stores. It keeps the
// object's stored markup (the engine object's element plus the keys of eleven script events and the
// connections of bindable attributes to game variables) and its uid; while a scene is built it also holds
// the live engine object made from that markup, the bound script events with their context, the handle
// scripts see the object through, a mouse tracker and the links that push game variables into attributes.
#include "engine/core/Conversions.h"
#include "engine/core/hcLifeToken.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertyOwner.h"
#include "engine/scene/hcObject.h"
#include "engine/scene/tesObjectMouseHandler.h"
#include "engine/script/tesAngelScriptEvent.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ASObject;
class hcAssetDependencySet;
class hcPropertySet;
class hcScriptContext;
class tesGameVariableLink;
class tesSceneLayer;

// An object's placement as the editor's transform commands record it.
struct tesObjectTransform
{
    Vector2 position{0, 0};
    Vector2 size{1, 1};
    Vector2 pivot{0, 0};
    float scale = 1;
    float rotation = 0;
};

class tesObject : public hcPropertyOwner, private hcObjectWatcher
{
public:
    // The scripted events, in the order the markup writes them.
    enum Event {
        OnUpdate, OnCreate, OnDestroy, OnShow, OnHide,
        OnMouseEnter, OnMouseMove, OnMouseLeave, OnMouseClick, OnMouseRelease, OnMouseWheel,
        EventCount
    };
    // The markup attribute of each event, and the number under which the script engine lists its functions.
    static const char* const kEventNames[EventCount];
    static const int kEventKinds[EventCount];

    // Show and hide requests.
    enum Mode { ModeNone = 0, ModeShow = 1, ModeHide = 2 };

    // A fresh uid and an empty markup whose root is "Objects".
    tesObject();
    // Deletes the links and the script state; the engine object is left to its container.
    virtual ~tesObject();
    tesObject(const tesObject&) = delete;
    tesObject& operator=(const tesObject&) = delete;

    void FillPropertySet(hcPropertySet* set) override;
    // The markup becomes a copy of the element at the cursor; "name" and "uid" (when present) are taken.
    virtual bool Load(hcXML* xml);
    // Appends a copy of the markup under the cursor (with "uid" when asked); a transient wrapper writes nothing.
    virtual bool Save(hcXML* xml, bool withUID);

    // Rewrites the markup from the live engine object (with run-time state when asked); nothing without one.
    void UpdateMarkup(bool withState);
    // A new engine object made from the markup, or none for an unregistered tag. With replace it becomes the
    // wrapper's engine object (the old one is deleted); without, the caller owns it.
    hcObject* InstantiateFromMarkup(bool replace);
    // The engine object loads the markup; the name, the event keys and the connections are taken from it.
    void ApplyMarkup(hcObject* object);
    // Attaches an engine object (or none): with release the current one is released first. An object rewrites
    // the markup and gets a new script handle.
    void SetEngineObject(hcObject* object, bool release);
    // Takes the engine object out of its parent and deletes it; links and handle go with it.
    void ReleaseEngineObject();
    // Restores the wrapper from a saved element, swapping a new engine object in place of the live one.
    bool ReloadFromMarkup(hcXML* xml);
    int32_t NewUID();
    int32_t GetUID() const { return m_uid; }
    void SetUID(int32_t uid) { m_uid = uid; }

    // Makes the links of the connections (during play), binds the script events and sets the mouse handler up.
    void BindScripts();
    void ResetScriptState();
    void DeleteVariableLinks();
    void FireOnCreate();
    void FireOnDestroy();
    // The frame's scripts: OnUpdate, a pending show or hide, then the mouse events.
    void Update(float seconds);
    // Shows (1) or hides (2) the object over the seconds: at once, through an opacity fade, or through the
    // object's OnShow / OnHide script.
    void ShowHide(int mode, float seconds);

    // Stores the event's key; with bind, binds the event to exactly that key (a context is made when needed).
    // True without bind, else whether the binding succeeded.
    bool SetEventKey(int event, const std::string& key, bool bind);
    const std::string& GetEventKey(int event) const { return m_eventKeys[event]; }
    bool IsEventBound(int event) const { return m_events[event].IsBound(); }
    bool SetOnUpdate(const std::string& key, bool bind) { return SetEventKey(OnUpdate, key, bind); }
    bool SetOnCreate(const std::string& key, bool bind) { return SetEventKey(OnCreate, key, bind); }
    bool SetOnDestroy(const std::string& key, bool bind) { return SetEventKey(OnDestroy, key, bind); }
    bool SetOnShow(const std::string& key, bool bind) { return SetEventKey(OnShow, key, bind); }
    bool SetOnHide(const std::string& key, bool bind) { return SetEventKey(OnHide, key, bind); }
    bool SetOnMouseEnter(const std::string& key, bool bind) { return SetEventKey(OnMouseEnter, key, bind); }
    bool SetOnMouseMove(const std::string& key, bool bind) { return SetEventKey(OnMouseMove, key, bind); }
    bool SetOnMouseLeave(const std::string& key, bool bind) { return SetEventKey(OnMouseLeave, key, bind); }
    bool SetOnMouseClick(const std::string& key, bool bind) { return SetEventKey(OnMouseClick, key, bind); }
    bool SetOnMouseRelease(const std::string& key, bool bind) { return SetEventKey(OnMouseRelease, key, bind); }
    bool SetOnMouseWheel(const std::string& key, bool bind) { return SetEventKey(OnMouseWheel, key, bind); }

    // The engine object's name when there is one, else the stored name.
    std::string GetName() const;
    // The engine object's type name; else the markup's root tag; else empty.
    std::string GetTypeName() const;
    bool IsKindOf(const std::string& kind) const;
    tesObjectTransform GetTransform() const;
    void SetTransform(const tesObjectTransform& transform);
    void SetMarkupAttribute(const std::string& name, const std::string& text);
    // The same, written into the markup only when the markup is next read: a script that changes a live
    // object every frame pays for one write, not one per call. The name must outlive the object (a literal).
    void SetMarkupAttributeLater(const char* name, const std::string& text);
    void SetMarkupAttributeLater(const char* name, const Vector2& value);
    void SetMarkupAttributeLater(const char* name, float value);
    bool GetMarkupString(const std::string& name, std::string& out) const;
    bool GetMarkupVector2(const std::string& name, Vector2& out) const;
    bool GetMarkupFloats4(const std::string& name, Vector4& out) const;
    bool GetMarkupFloat(const std::string& name, float& out) const;
    bool GetMarkupBool(const std::string& name, bool& out) const;
    // The engine object's assets, or those named in the markup.
    void CollectDependencies(hcAssetDependencySet* set);

    hcObject* GetEngineObject() const { return m_engineObject; }
    // The wrapper whose own engine object this is; none for any other engine object (a layer's container,
    // the scene root, the camera, a part of an object).
    static tesObject* OwnerOf(const hcObject* object);
    tesSceneLayer* GetLayer() const { return m_layer; }
    void SetLayer(tesSceneLayer* layer) { m_layer = layer; }
    hcXML& GetMarkup()
    {
        if (!m_deferred.empty()) WriteDeferred();
        return m_markup;
    }
    const hcXML& GetMarkup() const
    {
        if (!m_deferred.empty()) WriteDeferred();
        return m_markup;
    }
    const std::string& GetStoredName() const { return m_name; }
    bool IsPersistent() const { return m_persistent; }
    void SetPersistent(bool persistent) { m_persistent = persistent; }
    // An object the editor neither lists among its layer's rows nor picks under the pointer.
    bool IsHiddenFromEditor() const { return m_hiddenFromEditor; }
    // Its layer counts the hidden wrappers it holds.
    void SetHiddenFromEditor(bool hidden);
    bool IsActorWrapper() const { return m_actorWrapper; }
    void SetActorWrapper(bool actorWrapper) { m_actorWrapper = actorWrapper; }
    ASObject* GetScriptHandle() const { return m_scriptHandle; }
    hcScriptContext* GetScriptContext() const { return m_scriptContext; }
    tesObjectMouseHandler& GetMouseHandler() { return m_mouseHandler; }
    // Binding name -> game-variable name (empty when the binding is not connected).
    const std::map<std::string, std::string>& GetConnections() const { return m_connections; }
    // Connects a binding the engine object offers; false for an unknown binding.
    bool SetConnection(const std::string& binding, const std::string& variable);
    const std::vector<tesGameVariableLink*>& GetLinks() const { return m_links; }
    int GetPendingMode() const { return m_pendingMode; }

    // Whether one of the wrapper's scripts is running now (a script may destroy its own object).
    bool IsRunningScript() const { return m_runDepth > 0; }
    // Deletes the wrapper now, or, while one of its scripts runs, as soon as that script has returned.
    static void DeleteWhenIdle(tesObject* object);
    // Set once the wrapper is waiting for its running script to return before it is deleted.
    bool IsDeletePending() const { return m_deletePending; }
    // A script destroys the object during play: OnDestroy runs, the engine object is deleted, the wrapper
    // leaves its layer, the removal is announced and the wrapper is deleted (after its own running script has
    // returned). A second request while this goes on changes nothing.
    void DestroyFromScript();
    // A script destroys the object after a time: OnDestroy runs now and never again, and once the engine
    // object is gone (the destroy modifier deleted it) the wrapper leaves its layer, the removal is announced
    // and the wrapper is deleted. False when the wrapper went during OnDestroy, or was already destroyed.
    bool BeginTimedDestroy();
    bool IsDestroyed() const { return m_destroyed; }
    // Expires when the wrapper is deleted; script handles hold it.
    hcLifeToken::Weak GetLifeToken() const { return m_life.Get(); }

private:
    // What became of the wrapper after one of its scripts ran.
    enum class RunResult { Ran, Failed, Gone };

    void OnEngineObjectDestroyed(hcObject* object) override;
    // Attaches or forgets the engine object, keeping the destruction watch and the mouse target in step.
    void AttachEngineObject(hcObject* object);
    void ReplaceScriptHandle(bool makeNew);
    // Prepares and runs one event with its arguments after the handle (floats a and b, the integer of the
    // click, release and wheel events). Failed: the context could not be prepared and the event is unbound.
    // Gone: the wrapper was deleted once its script returned; the caller must not touch it any more.
    RunResult RunEvent(int event, float a = 0, float b = 0, int32_t integer = 0);
    // A pending show or hide request's frame.
    RunResult RunPendingRequest(float seconds);
    // The mouse events reported since the last frame.
    RunResult RunMouseEvents();

    // An attribute set through SetMarkupAttributeLater and not yet written.
    struct DeferredAttribute
    {
        enum class Kind { Text, Vector, Number };
        const char* name;
        Kind kind;
        Vector2 vector;
        float number;
        std::string text;
    };
    DeferredAttribute* Defer(const char* name);
    // Writes the deferred attributes into the markup (in the order they were first set) and forgets them.
    void WriteDeferred() const;

    hcObject* m_engineObject = nullptr;
    tesSceneLayer* m_layer = nullptr;
    // The stored markup: read and written only through GetMarkup, which writes the deferred attributes first.
    mutable hcXML m_markup;
    mutable std::vector<DeferredAttribute> m_deferred;
    std::string m_name;
    bool m_actorWrapper = false;
    bool m_hiddenFromEditor = false;
    int32_t m_uid = 0;
    ASObject* m_scriptHandle = nullptr;
    bool m_persistent = true;
    std::array<std::string, EventCount> m_eventKeys;
    std::array<tesAngelScriptEvent, EventCount> m_events;
    hcScriptContext* m_scriptContext = nullptr;
    tesObjectMouseHandler m_mouseHandler;
    int32_t m_pendingMode = ModeNone;
    float m_pendingElapsed = 0;
    float m_pendingDuration = 1.0f;
    bool m_pendingFirstFrame = false;
    std::vector<tesGameVariableLink*> m_links;
    std::map<std::string, std::string> m_connections;

    int m_runDepth = 0;
    bool m_deletePending = false;
    bool m_destroying = false;
    // A script destroyed the object: OnDestroy has run.
    bool m_destroyed = false;
    hcLifeToken m_life;
    std::vector<hcScriptContext*> m_retiredContexts;
};

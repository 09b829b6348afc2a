/*
 * Wraps one engine object of a scene together with its markup, script events and links to game
 * variables. Markup creates the engine object through InstantiateFromMarkup, and UpdateMarkup
 * writes the live object back into it. BindScripts prepares the handlers; Update then runs the
 * frame's handler, a pending show or hide, and the mouse events, in that order. Handlers may
 * destroy or rebind their own object, so m_runDepth counts the runs in progress, and contexts and
 * the wrapper itself are deleted only when it is back at 0.
 */
#include "story/model/tesObject.h"
#include "engine/core/properties/hcPropertyNotifier.h"

#include "engine/assets/hcAssetDependencySet.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcNameChanges.h"
#include "engine/core/properties/hcPropertyBind.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/dynamic/tesPropDynamic.h"
#include "engine/dynamic/tesPropDynamicListProviders.h"
#include "engine/dynamic/tesStoryAccess.h"
#include "engine/input/hcInputManager.h"
#include "engine/scene/hcObjectModAlpha.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "engine/script/hcScriptContext.h"
#include "engine/script/hcScriptEngine.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "engine/script/tesAngelScriptContext.h"
#include "story/model/ASObject.h"
#include "story/model/tesCastManager.h"
#include "story/model/tesGameMemoryManager.h"
#include "story/model/tesGameVariableLink.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesSceneLayer.h"
#include "story/model/tesSceneNotifier.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <utility>

// Indexed by event number. The same texts are the markup attributes that UpdateMarkup writes and
// ApplyMarkup reads, so a renamed entry would no longer find the keys in existing markup.
const char* const tesObject::kEventNames[EventCount] = {
    "OnUpdate", "OnCreate", "OnDestroy", "OnShow", "OnHide",
    "OnMouseEnter", "OnMouseMove", "OnMouseLeave", "OnMouseClick", "OnMouseRelease", "OnMouseWheel",
};
// Parallel to kEventNames: entry i is the kind handed to BindHandler for event i, so both tables
// must change together.
const int tesObject::kEventKinds[EventCount] = {0, 13, 14, 3, 4, 5, 6, 7, 8, 9, 10};

namespace {
// The inspector lists the mouse events in this order.
constexpr int kPropertyOrder[tesObject::EventCount] = {
    tesObject::OnUpdate,     tesObject::OnCreate,     tesObject::OnDestroy,   tesObject::OnShow,
    tesObject::OnHide,       tesObject::OnMouseClick, tesObject::OnMouseRelease, tesObject::OnMouseEnter,
    tesObject::OnMouseMove,  tesObject::OnMouseLeave, tesObject::OnMouseWheel,
};

bool StoryIsPlaying()
{
    const tesStoryAccess* access = tesStoryAccess::Get();
    return access != nullptr && access->IsPlaying();
}

// The held script engine when its scripts are built, else none.
hcScriptEngine* BuiltScriptEngine()
{
    hcScriptEngineHolder* holder = hcScriptEngineHolder::Get();
    if (!holder->IsActive()) return nullptr;
    hcScriptEngine* engine = holder->GetEngine();
    return engine != nullptr && engine->IsBuilt() ? engine : nullptr;
}

std::string FormatNumber(float value)
{
    char buffer[32];
    // %g keeps six significant digits and drops trailing zeros: 1234.567 becomes "1234.57" and 100
    // becomes "100".
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

std::string FormatVector(const Vector2& v) { return FormatNumber(v.x) + "," + FormatNumber(v.y); }
} // namespace

tesObject::tesObject() : m_markup("Objects"), m_uid(static_cast<int32_t>(GenerateUID())) {}

tesObject::~tesObject()
{
    hcPropertyNotifier::AnnounceDestroyed(this);
    m_life.Expire();
    if (m_actorWrapper) tesCastManager::ForgetDeletedWrapper(this);
    // Only detaches: the engine object stays alive, but its watcher is cleared so that it cannot
    // call back into a deleted wrapper.
    AttachEngineObject(nullptr);
    DeleteVariableLinks();
    ResetScriptState();
    // Comes after ResetScriptState, which can itself add a context to this list.
    for (hcScriptContext* context : m_retiredContexts) delete context;
}

// ---- Markup and persistence ---------------------------------------------------------------------------

bool tesObject::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    GetMarkup().AssignFrom(*xml);
    // The uid is the wrapper's own; it is written back only when a save asks for it.
    GetMarkup().RemoveAttribute("uid");
    m_name = xml->GetString("name");
    // Read from the source element, because the wrapper's markup has just lost the attribute.
    // Without one the wrapper keeps the uid it already has.
    if (xml->HasAttribute("uid")) m_uid = xml->GetInt("uid", m_uid);
    return true;
}

bool tesObject::Save(hcXML* xml, bool withUID)
{
    if (xml == nullptr || !xml->HasCursor() || !GetMarkup().HasCursor()) return false;
    // A wrapper that is not persistent is skipped, which counts as success, so the caller's save
    // goes on.
    if (!m_persistent) return true;
    if (!xml->AppendCopy(m_markup, true)) return false;
    // The cursor is on the appended copy here, so the uid goes there and not into the wrapper's
    // own markup; Leave then returns to the caller's element.
    if (withUID) xml->SetInt("uid", m_uid);
    xml->Leave();
    return true;
}

// Builds the markup anew from the live object, the event keys and the connections. Attributes that
// none of these writes are gone afterwards. Without an engine object the markup stays as it is.
void tesObject::UpdateMarkup(bool withState)
{
    if (m_engineObject == nullptr) return;
    hcXML fresh(m_engineObject->GetTypeName());
    if (!fresh.HasCursor()) return;
    m_engineObject->Save(&fresh, withState ? 1 : 0);
    for (int i = 0; i < EventCount; ++i)
        if (!m_eventKeys[i].empty()) fresh.SetString(kEventNames[i], m_eventKeys[i]);
    // Bindings without a variable are written too, with an empty "var"; BindScripts makes no link
    // for them.
    for (const auto& [socket, variable] : m_connections) {
        if (!fresh.AddChild("Connect")) continue;
        fresh.SetString("socket", socket);
        fresh.SetString("var", variable);
        fresh.Leave();
    }
    GetMarkup().AssignFrom(fresh);
}

// With replace false the new object is returned unattached and belongs to the caller. With replace
// true it becomes the wrapper's engine object and the old one is deleted, but the new one is not
// put into the old one's parent; that is left to the caller.
hcObject* tesObject::InstantiateFromMarkup(bool replace)
{
    if (!GetMarkup().HasCursor()) return nullptr;
    hcObject* object = CreateObjectByTag(GetMarkup().GetTag());
    ApplyMarkup(object);
    if (!replace) return object;
    if (hcObject* old = m_engineObject) {
        // Detached before the delete, so that the old object's end is not reported to
        // OnEngineObjectDestroyed.
        AttachEngineObject(nullptr);
        if (hcObject* parent = old->GetParent()) parent->RemoveChild(old, false);
        delete old;
    }
    AttachEngineObject(object);
    ReplaceScriptHandle(false);
    return object;
}

void tesObject::ApplyMarkup(hcObject* object)
{
    if (object == nullptr || !GetMarkup().HasCursor()) return;
    object->Load(&GetMarkup());
    m_name = GetMarkup().GetString("name");
    for (int i = 0; i < EventCount; ++i) m_eventKeys[i] = GetMarkup().GetString(kEventNames[i]);

    m_connections.clear();
    std::vector<std::pair<std::string, std::string>> bindings;
    object->CollectBindings(bindings);
    // The object decides which bindings exist, and each starts without a variable. The "Connect"
    // children below only fill in these entries, so a child naming a socket the object does not
    // offer is ignored.
    for (const auto& binding : bindings) m_connections.emplace(binding.first, std::string());
    if (!GetMarkup().EnterChild("Connect")) return;
    do {
        auto found = m_connections.find(GetMarkup().GetString("socket"));
        if (found != m_connections.end()) found->second = GetMarkup().GetString("var");
    } while (GetMarkup().NextSibling("Connect"));
    GetMarkup().Leave();
}

// With release true the previous engine object is deleted; otherwise it is only let go and stays
// with whoever holds it. A new object's state replaces the markup, while the event keys and
// connections held by the wrapper are kept.
void tesObject::SetEngineObject(hcObject* object, bool release)
{
    if (release) ReleaseEngineObject();
    AttachEngineObject(object);
    if (object != nullptr) {
        UpdateMarkup(false);
        m_name = object->GetName();
    } else {
        m_mouseHandler.SetEnabled(false);
    }
    ReplaceScriptHandle(object != nullptr);
}

void tesObject::ReleaseEngineObject()
{
    // The links go first, while the sockets they write to still exist.
    DeleteVariableLinks();
    if (hcObject* object = m_engineObject) {
        AttachEngineObject(nullptr);
        // Taken out of its parent before the delete, so that the parent keeps no pointer to it.
        if (hcObject* parent = object->GetParent()) parent->RemoveChild(object, false);
        delete object;
    }
    m_name.clear();
    ReplaceScriptHandle(false);
    m_mouseHandler.SetObject(nullptr);
    m_mouseHandler.SetEnabled(false);
}

bool tesObject::ReloadFromMarkup(hcXML* xml)
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    // With no live object to exchange, only the markup, name and uid change.
    if (m_engineObject == nullptr) return Load(xml);
    hcObject* old = m_engineObject;
    hcObject* parent = old->GetParent();
    // Stops the object's script before the object it works on is exchanged.
    if (m_scriptContext != nullptr) m_scriptContext->Abort();
    Load(xml);
    hcObject* fresh = InstantiateFromMarkup(false);
    // The fresh object takes the old one's place among the parent's children. Only when the parent
    // hands back the old object has the exchange happened and may the old one be deleted. The
    // markup is already the new one by then, also when false is returned.
    if (fresh != nullptr && parent != nullptr && parent->ReplaceChild(old, fresh) == old) {
        AttachEngineObject(fresh);
        delete old;
        BindScripts();
        return true;
    }
    delete fresh;
    // The old object stays where it is, in its parent; the wrapper no longer follows it.
    AttachEngineObject(nullptr);
    return false;
}

int32_t tesObject::NewUID()
{
    m_uid = static_cast<int32_t>(GenerateUID());
    return m_uid;
}

tesObject* tesObject::OwnerOf(const hcObject* object)
{
    // Wrappers are the only watchers of engine objects.
    hcObjectWatcher* watcher = object != nullptr ? object->GetWatcher() : nullptr;
    tesObject* owner = static_cast<tesObject*>(watcher);
    // The watcher counts as owner only if it still follows this very object.
    return owner != nullptr && owner->m_engineObject == object ? owner : nullptr;
}

void tesObject::AttachEngineObject(hcObject* object)
{
    // The watcher is cleared only if it is still this wrapper; another wrapper may have taken the
    // object over meanwhile. Nothing is deleted here, so callers that want the old object gone
    // must keep their own pointer to it.
    if (m_engineObject != nullptr && m_engineObject->GetWatcher() == this) m_engineObject->SetWatcher(nullptr);
    m_engineObject = object;
    // GetName answers from the engine object when there is one, so exchanging the object can
    // change the name.
    hcNameChanges::Note();
    if (object != nullptr) object->SetWatcher(this);
    m_mouseHandler.SetObject(object);
}

void tesObject::OnEngineObjectDestroyed(hcObject* object)
{
    // A report about an object the wrapper no longer follows must not clear the current one.
    if (object != m_engineObject) return;
    // Deleted behind the wrapper's back (a destroy modifier): go on without an engine object.
    m_engineObject = nullptr;
    hcNameChanges::Note();
    DeleteVariableLinks();
    m_mouseHandler.SetObject(nullptr);
    m_mouseHandler.SetEnabled(false);
    // A script destroyed the object with a delay: now that the engine object is gone the wrapper goes too, so
    // that leaving the page neither runs OnDestroy again nor keeps an empty wrapper on the layer.
    if (!m_destroyed || m_destroying) return;
    // Set before the layer and the observers are called, so that a second destruction started from
    // there stops at its own check.
    m_destroying = true;
    if (m_layer != nullptr) m_layer->RemoveObject(this, false);
    tesSceneNotifier::Get()->Notify(tesSceneNotifier::ObjectRemoved, this);
    // May delete this wrapper at once, so no member may be used after it.
    DeleteWhenIdle(this);
}

// ---- Scripts and links --------------------------------------------------------------------------------

void tesObject::BindScripts()
{
    DeleteVariableLinks();
    const bool playing = StoryIsPlaying();
    // Links write to the object as soon as they are made, so outside play none are created and
    // variables leave the object's attributes alone.
    if (m_engineObject != nullptr && playing) {
        tesGameMemoryManager* memory = tesProjectManager::Get()->GetGameMemory();
        for (const auto& [binding, variableName] : m_connections) {
            if (binding.empty() || variableName.empty()) continue;
            hcAttributeSocket* socket = m_engineObject->FindSocket(binding);
            ASVariant* variable = memory->GetVariable(variableName, true);
            if (socket != nullptr && variable != nullptr) m_links.push_back(new tesGameVariableLink(socket, variable));
        }
    }
    ResetScriptState();

    bool anyBound = false;
    bool mouseBound = false;
    for (tesAngelScriptEvent& event : m_events) event.Unbind();
    hcScriptEngine* engine = BuiltScriptEngine();
    if (engine != nullptr) {
        for (int i = 0; i < EventCount; ++i) {
            // An event without its own key is looked up under the object's name: an object "Door"
            // with no OnShow key binds the OnShow handler found for "Door".
            const std::string& key = m_eventKeys[i].empty() ? m_name : m_eventKeys[i];
            if (!m_events[i].BindHandler(key, kEventKinds[i])) continue;
            anyBound = true;
            // Relies on the mouse events being the last ones in the event order, starting with
            // OnMouseEnter.
            if (i >= OnMouseEnter) mouseBound = true;
        }
    }
    m_mouseHandler.SetObject(m_engineObject);
    m_mouseHandler.SetEnabled(playing && mouseBound);
    // Without a handler no context is made, and Update then returns at its first check.
    if (!anyBound) return;
    m_scriptContext = engine->CreateContext();
    ReplaceScriptHandle(true);
}

// Drops the context and the script handle but leaves the event bindings. The missing context alone
// is enough to make RunEvent do nothing.
void tesObject::ResetScriptState()
{
    m_mouseHandler.Reset();
    ReplaceScriptHandle(false);
    if (m_scriptContext == nullptr) return;
    // A context that is running now is deleted once it has returned.
    if (m_runDepth > 0) m_retiredContexts.push_back(m_scriptContext);
    else delete m_scriptContext;
    m_scriptContext = nullptr;
}

void tesObject::ReplaceScriptHandle(bool makeNew)
{
    if (m_scriptHandle != nullptr) {
        // Scripts may still hold it: empty it and give up this reference only.
        m_scriptHandle->Empty();
        m_scriptHandle->Release();
        m_scriptHandle = nullptr;
    }
    if (makeNew) m_scriptHandle = new ASObject(this);
}

void tesObject::DeleteVariableLinks()
{
    std::vector<tesGameVariableLink*> links;
    // The member list is emptied before any link is deleted, so a call that comes back here during
    // a delete finds nothing to delete twice.
    links.swap(m_links);
    for (tesGameVariableLink* link : links) delete link;
}

// With bind false only the key is stored, and it takes effect at the next BindScripts. With bind
// true the key is looked up as given, without falling back to the object's name.
bool tesObject::SetEventKey(int event, const std::string& key, bool bind)
{
    if (event < 0 || event >= EventCount) return false;
    m_eventKeys[event] = key;
    if (!bind) return true;
    if (!m_events[event].BindHandler(key, kEventKinds[event])) return false;
    // BindScripts makes a context only when it bound something, so the first handler bound here
    // may still need one.
    if (m_scriptContext == nullptr) {
        hcScriptEngineHolder* holder = hcScriptEngineHolder::Get();
        if (holder->IsActive()) m_scriptContext = holder->GetEngine()->CreateContext();
    }
    return true;
}

// Runs one handler. An event without a handler or context also counts as Ran. Failed means the
// context could not be prepared, and the event is then unbound so that it is not tried every
// frame. Gone means the wrapper has been deleted during the call: the caller must return without
// touching a member.
tesObject::RunResult tesObject::RunEvent(int event, float a, float b, int32_t integer)
{
    if (m_scriptContext == nullptr || !m_events[event].IsBound()) return RunResult::Ran;
    // Kept in a local, because the handler may cause a rebind that replaces m_scriptContext. The
    // old context then waits in m_retiredContexts and stays valid until the run is over.
    hcScriptContext* context = m_scriptContext;
    if (context->Prepare(&m_events[event]) < 0) {
        LogError(hcDebug::Get(), "Script: Failed to prepare context");
        m_events[event].Unbind();
        return RunResult::Failed;
    }
    context->SetArgObject(0, m_scriptHandle);
    // Argument 0 is the object itself; the others depend on the event. OnCreate and OnDestroy get
    // no more.
    switch (event) {
    case OnUpdate:
    case OnShow:
    case OnHide: context->SetArgFloat(1, a); break;
    case OnMouseEnter:
    case OnMouseMove:
    case OnMouseLeave:
        context->SetArgFloat(1, a);
        context->SetArgFloat(2, b);
        break;
    case OnMouseClick:
    case OnMouseRelease:
    case OnMouseWheel:
        // The button or wheel delta travels as raw 32 bits, so a negative delta keeps its pattern:
        // -120 is passed as 0xFFFFFF88.
        context->SetArgDWord(1, static_cast<uint32_t>(integer));
        context->SetArgFloat(2, a);
        context->SetArgFloat(3, b);
        break;
    default: break;
    }
    // The run may rebind the events (a saved game loaded from the script): a failure unbinds the binding
    // that ran, never a newer one.
    tesAngelScriptEvent running = m_events[event];
    ++m_runDepth;
    RunScriptContext(&running, context);
    --m_runDepth;
    // The binding is dropped only if the context is still the one that ran; a different one means
    // the events were bound anew during the run.
    if (!running.IsBound() && context == m_scriptContext) m_events[event].Unbind();
    // A handler can trigger another event of the same object. Only the outermost run cleans up,
    // since the outer ones still use their contexts and this wrapper.
    if (m_runDepth > 0) return RunResult::Ran;
    std::vector<hcScriptContext*> retired;
    retired.swap(m_retiredContexts);
    for (hcScriptContext* old : retired) delete old;
    if (!m_deletePending) return RunResult::Ran;
    delete this;
    return RunResult::Gone;
}

void tesObject::SetHiddenFromEditor(bool hidden)
{
    if (hidden == m_hiddenFromEditor) return;
    m_hiddenFromEditor = hidden;
    // A wrapper waiting to be deleted may still name a layer that has let it go (or is gone).
    if (m_layer != nullptr && !m_deletePending) m_layer->HiddenFromEditorChanged(hidden);
}

// Deletes the object at once when none of its handlers is running. Otherwise it is only marked,
// and the outermost RunEvent deletes it on the way out. Callers must treat the pointer as gone in
// either case.
void tesObject::DeleteWhenIdle(tesObject* object)
{
    if (object == nullptr) return;
    if (object->m_runDepth > 0) {
        object->m_deletePending = true;
        return;
    }
    delete object;
}

void tesObject::DestroyFromScript()
{
    if (m_destroying) return;
    m_destroying = true;
    // Held like a running script, so that nothing on the way deletes the wrapper under this call.
    ++m_runDepth;
    // Must come before m_destroyed is set, because FireOnDestroy does nothing once it is.
    FireOnDestroy();
    m_destroyed = true;
    // Out of its layer before it goes, so that no layer and no walk over it keeps a deleted wrapper.
    if (m_layer != nullptr) m_layer->RemoveObject(this, false);
    ReleaseEngineObject();
    tesSceneNotifier::Get()->Notify(tesSceneNotifier::ObjectRemoved, this);
    // Called from the object's own handler, the depth goes from 1 to 2 and back to 1, so the next
    // call only marks the wrapper. Called from elsewhere it is back at 0 and the wrapper is
    // deleted here.
    --m_runDepth;
    DeleteWhenIdle(this);
}

void tesObject::FireOnCreate()
{
    m_mouseHandler.Reset();
    RunEvent(OnCreate);
}

// First half of a delayed destruction: runs OnDestroy now and marks the wrapper, while the engine
// object lives on. OnEngineObjectDestroyed does the rest when that object goes. False means there
// is nothing to delay: destruction had already begun, or the wrapper was due for deletion after
// OnDestroy and may no longer exist.
bool tesObject::BeginTimedDestroy()
{
    if (m_destroyed || m_destroying) return false;
    ++m_runDepth;
    FireOnDestroy();
    m_destroyed = true;
    --m_runDepth;
    if (!m_deletePending) return true;
    DeleteWhenIdle(this);
    return false;
}

void tesObject::FireOnDestroy()
{
    // A script destroyed the object: its OnDestroy has run once already.
    if (m_destroyed) return;
    RunEvent(OnDestroy);
}

void tesObject::Update(float seconds)
{
    if (m_scriptContext == nullptr || m_engineObject == nullptr) return;
    // Any result but Ran ends the frame for this object; after Gone the members below no longer
    // exist.
    if (RunEvent(OnUpdate, seconds) != RunResult::Ran) return;
    // The script may have released the engine object or the script state.
    if (m_scriptContext == nullptr || m_engineObject == nullptr) return;
    if (RunPendingRequest(seconds) != RunResult::Ran) return;
    if (m_scriptContext == nullptr || m_engineObject == nullptr) return;
    RunMouseEvents();
}

tesObject::RunResult tesObject::RunPendingRequest(float seconds)
{
    int event = -1;
    // A request whose handler is not bound stays pending and does not advance.
    if (m_pendingMode == ModeShow && m_events[OnShow].IsBound()) event = OnShow;
    else if (m_pendingMode == ModeHide && m_events[OnHide].IsBound()) event = OnHide;
    if (event < 0) return RunResult::Ran;
    // Made visible before the first OnShow call, so that the handler's progress from 0 on can be
    // seen.
    if (event == OnShow && !m_engineObject->IsVisible()) m_engineObject->SetVisible(true);
    // The first frame adds a millisecond, and negative frame times count as 0. With a duration of
    // 1 and frames of 0.25, the elapsed time runs 0.251, 0.501, 0.751, 1.001 and the handler gets
    // 0, 0.501, 0.751 and 1.
    m_pendingElapsed += std::max(seconds, 0.0f) + (m_pendingFirstFrame ? 0.001f : 0.0f);
    const bool done = m_pendingDuration <= m_pendingElapsed;
    if (done) {
        // Cleared before the handler runs, so that a new show or hide requested by the last call
        // is not wiped out afterwards.
        m_pendingMode = ModeNone;
        m_pendingElapsed = m_pendingDuration;
        if (event == OnHide) m_engineObject->SetVisible(false);
    }
    // The last call always carries 1, also when the request ends in its first frame.
    float progress = m_pendingFirstFrame ? 0.0f : m_pendingElapsed / m_pendingDuration;
    if (done) progress = 1.0f;
    m_pendingFirstFrame = false;
    return RunEvent(event, progress);
}

// Delivers the mouse events noted since they were last taken, in the fixed order of the table and
// not in the order they happened. All handlers of one pass get the same position, the mouse's
// current one.
tesObject::RunResult tesObject::RunMouseEvents()
{
    const hcPoint mouse = hcInputManager::Get()->GetMousePosition();
    const float x = static_cast<float>(mouse.x), y = static_cast<float>(mouse.y);
    struct Step
    {
        int event;
        bool (tesObjectMouseHandler::*take)();
    };
    static constexpr Step kSteps[] = {
        {OnMouseEnter, &tesObjectMouseHandler::TakeEntered},   {OnMouseMove, &tesObjectMouseHandler::TakeMoved},
        {OnMouseLeave, &tesObjectMouseHandler::TakeLeft},      {OnMouseClick, &tesObjectMouseHandler::TakePressed},
        {OnMouseRelease, &tesObjectMouseHandler::TakeReleased}, {OnMouseWheel, &tesObjectMouseHandler::TakeWheeled},
    };
    for (const Step& step : kSteps) {
        // The binding is tested first, so an event without a handler is not taken from the mouse
        // handler.
        if (!m_events[step.event].IsBound() || !(m_mouseHandler.*step.take)()) continue;
        int32_t integer = 0;
        if (step.event == OnMouseClick) integer = m_mouseHandler.GetPressButton();
        else if (step.event == OnMouseRelease) integer = m_mouseHandler.GetReleaseButton();
        else if (step.event == OnMouseWheel) integer = m_mouseHandler.GetWheelDelta();
        const RunResult result = RunEvent(step.event, x, y, integer);
        if (result != RunResult::Ran) return result;
        // The handler may have released the engine object or the script state; the remaining steps
        // need both.
        if (m_scriptContext == nullptr || m_engineObject == nullptr) break;
    }
    return RunResult::Ran;
}

// Shows or hides in one of three ways: at once when there is no duration, by an alpha fade when
// the event has no handler, or by a pending request that RunPendingRequest feeds to the handler
// frame by frame.
void tesObject::ShowHide(int mode, float seconds)
{
    if (m_engineObject == nullptr) return;
    // A duration that is not a positive finite number counts as none.
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    if (mode == ModeShow) {
        if (seconds <= 0) {
            // Visibility alone would not bring back an object whose opacity an earlier fade has
            // lowered.
            m_engineObject->SetOpacity(1.0f);
            m_engineObject->SetVisible(true);
            return;
        }
        if (!m_events[OnShow].IsBound()) {
            // The fade starts from the present alpha, so an object at 0.4 goes from 0.4 to 1
            // without a jump.
            m_engineObject->AddModifier(new hcObjectModAlpha(m_engineObject->GetColor().a, 1.0f, seconds), false, true);
            return;
        }
    } else if (mode == ModeHide) {
        if (seconds <= 0) {
            m_engineObject->SetVisible(false);
            return;
        }
        if (!m_events[OnHide].IsBound()) {
            m_engineObject->AddModifier(new hcObjectModAlpha(m_engineObject->GetColor().a, 0.0f, seconds), false, true);
            return;
        }
    }
    // Show and hide get here only with a positive duration and a bound handler, so the progress
    // division has a divisor above 0. A request still running is replaced and starts over.
    m_pendingMode = mode;
    m_pendingElapsed = 0;
    m_pendingDuration = seconds;
    m_pendingFirstFrame = true;
}

// ---- Queries ------------------------------------------------------------------------------------------

std::string tesObject::GetName() const { return m_engineObject != nullptr ? m_engineObject->GetName() : m_name; }

std::string tesObject::GetTypeName() const
{
    if (m_engineObject != nullptr) return m_engineObject->GetTypeName();
    return GetMarkup().HasCursor() ? GetMarkup().GetTag() : std::string();
}

bool tesObject::IsKindOf(const std::string& kind) const
{
    return m_engineObject != nullptr && m_engineObject->IsKindOf(kind);
}

tesObjectTransform tesObject::GetTransform() const
{
    tesObjectTransform transform;
    if (m_engineObject != nullptr) {
        transform.position = m_engineObject->GetPosition();
        transform.size = m_engineObject->GetSize();
        transform.pivot = m_engineObject->GetPivot();
        transform.scale = m_engineObject->GetScale();
        transform.rotation = m_engineObject->GetRotation();
        return transform;
    }
    if (!GetMarkup().HasCursor()) return transform;
    transform.position = GetMarkup().GetVector2("position");
    transform.pivot = GetMarkup().GetVector2("pivot");
    transform.size = GetMarkup().GetVector2("size");
    transform.rotation = GetMarkup().GetFloat("rotation", 0);
    // An absent scale reads as 0 here, not 1.
    transform.scale = GetMarkup().GetFloat("scale", 0);
    return transform;
}

// Writes to the live object and to the markup, so both agree without an UpdateMarkup; the markup's
// numbers are rounded by FormatNumber.
void tesObject::SetTransform(const tesObjectTransform& transform)
{
    if (m_engineObject != nullptr) {
        m_engineObject->SetPosition(transform.position);
        m_engineObject->SetPivot(transform.pivot);
        m_engineObject->SetSize(transform.size);
        m_engineObject->SetRotation(transform.rotation);
        m_engineObject->SetScale(transform.scale);
    }
    if (!GetMarkup().HasCursor()) return;
    GetMarkup().SetString("position", FormatVector(transform.position));
    GetMarkup().SetString("pivot", FormatVector(transform.pivot));
    GetMarkup().SetString("size", FormatVector(transform.size));
    GetMarkup().SetString("rotation", FormatNumber(transform.rotation));
    GetMarkup().SetString("scale", FormatNumber(transform.scale));
}

void tesObject::SetMarkupAttribute(const std::string& name, const std::string& text)
{
    if (GetMarkup().HasCursor()) GetMarkup().SetString(name, text);
}

// Finds or adds the waiting entry for an attribute, so a name occurs once and the latest value
// wins. Null without a markup element, and the caller's value is then dropped.
tesObject::DeferredAttribute* tesObject::Defer(const char* name)
{
    if (!m_markup.HasCursor()) return nullptr;
    // Callers pass literals, so the same name is nearly always the same pointer.
    for (DeferredAttribute& attribute : m_deferred)
        if (attribute.name == name) return &attribute;
    for (DeferredAttribute& attribute : m_deferred)
        if (std::strcmp(attribute.name, name) == 0) return &attribute;
    // Only the pointer to the name is stored, so the name must stay alive until WriteDeferred has
    // run.
    return &m_deferred.emplace_back(DeferredAttribute{name, DeferredAttribute::Kind::Text, Vector2(), 0, {}});
}

void tesObject::SetMarkupAttributeLater(const char* name, const std::string& text)
{
    if (DeferredAttribute* attribute = Defer(name)) {
        attribute->kind = DeferredAttribute::Kind::Text;
        attribute->text = text;
    }
}

void tesObject::SetMarkupAttributeLater(const char* name, const Vector2& value)
{
    if (DeferredAttribute* attribute = Defer(name)) {
        attribute->kind = DeferredAttribute::Kind::Vector;
        attribute->vector = value;
    }
}

// The number is kept as it is and turned into text only in WriteDeferred, so several changes
// before that cost one conversion.
void tesObject::SetMarkupAttributeLater(const char* name, float value)
{
    if (DeferredAttribute* attribute = Defer(name)) {
        attribute->kind = DeferredAttribute::Kind::Number;
        attribute->number = value;
    }
}

// Writes the waiting values into the markup and empties the list. Without a markup element they
// are discarded.
void tesObject::WriteDeferred() const
{
    if (m_markup.HasCursor()) {
        for (const DeferredAttribute& attribute : m_deferred) {
            switch (attribute.kind) {
            case DeferredAttribute::Kind::Text: m_markup.SetString(attribute.name, attribute.text); break;
            case DeferredAttribute::Kind::Vector: m_markup.SetString(attribute.name, Vector2ToString(attribute.vector)); break;
            case DeferredAttribute::Kind::Number: m_markup.SetString(attribute.name, FloatToString(attribute.number)); break;
            }
        }
    }
    // The list keeps its storage for the next frame's calls.
    m_deferred.clear();
}

// Like the typed readers below, it asks the markup and not the live object. On false the output is
// left untouched, so a caller can set its default beforehand; an attribute that is present but
// empty still gives true.
bool tesObject::GetMarkupString(const std::string& name, std::string& out) const
{
    if (!GetMarkup().HasCursor() || !GetMarkup().HasAttribute(name)) return false;
    out = GetMarkup().GetString(name);
    return true;
}

bool tesObject::GetMarkupVector2(const std::string& name, Vector2& out) const
{
    if (!GetMarkup().HasCursor() || !GetMarkup().HasAttribute(name)) return false;
    out = GetMarkup().GetVector2(name);
    return true;
}

bool tesObject::GetMarkupFloats4(const std::string& name, Vector4& out) const
{
    if (!GetMarkup().HasCursor() || !GetMarkup().HasAttribute(name)) return false;
    out = GetMarkup().GetFloats4(name);
    return true;
}

bool tesObject::GetMarkupFloat(const std::string& name, float& out) const
{
    if (!GetMarkup().HasCursor() || !GetMarkup().HasAttribute(name)) return false;
    out = GetMarkup().GetFloat(name);
    return true;
}

bool tesObject::GetMarkupBool(const std::string& name, bool& out) const
{
    if (!GetMarkup().HasCursor() || !GetMarkup().HasAttribute(name)) return false;
    out = GetMarkup().GetBool(name);
    return true;
}

void tesObject::CollectDependencies(hcAssetDependencySet* set)
{
    if (set == nullptr) return;
    if (m_engineObject != nullptr) {
        m_engineObject->CollectDependencies(set);
        // The live object's answer is enough; the markup is asked only when there is none.
        return;
    }
    if (GetMarkup().HasCursor()) set->AddFromMarkup(&GetMarkup());
}

// Only bindings the engine object offered in ApplyMarkup can be set. The change reaches the story
// when BindScripts next builds the links.
bool tesObject::SetConnection(const std::string& binding, const std::string& variable)
{
    auto found = m_connections.find(binding);
    if (found == m_connections.end()) return false;
    found->second = variable;
    return true;
}

void tesObject::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    if (m_engineObject != nullptr) m_engineObject->FillPropertySet(set);
    hcScriptEngineHolder* holder = hcScriptEngineHolder::Get();
    if (!holder->IsActive()) return;
    const bool editable = m_engineObject == nullptr || (m_engineObject->GetManipulationFlags() & 16u) == 0;
    if (holder->IsActive("angelscript") && editable) {
        set->AddTitle("Scripted events");
        // The display order affects only the rows' sequence; names, keys and kinds are still
        // looked up by event number.
        for (int event : kPropertyOrder) {
            auto* row = new tesPropDynamic(kEventNames[event], m_eventKeys[event],
                                           new tesPropDynamicScriptProvider(kEventKinds[event]));
            set->AddProperty(row);
            new hcPropertyBind<std::string>(row, &m_eventKeys[event], nullptr, this);
        }
    }
    if (m_connections.empty()) return;
    set->AddTitle("Property bindings");
    // The rows point straight at the map's values, so they must not be used after ApplyMarkup has
    // rebuilt the connections or the wrapper is gone.
    for (auto& [binding, variable] : m_connections) set->AddString(binding, &variable);
}

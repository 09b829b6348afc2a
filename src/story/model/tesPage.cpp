/*
 * Implements a story page: its XML form, its threads, its uid, its script events and its rows in
 * the property editor. Load reads the stored form and drops the script context, so script events
 * do nothing until CompileScripts binds the handlers again and makes a new context. For input
 * events, the setters for button, wheel and key must run before FireScriptEvent, which copies
 * those members into the handler's arguments. The page owns the threads in its list and deletes
 * them on reload and on destruction.
 */
#include "story/model/tesPage.h"
#include "engine/core/properties/hcPropertyNotifier.h"

#include "engine/assets/hcAssetDependencySet.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertyBind.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/dynamic/tesPropDynamic.h"
#include "engine/dynamic/tesPropDynamicListProviders.h"
#include "engine/input/hcInputManager.h"
#include "engine/script/hcScriptContext.h"
#include "engine/script/hcScriptEngine.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "engine/script/tesAngelScriptContext.h"
#include "story/model/tesPageUID.h"
#include "story/model/tesStoryManager.h"
#include "story/model/tesThread.h"

const char* const tesPage::kEventNames[EventCount] = {"OnEnter",     "OnExit",       "OnMouseClick", "OnMouseRelease",
                                                      "OnMouseMove", "OnMouseWheel", "OnKeyDown",    "OnKeyUp"};
// Indexed like kEventNames and the Event enum, so the three must keep one order. The codes do not
// ascend: code 6 is at index 4, OnMouseMove.
const int tesPage::kEventCodes[EventCount] = {1, 2, 8, 9, 6, 10, 11, 12};

tesPage::tesPage() = default;

tesPage::tesPage(const std::string& name) : m_name(name) {}

// The destruction is announced first, while the members are still intact.
tesPage::~tesPage()
{
    hcPropertyNotifier::AnnounceDestroyed(this);
    ReleaseScripts();
    DeleteThreads();
}

// The list is emptied as well because Load fills it again after this call.
void tesPage::DeleteThreads()
{
    for (tesThread* thread : m_threads) delete thread;
    m_threads.clear();
}

// A uid of 0 means none was issued yet. Without a story manager it stays 0, and the next call
// tries again.
uint32_t tesPage::GetUID()
{
    if (m_uid == 0) AssignUID();
    return m_uid;
}

void tesPage::CollectDependencies(hcAssetDependencySet& set)
{
    const std::string& background = m_background.GetTextureName();
    // "null" names the engine's placeholder texture, never an asset of the project.
    if (!background.empty() && background != "null") set.Add("Texture", background);
    m_scene.AddDependencies(set);
    m_actions.CollectDependencies(set);
    for (tesThread* thread : m_threads) thread->GetActions().CollectDependencies(set);
}

// Replaces a uid the page already has; GetUID is the way to ask for one only when needed.
uint32_t tesPage::AssignUID()
{
    tesStoryManager* story = tesStoryManager::Get();
    if (story != nullptr) m_uid = story->NewPageUID();
    return m_uid;
}

// The page takes ownership. A thread must be added once only, since DeleteThreads deletes each
// entry of the list.
void tesPage::AddThread(tesThread* thread)
{
    if (thread != nullptr) m_threads.push_back(thread);
}

// With destroy false the thread passes back to the caller, who must delete it. A null or unlisted
// thread gives false and is left alone.
bool tesPage::RemoveThread(tesThread* thread, bool destroy)
{
    if (thread == nullptr) return false;
    for (auto it = m_threads.begin(); it != m_threads.end(); ++it) {
        if (*it != thread) continue;
        m_threads.erase(it);
        if (destroy) delete thread;
        return true;
    }
    return false;
}

tesThread* tesPage::FindThread(const std::string& name) const
{
    for (tesThread* thread : m_threads)
        if (thread->GetName() == name) return thread;
    return nullptr;
}

tesThread* tesPage::FindThreadByUID(int32_t uid) const
{
    for (tesThread* thread : m_threads)
        if (thread->GetUID() == uid) return thread;
    return nullptr;
}

bool tesPage::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    // Dropping the context keeps FireScriptEvent from running handlers bound for the previous
    // content.
    ReleaseScripts();
    m_name = xml->GetString("name");
    m_uid = tesPageUID::Read(*xml, "uid");
    m_disableLoad = xml->GetBool("disable-load", false);
    m_disableSave = xml->GetBool("disable-save", false);
    m_disableScripts = xml->GetBool("disable-scripts", false);
    m_background.Load(xml);
    if (xml->EnterChild("Scene")) {
        m_scene.Load(xml);
        xml->Leave();
    }
    // Threads of an earlier load go first, otherwise a reload would append to them.
    DeleteThreads();
    // EnterChild goes down one level and NextSibling stays on it, so a single Leave after the loop
    // returns to the page element.
    if (xml->EnterChild("Thread")) {
        do {
            auto* thread = new tesThread(this);
            thread->Load(xml);
            m_threads.push_back(thread);
        } while (xml->NextSibling("Thread"));
        xml->Leave();
    }
    // The presence of the element is the flag itself; Leave is due only when the child was
    // entered.
    m_hasTransition = xml->EnterChild("Transition");
    if (m_hasTransition) {
        m_transition.Load(xml);
        xml->Leave();
    }
    for (int i = 0; i < EventCount; ++i) m_handlers[i] = xml->GetString(kEventNames[i]);
    m_actions.Read(xml);
    return true;
}

// Writes the names Load reads. False switches and empty handlers are left out, and the stored uid
// is written as it is, so saving never issues one.
bool tesPage::Save(hcXML* xml) const
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    xml->SetString("name", m_name);
    tesPageUID::Write(*xml, "uid", m_uid);
    xml->SetBoolIfTrue("disable-load", m_disableLoad);
    xml->SetBoolIfTrue("disable-save", m_disableSave);
    xml->SetBoolIfTrue("disable-scripts", m_disableScripts);
    m_background.Save(xml);
    xml->AddChild("Scene");
    m_scene.Save(xml);
    xml->Leave();
    for (const tesThread* thread : m_threads) {
        xml->AddChild("Thread");
        thread->Save(xml);
        xml->Leave();
    }
    if (m_hasTransition) {
        xml->AddChild("Transition");
        m_transition.Save(xml);
        xml->Leave();
    }
    for (int i = 0; i < EventCount; ++i)
        if (!m_handlers[i].empty()) xml->SetString(kEventNames[i], m_handlers[i]);
    m_actions.Write(xml);
    return true;
}

// A handler of this page may be running (it loaded a game or reloaded the page): its context goes when it returns.
void tesPage::ReleaseScripts() { RetireScriptContext(m_scriptContext.release()); }

// Can be called repeatedly: the old context and bindings are dropped before anything is bound, and
// the early returns leave the page with no bound event.
void tesPage::CompileScripts()
{
    ReleaseScripts();
    for (tesAngelScriptEvent& event : m_events) event.Unbind();
    if (m_disableScripts) return;
    hcScriptEngineHolder* holder = hcScriptEngineHolder::Get();
    if (!holder->IsActive() || !holder->GetEngine()->IsBuilt()) return;
    bool any = false;
    for (int i = 0; i < EventCount; ++i) {
        // An event without a handler of its own is looked up under the page's name.
        const std::string& key = m_handlers[i].empty() ? m_name : m_handlers[i];
        // BindHandler stands on the left of the "or" so that it runs for each event; the other way
        // round, the first success would skip the rest.
        any = m_events[i].BindHandler(key, kEventCodes[i]) || any;
    }
    // A handler found through the page's own name does not ask for input events.
    m_hasMouseEvents = !m_handlers[OnMouseClick].empty() || !m_handlers[OnMouseRelease].empty() ||
                       !m_handlers[OnMouseMove].empty() || !m_handlers[OnMouseWheel].empty();
    m_hasKeyEvents = !m_handlers[OnKeyDown].empty() || !m_handlers[OnKeyUp].empty();
    // FireScriptEvent takes a null context to mean that nothing is bound.
    if (any) m_scriptContext.reset(holder->GetEngine()->CreateContext());
}

// Turns the code into an index, fills the arguments that event's handler takes, and runs it. Code
// 9, for example, passes 1, 2 and 8 and stops at index 3, OnMouseRelease; an unknown code ends at
// EventCount and is ignored.
void tesPage::FireScriptEvent(int code)
{
    if (m_scriptContext == nullptr || m_disableScripts) return;
    int event = 0;
    while (event < EventCount && kEventCodes[event] != code) ++event;
    if (event == EventCount || !m_events[event].IsBound()) return;
    if (m_scriptContext->Prepare(&m_events[event]) < 0) {
        LogError(hcDebug::Get(), "Script: Failed to prepare context");
        // Unbinding stops the same failure from being logged at each further event, until
        // CompileScripts binds again.
        m_events[event].Unbind();
        return;
    }
    // The position is read when the handler is fired, not stored with the click or wheel data.
    const hcPoint mouse = hcInputManager::Get()->GetMousePosition();
    const float x = static_cast<float>(mouse.x), y = static_cast<float>(mouse.y);
    hcScriptContext& context = *m_scriptContext;
    switch (event) {
    case OnMouseClick:
    case OnMouseRelease:
        context.SetArgObject(0, nullptr);
        context.SetArgDWord(1, event == OnMouseClick ? m_clickButton : m_releaseButton);
        context.SetArgFloat(2, x);
        context.SetArgFloat(3, y);
        break;
    case OnMouseMove:
        context.SetArgObject(0, nullptr);
        context.SetArgFloat(1, x);
        context.SetArgFloat(2, y);
        break;
    case OnMouseWheel:
        context.SetArgObject(0, nullptr);
        // The cast keeps the bits of a negative delta: -1 is passed as 4294967295.
        context.SetArgDWord(1, static_cast<uint32_t>(m_wheelDelta));
        context.SetArgFloat(2, x);
        context.SetArgFloat(3, y);
        break;
    case OnKeyDown:
        context.SetArgDWord(0, static_cast<uint32_t>(m_keyDownCode));
        break;
    case OnKeyUp:
        context.SetArgDWord(0, static_cast<uint32_t>(m_keyUpCode));
        break;
    // OnEnter and OnExit get no arguments.
    default:
        break;
    }
    RunScriptContext(&m_events[event], m_scriptContext.get());
}

// Used for the switches that decide which rows FillPropertySet adds, so the owning set has to hear
// of the change.
void tesPage::OnPropertyChanged(hcProperty* property, void* page)
{
    (void)page;
    if (property != nullptr && property->GetOwnerSet() != nullptr) property->GetOwnerSet()->NotifyChanged();
}

void tesPage::AddEventRows(hcPropertySet* set)
{
    set->AddTitle("Events");
    for (int i = 0; i < EventCount; ++i) {
        auto* row = new tesPropDynamic(kEventNames[i], m_handlers[i], new tesPropDynamicScriptProvider(kEventCodes[i]));
        set->AddProperty(row);
        // The bind holds the address of the handler string, which stays put because m_handlers is
        // a fixed array.
        new hcPropertyBind<std::string>(row, &m_handlers[i], nullptr, this);
    }
}

void tesPage::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    set->AddTitle("Page");
    set->AddString("Name", &m_name)->SetBackgroundColor(0xDDFFDD)->SetReadOnly(true);
    set->AddBool("Disable loading", &m_disableLoad);
    set->AddBool("Disable saving", &m_disableSave);
    set->AddBool("Disable scripts", &m_disableScripts, &OnPropertyChanged, this);
    m_background.FillPropertySet(set);
    set->AddTitle("Transition");
    set->AddBool("Enable transition", &m_hasTransition, &OnPropertyChanged, this);
    // The transition's rows appear only while it is enabled, and the event rows below only while
    // scripts are allowed.
    if (m_hasTransition) m_transition.FillPropertySet(set);
    if (m_disableScripts) return;
    AddEventRows(set);
}

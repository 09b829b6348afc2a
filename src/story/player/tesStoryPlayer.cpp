/*
 * Plays the story on the live project. Update fires the scene's update event, steps the action
 * runner, delivers buffered input, moves on when the runner is empty and finally carries out
 * posted requests. Input callbacks mostly just set flags for the next Update. PlayFromPage saves
 * the whole story as markup and ChangePage each page it enters, so that changes made by play are
 * undone on leaving a page and in Stop. Scripts and actions can stop play from inside these calls,
 * which is why m_playing is tested again after them.
 */
#include "story/player/tesStoryPlayer.h"

#include "engine/audio/hcAudioDeviceRegistry.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/input/hcInputManager.h"
#include "engine/scene/StoryPlaying.h"
#include "engine/scene/hcObject.h"
#include "engine/script/hcScriptContext.h"
#include "engine/script/hcScriptEngine.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "engine/script/tesAngelScriptContext.h"
#include "engine/text/hcTextBase.h"
#include "engine/video/VideoChannelSet.h"
#include "story/app/tesApplication.h"
#include "story/model/tesPage.h"
#include "story/model/tesPageUID.h"
#include "story/model/tesScene.h"
#include "story/model/tesScreenPage.h"
#include "story/model/tesStoryManager.h"
#include "story/model/tesThread.h"
#include "story/player/InteractiveMenuRuntime.h"

namespace {

// Script event codes of the story's own events, by the player's delivery order.
constexpr int kStoryEventCodes[] = {11, 12, 8, 6, 9, 10};

// Event codes of the scene's object events.
constexpr int kObjectDestroy = 1;
constexpr int kObjectUpdate = 2;

// Page script event codes.
constexpr int kPageEnter = 1;
constexpr int kPageExit = 2;
constexpr int kPageMouseMove = 6;
constexpr int kPageMouseClick = 8;
constexpr int kPageMouseRelease = 9;
constexpr int kPageMouseWheel = 10;
constexpr int kPageKeyDown = 11;
constexpr int kPageKeyUp = 12;

// Story-agent roles whose texts a page starts without.
constexpr int kDialogueRole = 1;
constexpr int kSpeakerRole = 2;

constexpr uint8_t kLeftButton = 1;
constexpr uint8_t kMiddleButton = 2;
constexpr uint8_t kRightButton = 3;

// A null page counts as running no scripts, so callers need no test of their own.
bool RunsScripts(const tesPage* page) { return page != nullptr && !page->AreScriptsDisabled(); }


} // namespace

// The host only stores the pointers it is given, so it may receive this player before construction
// is complete.
tesStoryPlayer::tesStoryPlayer(tesStoryManager* story) : m_eventHost(this, story), m_story(story)
{
    hcInputManager::Get()->AddMouseListener(this);
    hcInputManager::Get()->AddKeyboardListener(this);
    // Action events act through the latest player made that still exists.
    tesActionEventHost::Install(&m_eventHost);
}

tesStoryPlayer::~tesStoryPlayer()
{
    // At shutdown the input manager may be gone before the player; there is then nothing to sign
    // off from.
    if (hcInputManager::Exists()) {
        hcInputManager::Get()->RemoveMouseListener(this);
        hcInputManager::Get()->RemoveKeyboardListener(this);
    }
    UnbindStoryEvents();
    // A player made later may have installed its own host, which must stay.
    if (tesActionEventHost::Get() == &m_eventHost) tesActionEventHost::Install(nullptr);
}

tesStoryManager* tesStoryPlayer::Story() const { return m_story != nullptr ? m_story : tesStoryManager::Get(); }

// ---- Play ------------------------------------------------------------------------------------------------

void tesStoryPlayer::PlayFromPage(tesPage* page)
{
    tesStoryManager* story = Story();
    // A second call during play is ignored; taking new snapshots then would save the changed story
    // as the one to restore.
    if (m_playing || page == nullptr || story == nullptr) return;
    BindStoryEvents();
    ClearPendingInput();
    // Read before SelectPage below, which moves the selection.
    m_editPosition = story->GetEditPosition();
    if (page != story->GetCurrentPage()) story->SelectPage(page, nullptr);
    m_nextPage = story->GetNextPage(page);
    m_precedingPage = nullptr;
    // Observers hear this while m_playing is still false, so a ChangePage or PostRequest made from
    // here has no effect.
    NotifyAll(&Observer::OnPlayStarted);
    m_playing = true;
    m_reachedTheEnd = false;
    m_requests.clear();
    m_runner.Clear();
    // The page's actions are filed under its reference, the same form of id that ChangePage uses.
    m_runner.Start(&page->GetActions(), tesPageUID::ToReference(page->GetUID()));
    m_currentPage = page;
    ResetSpeed();
    m_waitingForReader = false;
    hcAudioDeviceRegistry::Get()->StopAll();
    hcAudioDeviceRegistry::Get()->ReleaseStreams(false);
    // Both snapshots are taken before the first Update. The page's own serves ChangePage, the
    // story's serves Stop.
    TakePageSnapshot(page);
    m_storySnapshot = std::make_unique<hcXML>("Story");
    story->Write(m_storySnapshot.get());
    VideoChannelSet::Get()->StopAll(true);
    ResetCamera();
    SetStoryPlaying(true);
    m_storyLog.Clear();
}

void tesStoryPlayer::ChangePage(tesPage* page, bool fireEvents)
{
    // A page change outside play would run the story on the restored project the author edits.
    tesStoryManager* story = Story();
    if (!m_playing || page == nullptr || story == nullptr) return;
    ClearPendingInput();
    if (m_currentPage != nullptr && fireEvents && RunsScripts(m_currentPage)) {
        // The leaving page hears its events first, while it is still the current page and still in
        // the state play gave it.
        FireObjectEvent(m_currentPage, kObjectDestroy, 0);
        m_currentPage->FireScriptEvent(kPageExit);
    }
    // The page left learns whether it changes into a page with its events, so that it knows whether a
    // transition will want its picture.
    m_enteringPage = page;
    m_firesPageEvents = fireEvents;
    NotifyAll(&Observer::OnPageLeaving, m_currentPage);
    // m_enteringPage is set only during the notification above; outside it there is no page being
    // entered.
    m_enteringPage = nullptr;
    m_nextPage = story->GetNextPage(page);
    // Set before m_currentPage moves on, so observers of OnPageEntered can ask where the story
    // came from.
    m_precedingPage = m_currentPage;
    if (m_currentPage != nullptr && m_pageSnapshot != nullptr) {
        // The page as play found it: whatever play changed on it is undone.
        m_currentPage->Load(m_pageSnapshot.get());
        m_pageSnapshot.reset();
    }
    m_currentPage = page;
    ResetSpeed();
    m_waitingForReader = false;
    // Comes after the old page was restored. When a page changes to itself, the new snapshot
    // therefore shows it as play first found it, not as the last visit left it.
    TakePageSnapshot(page);
    m_runner.Clear();
    m_runner.Start(&page->GetActions(), tesPageUID::ToReference(page->GetUID()));
    // A menu belongs to the page that showed it. Exists is asked first so that a page change does
    // not create the runtime.
    if (InteractiveMenuRuntime::Exists()) InteractiveMenuRuntime::Get()->Close();
    story->SelectPage(page, nullptr);
    m_firesPageEvents = fireEvents;
    NotifyAll(&Observer::OnPageEntered, page);
    // Back to true, its value outside a page change without events.
    m_firesPageEvents = true;
    if (fireEvents) {
        // The scripts must be compiled before the enter event can run in them.
        page->CompileScripts();
        page->FireScriptEvent(kPageEnter);
    }
    // Empties the texts of both roles, so that no line left in the page's saved state shows before
    // its actions write one. The kind test guards the cast, since agents need not be text objects.
    for (int role : {kDialogueRole, kSpeakerRole}) {
        std::vector<hcObject*> agents;
        page->GetScene()->CollectAgents(role, agents);
        for (hcObject* agent : agents)
            if (agent != nullptr && agent->IsKindOf("TextBase")) static_cast<hcTextBase*>(agent)->SetText("", true);
    }
}

void tesStoryPlayer::Stop()
{
    // Cleared first, so that no action goes on while the story is being taken back.
    m_runner.Clear();
    if (RunsScripts(m_currentPage)) FireObjectEvent(m_currentPage, kObjectDestroy, 0);
    tesStoryManager* story = Story();
    // The hook runs before the story is read back and so still sees it as play left it. A second
    // Stop skips the hook and the restoring but notifies the observers again.
    if ((m_playing || m_storySnapshot != nullptr) && m_stopHook) m_stopHook();
    if (m_storySnapshot != nullptr) {
        // Rebuilds every chapter, page, screen, global layer and cast member as play found them.
        if (story != nullptr) story->Read(m_storySnapshot.get());
        m_storySnapshot.reset();
    }
    m_pageSnapshot.reset();
    hcAudioDeviceRegistry::Get()->StopAll();
    hcAudioDeviceRegistry::Get()->ReleaseStreams(false);
    // Reading the story back has rebuilt its pages, so the old pointers must not be used any more.
    m_currentPage = nullptr;
    m_nextPage = nullptr;
    m_precedingPage = nullptr;
    m_playing = false;
    ResetSpeed();
    m_waitingForReader = false;
    SetStoryPlaying(false);
    // What was asked of this play ends with it.
    m_requests.clear();
    // Observers hear of the end once the story is restored and m_playing is false.
    NotifyAll(&Observer::OnPlayStopped);
    VideoChannelSet::Get()->StopAll(true);
    ResetCamera();
}

void tesStoryPlayer::Update(float seconds)
{
    if (!m_playing) return;
    if (RunsScripts(m_currentPage)) {
        tesStoryManager* story = Story();
        if (tesScene* scene = story != nullptr ? story->GetCurrentScene() : nullptr)
            scene->FireObjectEvent(kObjectUpdate, seconds);
        // An update script may have stopped play; the runner and the page pointers are then
        // already cleared.
        if (!m_playing) return;
    }
    // The speed acts on the actions only; the scene's update event gets the real time. A frame of
    // 0.016 s counts as 0.16 s with Ctrl held and as 0.0016 s with F9.
    m_runner.Update(seconds * m_speed);
    if (!m_playing) return;
    DeliverMouseInput();
    if (!m_playing) return;
    DeliverKeyInput();
    if (!m_playing) return;
    // With Ctrl held, an action waiting for the reader is continued at every update, so the story
    // runs on without clicks.
    if (m_ctrlHeld && m_waitingForReader) {
        m_runner.Continue(false);
        if (!m_playing) return;
    }
    // An empty runner means that the page's actions are finished.
    if (m_runner.IsEmpty()) {
        if (m_nextPage == nullptr) {
            // Set before Stop, so that observers of OnPlayStopped can tell a story that ended from
            // one that was broken off. PlayFromPage resets it.
            m_reachedTheEnd = true;
            Stop();
        } else {
            ChangePage(m_nextPage, true);
        }
    }
    // Runs after the automatic page change, so a page asked for by a request in the same update
    // has the last word. After a Stop the list is empty.
    CarryOutRequests();
}

bool tesStoryPlayer::GoToLabel(const std::string& name)
{
    if (name.empty()) return false;
    return m_runner.GoToLabel(name);
}

bool tesStoryPlayer::PlayThread(tesThread* thread)
{
    // An empty thread is refused before the runner is advanced, so the asking action is not
    // stepped over for nothing.
    if (!m_playing || thread == nullptr || thread->GetActions().IsEmpty()) return false;
    // The action that asked for the thread (or whatever was running) is stepped over once, so that the frame
    // below continues after it when the thread ends.
    m_runner.Advance();
    m_runner.Start(&thread->GetActions(), thread->GetUID());
    return true;
}

void tesStoryPlayer::PostRequest(const tesStoryRequest& request)
{
    // Outside play a request is dropped, not saved up for the next play.
    if (!m_playing) return;
    m_requests.push_back(request);
}

void tesStoryPlayer::RestoreEditPosition()
{
    if (tesStoryManager* story = Story()) story->RestoreEditPosition(m_editPosition);
}

void tesStoryPlayer::CarryOutRequests()
{
    // Requests that carrying these out queues (an enter script asking for the next page) wait for the next
    // update, so one update cannot run through the whole story.
    std::vector<tesStoryRequest> requests;
    requests.swap(m_requests);
    for (const tesStoryRequest& request : requests) {
        // When one request stops play, those behind it are discarded with the local list.
        if (!m_playing) return;
        CarryOut(request);
    }
}

void tesStoryPlayer::CarryOut(const tesStoryRequest& request)
{
    tesStoryManager* story = Story();
    if (story == nullptr) return;
    switch (request.kind) {
    case tesStoryRequest::ChangePage:
        // A reference to a page that does not exist ends play instead of leaving the story where
        // it was.
        if (tesPage* page = story->GetPageByUID(request.target))
            ChangePage(page, true);
        else
            Stop();
        break;
    case tesStoryRequest::Exit:
        Stop();
        break;
    case tesStoryRequest::OpenScreen:
        // Loops over a copy of the list, so opening a screen cannot invalidate the iterators. The
        // request holds a reference, which is turned back into a uid for the comparison.
        for (tesScreenPage* screen : std::list<tesScreenPage*>(story->GetScreens()))
            if (screen->GetUID() == tesPageUID::FromReference(request.target)) story->OpenScreen(screen);
        break;
    case tesStoryRequest::CloseScreen:
        story->CloseTopScreen();
        break;
    case tesStoryRequest::LoadGame:
        m_eventHost.LoadGame(request.target);
        break;
    default:
        // Other kinds are unknown and ignored.
        break;
    }
}

// ---- Helpers -------------------------------------------------------------------------------------------

void tesStoryPlayer::ClearPendingInput()
{
    // Only the flags are cleared. The stored buttons, keys and wheel delta are read only when
    // their flag is set, so old values do no harm.
    m_mouseMovePending = m_mouseClickPending = m_mouseReleasePending = m_mouseWheelPending = false;
    m_keyDownPending = m_keyUpPending = false;
}

void tesStoryPlayer::ResetSpeed()
{
    // The held keys are forgotten too: Ctrl kept down across a page change has no effect until
    // another key-down event for it arrives.
    m_ctrlHeld = false;
    m_f9Held = false;
    m_speed = 1.0f;
}

void tesStoryPlayer::TakePageSnapshot(tesPage* page)
{
    m_pageSnapshot = std::make_unique<hcXML>("Save");
    // Replaces the snapshot of the page before, so ChangePage must have loaded that one by now.
    page->Save(m_pageSnapshot.get());
}

void tesStoryPlayer::FireObjectEvent(tesPage* page, int code, float seconds)
{
    page->GetScene()->FireObjectEvent(code, seconds);
}

void tesStoryPlayer::ResetCamera()
{
    if (tesApplication* app = tesApplication::Get()) app->ResetCamera();
}

// ---- Story script events --------------------------------------------------------------------------------

void tesStoryPlayer::BindStoryEvents()
{
    // Drops the bindings and the context of an earlier play, which also brings back events that
    // PrepareStoryEvent had silenced.
    UnbindStoryEvents();
    bool any = false;
    // BindHandler stands left of the || so that it is called for each event. The other way round,
    // the first bound handler would stop the rest from being bound.
    for (int i = 0; i < EvCount; ++i) any = m_events[i].BindHandler("Novel", kStoryEventCodes[i]) || any;
    hcScriptEngineHolder* holder = hcScriptEngineHolder::Get();
    // Without a single handler there is no context, and a null context is how the delivery methods
    // see that the story script wants nothing.
    if (any && holder->IsActive()) m_scriptContext.reset(holder->GetEngine()->CreateContext());
}

void tesStoryPlayer::UnbindStoryEvents()
{
    for (tesAngelScriptEvent& event : m_events) event.Unbind();
    m_scriptContext.reset();
}

bool tesStoryPlayer::PrepareStoryEvent(StoryEvent which)
{
    if (m_scriptContext == nullptr || !m_events[which].IsBound()) return false;
    // A negative result is a failure.
    if (m_scriptContext->Prepare(&m_events[which]) >= 0) return true;
    hcDebug::Get()->Write("Script: Failed to prepare context", hcDebug::Error, true);
    // Tried once per play: the event stays silent until play starts again.
    m_events[which].Unbind();
    return false;
}

void tesStoryPlayer::RunStoryEvent(StoryEvent which, const std::vector<int32_t>& ints, const std::vector<float>& floats)
{
    if (!PrepareStoryEvent(which)) return;
    uint32_t index = 0;
    const bool keyEvent = which == EvKeyDown || which == EvKeyUp;
    // Mouse handlers take a null object first, then the whole numbers, then the position: a click
    // passes null, button, x, y at indexes 0 to 3. Key handlers start with the key code at index
    // 0.
    if (!keyEvent) m_scriptContext->SetArgObject(index++, nullptr);
    for (int32_t value : ints) m_scriptContext->SetArgDWord(index++, static_cast<uint32_t>(value));
    for (float value : floats) m_scriptContext->SetArgFloat(index++, value);
    RunScriptContext(&m_events[which], m_scriptContext.get());
}

void tesStoryPlayer::DeliverMouseInput()
{
    tesPage* page = m_currentPage;
    const bool pageWants = page != nullptr && page->HasMouseEventHandlers();
    if (!pageWants && m_scriptContext == nullptr) return;
    // The position is that of the delivery, not of the moment the button or wheel was used.
    const hcPoint position = hcInputManager::Get()->GetMousePosition();
    const float x = static_cast<float>(position.x), y = static_cast<float>(position.y);
    // Several moves between two updates arrive as one. If a handler changes the page, ChangePage
    // clears the remaining flags, so the blocks below do not send old input to the page that was
    // left.
    if (m_mouseMovePending) {
        if (pageWants) page->FireScriptEvent(kPageMouseMove);
        if (!m_playing) return;
        RunStoryEvent(EvMouseMove, {}, {x, y});
        m_mouseMovePending = false;
        if (!m_playing) return;
    }
    if (m_mouseClickPending) {
        if (pageWants) {
            // The page's event call carries only a code, so the button is stored on the page
            // before its script runs.
            page->SetClickButton(m_clickButton);
            page->FireScriptEvent(kPageMouseClick);
        }
        // The page's script comes first and may stop play; the story's handler is then not called.
        if (!m_playing) return;
        RunStoryEvent(EvMouseClick, {m_clickButton}, {x, y});
        m_mouseClickPending = false;
        if (!m_playing) return;
    }
    if (m_mouseReleasePending) {
        if (pageWants) {
            page->SetReleaseButton(m_releaseButton);
            page->FireScriptEvent(kPageMouseRelease);
        }
        if (!m_playing) return;
        RunStoryEvent(EvMouseRelease, {m_releaseButton}, {x, y});
        m_mouseReleasePending = false;
        if (!m_playing) return;
    }
    if (m_mouseWheelPending) {
        if (pageWants) {
            // The page gets the delta the same way as the button above, ahead of the event.
            page->SetWheelDelta(m_wheelDelta);
            page->FireScriptEvent(kPageMouseWheel);
        }
        if (!m_playing) return;
        RunStoryEvent(EvMouseWheel, {m_wheelDelta}, {x, y});
        m_mouseWheelPending = false;
    }
}

void tesStoryPlayer::DeliverKeyInput()
{
    tesPage* page = m_currentPage;
    const bool pageWants = page != nullptr && page->HasKeyEventHandlers();
    if (!pageWants && m_scriptContext == nullptr) return;
    if (m_keyDownPending) {
        if (pageWants) {
            // As with the mouse buttons, the key code must be on the page before the event fires.
            page->SetKeyDownCode(m_keyDownCode);
            page->FireScriptEvent(kPageKeyDown);
        }
        if (!m_playing) return;
        RunStoryEvent(EvKeyDown, {m_keyDownCode}, {});
        m_keyDownPending = false;
        if (!m_playing) return;
    }
    // Key down is delivered before key up, so a key pressed and released between two updates
    // reaches the scripts in that order.
    if (m_keyUpPending) {
        if (pageWants) {
            page->SetKeyUpCode(m_keyUpCode);
            page->FireScriptEvent(kPageKeyUp);
        }
        if (!m_playing) return;
        RunStoryEvent(EvKeyUp, {m_keyUpCode}, {});
        m_keyUpPending = false;
    }
}

// ---- Input ---------------------------------------------------------------------------------------------
// The player never claims an event: the other listeners still receive it.

void tesStoryPlayer::OnLeftDown(hcMouseEvent& event)
{
    (void)event;
    if (!m_playing) return;
    m_mouseClickPending = true;
    // One click is remembered per update: a left press followed by a right press before the next
    // Update is delivered as a right click only.
    m_clickButton = kLeftButton;
}

void tesStoryPlayer::OnLeftUp(hcMouseEvent& event)
{
    (void)event;
    if (!m_playing) return;
    // The waiting action hears the reader at once, before the next update.
    m_runner.Continue(false);
    // Continuing may have ended play, and a stopped player should not collect input.
    if (!m_playing) return;
    m_mouseReleasePending = true;
    m_releaseButton = kLeftButton;
}

void tesStoryPlayer::OnMouseMove(hcMouseEvent& event)
{
    (void)event;
    if (m_playing) m_mouseMovePending = true;
}

void tesStoryPlayer::OnRightDown(hcMouseEvent& event)
{
    (void)event;
    if (!m_playing) return;
    m_mouseClickPending = true;
    m_clickButton = kRightButton;
}

void tesStoryPlayer::OnRightUp(hcMouseEvent& event)
{
    (void)event;
    if (!m_playing) return;
    // Unlike the left button, the right one does not continue a waiting action; it only reaches
    // the scripts.
    m_mouseReleasePending = true;
    m_releaseButton = kRightButton;
}

void tesStoryPlayer::OnMiddleDown(hcMouseEvent& event)
{
    (void)event;
    if (!m_playing) return;
    m_mouseClickPending = true;
    m_clickButton = kMiddleButton;
}

void tesStoryPlayer::OnMiddleUp(hcMouseEvent& event)
{
    (void)event;
    if (!m_playing) return;
    m_mouseReleasePending = true;
    m_releaseButton = kMiddleButton;
}

void tesStoryPlayer::OnWheel(hcMouseEvent& event)
{
    if (!m_playing) return;
    m_mouseWheelPending = true;
    // The latest delta replaces an earlier one that is still pending; they are not added up.
    m_wheelDelta = event.wheelDelta;
}

void tesStoryPlayer::OnKeyDown(int32_t key)
{
    if (!m_playing) return;
    // Space continues a waiting action at once, like releasing the left button, and is still
    // passed on to the scripts as a key.
    if (key == kKeySpace) {
        m_runner.Continue(false);
        if (!m_playing) return;
    } else if (key == kKeyControl) {
        m_ctrlHeld = true;
        // Of the two speed keys, the one pressed last sets the speed.
        m_speed = 10.0f;
    } else if (key == kKeyF9) {
        m_f9Held = true;
        m_speed = 0.1f;
    }
    m_keyDownPending = true;
    // One pending key is kept: a second key pressed before the next Update replaces the first.
    m_keyDownCode = key;
}

void tesStoryPlayer::OnKeyUp(int32_t key)
{
    // Releasing a speed key always ends its speed, even after play stopped.
    if (key == kKeyControl) {
        m_ctrlHeld = false;
        m_speed = 1.0f;
    } else if (key == kKeyF9) {
        m_f9Held = false;
        m_speed = 1.0f;
    }
    // Comes after the speed keys on purpose; only the delivery to the scripts depends on play.
    if (!m_playing) return;
    m_keyUpPending = true;
    m_keyUpCode = key;
}

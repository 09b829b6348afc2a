#pragma once
// Plays the story: starts play at a page, steps the action runner once a game frame, turns the reader's
// mouse and keys into the request to continue, play-speed changes and story script events, moves from page
// to page, carries out the requests scripts queue, and stops play. Two snapshots keep play from changing the
// project: one of the whole story, restored when play stops, and one of the current page, restored when play
// leaves it.
#include "engine/core/hcObservable.h"
#include "engine/input/hcKeyboardListener.h"
#include "engine/input/hcMouseListener.h"
#include "engine/script/tesAngelScriptEvent.h"
#include "story/actions/tesStoryContextStack.h"
#include "story/model/tesEditPosition.h"
#include "story/model/tesStoryLog.h"
#include "story/model/tesStoryPlayback.h"
#include "story/player/tesStoryEventHost.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class hcScriptContext;
class hcXML;
class tesPage;
class tesStoryManager;
class tesThread;

// What a script asks of the story; carried out at the end of the player's next update.
struct tesStoryRequest
{
    // Loading a game replaces the page and the scripts that may be asking for it: it waits its turn like the rest.
    enum Kind { ChangePage = 1, OpenScreen = 2, CloseScreen = 3, Exit = 4, LoadGame = 5 };

    int32_t kind = 0;
    std::string text;
    // A page reference (change page), a screen's uid (open screen) or a saved game's slot (load game).
    int32_t target = 0;
};

class tesStoryPlayer : public hcMouseListener, public hcKeyboardListener, public hcObservable<tesStoryPlayer>
{
public:
    // Key codes the player reacts to.
    static constexpr int32_t kKeySpace = 32;
    static constexpr int32_t kKeyControl = 308;
    static constexpr int32_t kKeyF9 = 348;

    // The story it plays; without one, the story manager of the running application.
    explicit tesStoryPlayer(tesStoryManager* story = nullptr);
    ~tesStoryPlayer() override;
    tesStoryPlayer(const tesStoryPlayer&) = delete;
    tesStoryPlayer& operator=(const tesStoryPlayer&) = delete;

    bool IsPlaying() const { return m_playing; }
    // False while a page is entered without its events (a saved game being loaded, which starts the page's
    // scripts itself once the saved scene is back).
    bool FiresPageEvents() const { return m_firesPageEvents; }
    float GetSpeed() const { return m_speed; }
    tesPage* GetCurrentPage() const { return m_currentPage; }
    tesPage* GetPrecedingPage() const { return m_precedingPage; }
    // The page a page change is about to enter, from the moment the page left hears of it until the new page
    // is entered; null otherwise.
    tesPage* GetEnteringPage() const { return m_enteringPage; }
    tesStoryLog& GetStoryLog() { return m_storyLog; }
    // The story as it was when play started ("Story" element), or null outside play.
    const hcXML* GetStorySnapshot() const { return m_storySnapshot.get(); }
    tesStoryContextStack& GetRunner() { return m_runner; }
    // What action events reach the story through while this player exists.
    tesStoryEventHost& GetEventHost() { return m_eventHost; }
    bool IsWaitingForReader() const { return m_waitingForReader; }
    void SetWaitingForReader(bool waiting) { m_waitingForReader = waiting; }
    const tesEditPosition& GetEditPosition() const { return m_editPosition; }
    // Whether the last play stopped because its last page ended (rather than by a stop or exit).
    bool ReachedTheEnd() const { return m_reachedTheEnd; }

    void PlayFromPage(tesPage* page);
    // Runs when play stops, before the story is read back from its snapshot and before any observer hears of
    // the stop: the editor drops its undo history there, whose steps point into the story being replaced.
    void SetStopHook(std::function<void()> hook) { m_stopHook = std::move(hook); }
    // Moves play to another page; nothing unless playing.
    void ChangePage(tesPage* page, bool fireEvents);
    void Stop();
    // One game frame with the unscaled elapsed seconds.
    void Update(float seconds);
    bool GoToLabel(const std::string& name);
    bool PlayThread(tesThread* thread);
    // Queues a copy; requests made while not playing are dropped.
    void PostRequest(const tesStoryRequest& request);
    size_t GetPendingRequestCount() const { return m_requests.size(); }
    // Selects the page that was being edited when play started.
    void RestoreEditPosition();

    void OnLeftDown(hcMouseEvent& event) override;
    void OnLeftUp(hcMouseEvent& event) override;
    void OnMouseMove(hcMouseEvent& event) override;
    void OnRightDown(hcMouseEvent& event) override;
    void OnRightUp(hcMouseEvent& event) override;
    void OnMiddleDown(hcMouseEvent& event) override;
    void OnMiddleUp(hcMouseEvent& event) override;
    void OnWheel(hcMouseEvent& event) override;
    void OnKeyDown(int32_t key) override;
    void OnKeyUp(int32_t key) override;

private:
    // The story script events of the module "Novel", in the order they are delivered.
    enum StoryEvent { EvKeyDown, EvKeyUp, EvMouseClick, EvMouseMove, EvMouseRelease, EvMouseWheel, EvCount };

    tesStoryManager* Story() const;
    void BindStoryEvents();
    void UnbindStoryEvents();
    void ClearPendingInput();
    void ResetSpeed();
    // Deletes the old snapshot and keeps the page as it is now.
    void TakePageSnapshot(tesPage* page);
    void FireObjectEvent(tesPage* page, int code, float seconds);
    void DeliverMouseInput();
    void DeliverKeyInput();
    // Prepares the context for the event; a failure is logged and unbinds the event for the rest of play.
    bool PrepareStoryEvent(StoryEvent which);
    void RunStoryEvent(StoryEvent which, const std::vector<int32_t>& ints, const std::vector<float>& floats);
    void CarryOutRequests();
    void CarryOut(const tesStoryRequest& request);
    static void StopMedia();
    static void ResetCamera();

    bool m_playing = false;
    std::function<void()> m_stopHook;
    bool m_firesPageEvents = true;
    tesPage* m_enteringPage = nullptr;
    bool m_reachedTheEnd = false;
    bool m_waitingForReader = false;
    bool m_ctrlHeld = false;
    bool m_f9Held = false;
    float m_speed = 1.0f;
    bool m_mouseMovePending = false;
    bool m_mouseClickPending = false;
    bool m_mouseReleasePending = false;
    bool m_mouseWheelPending = false;
    uint8_t m_clickButton = 0;
    uint8_t m_releaseButton = 0;
    int32_t m_wheelDelta = 0;
    bool m_keyDownPending = false;
    bool m_keyUpPending = false;
    int32_t m_keyDownCode = 0;
    int32_t m_keyUpCode = 0;
    tesStoryContextStack m_runner;
    tesPage* m_currentPage = nullptr;
    tesPage* m_nextPage = nullptr;
    tesPage* m_precedingPage = nullptr;
    std::unique_ptr<hcXML> m_pageSnapshot;
    std::unique_ptr<hcXML> m_storySnapshot;
    tesEditPosition m_editPosition;
    tesStoryLog m_storyLog;
    std::unique_ptr<hcScriptContext> m_scriptContext;
    tesAngelScriptEvent m_events[EvCount];
    std::vector<tesStoryRequest> m_requests;
    tesStoryEventHost m_eventHost;
    tesStoryManager* m_story;
};

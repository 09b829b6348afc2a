// Test play inside the scene view: a safety copy of the project first, the no-actions warning, then the
// story application starts the player; when the player stops it has put the story back as play found it.
#include "editor/app/EditorApp.h"

#include "editor/app/EditorHistory.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/core/hcDebug.h"
#include "story/app/tesSceneManipulator.h"
#include "story/model/tesPage.h"

#include <vector>

bool EditorApp::PlayFromStart() { return StartTestPlay(true); }

bool EditorApp::PlayFromCurrentPage()
{
    // Screens are not played on their own.
    tesStoryManager& story = GetStoryManager();
    tesPage* page = story.GetCurrentPage();
    if (story.GetCurrentScreen() != nullptr || (page != nullptr && page->GetKind() != 0)) return false;
    return StartTestPlay(false);
}

bool EditorApp::StartTestPlay(bool fromStart)
{
    if (IsPlaying()) return false;
    // A drag under way in the scene view is called off before anything is written: neither its half-done
    // placement nor a resized text's filler reaches the safety copy.
    GetSceneManipulator()->CancelGesture();
    NotifyAll(&hcObserver<EditorApp>::OnPlayStarting);
    if (WriteAutosave()) {
        m_autosaveFailureTold = false;
    } else {
        // Play goes on; the author learns once (until a copy is written again) that a crash would lose work.
        LogError(hcDebug::Get(), "The safety copy of the project could not be written to %s",
                 GetAutosavePath().c_str());
        if (!m_autosaveFailureTold) {
            m_autosaveFailureTold = true;
            TellAuthor("The safety copy of the project could not be written to " + GetAutosavePath() +
                           ".\nIf the editor stops unexpectedly during test play, unsaved changes cannot be recovered.",
                       "Autosave");
        }
    }
    editorhistory::SetThumbnailsReady(false);
    WarnIfStoryHasNoActions();
    const bool started = fromStart ? tesApplication::PlayFromStart() : tesApplication::PlayFromCurrentPage();
    if (!started) {
        editorhistory::SetThumbnailsReady(true);
        return false;
    }
    NotifyAll(&hcObserver<EditorApp>::OnPlayStarted);
    LogNotice(hcDebug::Get(), "Game started.");
    m_redraw.Force();
    return true;
}

void EditorApp::WarnIfStoryHasNoActions()
{
    std::vector<tesPage*> pages;
    GetStoryManager().CollectPages(pages);
    for (tesPage* page : pages) {
        const tesActionList& actions = page->GetActions();
        for (size_t i = 0; i < actions.GetCount(); ++i)
            if (actions.GetAt(i) != nullptr) return;
    }
    TellAuthor("Your novel contains no actions and will end immediately", "No actions");
}

void EditorApp::OnPlayStopped()
{
    // The undo history was cleared by the player's stop hook before the story was read back.
    tesApplication::OnPlayStopped();
    NotifyAll(&hcObserver<EditorApp>::OnPlayStopped);
    editorhistory::SetThumbnailsReady(true);
    MarkAutosaveRecovered();
    hcAssetManager::Get()->ClearNamedTextures();
    LogNotice(hcDebug::Get(), "Game has stopped.");
    m_redraw.Force();
}

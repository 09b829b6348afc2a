#pragma once
// The editor's application object: the story application with the editor's hooks. The main window holds it
// as a member; panes reach it through Get and observe its ten hooks (play, project life cycle, package
// progress). It keeps the modified flag, owns the archived asset provider and the saved-game provider, and
// draws a frame only when the picture may have changed.
#include "engine/core/hcObservable.h"
#include "packaging/tesArchivedAssetProvider.h"
#include "story/app/RedrawCheck.h"
#include "story/app/tesApplication.h"
#include "story/app/tesStoryGameState.h"
#include "story/model/tesCastManager.h"
#include "story/model/tesGameStateStory.h"

#include <functional>
#include <memory>
#include <string>

class EditorApp;
class hcXML;
namespace gfx { class SurfaceHost; }

template <>
class hcObserver<EditorApp> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    virtual void OnPlayStarting() {}
    virtual void OnPlayStarted() {}
    virtual void OnPlayStopped() {}
    virtual void OnProjectCreated() {}
    virtual void OnProjectLoaded() {}
    virtual void OnProjectSaving() {}
    virtual void OnProjectSaved() {}
    virtual void OnProjectClosing() {}
    virtual void OnProgress(float fraction, const std::string& message) { (void)fraction, (void)message; }
    virtual void OnPackageWritten() {}
};

class EditorApp : public tesApplication,
                  public hcObservable<EditorApp>,
                  public hcObserver<tesCastManager>,
                  public hcObserver<tesArchivedAssetProvider>,
                  private tesMessageReporter
{
public:
    // The grey around the canvas in the scene view.
    static constexpr uint32_t kClearColor = 0xFF787878u;

    EditorApp();
    ~EditorApp() override;

    // The editor application of the process, or null.
    static EditorApp* Get();

    // Starts the engine on the scene view's host: 800 x 600, windowed, vertical sync, the editor's grey.
    // False when no device could be made (hcDirectXDevice's last error says why).
    bool Start(gfx::SurfaceHost* host);
    bool IsStarted() const { return m_started; }

    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    void MarkProjectModified() override { m_modified = true; }
    const std::string& GetProjectPath() const { return m_projectPath; }
    bool IsPlaying() const;

    // ---- The project life cycle (ProjectLifeCycle.cpp) ----
    // Each replacing operation stops a running play first. The caller (the main window) asks the author
    // about unsaved changes before it calls them.

    // Replaces the project by a new one: "Chapter 1" with "Page 1" and its layer "Scene layer", unmodified.
    void NewProject();
    // Reads a project file; the file's path becomes the project path. The whole file is loaded and checked
    // before anything of the open project is let go: on failure nothing changes, path included, and
    // GetLastError names the file and the reason.
    bool OpenProject(const std::string& path);
    // Starts an unsaved project (no path, named "Untitled project") from a template archive's index.
    bool NewProjectFromTemplate(const std::string& path);
    // Writes the whole project (the scene being edited committed first) onto the document's root.
    bool WriteProject(hcXML* xml);
    // Saves the project to the file atomically (a failed or killed write leaves the old file); on success
    // the path becomes the project path and the project is unmodified.
    bool SaveProject(const std::string& path);
    // The safety copy of the project before a test play: "Temp/Autosave.tes" with has-recovered "false".
    bool WriteAutosave();
    // The kept safety copy is dealt with: its file now reads has-recovered "true". False without one. A
    // recovered project that has not been saved keeps its file recoverable.
    bool MarkAutosaveRecovered();
    // Makes an unrecovered autosave the current project (modified, no path).
    bool RecoverAutosave();
    // True from a recovery until the recovered project is saved or the author declines it.
    bool HoldsRecoveredProject() const { return m_recoveredUnsaved; }
    // The author declined to save the recovered project: its autosave is marked dealt with.
    void DeclineRecoveredProject();
    void AnnounceClosing();
    std::string GetAutosavePath() const;
    // Why the last open, read, save or recovery failed, naming the file.
    const std::string& GetLastError() const { return m_lastError; }
    // Loads the asset library of a folder, with progress when the progress dialog is shown.
    void LoadAssetFolder(const std::string& folder);
    // Reloads the global asset library and the templates' folder with progress; the scene is rebuilt.
    void RebuildAssetLibrary();
    // Messages to the author (text, caption); the main window shows them in a message box. Also the
    // story application's own messages (script build failures).
    void SetAuthorMessages(MessageHandler handler);
    void TellAuthor(const std::string& text, const std::string& caption);

    // ---- Test play (TestPlay.cpp) ----
    // Starts play on the first page / the page being edited, after the safety autosave and the no-actions
    // warning. False when the story has no first page (or the current page is a screen or none).
    bool PlayFromStart();
    bool PlayFromCurrentPage();
    void WarnIfStoryHasNoActions();
    // The story player has stopped and restored the story: the panes are told, the autosave marked.
    void OnPlayStopped() override;
    void RefreshPageThumbnail();
    // Renders page pictures; the thumbnail manager installs it.
    void SetThumbnailRenderer(std::function<void(tesPage*)> render) { m_thumbnailRenderer = std::move(render); }

    // One engine frame from the toolkit's idle processing, drawn only when the picture may have changed. It
    // does nothing while paused or inside a running frame (a modal wait in a frame pumps the idle events).
    // True when the frame was drawn.
    bool IdleFrame();
    bool IsInFrame() const { return m_inFrame; }
    // Draws the last picture again without advancing time (the view was exposed).
    void Redraw();

    // Draws the current picture without showing it (it can then be read back); false without a device.
    bool DrawWithoutPresenting();

    // The next frame is drawn whatever the scene shows (input arrived, the view was exposed or resized).
    void ForceRedraw() { m_redraw.Force(); }

    void OnSceneNotification(int code, void* data) override;
    void OnPageRemoving(tesPage* page) override;
    void OnCastChanged(tesCastMember* member) override;
    void OnLoadProgress(float fraction) override;

protected:
    bool Initialize() override;
    void OnDeviceReset(void* device) override;

private:
    void ShowMessage(const std::string& text, const std::string& caption) override;

    bool StartTestPlay(bool fromStart);
    // Lets go of the open project's shown scene and selection before another replaces it.
    void DropShownProject();
    // The project has been replaced: page pictures are drawn again, the project is unmodified.
    void FinishReplacing();
    // Replaces the project by the one in the document (cursor on its root), whose header the caller has
    // checked (HeaderProblem); the project path is kept.
    bool ReadProject(hcXML* xml);
    bool SaveAutosaveDocument();

    std::string m_projectPath;
    bool m_modified = false;
    std::unique_ptr<hcXML> m_autosave;
    bool m_recoveredUnsaved = false;
    bool m_autosaveFailureTold = false;
    std::string m_lastError;
    MessageHandler m_authorMessages;
    bool m_buildingScene = false;
    bool m_started = false;
    bool m_inFrame = false;
    RedrawCheck m_redraw;
    tesStoryGameState m_savedGameStory;
    tesArchivedAssetProvider* m_archives = nullptr;
    std::function<void(tesPage*)> m_thumbnailRenderer;
};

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
#include <string>

class EditorApp;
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
    const std::string& GetProjectPath() const { return m_projectPath; }
    bool IsPlaying() const;

    // Reads a project file into the story (the file's path becomes the project path). False, with a log
    // line, when the file is not a project.
    bool OpenProject(const std::string& path);
    // Loads the asset library of a folder, showing the archives' progress.
    void LoadAssetFolder(const std::string& folder);
    void RefreshPageThumbnail();
    // Renders page pictures; the thumbnail manager installs it.
    void SetThumbnailRenderer(std::function<void(tesPage*)> render) { m_thumbnailRenderer = std::move(render); }

    // One engine frame from the toolkit's idle processing, drawn only when the picture may have changed. It
    // does nothing while paused or inside a running frame (a modal wait in a frame pumps the idle events).
    void IdleFrame();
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

    std::string m_projectPath;
    bool m_modified = false;
    bool m_buildingScene = false;
    bool m_started = false;
    bool m_inFrame = false;
    RedrawCheck m_redraw;
    tesStoryGameState m_savedGameStory;
    tesArchivedAssetProvider* m_archives = nullptr;
    std::function<void(tesPage*)> m_thumbnailRenderer;
};

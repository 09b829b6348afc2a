#include "editor/app/EditorApp.h"

#include "editor/app/EditorDialogueNotifier.h"
#include "editor/app/SceneUndo.h"
#include "editor/app/ThumbnailManager.h"
#include "editor/app/UndoStack.h"
#include "editor/frame/ProgressDialog.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/audio/tesAudioManager.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcObjectModAlpha.h"
#include "engine/scene/hcObjectModColor.h"
#include "engine/scene/hcObjectModDestroy.h"
#include "engine/scene/hcObjectModScale.h"
#include "packaging/tesFileGameStateProvider.h"
#include "script/ScriptApi.h"
#include "story/app/tesSceneManipulator.h"
#include "story/model/tesObjectFactory.h"
#include "story/model/tesPage.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneNotifier.h"

namespace {
EditorApp* g_editorApp = nullptr;
}

EditorApp::EditorApp() : m_savedGameStory(&GetStoryManager())
{
    m_archives = new tesArchivedAssetProvider();
    hcAssetManager::Get()->SetExternalAssetProvider(m_archives);
    m_archives->AddObserver(this);
    GetGameStateManager().SetProvider(
        new tesFileGameStateProvider(&m_savedGameStory, this, "", tesFileGameStateProvider::Mode::kEditor));
    GetStoryManager().GetCastManager().AddObserver(this);
    // The undo steps point into the story that play replaces: they go before anyone hears of the stop.
    if (tesStoryPlayer* player = GetStoryManager().GetStoryPlayer())
        player->SetStopHook([] { UndoStack::Get()->Clear(); });
    // The edited page's picture follows its scene: the view's root over the page's background, at 64 x 48.
    SetThumbnailRenderer([this](tesPage* page) {
        ThumbnailManager* thumbnails = ThumbnailManager::Get();
        if (thumbnails->IsReady())
            thumbnails->RenderThumbnail(GetSceneRoot(), page->GetBackground(), static_cast<int32_t>(page->GetUID()),
                                        ThumbnailPicture::kWidth, ThumbnailPicture::kHeight, nullptr);
    });
    // The scene view never edits image clip rectangles; its drags and nudges become undo steps.
    GetSceneManipulator()->SetRestrictions(tesSceneManipulator::NoClip);
    GetSceneManipulator()->SetRecorders(
        [](tesObject* object, const tesObjectTransform& before) {
            UndoStack::Get()->Push(new tesUndoTransform(object, before));
        },
        [](const std::vector<tesObject*>& objects, const std::vector<Vector2>& before) {
            UndoStack::Get()->Push(new tesUndoMultiMove(objects, before));
        });
    g_editorApp = this;
}

EditorApp::~EditorApp()
{
    // A normal end deals with the safety copy of a running play (a recovered, unsaved project keeps its own).
    MarkAutosaveRecovered();
    tesStoryPlayer* player = GetStoryManager().GetStoryPlayer();
    if (player != nullptr && player->IsPlaying()) player->Stop();
    if (player != nullptr) player->SetStopHook(nullptr);
    // Commands may own objects of this story: they go while it still exists.
    UndoStack::DestroyInstance();
    ThumbnailManager::DestroyInstance();
    EditorDialogueNotifier::DestroyInstance();
    m_projectPath.clear();
    GetStoryManager().GetCastManager().RemoveObserver(this);
    // The provider refers to this application's story state, which goes before the base's manager does.
    GetGameStateManager().SetProvider(nullptr);
    if (g_editorApp == this) g_editorApp = nullptr;
}

EditorApp* EditorApp::Get() { return g_editorApp; }

bool EditorApp::Start(gfx::SurfaceHost* host)
{
    EngineSettings settings;
    settings.width = 800;
    settings.height = 600;
    settings.verticalSync = true;
    settings.clearColor = hcColor(kClearColor);
    settings.editorView = true;
    m_started = Init(host, settings, false, false);
    // The view feeds the engine its input: nothing is polled.
    SetInputPolling(false);
    return m_started;
}

bool EditorApp::Initialize()
{
    if (!tesApplication::Initialize()) return false;
    SetInputPolling(false);
    // The script host is made with the story's script API registered.
    InstallScriptApi();
    CreateScriptEngine();
    SetUpAudio();
    return true;
}

void EditorApp::OnDeviceReset(void* device)
{
    // In the editor a reset device never leaves the engine paused.
    if (IsPaused()) SetPaused(false);
    tesApplication::OnDeviceReset(device);
    m_redraw.Force();
}

bool EditorApp::IdleFrame()
{
    if (IsPaused() || m_inFrame || !m_started) return false;
    m_inFrame = true;
    Tick();
    const bool draw = m_redraw.NeedsDrawing(*this);
    if (draw) {
        DrawFrame();
        m_redraw.Drawn(*this);
    }
    m_inFrame = false;
    return draw;
}

void EditorApp::Redraw()
{
    if (m_inFrame || !m_started) return;
    m_inFrame = true;
    DrawFrame();
    m_inFrame = false;
}

bool EditorApp::DrawWithoutPresenting()
{
    if (!BeginRender()) return false;
    Render();
    return EndRender();
}

bool EditorApp::IsPlaying() const
{
    tesStoryPlayer* player = const_cast<EditorApp*>(this)->GetStoryManager().GetStoryPlayer();
    return player != nullptr && player->IsPlaying();
}

void EditorApp::ShowMessage(const std::string& text, const std::string& caption)
{
    LogError(hcDebug::Get(), "%s: %s", caption.c_str(), text.c_str());
}

void EditorApp::OnLoadProgress(float fraction) { UpdateProgressDialog(fraction, "Loading compressed assets"); }

void EditorApp::OnSceneNotification(int code, void* data)
{
    tesApplication::OnSceneNotification(code, data);
    switch (code) {
    case tesSceneNotifier::BuildStarting: m_buildingScene = true; break;
    case tesSceneNotifier::BuildFinished:
        m_buildingScene = false;
        RefreshPageThumbnail();
        break;
    case tesSceneNotifier::SceneChanged:
    case tesSceneNotifier::ObjectAdded:
    case tesSceneNotifier::ObjectRemoved:
        if (!m_buildingScene) RefreshPageThumbnail();
        m_modified = true;
        break;
    default: break;
    }
}

void EditorApp::OnPageRemoving(tesPage* page)
{
    tesApplication::OnPageRemoving(page);
    m_modified = true;
}

void EditorApp::RefreshPageThumbnail()
{
    tesPage* page = GetStoryManager().GetCurrentPage();
    if (IsPlaying() || page == nullptr || GetSceneRoot() == nullptr || !m_thumbnailRenderer) return;
    m_thumbnailRenderer(page);
}

void EditorApp::OnCastChanged(tesCastMember* member)
{
    tesScene* scene = GetStoryManager().GetCurrentScene();
    if (member == nullptr || scene == nullptr || scene->GetContainer() == nullptr || !member->HasMarkup()) return;
    hcXML markup;
    markup.AssignFrom(member->GetMarkup());
    hcObject* object = tesObjectFactory::Get()->CreateEngineObject(&markup);
    if (object == nullptr) return;
    // Centred on the canvas, standing on its lower edge, shrinking and fading out over a second.
    const float s = object->GetScale();
    const Vector2 size = object->GetSize();
    const hcPoint canvas = tesProjectManager::Get()->GetCanvasSize();
    const Vector2 corner(float(canvas.x) * 0.5f - size.x * 0.5f * s, float(canvas.y) - size.y * s);
    const Vector2 pivot(size.x * 0.5f, size.y * 0.5f);
    object->SetPivot(pivot);
    object->SetPosition(Vector2(corner.x + pivot.x * s, corner.y + pivot.y * s));
    object->AddModifier(new hcObjectModScale(1.0f, 0.9f, 0.5f, false), false, true);
    object->AddModifier(new hcObjectModColor(hcColor(1, 1, 1, 1), hcColor(0, 0, 0, 1), 0.5f), false, true);
    object->AddModifier(new hcObjectModDestroy(1.0f), false, true);
    object->AddModifier(new hcObjectModAlpha(1.0f, 0.0f, 0.5f), false, true);
    GetTimer().Update();
    scene->GetContainer()->AddChild(object, false);
}

#include "story/app/tesApplication.h"
#include "story/app/tesSceneManipulator.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/audio/tesAudioManager.h"
#include "engine/core/hcDebug.h"
#include "engine/graphics/StencilMaskRenderer.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/graphics/hcOverlayRenderer.h"
#include "engine/graphics/tesCursorNotifier.h"
#include "engine/graphics/tesUserInputNotifier.h"
#include "engine/scene/SceneTruncation.h"
#include "engine/scene/hcContainer.h"
#include "engine/text/hcNativeFontRenderer.h"
#include "engine/text/hcTextBase.h"
#include "engine/script/hcScriptContext.h"
#include "engine/script/hcScriptEngine.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "engine/script/tesAngelScriptContext.h"
#include "engine/script/tesAngelScriptEngine.h"
#include "engine/video/VideoChannelSet.h"
#include "story/actions/ActionRegistry.h"
#include "story/model/ConditionRegistry.h"
#include "story/model/tesActionNotifier.h"
#include "story/model/tesChapter.h"
#include "story/model/tesDependencyNotifier.h"
#include "story/model/tesMemoryGameStateProvider.h"
#include "story/model/tesObjectFactory.h"
#include "story/model/tesPage.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/model/tesStoryNotifier.h"
#include "story/player/InteractiveMenuRuntime.h"

#include <cmath>

namespace {

tesApplication* g_storyApplication = nullptr;
// Set while the player starts: the page it selects is built once play has begun, not twice.
bool g_startingPlay = false;

// The story-agent roles whose texts are emptied when play starts and when a page is left.
constexpr int kDialogueRole = 1;
constexpr int kSpeakerRole = 2;

void EmptyText(hcObject* object)
{
    if (object != nullptr && object->IsKindOf("TextBase")) static_cast<hcTextBase*>(object)->SetText("", true);
}

// Sizes and positions come from markup and scales: out-of-range values stop at the integer limits.
hcPoint Truncated(float x, float y) { return {TruncateToInt32(x), TruncateToInt32(y)}; }

} // namespace

tesApplication::tesApplication() : m_storyAccess(&m_storyManager)
{
    tesStoryAccess::Install(&m_storyAccess);
    m_storyAccess.SetGameState(&m_gameState);
    ObjectTypeRegistration();
    m_storyManager.AddObserver(this);
    if (tesStoryPlayer* player = m_storyManager.GetStoryPlayer()) {
        player->AddObserver(this);
        player->GetEventHost().SetGameState(&m_gameState);
    }
    tesSceneNotifier::Get()->AddObserver(this);
    m_manipulator = std::make_unique<tesSceneManipulator>(this);
    g_storyApplication = this;
}

tesApplication::~tesApplication()
{
    if (tesStoryPlayer* player = m_storyManager.GetStoryPlayer()) player->RemoveObserver(this);
    m_storyManager.RemoveObserver(this);
    tesSceneNotifier::Get()->RemoveObserver(this);

    tesStoryNotifier::Destroy();
    tesAudioManager::Destroy();
    ActionRegistry::Destroy();
    tesObjectFactory::Destroy();
    InteractiveMenuRuntime::Destroy();
    tesProjectManager::Destroy();
    tesSceneNotifier::Destroy();
    ConditionRegistry::Destroy();
    tesDependencyNotifier::Destroy();
    tesUserInputNotifier::Destroy();
    tesCursorNotifier::Destroy();
    tesActionNotifier::Destroy();
    m_manipulator.reset();
    m_scriptContext.reset();
    if (tesStoryAccess::Get() == &m_storyAccess) tesStoryAccess::Install(nullptr);
    if (g_storyApplication == this) g_storyApplication = nullptr;
}

tesApplication* tesApplication::Get() { return g_storyApplication; }

bool tesApplication::Initialize()
{
    if (!tesApplicationBase::Initialize()) return false;
    m_manipulator->SetSceneRoot(m_sceneRoot);
    FitCanvas();
    SetInputPolling(true);
    return true;
}

void tesApplication::FitCanvas()
{
    if (m_sceneRoot == nullptr) return;
    const hcPoint canvas = tesProjectManager::Get()->GetCanvasSize();
    m_sceneRoot->SetSizeXY(static_cast<float>(canvas.x), static_cast<float>(canvas.y));
    if (!IsEditorView()) {
        const gfx::Size target = hcDirectXDevice::Get()->GetRenderTargetSize();
        const float bw = static_cast<float>(target.w), bh = static_cast<float>(target.h);
        const float cw = static_cast<float>(canvas.x), ch = static_cast<float>(canvas.y);
        // A canvas or target without area has no fitting zoom: the zoom stays as it was.
        if (cw > 0 && ch > 0 && bw > 0 && bh > 0) {
            m_zoom = cw / ch < bw / bh ? bh / ch : bw / cw;
            m_sceneRoot->SetScale(m_zoom);
        }
    }
    m_transitions.RecreateTargets(GetClearColor());
    const Vector2 size = m_sceneRoot->GetSize();
    const Vector2 centre(size.x / 2, size.y / 2);
    m_camera->SetSizeXY(size.x, size.y);
    m_camera->SetScale(1.0f);
    m_camera->SetPosition(centre);
    m_camera->SetPivot(centre);
}

void tesApplication::Update(float seconds)
{
    // While the reader types an answer the story stands still: frames only draw.
    if (tesUserInputNotifier::IsRequestOpen()) return;
    tesStoryPlayer* player = m_storyManager.GetStoryPlayer();
    const float speed = player != nullptr ? player->GetSpeed() : 1.0f;
    m_transitions.Update(seconds);
    if (!m_transitions.IsRunning() || m_transitions.KeepsSceneRunning()) {
        if (m_sceneRoot != nullptr) m_sceneRoot->Update(speed * seconds);
        if (player != nullptr) player->Update(seconds);
    }
    hcScriptEngineHolder* holder = hcScriptEngineHolder::Get();
    tesPage* page = m_storyManager.GetCurrentPage();
    if (!holder->IsActive() || !PageRunsScripts(page)) return;
    holder->GetEngine()->OnBeforeRun();
    if (!m_updateEvent.IsBound() || m_scriptContext == nullptr || !PrepareEvent(m_updateEvent)) return;
    m_scriptContext->SetArgObject(0, nullptr);
    m_scriptContext->SetArgFloat(1, seconds);
    RunScriptContext(&m_updateEvent, m_scriptContext.get());
}

bool tesApplication::PageRunsScripts(tesPage* page) const { return page != nullptr && !page->AreScriptsDisabled(); }

bool tesApplication::PrepareEvent(tesAngelScriptEvent& event)
{
    if (m_scriptContext->Prepare(&event) >= 0) return true;
    hcDebug::Get()->Write("Script: Failed to prepare context", hcDebug::Error, true);
    event.Unbind();
    return false;
}

void tesApplication::RunPageEvent(tesPage* page, tesAngelScriptEvent& event)
{
    hcScriptEngineHolder* holder = hcScriptEngineHolder::Get();
    if (!holder->IsActive() || !PageRunsScripts(page)) return;
    holder->GetEngine()->OnBeforeRun();
    if (!event.IsBound() || m_scriptContext == nullptr || !PrepareEvent(event)) return;
    // OnEnter and OnExit take no arguments: setting one would put the prepared context in its error state.
    RunScriptContext(&event, m_scriptContext.get());
}

bool tesApplication::CreateScriptEngine() { return hcScriptEngineHolder::Get()->SetEngine(new tesAngelScriptEngine()); }

void tesApplication::BindStoryEvents()
{
    UnbindStoryEvents();
    bool any = false;
    any = m_updateEvent.BindHandler("Novel", 0) || any;
    any = m_pageEnteredEvent.BindHandler("Novel", 1) || any;
    any = m_pageLeftEvent.BindHandler("Novel", 2) || any;
    any = m_paragraphEvent.BindHandler("Novel", 15) || any;
    hcScriptEngineHolder* holder = hcScriptEngineHolder::Get();
    if (any && holder->IsActive()) m_scriptContext.reset(holder->GetEngine()->CreateContext());
}

void tesApplication::UnbindStoryEvents()
{
    m_updateEvent.Unbind();
    m_pageEnteredEvent.Unbind();
    m_pageLeftEvent.Unbind();
    m_paragraphEvent.Unbind();
    // A "Novel" handler may be running (it loaded a game): its context goes when it returns.
    RetireScriptContext(m_scriptContext.release());
}

void tesApplication::FireParagraphEvent(std::string* paragraph)
{
    if (m_scriptContext == nullptr || !m_paragraphEvent.IsBound()) return;
    if (!PageRunsScripts(m_storyManager.GetCurrentPage())) return;
    if (!PrepareEvent(m_paragraphEvent)) return;
    m_scriptContext->SetArgAddress(0, paragraph);
    RunScriptContext(&m_paragraphEvent, m_scriptContext.get());
}

void tesApplication::Render()
{
    PreRender();
    if (m_transitions.IsRunning())
        m_transitions.Render();
    else if (m_sceneRoot != nullptr)
        m_sceneRoot->Render();
    PostRender();
}

void tesApplication::OnDeviceReset(void* device)
{
    (void)device;
    if (m_sceneRoot != nullptr) {
        hcDebug::Get()->Write("Reloading scene", hcDebug::Info, true);
        m_sceneRoot->OnDeviceReset();
    }
    StencilMaskRenderer::Get()->RebuildGeometry();
}

void tesApplication::PreRender()
{
    // Page pictures are drawn into their targets before anything reaches the screen.
    m_transitions.RenderPending();
    PositionSceneRoot(0, true);
    if (tesPage* page = m_storyManager.GetCurrentPage()) {
        const Vector2 size = m_camera->GetSize();
        // On top of the frame's own world (its half-pixel alignment on even sizes), as the scene is drawn.
        gfx::Device* device = hcDirectXDevice::Get()->GetD3DDevice();
        const gfx::Mat4 frame = device != nullptr ? device->GetWorld() : gfx::Identity();
        page->GetBackground()->Render(Truncated(size.x, size.y), m_camera->GetWorldMatrix() * frame);
    }
}

void tesApplication::SkipDrawing()
{
    m_transitions.RenderPending();
    PositionSceneRoot(0, true);
}

void tesApplication::PostRender()
{
    if (m_sceneRoot == nullptr) return;
    gfx::Device* device = hcDirectXDevice::Get()->GetD3DDevice();
    if (device == nullptr) return;
    const float scale = m_sceneRoot->GetScale();
    const Vector2 position = m_sceneRoot->GetPosition();
    const Vector2 size(m_sceneRoot->GetSize().x * scale, m_sceneRoot->GetSize().y * scale);
    const hcPoint p = Truncated(position.x, position.y);
    const hcPoint s = Truncated(size.x, size.y);
    const hcColor black(0, 0, 0, 1);
    hcOverlayRenderer batch;

    if (!IsEditorView()) {
        batch.Begin(device, 20);
        batch.AddFrame(p, s, 1000, black);
        batch.FlushInScene();
        return;
    }
    if (m_grid) {
        const Vector2 cell(32 * scale, 32 * scale);
        if (cell.x > 0 && cell.y > 0 && std::isfinite(size.x / cell.x) && std::isfinite(size.y / cell.y)) {
            const auto columns = static_cast<uint32_t>(std::trunc(size.x / cell.x));
            const auto rows = static_cast<uint32_t>(std::trunc(size.y / cell.y));
            const hcColor line(hcColor(0x32FFFFFFu));
            batch.Begin(device, 2 * (rows + columns));
            for (float x = cell.x; x < size.x; x += cell.x)
                batch.AddLine(Vector2(float(p.x) + x, float(p.y)), Vector2(float(p.x) + x, float(p.y) + size.y), line);
            for (float y = cell.y; y < size.y; y += cell.y)
                batch.AddLine(Vector2(float(p.x), float(p.y) + y), Vector2(float(p.x) + size.x, float(p.y) + y), line);
            batch.FlushInScene();
        }
    }
    batch.Begin(device, 40);
    tesStoryPlayer* player = m_storyManager.GetStoryPlayer();
    if (player != nullptr && player->IsPlaying()) {
        batch.AddFrame(p, s, 1000, black);
        batch.AddFrame(p, s, 4, hcColor(0xFFCCCCCCu));
    } else {
        batch.AddRectOutline(p, s, hcColor(0x80000000u));
    }
    if (m_storyManager.GetCurrentPage() == nullptr) {
        const Vector2 a(float(p.x), float(p.y)), b(float(p.x + s.x), float(p.y + s.y));
        batch.AddLine(a, b, black);
        batch.AddLine(Vector2(b.x, a.y), Vector2(a.x, b.y), black);
    }
    batch.FlushInScene();
    m_manipulator->DrawOverlay();
}

void tesApplication::RefreshScene()
{
    // The texts of the scene built next take back the fonts of the one taken down, glyph pages included.
    const hcNativeFontRenderer::FacesHold fonts;
    m_storyManager.CloseScreen();
    m_manipulator->ClearSelection(true);
    if (m_camera != nullptr) m_camera->RemoveAllChildren(true);
    if (tesPage* page = m_storyManager.GetCurrentPage()) page->GetBackground()->Reload();
    m_storyManager.BuildCurrentScene(m_camera);
    ApplyTextureMemoryRule();
}

void tesApplication::ApplyTextureMemoryRule()
{
    hcDirectXDevice* device = hcDirectXDevice::Get();
    const auto limit = static_cast<uint32_t>(std::trunc(static_cast<double>(device->GetTextureMemory().textureMemory) * 0.75));
    if (device->GetUsedTextureMemory() >= limit) hcAssetManager::Get()->PurgeUnused();
}

void tesApplication::RestartFrameClock(int unused)
{
    (void)unused;
    GetTimer().Update();
}

void tesApplication::RestartFrameClock2(int unused)
{
    (void)unused;
    GetTimer().Update();
}

bool tesApplication::LoadAssetFile(const std::string& path) { return hcAssetManager::Get()->LoadDefinitionsFile(path, 0); }

bool tesApplication::LoadAssets(hcXML* xml)
{
    if (xml == nullptr) return false;
    hcAssetManager::Get()->AddDefinitions(xml, "", true, 0, 0);
    return true;
}

// ---- Test play --------------------------------------------------------------------------------------------

bool tesApplication::StartPlay(tesPage* page, bool editingOffFirst)
{
    // The author's edits of the page being edited are kept before play rebuilds the scene; a drag under way is
    // called off first, so that neither its half-done placement nor a resized text's filler is kept.
    m_manipulator->CancelGesture();
    if (editingOffFirst) m_manipulator->SetActive(false);
    if (tesPage* editing = m_storyManager.GetCurrentPage()) editing->GetScene()->UpdateMarkup();
    if (!editingOffFirst) m_manipulator->SetActive(false);
    hcScriptEngineHolder* holder = hcScriptEngineHolder::Get();
    if (holder->IsActive() && !holder->GetEngine()->BuildAll()) {
        const std::string text = "One or more scripts failed to compile. Scripts will be disabled during play.";
        if (m_messageHandler)
            m_messageHandler(text, "Error");
        else
            LogError(hcDebug::Get(), "%s", text.c_str());
    }
    BindStoryEvents();
    // Play runs on a copy of the project's variables; stopping puts the project's own back.
    tesProjectManager::Get()->GetGameMemory()->BeginPlay();
    tesCursorNotifier::Get()->NotifyCursorChanged(0);
    if (tesStoryPlayer* player = m_storyManager.GetStoryPlayer()) {
        g_startingPlay = true;
        player->PlayFromPage(page);
        g_startingPlay = false;
    }
    if (auto* slots = dynamic_cast<tesMemoryGameStateProvider*>(m_gameState.GetProvider())) slots->OnPlayStarted();
    RefreshScene();
    if (!page->AreScriptsDisabled()) {
        page->CompileScripts();
        page->FireScriptEvent(1);
        page->GetScene()->FireObjectEvent(0, 0);
    }
    return true;
}

bool tesApplication::PlayFromCurrentPage()
{
    tesPage* page = m_storyManager.GetCurrentPage();
    if (page == nullptr) return false;
    return StartPlay(page, false);
}

bool tesApplication::PlayFromStart()
{
    tesChapter* chapter = m_storyManager.GetChapter(0);
    tesPage* page = chapter != nullptr ? chapter->GetPage(0) : nullptr;
    if (page == nullptr) return false;
    StartPlay(page, true);
    for (int role : {kDialogueRole, kSpeakerRole}) {
        std::vector<hcObject*> agents;
        page->GetScene()->CollectAgents(role, agents);
        for (hcObject* agent : agents) EmptyText(agent);
    }
    return true;
}

// ---- Observer hooks ---------------------------------------------------------------------------------------

void tesApplication::OnPageLeaving(tesPage* page)
{
    if (page == nullptr) return;
    RunPageEvent(page, m_pageLeftEvent);
    // The page left is pictured only for a transition into the page entered: without one nothing would show
    // the picture, and making the targets and drawing into them is most of a page change's work. A page
    // left for an unknown one is pictured as before.
    tesStoryPlayer* player = m_storyManager.GetStoryPlayer();
    tesPage* entering = player != nullptr ? player->GetEnteringPage() : nullptr;
    if (entering == nullptr || (m_transitionsEnabled && player->FiresPageEvents() && tesTransitionRenderer::WillRun(entering)))
        m_transitions.CaptureContainer(0, m_sceneRoot, page);
    page->GetBackground()->SetTexture(nullptr);
    if (tesScene* scene = m_storyManager.GetCurrentScene()) {
        EmptyText(scene->FindAgent(kDialogueRole, "TextBase"));
        EmptyText(scene->FindAgent(kSpeakerRole, "TextBase"));
    }
}

void tesApplication::OnPageEntered(tesPage* page)
{
    if (page == nullptr) return;
    // A page entered without its events is a saved game coming back: its own fade replaces the transition.
    tesStoryPlayer* player = m_storyManager.GetStoryPlayer();
    const bool firesEvents = player == nullptr || player->FiresPageEvents();
    if (page->HasTransition() && m_transitionsEnabled && firesEvents) m_transitions.StartTransition(page);
    // The camera is at rest before the entry handlers run, so that a camera they set stays.
    ResetCamera();
    RefreshScene();
    if (!page->AreScriptsDisabled() && firesEvents) page->GetScene()->FireObjectEvent(0, 0);
    // The videos of the page left are closed first, so that a video the entered script starts keeps playing.
    VideoChannelSet::Get()->StopAll(true);
    RunPageEvent(page, m_pageEnteredEvent);
}

void tesApplication::OnPlayStopped()
{
    hcScriptEngineHolder* holder = hcScriptEngineHolder::Get();
    if (holder->IsActive()) holder->GetEngine()->Unload();
    UnbindStoryEvents();
    m_transitions.ReleaseTransition();
    tesProjectManager::Get()->GetGameMemory()->EndPlay();
    if (IsEditorView()) {
        if (tesStoryPlayer* player = m_storyManager.GetStoryPlayer()) player->RestoreEditPosition();
        RefreshScene();
        m_manipulator->SetActive(true);
    }
    tesCursorNotifier::Get()->NotifyCursorChanged(0);
}

void tesApplication::OnPageRemoving(tesPage* page)
{
    if (page == nullptr || page != m_storyManager.GetCurrentPage()) return;
    m_storyManager.CloseScreen();
    if (m_camera != nullptr) m_camera->RemoveAllChildren(true);
}

void tesApplication::OnPageSelected(tesPage* page)
{
    (void)page;
    tesStoryPlayer* player = m_storyManager.GetStoryPlayer();
    // The scene of a page that play is starting on is built by StartPlay, once play has begun.
    if ((player == nullptr || !player->IsPlaying()) && !g_startingPlay) RefreshScene();
}

void tesApplication::OnSceneNotification(int code, void* data)
{
    // A removed object is announced with its story wrapper, which the selection holds.
    auto* object = static_cast<tesObject*>(data);
    if (code == tesSceneNotifier::ObjectRemoved && object != nullptr && m_manipulator->IsSelected(object))
        m_manipulator->RemoveFromSelection(object, true);
    // An undo or redo is about to change the scene: a drag under way is called off first (the objects it holds
    // may be freed or reselected by the step, and a resized text box gets its own text back), and a run of
    // nudges ends.
    if (code == tesSceneNotifier::UndoStarting) {
        m_manipulator->CancelGesture();
        m_manipulator->EndNudging();
    }
}

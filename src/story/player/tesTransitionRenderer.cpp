/*
 * Runs the animated change from one page to the next over two off-screen pictures of the canvas,
 * picture 0 as the transition's source and picture 1 as its target. StartTransition creates the
 * effect from the entered page's settings; Update advances it and frees it once finished, and
 * Render draws it. Picture 1 is queued either at the start, from a copy of the page built aside,
 * or at the midpoint, from the live scene. The pictures are made on demand, but not before
 * RecreateTargets has asked for them. The running transition and both pictures are owned here
 * through raw pointers.
 */
#include "story/player/tesTransitionRenderer.h"

#include "engine/core/hcXML.h"
#include "engine/graphics/tesRenderTarget.h"
#include "engine/scene/hcContainer.h"
#include "engine/text/TextRenderScale.h"
#include "story/app/tesApplication.h"
#include "story/model/tesPage.h"
#include "story/model/tesProjectManager.h"
#include "story/transitions/tesPageTransition.h"
#include "story/transitions/tesTransitionRegistry.h"

#include <cmath>
#include <memory>

namespace {

// NaN fails the comparison and infinity fails isfinite, so neither can become a duration.
bool IsPositiveTime(float seconds) { return seconds > 0.0f && std::isfinite(seconds); }

hcObject* SceneRoot()
{
    tesApplication* app = tesApplication::Get();
    return app != nullptr ? app->GetSceneRoot() : nullptr;
}

} // namespace

tesTransitionRenderer::tesTransitionRenderer() = default;

tesTransitionRenderer::~tesTransitionRenderer()
{
    // With the transition gone first, ReleaseTargets has no running effect to detach from the
    // pictures.
    ReleaseTransition();
    ReleaseTargets();
    tesTransitionRegistry::Destroy();
}

// Null for an index other than 0 or 1, and also while no pictures are wanted or the canvas has no
// area.
tesRenderTarget* tesTransitionRenderer::GetTarget(int index)
{
    if (index != 0 && index != 1) return nullptr;
    MakeTargets();
    return m_targets[static_cast<size_t>(index)];
}

void tesTransitionRenderer::MakeTargets()
{
    // Both pictures are made and deleted together, so the first one answers for the pair.
    if (!m_targetsWanted || m_targets[0] != nullptr) return;
    const hcPoint canvas = tesProjectManager::Get()->GetCanvasSize();
    if (canvas.x <= 0 || canvas.y <= 0) return;
    for (tesRenderTarget*& target : m_targets)
        target = new tesRenderTarget(static_cast<uint32_t>(canvas.x), static_cast<uint32_t>(canvas.y), m_clearArgb);
}

bool tesTransitionRenderer::WillRun(tesPage* page)
{
    if (page == nullptr || !page->HasTransition()) return false;
    const tesPageTransitionSettings& settings = page->GetTransitionSettings();
    // A "Transition" element without "time" reads 0: such a page changes at once.
    if (!IsPositiveTime(settings.time)) return false;
    // This instance is a trial to learn whether the registry knows the type; it is deleted on
    // return, and StartTransition creates its own.
    std::unique_ptr<tesPageTransition> transition(tesTransitionRegistry::Get()->Create(settings.type));
    return transition != nullptr;
}

bool tesTransitionRenderer::StartTransition(tesPage* page)
{
    if (!WillRun(page)) return false;
    const tesPageTransitionSettings& settings = page->GetTransitionSettings();
    tesPageTransition* transition = tesTransitionRegistry::Get()->Create(settings.type);
    if (transition == nullptr) return false;
    // Both flags are set before observers are notified, so a handler already sees the new values;
    // m_transition still holds the previous effect, if any.
    m_sceneRuns = !settings.pause;
    m_switchesMidway = transition->SwitchesAtMidpoint();
    NotifyAll(&hcObserver<tesTransitionRenderer>::OnTransitionStarted, transition);

    // The story application rebuilds the live scene from the page and fires its objects' create events
    // right after this, once per page entry.
    MakeTargets();
    // Here the target stays unset until Update reaches the midpoint and captures the live scene.
    if (m_switchesMidway) {
        transition->SetSource(m_targets[0]);
        BeginTransition(transition, settings.time, settings.color);
        return true;
    }
    // Both pictures are needed from the start: the page being entered is built aside and captured.
    const hcPoint canvas = tesProjectManager::Get()->GetCanvasSize();
    // This container lives only until the function returns, so its saved markup is queued in its
    // place.
    hcContainer container(nullptr, "");
    container.SetSizeXY(static_cast<float>(canvas.x), static_cast<float>(canvas.y));
    page->GetScene()->BuildInto(&container, false);
    auto markup = std::make_unique<hcXML>("Scene");
    container.Save(markup.get(), 0);
    QueueMarkup(m_targets[1], markup.release(), page->GetBackground());
    transition->SetTarget(m_targets[1]);
    transition->SetSource(m_targets[0]);
    BeginTransition(transition, settings.time, settings.color);
    return true;
}

// Takes ownership of the transition: one that cannot run is deleted here, otherwise it replaces
// the running one.
void tesTransitionRenderer::BeginTransition(tesPageTransition* transition, float seconds, const hcColor& color)
{
    if (transition == nullptr || !IsPositiveTime(seconds)) {
        delete transition;
        return;
    }
    // The check lets the current transition be begun again without being deleted first.
    if (transition != m_transition) ReleaseTransition();
    m_transition = transition;
    m_transition->SetDuration(seconds);
    m_transition->SetColor(color);
    m_transition->Restart();
}

void tesTransitionRenderer::Update(float seconds)
{
    if (m_transition == nullptr) return;
    m_transition->Update(seconds);
    if (m_transition->IsAtMidpoint()) {
        tesApplication* app = tesApplication::Get();
        hcObject* camera = app != nullptr ? app->GetCamera() : nullptr;
        tesPage* page = app != nullptr ? app->GetStoryManager().GetCurrentPage() : nullptr;
        // The text scale follows the camera's zoom for this capture and is put back to 1
        // afterwards.
        TextRenderScale = camera != nullptr ? camera->GetScale() : 1.0f;
        QueueContainer(m_targets[1], SceneRoot(), page != nullptr ? page->GetBackground() : nullptr);
        m_transition->SetTarget(m_targets[1]);
        TextRenderScale = 1.0f;
        NotifyAll(&hcObserver<tesTransitionRenderer>::OnTransitionCaptured, m_transition);
    }
    if (m_transition->IsFinished()) ReleaseTransition();
}

void tesTransitionRenderer::Render()
{
    hcObject* root = SceneRoot();
    if (root == nullptr || m_transition == nullptr) return;
    if (m_transition->DrawsSceneBeneath()) root->Render();
    root->PushTransform();
    m_transition->Render();
    root->PopTransform();
}

// The page supplies just the background; what is drawn comes from the container.
void tesTransitionRenderer::CaptureContainer(int index, hcObject* container, tesPage* page)
{
    if (container == nullptr || page == nullptr) return;
    QueueContainer(GetTarget(index), container, page->GetBackground());
}

void tesTransitionRenderer::RecreateTargets(const hcColor& clearColor)
{
    // Stored before the early returns, so pictures made later by MakeTargets still get this
    // colour.
    m_clearArgb = clearColor.ToARGB();
    m_targetsWanted = true;
    const hcPoint canvas = tesProjectManager::Get()->GetCanvasSize();
    if (canvas.x <= 0 || canvas.y <= 0) {
        ReleaseTargets();
        // ReleaseTargets has just cleared the flag; setting it again lets MakeTargets succeed once
        // the canvas has an area.
        m_targetsWanted = true;
        return;
    }
    // Two canvas-sized pictures are a good deal of memory: until a page is captured or a transition runs
    // they are not made at all.
    if (m_targets[0] == nullptr) return;
    // The old pictures stay alive until Retarget and the transition have moved to the new ones.
    const std::array<tesRenderTarget*, 2> old = m_targets;
    for (tesRenderTarget*& target : m_targets)
        target = new tesRenderTarget(static_cast<uint32_t>(canvas.x), static_cast<uint32_t>(canvas.y), m_clearArgb);
    for (size_t i = 0; i < m_targets.size(); ++i) Retarget(old[i], m_targets[i]);
    // The running transition takes the new pictures before the old ones go, then adapts to the size.
    if (m_transition != nullptr) {
        // A picture the transition has not been given yet stays unset, as before a midpoint
        // capture.
        if (m_transition->GetTarget() != nullptr) m_transition->SetTarget(m_targets[1]);
        if (m_transition->GetSource() != nullptr) m_transition->SetSource(m_targets[0]);
        m_transition->OnResize();
    }
    for (tesRenderTarget* target : old) delete target;
}

void tesTransitionRenderer::ReleaseTargets()
{
    // From here MakeTargets does nothing until RecreateTargets sets the flag again.
    m_targetsWanted = false;
    if (m_transition != nullptr) {
        if (m_transition->GetTarget() != nullptr) m_transition->SetTarget(nullptr);
        if (m_transition->GetSource() != nullptr) m_transition->SetSource(nullptr);
    }
    for (tesRenderTarget*& target : m_targets) {
        Retarget(target, nullptr);
        delete target;
        target = nullptr;
    }
}

void tesTransitionRenderer::ReleaseTransition()
{
    delete m_transition;
    // Null marks that nothing is running, which makes Update and Render return at once.
    m_transition = nullptr;
}

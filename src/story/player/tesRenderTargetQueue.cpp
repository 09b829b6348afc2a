/*
 * Keeps each capture as saved markup and rebuilds a temporary container from it when the frame is
 * drawn, so later changes to the live objects do not reach the picture. QueueContainer saves and
 * hands on to QueueMarkup, which owns the document from then on. Targets are only borrowed: one
 * with captures waiting must stay alive until RenderPending or be replaced through Retarget.
 */
#include "story/player/tesRenderTargetQueue.h"

#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/graphics/tesRenderTarget.h"
#include "engine/scene/hcContainer.h"

// Constructor and destructor are defined here because deleting the stored documents needs the full
// hcXML type, which the header only declares.
tesRenderTargetQueue::tesRenderTargetQueue() = default;

tesRenderTargetQueue::~tesRenderTargetQueue() = default;

void tesRenderTargetQueue::QueueContainer(tesRenderTarget* target, hcObject* container,
                                          const tesPageBackground* background)
{
    if (target == nullptr || container == nullptr) return;
    auto markup = std::make_unique<hcXML>("Scene");
    container->Save(markup.get(), 0);
    QueueMarkup(target, markup.release(), background);
}

void tesRenderTargetQueue::QueueMarkup(tesRenderTarget* target, hcXML* markup, const tesPageBackground* background)
{
    // Takes ownership before the checks, so the document is freed on the early return too.
    std::unique_ptr<hcXML> owned(markup);
    if (target == nullptr || owned == nullptr) return;
    Request& request = m_pending.emplace_back();
    request.markup = std::move(owned);
    request.target = target;
    if (background != nullptr) request.background.emplace(*background);
}

void tesRenderTargetQueue::Retarget(tesRenderTarget* from, tesRenderTarget* to)
{
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        // Requests are changed in place, so a retargeted capture keeps its turn in the drawing
        // order.
        if (it->target != from) {
            ++it;
        } else if (to == nullptr) {
            it = m_pending.erase(it);
        } else {
            it->target = to;
            ++it;
        }
    }
}

void tesRenderTargetQueue::RenderPending()
{
    // Taken out first: drawing a page may queue further captures, which wait for the next frame.
    std::list<Request> pending;
    pending.swap(m_pending);
    for (Request& request : pending) Render(request);
}

void tesRenderTargetQueue::Render(Request& request)
{
    if (request.target == nullptr || request.markup == nullptr) return;
    hcContainer container(nullptr, "Scene");
    // Loading comes before BeginRender, so a capture that fails leaves its target untouched.
    if (!container.Load(request.markup.get())) {
        LogWarning(hcDebug::Get(), "A page picture could not be read and is not drawn");
        return;
    }
    // The target's origin is its centre: move the page's top left corner there.
    const Vector2 size = container.GetSize();
    container.SetScale(1.0f);
    // A page of 1280 x 720 is placed at (-640, -360).
    container.SetPositionXY(-size.x / 2, -size.y / 2);
    container.Update(0.0f);

    request.target->BeginRender();
    if (request.background) {
        const hcObject* camera = container.FindChild("Camera");
        // The background follows the page's "Camera" object; a page without one uses the
        // container's own matrix.
        const gfx::Mat4 world = (camera != nullptr ? camera : &container)->GetWorldMatrix();
        request.background->Render({static_cast<int32_t>(size.x), static_cast<int32_t>(size.y)}, world);
    }
    container.Render();
    request.target->EndRender();
}

#pragma once
// Pictures of pages waiting to be drawn into render targets. A capture is asked for at any time and stored
// as the page's scene in markup; the story application draws every pending capture once per frame, inside
// the render pass and before anything else, so the picture shows the page as it stood when it was asked for.
#include "story/model/tesPageBackground.h"

#include <list>
#include <memory>
#include <optional>

class hcObject;
class hcXML;
class tesRenderTarget;

class tesRenderTargetQueue
{
public:
    tesRenderTargetQueue();
    virtual ~tesRenderTargetQueue();
    tesRenderTargetQueue(const tesRenderTargetQueue&) = delete;
    tesRenderTargetQueue& operator=(const tesRenderTargetQueue&) = delete;

    // Stores the container with its children; nothing without a target or a container. The background, when
    // given, is copied and drawn under the objects.
    void QueueContainer(tesRenderTarget* target, hcObject* container, const tesPageBackground* background);
    // Takes the document over (a "Scene" element holding a saved container); without a target or a
    // document nothing is queued (a given document is deleted).
    void QueueMarkup(tesRenderTarget* target, hcXML* markup, const tesPageBackground* background);
    // Draws each pending capture into its target, in the order asked; captures that cannot be loaded are
    // dropped. Afterwards nothing is pending.
    void RenderPending();

    size_t GetPendingCount() const { return m_pending.size(); }
    // Points the captures waiting for one target at another (null drops them).
    void Retarget(tesRenderTarget* from, tesRenderTarget* to);

private:
    struct Request
    {
        std::unique_ptr<hcXML> markup;
        tesRenderTarget* target = nullptr;
        std::optional<tesPageBackground> background;
    };

    static void Render(Request& request);

    std::list<Request> m_pending;
};

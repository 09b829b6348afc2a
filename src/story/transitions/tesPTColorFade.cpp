/*
 * Makes an untextured, canvas-sized overlay in the transition colour at each start and leaves its
 * fading to the base class.
 */
#include "story/transitions/tesPTColorFade.h"

#include "engine/scene/hcImage.h"
#include "story/transitions/FirstImage.h"

tesPTColorFade::~tesPTColorFade() { delete m_overlay; }

void tesPTColorFade::OnStart()
{
    delete m_overlay;
    m_overlay = MakeCanvasImage("", nullptr);
    m_overlay->SetColor(GetColor());
}

void tesPTColorFade::Render() { RenderOverlayFade(m_overlay); }

void tesPTColorFade::OnResize()
{
    // The base resizes only its own two images.
    FitToCanvas(m_overlay);
    tesImageTransition::OnResize();
}

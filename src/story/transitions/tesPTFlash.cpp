#include "story/transitions/tesPTFlash.h"

#include "engine/scene/hcImage.h"

#include <cmath>

tesPTFlash::~tesPTFlash() { delete m_overlay; }

void tesPTFlash::OnStart()
{
    delete m_overlay;
    m_overlay = new hcImage(nullptr, "");
    m_overlay->SetRGB(1, 1, 1);
    m_overlay->SetBlendMode(hcObject::BlendAdditive);
    // Large enough for any canvas up to 2000 x 2000; it does not follow the canvas.
    m_overlay->SetSizeXY(2000, 2000);
}

void tesPTFlash::Render() { RenderOverlayFade(*this, m_overlay); }

void RenderOverlayFade(tesImageTransition& transition, hcImage* overlay)
{
    const float a = transition.GetProgress();
    if (a <= 0.5f && transition.GetFirstImage() != nullptr) transition.GetFirstImage()->Render();
    if (overlay == nullptr) return;
    overlay->SetOpacity(1.0f - std::fabs(0.5f - a) / 0.5f);
    overlay->Render();
}

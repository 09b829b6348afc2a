#include "story/transitions/tesPTFlash.h"

#include "engine/scene/hcImage.h"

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

void tesPTFlash::Render() { RenderOverlayFade(m_overlay); }

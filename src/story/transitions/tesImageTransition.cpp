/*
 * Keeps one image for each of the two page pictures and rebuilds it whenever its picture is
 * replaced. The shared fade first brings the images onto a new device if there is one, then draws
 * the old page and the overlay above it.
 */
#include "story/transitions/tesImageTransition.h"

#include "engine/scene/hcImage.h"
#include "story/transitions/FirstImage.h"

#include <cmath>

tesImageTransition::~tesImageTransition()
{
    // The images show the wrappers the base deletes after this.
    delete m_first;
    delete m_second;
}

void tesImageTransition::SetSourceImage(tesRenderTarget* target)
{
    // The image must go before the base call replaces the wrapper it shows.
    delete m_first;
    m_first = nullptr;
    tesPageTransition::SetSourceImage(target);
    m_first = MakeFirstImage(GetSourceTexture());
}

void tesImageTransition::SetTargetImage(tesRenderTarget* target)
{
    delete m_second;
    m_second = nullptr;
    tesPageTransition::SetTargetImage(target);
    if (GetTargetTexture() != nullptr) m_second = MakeCanvasImage("Second", GetTargetTexture());
}

void tesImageTransition::OnResize()
{
    FitToCanvas(m_first);
    FitToCanvas(m_second);
}

void tesImageTransition::RenderOverlayFade(hcImage* overlay)
{
    FollowDevice(overlay);
    const float a = GetProgress();
    UnbindMaskStage();
    if (a <= 0.5f && GetFirstImage() != nullptr) GetFirstImage()->Render();
    if (overlay == nullptr) return;
    // Progress 0.25 and 0.75 both give 0.5; the peak of 1 falls at the midpoint, where the old
    // page stops being drawn.
    overlay->SetOpacity(1.0f - std::fabs(0.5f - a) / 0.5f);
    overlay->Render();
}

void tesImageTransition::FollowDevice(hcImage* overlay)
{
    if (!TakeDeviceChange()) return;
    for (hcImage* image : {m_first, m_second, overlay})
        if (image != nullptr) image->OnDeviceReset();
}

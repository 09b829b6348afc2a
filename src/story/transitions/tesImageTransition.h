#pragma once
// Base of the transitions drawn with whole scene images: "First" shows the page being left and "Second" the
// page being entered, both at the project's canvas size.
#include "story/transitions/tesPageTransition.h"

class hcImage;

class tesImageTransition : public tesPageTransition
{
public:
    explicit tesImageTransition(int32_t flags) : tesPageTransition(flags) {}
    ~tesImageTransition() override;

    void OnResize() override;
    void SetSourceImage(tesRenderTarget* target) override;
    void SetTargetImage(tesRenderTarget* target) override;

    hcImage* GetFirstImage() const { return m_first; }
    hcImage* GetSecondImage() const { return m_second; }

protected:
    // Draws "First" during the first half (up to and including the midpoint), then the overlay at an opacity
    // rising from 0 at the start to 1 at the midpoint and back to 0 at the end (the flash and colour fade).
    void RenderOverlayFade(hcImage* overlay);
    // Brings the images (and the kind's own overlay) onto a device made anew since the last frame.
    void FollowDevice(hcImage* overlay = nullptr);

private:
    hcImage* m_first = nullptr;
    hcImage* m_second = nullptr;
};

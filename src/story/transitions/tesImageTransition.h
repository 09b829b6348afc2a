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

private:
    hcImage* m_first = nullptr;
    hcImage* m_second = nullptr;
};

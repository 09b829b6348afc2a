#pragma once
// "Color fade": the old page fades into the transition colour, then the colour fades off the new page. The
// colour's own alpha is replaced by the fade's opacity in every frame.
#include "story/transitions/tesImageTransition.h"

class tesPTColorFade : public tesImageTransition
{
public:
    static constexpr const char* kTypeName = TransitionText("color").id;
    static constexpr const char* kDisplayName = TransitionText("color").name;

    tesPTColorFade() : tesImageTransition(kSceneBeneath) {}
    ~tesPTColorFade() override;
    void OnStart() override;
    void Render() override;
    void OnResize() override;

    hcImage* GetOverlay() const { return m_overlay; }

private:
    hcImage* m_overlay = nullptr;
};

#pragma once
// "Brightness": the old page brightens to white, then the white fades off the new page. The white is a
// fixed 2000 x 2000 overlay added to what lies below.
#include "story/transitions/tesImageTransition.h"

class tesPTFlash : public tesImageTransition
{
public:
    static constexpr const char* kTypeName = TransitionText("flash").id;
    static constexpr const char* kDisplayName = TransitionText("flash").name;

    tesPTFlash() : tesImageTransition(kSceneBeneath) {}
    ~tesPTFlash() override;
    void OnStart() override;
    void Render() override;

    hcImage* GetOverlay() const { return m_overlay; }

private:
    hcImage* m_overlay = nullptr;
};

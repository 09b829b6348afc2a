#pragma once
// "Crossfade": the old page fades out over the new page, which the live scene already shows beneath.
#include "story/transitions/tesImageTransition.h"

class tesPTCrossFade : public tesImageTransition
{
public:
    static constexpr const char* kTypeName = TransitionText("cross").id;
    static constexpr const char* kDisplayName = TransitionText("cross").name;

    tesPTCrossFade() : tesImageTransition(kBothImagesAtStart | kSceneBeneath) {}
    void Render() override;
};

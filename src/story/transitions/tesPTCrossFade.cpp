/*
 * Draws the old page at an opacity of one minus the progress, so progress 0.25 gives 0.75.
 */
#include "story/transitions/tesPTCrossFade.h"

#include "engine/scene/hcImage.h"

void tesPTCrossFade::Render()
{
    FollowDevice();
    hcImage* first = GetFirstImage();
    if (first == nullptr) return;
    UnbindMaskStage();
    first->SetOpacity(1.0f - GetProgress());
    first->Render();
}

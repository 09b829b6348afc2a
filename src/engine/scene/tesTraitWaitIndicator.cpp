/*
 * Sets its object's visibility anew on every update from the state of the story.
 */
#include "engine/scene/tesTraitWaitIndicator.h"

#include "engine/dynamic/tesStoryAccess.h"
#include "engine/scene/hcObject.h"

bool tesTraitWaitIndicator::Update(float seconds, hcObject* target)
{
    (void)seconds;
    if (target == nullptr) return true;
    const tesStoryAccess* story = tesStoryAccess::Get();
    const bool playing = story != nullptr && story->IsPlaying();
    // When playing is true the story pointer is not null, so the short circuit keeps it from being
    // read otherwise.
    target->SetVisible(!playing || story->IsWaitingForReader());
    return false;
}

bool tesTraitWaitIndicator::CanAttachTo(hcObject* object) { return object != nullptr && object->IsKindOf("Object"); }

#pragma once
// Announces video playback (the video players) to video images and the story's wait action.
// The hooks of hcObserver<hcVideoNotifier> belong to its announcers and listeners, which define that specialisation.
#include "engine/core/hcObservable.h"

class hcVideoNotifier;
template <>
class hcObserver<hcVideoNotifier>;

class hcVideoNotifier : public hcObservable<hcVideoNotifier>
{
public:
    static hcVideoNotifier* Get();
    static void Destroy();
};

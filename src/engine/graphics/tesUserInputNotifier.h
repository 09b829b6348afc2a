#pragma once
// Carries requests for a line of text input (text-entry action, scripts) to the editor's scene view.
// The hooks of hcObserver<tesUserInputNotifier> belong to its announcers and listeners, which define that specialisation.
#include "engine/core/hcObservable.h"

class tesUserInputNotifier;
template <>
class hcObserver<tesUserInputNotifier>;

class tesUserInputNotifier : public hcObservable<tesUserInputNotifier>
{
public:
    static tesUserInputNotifier* Get();
    static void Destroy();
};

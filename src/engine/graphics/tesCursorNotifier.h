#pragma once
// Announces mouse-cursor changes (scene manipulator, story application, scripts) to the editor's scene view.
// The hooks of hcObserver<tesCursorNotifier> belong to its announcers and listeners, which define that specialisation.
#include "engine/core/hcObservable.h"

class tesCursorNotifier;
template <>
class hcObserver<tesCursorNotifier>;

class tesCursorNotifier : public hcObservable<tesCursorNotifier>
{
public:
    static tesCursorNotifier* Get();
    static void Destroy();
};

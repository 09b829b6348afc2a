#pragma once
// Announces mouse-cursor changes (scene manipulator, story application, scripts) to the editor's scene view,
// which shows the cursor the code names.
#include "engine/core/hcObservable.h"

class tesCursorNotifier;

template <>
class hcObserver<tesCursorNotifier> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    // The cursor code, 0 to 7: 0 the standard cursor, 1 hidden.
    virtual void OnCursorChanged(int code) { (void)code; }
};

class tesCursorNotifier : public hcObservable<tesCursorNotifier>
{
public:
    static tesCursorNotifier* Get();
    static void Destroy();

    void NotifyCursorChanged(int code) { NotifyAll(&Observer::OnCursorChanged, code); }
};

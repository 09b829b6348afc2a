/*
 * Passes observers nothing but an integer code, so a listener learns the kind of change but not
 * which chapter, page or thread it concerns, and has to look that up itself.
 */
#pragma once
// Announces moves and name changes in the story outline.
#include "engine/core/hcObservable.h"
#include "story/model/tesNotifierInstance.h"

class tesStoryNotifier;

template <>
class hcObserver<tesStoryNotifier> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    virtual void OnStoryNotification(int code) { (void)code; }
};

class tesStoryNotifier : public hcObservable<tesStoryNotifier>, public tesNotifierInstance<tesStoryNotifier>
{
public:
    enum Code { ChapterMoved = 1, ChapterRenamed = 2, PageMoved = 3, PageRenamed = 4, ThreadRenamed = 5 };

    void Notify(int code) { NotifyAll(&Observer::OnStoryNotification, code); }
};

#pragma once
// Announces edits of scenes, layers and objects.
#include "engine/core/hcObservable.h"
#include "story/model/tesNotifierInstance.h"

class tesSceneLayer;
class tesSceneNotifier;

template <>
class hcObserver<tesSceneNotifier> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    // One of the codes below; data is none unless the code says otherwise.
    virtual void OnSceneNotification(int code, void* data) { (void)code, (void)data; }
    virtual void OnLayerRemoved(tesSceneLayer* layer) { (void)layer; }
    virtual void OnLayerAdded(tesSceneLayer* layer) { (void)layer; }
};

class tesSceneNotifier : public hcObservable<tesSceneNotifier>, public tesNotifierInstance<tesSceneNotifier>
{
public:
    enum Code {
        BuildStarting = 1,
        BuildFinished = 2,
        SceneChanging = 3,
        SceneChanged = 4,
        ObjectAdded = 5,
        ObjectRemoved = 6, // data: the object, when known
        LayerContentChanged = 7,
        TargetLayerChanged = 9,
        LayerOrderChanged = 10,
        LayerRenamed = 11,
        UndoStarting = 12,
    };

    void Notify(int code, void* data = nullptr) { NotifyAll(&Observer::OnSceneNotification, code, data); }
};

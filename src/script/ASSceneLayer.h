#pragma once
// The script type "SceneLayer": a counted handle that names a layer by the uid of the page (or screen) that
// owns its scene and by the layer's uid, and finds the layer again on every call. Leaving a page restores it
// from its snapshot, which deletes its layers and makes new ones with the same uids: a handle kept in a
// script global then reaches the restored layer, and one whose layer is gone acts as null and says so.
#include <cstdint>

namespace AngelScript {
class asIScriptEngine;
}
class tesScene;
class tesSceneLayer;

class ASSceneLayer
{
public:
    // A handle of the scene's layer with one reference; none for no layer.
    static ASSceneLayer* Make(tesScene* scene, tesSceneLayer* layer);

    void AddRef() { ++m_refCount; }
    void Release();

    // The layer now, or none; `member` names the call in the report of a handle whose layer has gone.
    tesSceneLayer* Resolve(const char* member) const;
    // The scene the layer belongs to now, or none.
    tesScene* ResolveScene() const;

private:
    ASSceneLayer(tesScene* scene, uint32_t pageUid, int32_t layerUid);

    // Used only when the scene belongs to no page of the story (a scene handed over by the host alone).
    tesScene* m_scene;
    uint32_t m_pageUid;
    int32_t m_layerUid;
    int32_t m_refCount = 1;
};

void RegisterSceneLayerScriptType(AngelScript::asIScriptEngine* engine);

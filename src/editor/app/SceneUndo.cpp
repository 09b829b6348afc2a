/*
 * Implements the undo and redo steps for scene edits: layers, objects, placements and the page
 * background. Steps hold raw pointers into the live story, and those that create or destroy
 * something also flip m_owns, which is set while the step alone holds the item and cleared once
 * the story has it again. Stored indexes fit only the state they were recorded in, so steps have
 * to run in strict history order. Scenes that are not current mostly get their data changed
 * without engine objects or notifications being touched.
 */
#include "editor/app/SceneUndo.h"

#include "engine/core/hcDebug.h"
#include "engine/scene/hcObject.h"
#include "story/app/tesApplication.h"
#include "story/app/tesSceneManipulator.h"
#include "story/model/tesChapter.h"
#include "story/model/tesObjectFactory.h"
#include "story/model/tesPage.h"
#include "story/model/tesPageBackground.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneLayer.h"
#include "story/model/tesSceneNotifier.h"
#include "story/model/tesStoryManager.h"

#include <cmath>

// These explicit instantiations emit the template's members in this translation unit, where both
// element types are complete.
template class tesOwningUndo<tesSceneLayer>;
template class tesOwningUndo<tesObject>;

namespace {

// A null scene or an absent story manager counts as not current, so steps that do not check their
// scene pointer, such as the layer changes, can call this directly.
bool IsCurrent(const tesScene* scene)
{
    tesStoryManager* story = tesStoryManager::Get();
    return scene != nullptr && story != nullptr && story->GetCurrentScene() == scene;
}

// The scene view's selection, when the running application has one.
tesSceneManipulator* Manipulator()
{
    tesApplication* application = tesApplication::Get();
    return application != nullptr ? application->GetSceneManipulator() : nullptr;
}

void Announce(int code) { tesSceneNotifier::Get()->Notify(code); }

void AnnounceLayerRemoved(tesSceneLayer* layer)
{
    tesSceneNotifier::Get()->NotifyAll(&hcObserver<tesSceneNotifier>::OnLayerRemoved, layer);
}

void AnnounceLayerAdded(tesSceneLayer* layer)
{
    tesSceneNotifier::Get()->NotifyAll(&hcObserver<tesSceneNotifier>::OnLayerAdded, layer);
}

// The asset uses of every object of a layer, counted or released in the layer's order.
void CountLayerAssets(tesSceneLayer* layer, bool count)
{
    tesObjectFactory* factory = tesObjectFactory::Get();
    for (tesObject* object : layer->GetObjects()) {
        if (count)
            factory->RegisterDependencies(object);
        else
            factory->ReleaseDependencies(object);
    }
}

// Takes a layer out of its scene without deleting anything: markup first, so that nothing edited is lost,
// then the engine objects are forgotten (their container goes with the scene view's rebuild).
void TakeLayerOut(tesScene* scene, tesSceneLayer* layer)
{
    layer->UpdateMarkup();
    layer->UnloadObjects();
    scene->RemoveLayer(layer, false);
    // A global layer can sit in other scenes as well, so leaving one scene does not release its
    // asset uses. PutLayerBack makes the same exception, which keeps the counts balanced over
    // repeated undo and redo.
    if (!layer->IsGlobal()) CountLayerAssets(layer, false);
    if (IsCurrent(scene)) AnnounceLayerRemoved(layer);
}

// Reverses TakeLayerOut. A negative index means that no place was recorded, and the layer stays
// where AddLayer puts it.
void PutLayerBack(tesScene* scene, tesSceneLayer* layer, int32_t index)
{
    scene->AddLayer(layer);
    if (index >= 0) scene->MoveLayer(layer, static_cast<uint32_t>(index));
    if (!layer->IsGlobal()) CountLayerAssets(layer, true);
    if (IsCurrent(scene)) AnnounceLayerAdded(layer);
}

using tesManipulation::Finite;

} // namespace

// Finds the edge that centres the scaled object, then adds the scaled pivot, because the position
// refers to the pivot. On a canvas 1000 wide, a size of 200 at scale 0.5 with pivot 100 gives 50 +
// (1000 - 100) / 2 = 500, so the object spans 450 to 550.
void CentreOnCanvas(hcObject* object)
{
    const hcPoint canvas = tesProjectManager::Get()->GetCanvasSize();
    const float scale = object->GetScale();
    const Vector2 size = object->GetSize();
    const Vector2 pivot = object->GetPivot();
    object->SetPosition(Vector2(pivot.x * scale + (float(canvas.x) - size.x * scale) / 2,
                                pivot.y * scale + (float(canvas.y) - size.y * scale) / 2));
}

// Each field is judged on its own, so a position that is not a number does not cost the object its
// valid rotation or size. The result tells whether anything was replaced, which the caller may use
// for a log line.
bool SanitizeTransform(tesObjectTransform& transform)
{
    const tesObjectTransform defaults;
    bool changed = false;
    if (!Finite(transform.position)) transform.position = defaults.position, changed = true;
    if (!Finite(transform.size)) transform.size = defaults.size, changed = true;
    if (!Finite(transform.pivot)) transform.pivot = defaults.pivot, changed = true;
    if (!std::isfinite(transform.rotation)) transform.rotation = defaults.rotation, changed = true;
    // Zero is finite but would shrink the object to nothing, so it is replaced too; negative
    // scales pass.
    if (!std::isfinite(transform.scale) || transform.scale == 0) transform.scale = defaults.scale, changed = true;
    return changed;
}

// ---- Layers -------------------------------------------------------------------------------------------------

tesUndoCreateLayer::tesUndoCreateLayer(tesScene* scene, tesSceneLayer* layer)
    : tesOwningUndo(layer, false), m_scene(scene)
{
}

void tesUndoCreateLayer::Undo()
{
    if (m_scene == nullptr || m_object == nullptr) return;
    // A global layer is not taken over by the step, because other scenes may still hold the same
    // pointer.
    m_owns = !m_object->IsGlobal();
    TakeLayerOut(m_scene, m_object);
}

void tesUndoCreateLayer::Redo()
{
    if (m_scene == nullptr || m_object == nullptr) return;
    m_owns = false;
    // No index was recorded at creation, so -1 skips the move.
    PutLayerBack(m_scene, m_object, -1);
}

// Reads the index from the scene, so it has to be constructed while the layer is still in it. For
// a layer that is already out, the overload with an explicit index is the one to use.
tesUndoDestroyLayer::tesUndoDestroyLayer(tesScene* scene, tesSceneLayer* layer)
    : tesUndoDestroyLayer(scene, layer, scene != nullptr ? scene->GetLayerIndex(layer) : -1)
{
}

// Ownership starts with the step here, unlike in tesUndoCreateLayer, because the layer it records
// is the one leaving the story. Global layers are again excepted.
tesUndoDestroyLayer::tesUndoDestroyLayer(tesScene* scene, tesSceneLayer* layer, int32_t index)
    : tesOwningUndo(layer, layer != nullptr && !layer->IsGlobal()), m_scene(scene),
      m_index(scene != nullptr ? index : -1)
{
}

void tesUndoDestroyLayer::Undo()
{
    if (m_scene == nullptr || m_object == nullptr) return;
    // Ownership is given up as the layer goes back, so that the step and the scene do not both
    // claim it.
    m_owns = false;
    PutLayerBack(m_scene, m_object, m_index);
}

void tesUndoDestroyLayer::Redo()
{
    if (m_scene == nullptr || m_object == nullptr) return;
    m_owns = !m_object->IsGlobal();
    TakeLayerOut(m_scene, m_object);
}

void tesUndoAddGlobal::Undo()
{
    if (m_scene == nullptr || m_layer == nullptr) return;
    m_scene->RemoveLayer(m_layer, false);
    if (!IsCurrent(m_scene)) return;
    // The layer is shared between scenes, so unloading it on behalf of a scene that is not current
    // could drop engine objects the current scene is using.
    m_layer->UnloadObjects();
    AnnounceLayerRemoved(m_layer);
}

void tesUndoAddGlobal::Redo()
{
    if (m_scene == nullptr || m_layer == nullptr) return;
    m_scene->AddLayer(m_layer);
    if (IsCurrent(m_scene)) AnnounceLayerAdded(m_layer);
}

// Makes the same call as the redo of tesUndoMakeLocal, and Redo below mirrors that step's Undo.
// The difference is that no places in other scenes are restored here.
void tesUndoMakeGlobal::Undo()
{
    tesStoryManager* story = tesStoryManager::Get();
    if (m_scene == nullptr || m_layer == nullptr || story == nullptr) return;
    story->RemoveGlobalLayer(m_layer, m_scene);
    Announce(tesSceneNotifier::SceneChanged);
}

void tesUndoMakeGlobal::Redo()
{
    tesStoryManager* story = tesStoryManager::Get();
    if (m_scene == nullptr || m_layer == nullptr || story == nullptr) return;
    story->AddGlobalLayer(m_layer);
    Announce(tesSceneNotifier::SceneChanged);
}

// Notes where the layer stands in the scenes of the other pages. It has to run before the layer is
// made local, since afterwards GetLayerIndex would no longer find it there. The step's own scene
// is left out because Undo does not need to add the layer to it again.
tesUndoMakeLocal::tesUndoMakeLocal(tesScene* scene, tesSceneLayer* layer) : m_scene(scene), m_layer(layer)
{
    tesStoryManager* story = tesStoryManager::Get();
    if (story == nullptr || layer == nullptr) return;
    std::vector<tesPage*> pages;
    story->CollectPages(pages);
    for (tesPage* page : pages) {
        tesScene* other = page->GetScene();
        const int32_t index = other->GetLayerIndex(layer);
        if (other != scene && index >= 0) m_places.emplace_back(other, index);
    }
}

void tesUndoMakeLocal::Undo()
{
    tesStoryManager* story = tesStoryManager::Get();
    if (m_scene == nullptr || m_layer == nullptr || story == nullptr) return;
    story->AddGlobalLayer(m_layer);
    // Every recorded scene gets the layer added and then moved to its old index, so a layer that
    // stood at 1 in one scene and at 3 in another returns to both places.
    for (const auto& [scene, index] : m_places) {
        scene->AddLayer(m_layer);
        scene->MoveLayer(m_layer, static_cast<uint32_t>(index));
    }
    Announce(tesSceneNotifier::SceneChanged);
}

void tesUndoMakeLocal::Redo()
{
    tesStoryManager* story = tesStoryManager::Get();
    if (m_scene == nullptr || m_layer == nullptr || story == nullptr) return;
    story->RemoveGlobalLayer(m_layer, m_scene);
    Announce(tesSceneNotifier::SceneChanged);
}

// Serves any direction, as the caller supplies the index; a negative one means the place is
// unknown and leaves the order alone.
void tesUndoOrderLayer::MoveTo(int32_t index)
{
    if (m_scene == nullptr || m_layer == nullptr || index < 0) return;
    m_scene->MoveLayer(m_layer, static_cast<uint32_t>(index));
    if (!IsCurrent(m_scene)) return;
    Announce(tesSceneNotifier::LayerOrderChanged);
    // The current scene is rebuilt after the new order is announced; for any other scene changing
    // the stored order is enough.
    m_scene->Rebuild();
}

void tesUndoRenameLayer::Rename(const std::string& name)
{
    if (m_layer == nullptr) return;
    m_layer->SetName(name);
    Announce(tesSceneNotifier::LayerRenamed);
}

void tesUndoLockLayer::SetLocked(bool locked)
{
    if (m_layer == nullptr) return;
    m_layer->SetLocked(locked);
    Announce(tesSceneNotifier::TargetLayerChanged);
}

// The flag is read at construction, so the step has to be created after the edit. For a layer just
// made significant it holds true: Undo then stores false and Redo true.
tesUndoSignificantLayer::tesUndoSignificantLayer(tesSceneLayer* layer)
    : m_layer(layer), m_significant(layer != nullptr && layer->IsSignificant())
{
}

void tesUndoSignificantLayer::Undo()
{
    if (m_layer != nullptr) m_layer->SetSignificant(!m_significant);
}

void tesUndoSignificantLayer::Redo()
{
    if (m_layer != nullptr) m_layer->SetSignificant(m_significant);
}

namespace {

// An object that was moved from `from`, where it stood at `index`, onto `to`: taken back straight into its
// place (appending and then moving it would re-append every engine object of the layer), or moved again.
void PutBack(tesObject* object, tesSceneLayer* from, int32_t index, tesSceneLayer* to)
{
    if (object == nullptr || from == nullptr || to == nullptr) return;
    // Taken out without being deleted, and before the insertion, so the object is not listed in
    // two layers at once.
    to->RemoveObject(object, false);
    if (index >= 0)
        from->InsertObject(object, static_cast<uint32_t>(index));
    else
        from->AddObject(object);
}

// No index is kept for the target layer, so a redo adds the object just as AddObject places it.
void MoveAgain(tesObject* object, tesSceneLayer* from, tesSceneLayer* to)
{
    if (object == nullptr || from == nullptr || to == nullptr) return;
    from->RemoveObject(object, false);
    to->AddObject(object);
}

} // namespace

// The target is read from the object's present layer, so the step is constructed after the move,
// while the source layer and index have to be noted before it.
tesUndoChangeLayer::tesUndoChangeLayer(tesObject* object, tesScene* scene, tesSceneLayer* from, int32_t index)
    : m_object(object), m_scene(scene), m_from(from), m_index(index),
      m_to(object != nullptr ? object->GetLayer() : nullptr)
{
}

void tesUndoChangeLayer::Undo()
{
    if (m_object == nullptr || m_from == nullptr || m_to == nullptr) return;
    PutBack(m_object, m_from, m_index, m_to);
    if (IsCurrent(m_scene)) Announce(tesSceneNotifier::LayerContentChanged);
}

void tesUndoChangeLayer::Redo()
{
    if (m_object == nullptr || m_from == nullptr || m_to == nullptr) return;
    MoveAgain(m_object, m_from, m_to);
    if (IsCurrent(m_scene)) Announce(tesSceneNotifier::LayerContentChanged);
}

tesUndoChangeLayers::tesUndoChangeLayers(const std::string& name, tesScene* scene, std::vector<Move> moves)
    : m_name(name), m_scene(scene), m_moves(std::move(moves))
{
}

void tesUndoChangeLayers::Undo()
{
    // Runs backwards because each index counts on the earlier moves having been made. Take A and
    // then B out of [A, B, C], both from index 0: putting B back first gives [B, C], then A gives
    // [A, B, C]. Forwards, the result would be [B, A, C].
    for (auto move = m_moves.rbegin(); move != m_moves.rend(); ++move)
        PutBack(move->object, move->from, move->index, move->to);
    // One announcement covers the whole batch, and an empty batch sends none.
    if (!m_moves.empty() && IsCurrent(m_scene)) Announce(tesSceneNotifier::LayerContentChanged);
}

void tesUndoChangeLayers::Redo()
{
    for (const Move& move : m_moves) MoveAgain(move.object, move.from, move.to);
    if (!m_moves.empty() && IsCurrent(m_scene)) Announce(tesSceneNotifier::LayerContentChanged);
}

// ---- Objects ------------------------------------------------------------------------------------------------

tesUndoCreateObject::tesUndoCreateObject(tesObject* object, tesScene* scene)
    : tesOwningUndo(object, false), m_scene(scene), m_layer(object != nullptr ? object->GetLayer() : nullptr)
{
}

void tesUndoCreateObject::Undo()
{
    if (m_object == nullptr || m_scene == nullptr || m_layer == nullptr) return;
    m_owns = true;
    const bool current = IsCurrent(m_scene);
    // The selection is cleared while the object is still in its layer, so the scene view is not
    // left pointing at something that has gone.
    if (current)
        if (tesSceneManipulator* manipulator = Manipulator()) manipulator->ClearSelection(false);
    tesObjectFactory::Get()->ReleaseDependencies(m_object);
    // When the layer does not hold the object, nothing is announced and the engine object stays.
    if (!m_layer->RemoveObject(m_object, false)) return;
    if (m_announce) tesSceneNotifier::Get()->Notify(tesSceneNotifier::ObjectRemoved, m_object);
    // Released after the removal is announced, so observers still find the engine object during
    // the notification. Redo creates a new one from the markup.
    if (current) m_object->ReleaseEngineObject();
}

void tesUndoCreateObject::Redo()
{
    if (m_object == nullptr || m_scene == nullptr || m_layer == nullptr) return;
    m_owns = false;
    const bool current = IsCurrent(m_scene);
    // Built before the object joins the layer, so the layer of a scene on show receives an object
    // that already has its engine part. In other scenes only the markup is kept.
    if (current) m_object->InstantiateFromMarkup(true);
    m_layer->AddObject(m_object);
    if (current && m_announce) Announce(tesSceneNotifier::ObjectAdded);
    tesObjectFactory::Get()->RegisterDependencies(m_object);
    if (current)
        if (tesSceneManipulator* manipulator = Manipulator()) manipulator->ClearSelection(false);
}

// Takes layer and index from the object itself, so it has to be constructed before the removal.
// Once the object is out of its layer, both have to be passed to the other overload.
tesUndoDestroyObject::tesUndoDestroyObject(tesObject* object, tesScene* scene)
    : tesUndoDestroyObject(object, scene, object != nullptr ? object->GetLayer() : nullptr,
                           object != nullptr && object->GetLayer() != nullptr
                               ? object->GetLayer()->GetObjectIndex(object)
                               : -1)
{
}

// The step owns the object from the start, and without a layer the index is meaningless and
// becomes -1.
tesUndoDestroyObject::tesUndoDestroyObject(tesObject* object, tesScene* scene, tesSceneLayer* layer, int32_t index)
    : tesOwningUndo(object, true), m_scene(scene), m_layer(layer), m_index(layer != nullptr ? index : -1)
{
}

void tesUndoDestroyObject::Undo()
{
    if (m_object == nullptr || m_scene == nullptr || m_layer == nullptr) return;
    m_owns = false;
    const bool current = IsCurrent(m_scene);
    if (current) m_object->InstantiateFromMarkup(true);
    m_layer->AddObject(m_object);
    // The object is added first and then moved to its recorded place; with a negative index it
    // stays where AddObject put it.
    if (m_index >= 0) m_layer->MoveObject(m_object, static_cast<uint32_t>(m_index));
    if (current) Announce(tesSceneNotifier::ObjectAdded);
    tesObjectFactory::Get()->RegisterDependencies(m_object);
    // Selection comes last, when the object is back in its layer with its engine object built and
    // its assets registered.
    if (current)
        if (tesSceneManipulator* manipulator = Manipulator()) manipulator->Select(m_object, true);
}

void tesUndoDestroyObject::Redo()
{
    if (m_object == nullptr || m_scene == nullptr || m_layer == nullptr) return;
    m_owns = true;
    const bool current = IsCurrent(m_scene);
    // Only this object leaves the selection and the others stay selected, whereas undoing a
    // creation clears the selection completely.
    if (current)
        if (tesSceneManipulator* manipulator = Manipulator()) manipulator->RemoveFromSelection(m_object, true);
    if (m_layer->RemoveObject(m_object, false)) {
        tesSceneNotifier::Get()->Notify(tesSceneNotifier::ObjectRemoved, m_object);
        if (current) m_object->ReleaseEngineObject();
    }
    tesObjectFactory::Get()->ReleaseDependencies(m_object);
}

tesUndoOrderObject::tesUndoOrderObject(tesObject* object, tesScene* scene, int32_t oldIndex, int32_t newIndex)
    : m_object(object), m_scene(scene), m_layer(object != nullptr ? object->GetLayer() : nullptr),
      m_oldIndex(oldIndex), m_newIndex(newIndex)
{
}

// Both indexes refer to the layer the object was in at construction, so the step needs the object
// to be back in that layer when it runs.
void tesUndoOrderObject::MoveTo(int32_t index)
{
    if (m_object == nullptr || m_layer == nullptr || index < 0) return;
    m_layer->MoveObject(m_object, static_cast<uint32_t>(index));
    if (IsCurrent(m_scene)) Announce(tesSceneNotifier::LayerContentChanged);
}

void tesUndoTransform::Undo()
{
    if (m_object == nullptr) return;
    // The state to return to is captured at the moment of undoing, so Redo restores whatever
    // placement the object had just then, and it relies on this Undo having run first.
    m_after = m_object->GetTransform();
    // A copy is repaired, so the recorded placement stays as it was and a later undo checks and
    // logs it again.
    tesObjectTransform before = m_before;
    if (SanitizeTransform(before))
        LogWarning(hcDebug::Get(), "Undo: object \"%s\" had an unusable placement; defaults were stored in its place",
                   m_object->GetName().c_str());
    m_object->SetTransform(before);
}

void tesUndoTransform::Redo()
{
    if (m_object == nullptr) return;
    tesObjectTransform after = m_after;
    SanitizeTransform(after);
    m_object->SetTransform(after);
}

// One exchange serves both directions. With the object at x = 10 and 4 stored, the first call
// moves it to 4 and stores 10, and the next call reverses that. Calls therefore have to alternate
// strictly between undo and redo.
void tesUndoMultiMove::Swap()
{
    // The shorter list sets the limit, so lists of unequal length are not read past their end.
    const size_t count = std::min(m_objects.size(), m_positions.size());
    for (size_t i = 0; i < count; ++i) {
        tesObject* object = m_objects[i];
        if (object == nullptr) continue;
        tesObjectTransform transform = object->GetTransform();
        // Only the position is exchanged; size, pivot, rotation and scale stay as the object has
        // them now.
        std::swap(transform.position, m_positions[i]);
        SanitizeTransform(transform);
        object->SetTransform(transform);
    }
}

// ---- Page background ----------------------------------------------------------------------------------------

void tesUndoChangeBackground::Apply(const tesBackgroundState& state)
{
    // The state is applied whole, whichever of colour, texture or flag was edited, so one routine
    // can serve any recorded state.
    if (m_page == nullptr) return;
    tesPageBackground* background = m_page->GetBackground();
    background->SetColor(state.color);
    background->SetTextureName(state.texture, true);
    background->SetHasColor(state.hasColor);
}

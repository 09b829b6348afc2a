#pragma once
// Undo commands for what a page's scene holds: layers, scene objects, object placement and the page
// background. A command built after its edit takes it back and does it again; one whose pointers are null does
// nothing. Engine objects, the scene view's selection and the notifications the panes observe are touched only
// while the command's scene is the one being edited.
#include "editor/app/tesOwningUndo.h"
#include "engine/core/Conversions.h"
#include "engine/core/hcColor.h"
#include "story/model/tesObject.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class hcObject;
class tesPage;
class tesScene;
class tesSceneLayer;

// The owning commands' Discard is instantiated in SceneUndo.cpp, where these types are complete.
extern template class tesOwningUndo<tesSceneLayer>;
extern template class tesOwningUndo<tesObject>;

// Makes a placement safe to store: a non-finite value takes its default and a scale of 0 (also what a
// markup without "scale" reads as) becomes 1. True when something was changed.
bool SanitizeTransform(tesObjectTransform& transform);
// Places an engine object so that its bounds, at its current scale, are centred on the project's canvas.
void CentreOnCanvas(hcObject* object);

// Layers.

class tesUndoCreateLayer : public tesOwningUndo<tesSceneLayer>
{
public:
    tesUndoCreateLayer(tesScene* scene, tesSceneLayer* layer);
    void Undo() override;
    void Redo() override;
    std::string GetDescription() const override { return "Create layer"; }

private:
    tesScene* m_scene;
};

class tesUndoDestroyLayer : public tesOwningUndo<tesSceneLayer>
{
public:
    // Built before the layer leaves the scene (its index is read) or after, with the index it had; pushed once
    // it is out. A global layer is never owned: the story keeps it.
    tesUndoDestroyLayer(tesScene* scene, tesSceneLayer* layer);
    tesUndoDestroyLayer(tesScene* scene, tesSceneLayer* layer, int32_t index);
    void Undo() override;
    void Redo() override;
    std::string GetDescription() const override { return "Delete layer"; }

private:
    tesScene* m_scene;
    int32_t m_index;
};

class tesUndoAddGlobal : public tesUndo
{
public:
    tesUndoAddGlobal(tesScene* scene, tesSceneLayer* layer) : m_scene(scene), m_layer(layer) {}
    void Undo() override;
    void Redo() override;
    std::string GetDescription() const override { return "Add global layer"; }

private:
    tesScene* m_scene;
    tesSceneLayer* m_layer;
};

class tesUndoMakeGlobal : public tesUndo
{
public:
    tesUndoMakeGlobal(tesScene* scene, tesSceneLayer* layer) : m_scene(scene), m_layer(layer) {}
    void Undo() override;
    void Redo() override;
    std::string GetDescription() const override { return "Globalize layer"; }

private:
    tesScene* m_scene;
    tesSceneLayer* m_layer;
};

class tesUndoMakeLocal : public tesUndo
{
public:
    // Records every other page scene (in story order) that holds the layer, with the layer's index there.
    tesUndoMakeLocal(tesScene* scene, tesSceneLayer* layer);
    void Undo() override;
    void Redo() override;
    std::string GetDescription() const override { return "Localize layer"; }

private:
    tesScene* m_scene;
    tesSceneLayer* m_layer;
    std::vector<std::pair<tesScene*, int32_t>> m_places;
};

class tesUndoOrderLayer : public tesUndo
{
public:
    tesUndoOrderLayer(tesScene* scene, tesSceneLayer* layer, int32_t oldIndex, int32_t newIndex)
        : m_scene(scene), m_layer(layer), m_oldIndex(oldIndex), m_newIndex(newIndex) {}
    void Undo() override { MoveTo(m_oldIndex); }
    void Redo() override { MoveTo(m_newIndex); }
    std::string GetDescription() const override { return "Layer order"; }

private:
    void MoveTo(int32_t index);

    tesScene* m_scene;
    tesSceneLayer* m_layer;
    int32_t m_oldIndex;
    int32_t m_newIndex;
};

class tesUndoRenameLayer : public tesUndo
{
public:
    tesUndoRenameLayer(tesSceneLayer* layer, const std::string& oldName, const std::string& newName)
        : m_layer(layer), m_oldName(oldName), m_newName(newName) {}
    void Undo() override { Rename(m_oldName); }
    void Redo() override { Rename(m_newName); }
    std::string GetDescription() const override { return "Rename layer"; }

private:
    void Rename(const std::string& name);

    tesSceneLayer* m_layer;
    std::string m_oldName;
    std::string m_newName;
};

// "Lock layer" (locked after the edit) and "Unlock layer" (unlocked after it).
class tesUndoLockLayer : public tesUndo
{
public:
    explicit tesUndoLockLayer(tesSceneLayer* layer) : m_layer(layer) {}
    void Undo() override { SetLocked(false); }
    void Redo() override { SetLocked(true); }
    std::string GetDescription() const override { return "Lock layer"; }

protected:
    void SetLocked(bool locked);

    tesSceneLayer* m_layer;
};

class tesUndoUnlockLayer : public tesUndoLockLayer
{
public:
    explicit tesUndoUnlockLayer(tesSceneLayer* layer) : tesUndoLockLayer(layer) {}
    void Undo() override { SetLocked(true); }
    void Redo() override { SetLocked(false); }
    std::string GetDescription() const override { return "Unlock layer"; }
};

// "Add layer to new pages": a global layer's flag that puts it on every page made from now on.
class tesUndoSignificantLayer : public tesUndo
{
public:
    // Built after the flag was changed: it keeps the new value.
    explicit tesUndoSignificantLayer(tesSceneLayer* layer);
    void Undo() override;
    void Redo() override;
    std::string GetDescription() const override { return "Add layer to new pages"; }

private:
    tesSceneLayer* m_layer;
    bool m_significant;
};

class tesUndoChangeLayer : public tesUndo
{
public:
    // The object already lies in its new layer; it came from `from` at `index`.
    tesUndoChangeLayer(tesObject* object, tesScene* scene, tesSceneLayer* from, int32_t index);
    void Undo() override;
    void Redo() override;
    std::string GetDescription() const override { return "Change layer"; }

private:
    tesObject* m_object;
    tesScene* m_scene;
    tesSceneLayer* m_from;
    int32_t m_index;
    tesSceneLayer* m_to;
};

// Objects dropped onto other layers, undone and redone as one step with one announcement: undo puts them
// back in the reverse order of the moves, each at the index it had when it left.
class tesUndoChangeLayers : public tesUndo
{
public:
    struct Move
    {
        tesObject* object = nullptr;
        tesSceneLayer* from = nullptr;
        int32_t index = -1;
        tesSceneLayer* to = nullptr;
    };
    // The objects already lie in their new layers.
    tesUndoChangeLayers(const std::string& name, tesScene* scene, std::vector<Move> moves);
    void Undo() override;
    void Redo() override;
    std::string GetDescription() const override { return m_name; }
    size_t GetCount() const { return m_moves.size(); }

private:
    std::string m_name;
    tesScene* m_scene;
    std::vector<Move> m_moves;
};

// Scene objects.

class tesUndoCreateObject : public tesOwningUndo<tesObject>
{
public:
    tesUndoCreateObject(tesObject* object, tesScene* scene);
    void Undo() override;
    void Redo() override;
    std::string GetDescription() const override { return "Create object"; }
    // Whether undo and redo announce the removal and the addition; a batch of creations keeps it on a few.
    void SetAnnounce(bool announce) { m_announce = announce; }

private:
    tesScene* m_scene;
    tesSceneLayer* m_layer;
    bool m_announce = true;
};

class tesUndoDestroyObject : public tesOwningUndo<tesObject>
{
public:
    // Built before the object leaves its layer (layer and index are read from it) or after, with the layer and
    // index it had; pushed once it is out.
    tesUndoDestroyObject(tesObject* object, tesScene* scene);
    tesUndoDestroyObject(tesObject* object, tesScene* scene, tesSceneLayer* layer, int32_t index);
    void Undo() override;
    void Redo() override;
    std::string GetDescription() const override { return "Delete object"; }

private:
    tesScene* m_scene;
    tesSceneLayer* m_layer;
    int32_t m_index;
};

class tesUndoOrderObject : public tesUndo
{
public:
    tesUndoOrderObject(tesObject* object, tesScene* scene, int32_t oldIndex, int32_t newIndex);
    void Undo() override { MoveTo(m_oldIndex); }
    void Redo() override { MoveTo(m_newIndex); }
    std::string GetDescription() const override { return "Object order"; }

private:
    void MoveTo(int32_t index);

    tesObject* m_object;
    tesScene* m_scene;
    tesSceneLayer* m_layer;
    int32_t m_oldIndex;
    int32_t m_newIndex;
};

class tesUndoTransform : public tesUndo
{
public:
    tesUndoTransform() = default;
    // The object has its new placement; `before` is the one it had before the edit.
    tesUndoTransform(tesObject* object, const tesObjectTransform& before) : m_object(object), m_before(before) {}
    // The placement at each undo becomes the one a redo gives back.
    void Undo() override;
    void Redo() override;
    std::string GetDescription() const override { return "Transform object"; }

private:
    tesObject* m_object = nullptr;
    tesObjectTransform m_before;
    tesObjectTransform m_after;
};

class tesUndoMultiMove : public tesUndo
{
public:
    // The objects and their positions before the move, in the same order.
    tesUndoMultiMove(const std::vector<tesObject*>& objects, const std::vector<Vector2>& positions)
        : m_objects(objects), m_positions(positions) {}
    // Both swap each object's position with the kept one, so one swap serves both ways.
    void Undo() override { Swap(); }
    void Redo() override { Swap(); }
    std::string GetDescription() const override { return "Move multiple objects"; }

private:
    void Swap();

    std::vector<tesObject*> m_objects;
    std::vector<Vector2> m_positions;
};

// The page background.

struct tesBackgroundState
{
    bool hasColor = false;
    hcColor color{0, 0, 0, 1};
    std::string texture;
};

class tesUndoChangeBackground : public tesUndo
{
public:
    tesUndoChangeBackground(tesPage* page, const tesBackgroundState& before, const tesBackgroundState& after)
        : m_page(page), m_before(before), m_after(after) {}
    void Undo() override { Apply(m_before); }
    void Redo() override { Apply(m_after); }
    std::string GetDescription() const override { return "Change page background"; }

private:
    void Apply(const tesBackgroundState& state);

    tesPage* m_page;
    tesBackgroundState m_before;
    tesBackgroundState m_after;
};

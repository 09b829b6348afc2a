#pragma once
// The layers pane's clipboard text, without windows: scene objects and layers as markup elements with no
// enclosing root (tabs, line feeds), and the paste that turns such text back into new objects and layers of a
// scene, recorded as one undo step.
#include <memory>
#include <string>
#include <vector>

class hcXML;
class tesObject;
class tesScene;
class tesSceneLayer;
class tesUndoBatch;

// The objects' stored markup without uids, in scene order; objects not in the scene are left out. Every
// object's markup is refreshed from its engine object first.
std::string CopyObjectsMarkup(const tesScene& scene, const std::vector<tesObject*>& objects);
// One "Layer" element with the layer's flags and its objects, without uids.
std::string CopyLayerMarkup(tesSceneLayer& layer);
// Reads clipboard text as the body of a "Clipboard" document; false when it is not markup.
bool ParseClipboardMarkup(const std::string& text, hcXML& document);

struct LayerPasteResult
{
    // The undo step ("Paste layer" for one record, "Paste objects" for more), or none when nothing arrived.
    std::unique_ptr<tesUndoBatch> batch;
    // Every pasted object, in order, for the selection.
    std::vector<tesObject*> objects;
    // The pasted layers (each already the scene's, its objects on it without engine objects).
    std::vector<tesSceneLayer*> layers;
    // Elements that name no object kind (top level or inside a layer), left out.
    int skipped = 0;
};

// Pastes the top-level elements of the document (cursor on its root) into the scene: objects onto the
// scene's target layer (an object finds no place when every layer is locked and is dropped), "Layer"
// elements as new layers that become the target. Every pasted object and layer gets a fresh uid; asset uses
// are counted. Only the first and the last creation announce themselves on undo and redo.
LayerPasteResult PasteClipboardMarkup(tesScene& scene, hcXML& document);

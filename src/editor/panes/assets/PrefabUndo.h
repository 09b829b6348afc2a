#pragma once
// The one undo step of a prefab application, built from what the application reports it changed. Undo takes
// back, in this order, the placed objects, the layers made global, the layers added to scenes (new ones and
// the story's global layers a scene now lists) and the new screens; scripts the prefab imported stay. Redo
// puts everything back in the places it had.
#include "story/model/PrefabApplication.h"

class tesScene;
class tesUndoBatch;

// Null when the application changed nothing that can be undone.
tesUndoBatch* MakePrefabUndo(const PrefabApplication::Report& report, tesScene* scene);

#include "story/transitions/TransitionCanvas.h"

#include "engine/app/seams/StoryModelSeams.h"

Vector2 GetTransitionCanvasSize() { return PointToVector2(tesProjectManager::Get()->GetCanvasSize()); }

/*
 * Asks the project manager for the canvas size on every call and keeps no copy.
 */
#include "story/transitions/TransitionCanvas.h"

#include "story/model/tesProjectManager.h"

Vector2 GetTransitionCanvasSize() { return PointToVector2(tesProjectManager::Get()->GetCanvasSize()); }

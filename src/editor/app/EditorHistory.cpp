/*
 * Passes each call on to the shared undo stack or thumbnail manager, sparing callers both of those
 * headers.
 */
#include "editor/app/EditorHistory.h"

#include "editor/app/ThumbnailManager.h"
#include "editor/app/UndoStack.h"

namespace editorhistory {

void ClearUndo() { UndoStack::Get()->Clear(); }
void ClearThumbnails() { ThumbnailManager::Get()->Clear(); }
void SetThumbnailsReady(bool ready) { ThumbnailManager::Get()->SetReady(ready); }

} // namespace editorhistory

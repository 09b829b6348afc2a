#include "editor/app/EditorHistory.h"

#include "editor/app/UndoStack.h"

namespace editorhistory {

void ClearUndo() { UndoStack::Get()->Clear(); }
void ClearThumbnails() {}
void SetThumbnailsReady(bool ready) { (void)ready; }
void ReadThumbnails(hcXML* xml) { (void)xml; }
void WriteThumbnails(hcXML* xml) { (void)xml; }

} // namespace editorhistory

#pragma once
// What the project life cycle and test play ask of the editor's undo history and page pictures: the history
// starts again with every project and after every play; the page pictures are cleared with the project and
// not drawn while a project is being replaced.
namespace editorhistory {

void ClearUndo();
void ClearThumbnails();
void SetThumbnailsReady(bool ready);

} // namespace editorhistory

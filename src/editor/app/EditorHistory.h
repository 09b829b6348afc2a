#pragma once
// What the project life cycle and test play ask of the editor's undo history and page pictures: the history
// starts again with every project and after every play; the pictures are cleared, read and written with
// the project, and not drawn while a project is being replaced.
class hcXML;

namespace editorhistory {

void ClearUndo();
void ClearThumbnails();
void SetThumbnailsReady(bool ready);
// Reads the "Thumbnail" elements under the cursor element ("Thumbnails").
void ReadThumbnails(hcXML* xml);
// Writes one "Thumbnail" element per stored page picture under the cursor element.
void WriteThumbnails(hcXML* xml);

} // namespace editorhistory

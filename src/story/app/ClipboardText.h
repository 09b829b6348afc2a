#pragma once
// What the clipboard documents of the editor's lists (actions, pages, chapters, screens) share: the project they
// were copied from, named on their root so that a paste into another project can warn about references that do
// not resolve there, and the check that refuses a text declaring a document type before it is parsed.
#include <cstdint>
#include <string>

class hcXML;

namespace ClipboardText {

// Names the project on the element at the cursor.
void WriteSourceProject(hcXML& xml, int32_t projectUid);
// The project the element at the cursor names; false when it names none. Texts copied by earlier versions name
// it under "project".
bool ReadSourceProject(const hcXML& xml, int32_t& projectUid);
// Whether the text declares a document type (in any letter case).
bool DeclaresDocumentType(const std::string& text);

} // namespace ClipboardText

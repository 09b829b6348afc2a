/*
 * Keeps the uid of the source project as an attribute on the element at the cursor, and finds a
 * document type declaration by searching the raw text, so no parser has to run first.
 */
#include "story/app/ClipboardText.h"

#include "engine/core/hcXML.h"

#include <algorithm>
#include <cctype>

namespace ClipboardText {

namespace {
constexpr const char* kProjectAttribute = "project-uid";
constexpr const char* kOldProjectAttribute = "project";
} // namespace

void WriteSourceProject(hcXML& xml, int32_t projectUid) { xml.SetInt(kProjectAttribute, projectUid); }

bool ReadSourceProject(const hcXML& xml, int32_t& projectUid)
{
    // The current attribute name wins when both are present; with neither, projectUid keeps the
    // caller's value.
    for (const char* attribute : {kProjectAttribute, kOldProjectAttribute}) {
        if (!xml.HasAttribute(attribute)) continue;
        projectUid = xml.GetInt(attribute);
        return true;
    }
    return false;
}

bool DeclaresDocumentType(const std::string& text)
{
    static const std::string kMark = "<!doctype";
    // Only the text's side is lowered, so the mark itself must stay in lower case.
    auto it = std::search(text.begin(), text.end(), kMark.begin(), kMark.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
    return it != text.end();
}

} // namespace ClipboardText

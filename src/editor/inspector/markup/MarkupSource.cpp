/*
 * Checks and parses the markup of one scene object, and splits a library text around its root
 * element. Both parsing functions enclose the text in an artificial "Edit" element, so that the
 * top-level elements become countable children. Splitting searches the raw characters without a
 * parse.
 */
#include "editor/inspector/markup/MarkupSource.h"

#include "engine/core/hcXML.h"
#include "engine/scene/hcObjectTagRegistry.h"

std::string CheckMarkupSource(const std::string& text)
{
    hcXML edit;
    if (!edit.ParseBody("Edit", text) || !edit.HasCursor()) return "TessivoML is invalid";
    if (edit.CountChildren("") != 1) return "TessivoML must to have a single root element";
    // Name and tag are read at the cursor, which so far stands on the wrapper.
    edit.EnterFirstChild();
    if (edit.GetString("name", "").empty()) return "Root element must have the name attribute set";
    if (!IsObjectTagRegistered(edit.GetTag())) return "Root element must be a valid object type";
    return {};
}

bool ReadMarkupSource(const std::string& text, hcXML& target)
{
    hcXML edit;
    if (!edit.ParseBody("Edit", text) || !edit.HasCursor() || !edit.EnterFirstChild()) return false;
    target.AssignFrom(edit);
    return true;
}

const char* const kDefaultMarkupRootPrefix = "<Resources xmlns=\"urn:tessivo:markup\">\n";
const char* const kDefaultMarkupRootSuffix = "\n</Resources>";

bool SplitMarkupRoot(const std::string& text, std::string& prefix, std::string& inner, std::string& suffix)
{
    const size_t open = text.find("<Resources");
    if (open == std::string::npos) return false;
    size_t close = text.find('>', open);
    if (close == std::string::npos) return false;
    // The opening line is taken whole when its line end comes before the next element.
    const size_t lineEnd = text.find('\n', open);
    const size_t nextTag = text.find('<', close);
    // In "<Resources>\n<A/>" the '>' is at 10, the line end at 11 and the next '<' at 12, so the
    // prefix runs through 11.
    if (lineEnd != std::string::npos && lineEnd > close && (nextTag == std::string::npos || lineEnd < nextTag))
        close = lineEnd;
    size_t end = text.find("\n</Resources>", close + 1);
    if (end == std::string::npos) end = text.find("</Resources>", close + 1);
    if (end == std::string::npos) {
        // Without a closing tag only a text ending in "/>\n" passes: "<Resources/>\n" gives the
        // prefix "<Resources>" and a closing tag as suffix.
        static const std::string selfClosing = "/>\n";
        if (text.size() < selfClosing.size() || text.compare(text.size() - selfClosing.size(), selfClosing.size(), selfClosing) != 0)
            return false;
        prefix = text.substr(0, text.size() - selfClosing.size()) + ">";
        suffix = "</Resources>";
        inner.clear();
        return true;
    }
    prefix = text.substr(0, close + 1);
    inner = text.substr(close + 1, end - (close + 1));
    suffix = text.substr(end);
    return true;
}

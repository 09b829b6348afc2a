#pragma once
// The built-in description of the markup vocabulary that the markup editor consults while the author types:
// which elements stand inside which element, which attributes an element takes and which text to insert after
// an element name. Kept as a table in code, so that the line ends of the templates reach the editor as written.
// No window toolkit here.
#include <string>
#include <string_view>
#include <vector>

// Text inserted after a typed element name: the caret goes "off" characters behind the insertion point and
// "sellen" characters from there are selected; with off 0 and select set the whole text is selected.
struct MarkupTemplate
{
    const char* text = "";
    int off = 0;
    bool select = true;
    int sellen = 0;
};

struct MarkupSchemaTag
{
    const char* name;
    const char* parent;     // the enclosing element this definition applies in; null: any
    const char* children;   // allowed child elements, blank-separated, in schema order
    const char* attributes; // attribute names, blank-separated, in schema order
    MarkupTemplate first;   // typed at the top level
    MarkupTemplate second;  // typed inside another element; an empty text means "first" serves
    bool hasSecond = false;

    std::vector<std::string> Children() const;
    std::vector<std::string> Attributes() const;
    // "second" inside another element when the definition has one, else "first".
    const MarkupTemplate& TemplateFor(bool topLevel) const;
};

// The words of a blank-separated list.
std::vector<std::string> SplitBlankList(const char* list);

// Every definition in schema order (a definition with a parent precedes the general one of the same name).
const std::vector<MarkupSchemaTag>& GetMarkupSchema();

// The definition for an element of that name inside an element of the parent name: the first whose name
// matches exactly and that either applies under any parent or names the (non-empty) parent given; null when
// none does.
const MarkupSchemaTag* FindSchemaTag(std::string_view name, std::string_view parent);

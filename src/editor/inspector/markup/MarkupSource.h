#pragma once
// Checks and reads back the text of the markup source dialog: one scene object written as markup. No window
// toolkit here.
#include <string>

class hcXML;

// Empty when the text is a single element with a non-empty "name" whose tag is an object tag; otherwise the
// message for the author, the first rule that fails: "TessivoML is invalid", "TessivoML must to have a single
// root element", "Root element must have the name attribute set", "Root element must be a valid object type".
std::string CheckMarkupSource(const std::string& text);

// Parses the text as the body of an "Edit" element; when that holds an element, the target becomes a copy of
// the first one and the result is true. Otherwise the target is left as it was.
bool ReadMarkupSource(const std::string& text, hcXML& target);

// Splits an enclosing "Resources" root off a whole library text: the opening line (up to and including its
// line end when the line holds nothing else) becomes the prefix, the closing tag with the line end before it
// the suffix, the rest the inner text. A self-closing root ending in "/>\n" gives an empty inner text. False,
// and nothing changed, when the text has no such root.
bool SplitMarkupRoot(const std::string& text, std::string& prefix, std::string& inner, std::string& suffix);

// What wraps the inner text when no root was split off.
extern const char* const kDefaultMarkupRootPrefix;
extern const char* const kDefaultMarkupRootSuffix;

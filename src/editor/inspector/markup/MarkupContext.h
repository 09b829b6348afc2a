#pragma once
// Where a position in markup text lies (in text, a tag name, between attributes, an attribute name or value, a
// comment or character data) and which elements are open there: one pass over the UTF-8 bytes before the
// position. Every typing aid and completion of the markup editor rests on it. No window toolkit here.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

class MarkupContext
{
public:
    enum State
    {
        kText = 0,         // outside any tag
        kTagName = 1,      // right after "<", in the tag name
        kInTag = 2,        // inside a tag after its name, between attributes
        kAttributeName = 3,
        kAfterEquals = 4,  // after "=", before the value
        kUnquotedValue = 5,
        kSingleQuoted = 6,
        kDoubleQuoted = 7,
        kCharacterData = 8 // inside "<![CDATA[" ... "]]>"
    };

    // Scans bytes 0 to length - 1 of the text.
    void Scan(const char* text, size_t length);
    void Scan(const std::string& text) { Scan(text.data(), text.size()); }

    int GetState() const { return m_state; }
    // The innermost open element; in state 1 at the end of a scan, the text typed after "<" so far.
    const std::string& GetName() const { return m_name; }
    const std::string& GetAttribute() const { return m_attribute; }
    // The part of the current attribute value typed so far (in a quoted value at the end of a scan).
    const std::string& GetValue() const { return m_value; }
    // The innermost open element and the one that encloses it; empty when there is none.
    std::string GetOpenElement() const;
    std::string GetParentElement() const;
    // Open elements, the document's implicit "Resources" root first, with the position of each name.
    const std::vector<std::pair<std::string, long>>& GetStack() const { return m_stack; }
    size_t GetDepth() const { return m_stack.size(); }

private:
    int m_state = kText;
    std::string m_name;
    std::string m_attribute;
    std::string m_value;
    std::vector<std::pair<std::string, long>> m_stack;
};

// The widest vector compares the scan may use, in bytes (16, 32 or 64; 0, the default, for the widest the
// processor has), so that tests can check each kind of scan on one machine.
void SetMarkupScanVectorWidth(int bytes);

// Tab and Shift+Tab between the attribute values of a tag. Declined (handled false) unless the position is
// inside a quoted value or right before a value's opening quote; otherwise the key is handled and, when
// moved is set, the selection runs from anchor to caret.
struct MarkupValueMove
{
    bool handled = false;
    bool moved = false;
    long anchor = 0;
    long caret = 0;
};
MarkupValueMove SelectNextValue(const char* text, size_t length, long caret);
MarkupValueMove SelectPreviousValue(const char* text, size_t length, long caret);

#include "editor/inspector/markup/MarkupContext.h"

#include <cstring>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The text from start to end, cut at its first blank.
std::string CutAtBlank(const char* text, long start, long end)
{
    if (start < 0) start = 0;
    long stop = start;
    while (stop < end && !IsBlank(text[stop])) ++stop;
    return std::string(text + start, text + stop);
}

bool Follows(const char* text, size_t length, long at, const char* word)
{
    const size_t n = std::strlen(word);
    return static_cast<size_t>(at) + n <= length && std::memcmp(text + at, word, n) == 0;
}

} // namespace

std::string MarkupContext::GetOpenElement() const
{
    return m_stack.empty() ? std::string() : m_stack.back().first;
}

std::string MarkupContext::GetParentElement() const
{
    return m_stack.size() < 2 ? std::string() : m_stack[m_stack.size() - 2].first;
}

void MarkupContext::Scan(const char* text, size_t length)
{
    m_state = kText;
    m_name = "Resources";
    m_attribute.clear();
    m_value.clear();
    m_stack.assign(1, {"Resources", -1});
    long blank = 0;
    long quote = -1;
    long tagStart = 0;
    long slash = -1;
    bool inComment = false;
    const long end = static_cast<long>(length);
    auto topName = [this] { return m_stack.empty() ? std::string() : m_stack.back().first; };

    for (long i = 0; i < end; ++i) {
        // Inside a quoted value only the closing quote matters: jump to it.
        if (m_state == kDoubleQuoted || m_state == kSingleQuoted) {
            const char closing = m_state == kDoubleQuoted ? '"' : '\'';
            const void* found = std::memchr(text + i, closing, static_cast<size_t>(end - i));
            if (!found) break;
            i = static_cast<const char*>(found) - text;
            m_value.assign(text + quote + 1, text + i);
            m_state = kInTag;
            quote = -1;
            continue;
        }
        const char c = text[i];
        switch (c) {
        case ' ':
        case '\t':
        case '\r':
        case '\n':
            if (m_state == kTagName) {
                m_name = CutAtBlank(text, tagStart, i);
                // A blank right after "<" names nothing: nothing opens.
                if (!m_name.empty()) m_stack.emplace_back(m_name, tagStart);
                m_state = kInTag;
            } else if (m_state == kAttributeName) {
                m_attribute = CutAtBlank(text, blank + 1, i);
            } else if (m_state == kUnquotedValue) {
                m_state = kInTag;
            }
            blank = i;
            break;
        case '"':
        case '\'':
            if (!inComment) {
                m_state = c == '"' ? kDoubleQuoted : kSingleQuoted;
                quote = i;
            }
            break;
        case '/':
            if (m_state != kText && !inComment) slash = i + 1;
            break;
        case '<':
            if (m_state != kText) break;
            if (Follows(text, length, i + 1, "![CDATA[")) {
                m_state = kCharacterData;
                break;
            }
            if (Follows(text, length, i + 1, "!--")) inComment = true;
            m_state = kTagName;
            tagStart = i + 1;
            break;
        case '=':
            if (m_state == kAttributeName) {
                m_attribute = CutAtBlank(text, blank + 1, i);
                m_state = kAfterEquals;
            }
            break;
        case '>':
            if (inComment && i >= 2 && text[i - 1] == '-' && text[i - 2] == '-') {
                // The comment's pseudo-element opened at its first blank; a comment without a blank pushed
                // nothing, and the element it stands in stays open.
                if (!m_stack.empty() && m_stack.back().first.compare(0, 3, "!--") == 0) m_stack.pop_back();
                m_name = topName();
                m_state = kText;
                slash = -1;
                inComment = false;
                break;
            }
            if (m_state == kCharacterData) {
                if (i >= 2 && text[i - 1] == ']' && text[i - 2] == ']') {
                    m_state = kText;
                    m_name = topName();
                }
                break;
            }
            if (m_state == kTagName) {
                if (slash == i) {
                    if (m_name != topName()) m_name.clear();
                } else if (slash < 1) {
                    m_name = CutAtBlank(text, tagStart, i);
                    if (!m_name.empty()) m_stack.emplace_back(m_name, tagStart);
                } else {
                    // An end tag closes the open element only when the names match.
                    if (!m_stack.empty() && CutAtBlank(text, slash, i) == m_stack.back().first) m_stack.pop_back();
                    m_name = topName();
                }
                slash = -1;
                m_state = kText;
            } else if (m_state != kText) {
                if (slash == i) {
                    if (!m_stack.empty() && m_stack.back().first == m_name) m_stack.pop_back();
                    m_name = topName();
                }
                // A "/" inside an unquoted value must not turn the next tag into an end tag.
                slash = -1;
                m_state = kText;
                m_attribute.clear();
            }
            break;
        default:
            if (m_state == kInTag)
                m_state = kAttributeName;
            else if (m_state == kAfterEquals)
                m_state = kUnquotedValue;
            break;
        }
    }

    if (m_state == kAttributeName)
        m_attribute = CutAtBlank(text, blank + 1, end);
    else if (m_state == kTagName)
        m_name = CutAtBlank(text, tagStart, end);
    else if ((m_state == kSingleQuoted || m_state == kDoubleQuoted) && quote >= 1)
        m_value.assign(text + quote + 1, text + end);
}

namespace {

long FindForward(const char* text, long length, long from, const char* set)
{
    for (long i = from < 0 ? 0 : from; i < length; ++i)
        if (std::strchr(set, text[i]) && text[i] != '\0') return i;
    return -1;
}

// The last position below "before" holding one of the characters.
long FindBackward(const char* text, long before, const char* set)
{
    for (long i = before - 1; i >= 0; --i)
        if (std::strchr(set, text[i]) && text[i] != '\0') return i;
    return -1;
}

bool AcceptsValueMove(const char* text, size_t length, long caret)
{
    MarkupContext context;
    context.Scan(text, static_cast<size_t>(caret));
    const int state = context.GetState();
    if (state == MarkupContext::kSingleQuoted || state == MarkupContext::kDoubleQuoted) return true;
    return state == MarkupContext::kInTag && static_cast<size_t>(caret) < length &&
           (text[caret] == '"' || text[caret] == '\'');
}

// Selects the value of the attribute whose "=" stands at equals, when it lies before the tag's end.
void SelectValueAfter(const char* text, long length, long equals, long tagEnd, MarkupValueMove& move)
{
    long v = equals + 1;
    while (v < length && (text[v] == '\t' || text[v] == '\r' || text[v] == '\n' || text[v] == ' ' || text[v] == '='))
        ++v;
    if (v >= length || (tagEnd >= 0 && v >= tagEnd)) return;
    move.moved = true;
    move.anchor = v + 1;
    move.caret = v + 1;
    if (text[v] == '"' || text[v] == '\'') {
        const char q[2] = {text[v], 0};
        const long close = FindForward(text, length, v + 1, q);
        if (close >= 0 && (tagEnd < 0 || close < tagEnd)) move.caret = close;
    }
}

} // namespace

MarkupValueMove SelectNextValue(const char* text, size_t length, long caret)
{
    MarkupValueMove move;
    if (caret < 0 || static_cast<size_t>(caret) > length || !AcceptsValueMove(text, length, caret)) return move;
    move.handled = true;
    const long n = static_cast<long>(length);
    const long equals = FindForward(text, n, caret + 1, "=");
    const long tagEnd = FindForward(text, n, caret + 1, "<>");
    if (equals < 0) {
        long lineEnd = FindForward(text, n, caret + 1, "\r\n");
        if (lineEnd < 0) lineEnd = n;
        move.moved = true;
        move.anchor = move.caret = lineEnd;
        return move;
    }
    if (tagEnd < 0 || equals < tagEnd) SelectValueAfter(text, n, equals, tagEnd, move);
    return move;
}

MarkupValueMove SelectPreviousValue(const char* text, size_t length, long caret)
{
    MarkupValueMove move;
    if (caret < 0 || static_cast<size_t>(caret) > length || !AcceptsValueMove(text, length, caret)) return move;
    move.handled = true;
    const long n = static_cast<long>(length);
    const long searchEnd = caret + 1 < n ? caret + 1 : n;
    const long last = FindBackward(text, searchEnd, "=");
    if (last < 0) return move;
    const long before = FindBackward(text, last, "=");
    long tagStart = FindBackward(text, searchEnd, "<");
    if (tagStart < 0) tagStart = FindBackward(text, searchEnd, ">");
    long tagEnd = FindForward(text, n, caret, ">");
    if (tagEnd < 0) tagEnd = FindForward(text, n, caret, "<");
    if (before >= 0 && (tagStart < 0 || before > tagStart)) SelectValueAfter(text, n, before, tagEnd, move);
    return move;
}

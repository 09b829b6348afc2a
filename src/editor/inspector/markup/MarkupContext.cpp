#include "editor/inspector/markup/MarkupContext.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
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

namespace {

// Byte classes of the scan: everything else is ordinary and changes nothing but the first byte of an attribute
// name or of an unquoted value.
enum : unsigned char
{
    kOrdinary = 0,
    kBlank,
    kDoubleQuote,
    kSingleQuote,
    kSlash,
    kOpen,
    kEquals,
    kClose
};

struct ByteClasses
{
    unsigned char of[256] = {};
    ByteClasses()
    {
        of[static_cast<unsigned char>(' ')] = of[static_cast<unsigned char>('\t')] = kBlank;
        of[static_cast<unsigned char>('\r')] = of[static_cast<unsigned char>('\n')] = kBlank;
        of[static_cast<unsigned char>('"')] = kDoubleQuote;
        of[static_cast<unsigned char>('\'')] = kSingleQuote;
        of[static_cast<unsigned char>('/')] = kSlash;
        of[static_cast<unsigned char>('<')] = kOpen;
        of[static_cast<unsigned char>('=')] = kEquals;
        of[static_cast<unsigned char>('>')] = kClose;
    }
};
const ByteClasses kClasses;

// A piece of the scanned text, kept as offsets while the scan runs so that it allocates nothing per byte.
struct Span
{
    static constexpr long kRoot = -1; // the implicit "Resources" root
    long start = kRoot;
    long length = 0;
};

Span CutSpan(const char* text, long start, long end)
{
    if (start < 0) start = 0;
    long stop = start;
    while (stop < end && !IsBlank(text[stop])) ++stop;
    return {start, stop - start};
}

bool SameName(const char* text, const Span& a, const Span& b)
{
    if (a.start == Span::kRoot || b.start == Span::kRoot) return a.start == b.start;
    return a.length == b.length && std::memcmp(text + a.start, text + b.start, static_cast<size_t>(a.length)) == 0;
}

// The first position from "from" holding a, b or c (end when none), with the last blank before it moved into
// lastBlank. Runs of text and of attributes hold few such bytes, so 16 bytes are compared at once.
long FindStop(const char* text, long from, long end, char a, char b, char c, long& lastBlank)
{
    long i = from;
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b), vc = _mm_set1_epi8(c);
    const __m128i space = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t'), cr = _mm_set1_epi8('\r'),
                  lf = _mm_set1_epi8('\n');
    for (; i + 16 <= end; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const unsigned stops = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(block, va), _mm_cmpeq_epi8(block, vb)), _mm_cmpeq_epi8(block, vc))));
        unsigned blanks = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, space), _mm_cmpeq_epi8(block, tab)),
                         _mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf)))));
        if (stops) {
            // Only the blanks before the first stop count.
            blanks &= (stops & (0u - stops)) - 1u;
            if (blanks) lastBlank = i + 31 - __builtin_clz(blanks);
            return i + __builtin_ctz(stops);
        }
        if (blanks) lastBlank = i + 31 - __builtin_clz(blanks);
    }
#endif
    for (; i < end; ++i) {
        const char x = text[i];
        if (x == a || x == b || x == c) return i;
        if (IsBlank(x)) lastBlank = i;
    }
    return end;
}

std::string Text(const char* text, const Span& span)
{
    if (span.start == Span::kRoot) return "Resources";
    return std::string(text + span.start, static_cast<size_t>(span.length));
}

} // namespace

void MarkupContext::Scan(const char* text, size_t length)
{
    const long end = static_cast<long>(length);
    const Span empty{0, 0};
    int state = kText;
    Span name;               // the root
    Span attribute = empty;
    Span value = empty;
    std::vector<Span> stack(1); // the root
    stack.reserve(32);
    long blank = 0;
    long quote = -1;
    long tagStart = 0;
    long slash = -1;
    bool inComment = false;
    bool partialTag = false; // the tag being scanned does not end before the end of the text
    auto top = [&stack, &empty] { return stack.empty() ? empty : stack.back(); };
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);

    long i = 0;
    while (i < end) {
        // Inside a quoted value only the closing quote matters: jump to it.
        if (state == kDoubleQuoted || state == kSingleQuoted) {
            const void* found = std::memchr(text + i, state == kDoubleQuoted ? '"' : '\'', static_cast<size_t>(end - i));
            if (!found) break;
            i = static_cast<const char*>(found) - text;
            value = {quote + 1, i - quote - 1};
            state = kInTag;
            quote = -1;
            ++i;
            continue;
        }
        if (!inComment && state == kText) {
            // In text outside a comment only "<" and quotes change the state; blanks move the last blank.
            i = FindStop(text, i, end, '<', '"', '\'', blank);
            if (i >= end) break;
        } else if (!inComment && state == kInTag && !partialTag) {
            // Between the attributes of a tag only quotes (which hide what they enclose) and the closing ">"
            // matter for what follows the tag: skip to it, keeping the last blank and the last quoted value.
            // A tag the text ends in is scanned byte by byte instead, for its exact state.
            long at = i;
            long lastBlank = blank;
            Span lastValue = value;
            bool closed = false;
            while (true) {
                at = FindStop(text, at, end, '>', '"', '\'', lastBlank);
                if (at >= end) break;
                if (text[at] == '>') {
                    closed = true;
                    break;
                }
                const void* found = std::memchr(text + at + 1, text[at], static_cast<size_t>(end - at - 1));
                if (!found) break;
                const long close = static_cast<const char*>(found) - text;
                lastValue = {at + 1, close - at - 1};
                at = close + 1;
            }
            if (!closed) {
                partialTag = true;
                continue;
            }
            blank = lastBlank;
            value = lastValue;
            if (at > i && text[at - 1] == '/') {
                if (!stack.empty() && SameName(text, stack.back(), name)) stack.pop_back();
                name = top();
            }
            slash = -1;
            state = kText;
            attribute = empty;
            i = at + 1;
            continue;
        }
        const unsigned char kind = kClasses.of[bytes[i]];
        switch (kind) {
        case kOrdinary:
            if (state == kInTag)
                state = kAttributeName;
            else if (state == kAfterEquals)
                state = kUnquotedValue;
            // Nothing else changes before the next byte of another class.
            ++i;
            while (i < end && kClasses.of[bytes[i]] == kOrdinary) ++i;
            continue;
        case kBlank:
            if (state == kTagName) {
                name = CutSpan(text, tagStart, i);
                // A blank right after "<" names nothing: nothing opens.
                if (name.length > 0) stack.push_back(name);
                state = kInTag;
            } else if (state == kAttributeName) {
                attribute = CutSpan(text, blank + 1, i);
            } else if (state == kUnquotedValue) {
                state = kInTag;
            }
            // A run of blanks only moves the last blank.
            while (i + 1 < end && kClasses.of[bytes[i + 1]] == kBlank) ++i;
            blank = i;
            break;
        case kDoubleQuote:
        case kSingleQuote:
            if (!inComment) {
                state = kind == kDoubleQuote ? kDoubleQuoted : kSingleQuoted;
                quote = i;
            }
            break;
        case kSlash:
            if (state != kText && !inComment) slash = i + 1;
            break;
        case kOpen:
            if (state != kText) break;
            if (Follows(text, length, i + 1, "![CDATA[")) {
                state = kCharacterData;
                break;
            }
            if (Follows(text, length, i + 1, "!--")) inComment = true;
            state = kTagName;
            tagStart = i + 1;
            break;
        case kEquals:
            if (state == kAttributeName) {
                attribute = CutSpan(text, blank + 1, i);
                state = kAfterEquals;
            }
            break;
        case kClose:
            if (inComment && i >= 2 && text[i - 1] == '-' && text[i - 2] == '-') {
                // The comment's pseudo-element opened at its first blank; a comment without a blank pushed
                // nothing, and the element it stands in stays open.
                if (!stack.empty() && stack.back().start >= 0 && stack.back().length >= 3 &&
                    std::memcmp(text + stack.back().start, "!--", 3) == 0)
                    stack.pop_back();
                name = top();
                state = kText;
                slash = -1;
                inComment = false;
                break;
            }
            if (state == kCharacterData) {
                if (i >= 2 && text[i - 1] == ']' && text[i - 2] == ']') {
                    state = kText;
                    name = top();
                }
                break;
            }
            if (state == kTagName) {
                if (slash == i) {
                    if (!SameName(text, name, top())) name = empty;
                } else if (slash < 1) {
                    name = CutSpan(text, tagStart, i);
                    if (name.length > 0) stack.push_back(name);
                } else {
                    // An end tag closes the open element only when the names match.
                    if (!stack.empty() && SameName(text, CutSpan(text, slash, i), stack.back())) stack.pop_back();
                    name = top();
                }
                slash = -1;
                state = kText;
            } else if (state != kText) {
                if (slash == i) {
                    if (!stack.empty() && SameName(text, stack.back(), name)) stack.pop_back();
                    name = top();
                }
                // A "/" inside an unquoted value must not turn the next tag into an end tag.
                slash = -1;
                state = kText;
                attribute = empty;
            }
            break;
        }
        ++i;
    }

    if (state == kAttributeName)
        attribute = CutSpan(text, blank + 1, end);
    else if (state == kTagName)
        name = CutSpan(text, tagStart, end);
    else if ((state == kSingleQuoted || state == kDoubleQuoted) && quote >= 1)
        value = {quote + 1, end - quote - 1};

    m_state = state;
    m_name = Text(text, name);
    m_attribute = Text(text, attribute);
    m_value = Text(text, value);
    m_stack.clear();
    m_stack.reserve(stack.size());
    for (const Span& open : stack) m_stack.emplace_back(Text(text, open), open.start);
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

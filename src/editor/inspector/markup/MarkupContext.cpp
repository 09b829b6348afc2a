#include "editor/inspector/markup/MarkupContext.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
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
    if (a.length != b.length) return false;
    // Names are short: compared in place.
    for (long k = 0; k < a.length; ++k)
        if (text[a.start + k] != text[b.start + k]) return false;
    return true;
}

// The open elements while the scan runs (the root first); pushing stays inline, growing does not.
class OpenStack
{
public:
    OpenStack() : m_spans(32) { m_spans[0] = Span{}; }
    bool empty() const { return m_size == 0; }
    size_t size() const { return m_size; }
    const Span& back() const { return m_spans[m_size - 1]; }
    void pop_back() { --m_size; }
    void push_back(const Span& span)
    {
        if (m_size == m_spans.size()) Grow();
        m_spans[m_size++] = span;
    }
    const Span* begin() const { return m_spans.data(); }
    const Span* end() const { return m_spans.data() + m_size; }

private:
    __attribute__((noinline)) void Grow() { m_spans.resize(m_spans.size() * 2); }

    std::vector<Span> m_spans;
    size_t m_size = 1;
};

std::string Text(const char* text, const Span& span)
{
    if (span.start == Span::kRoot) return "Resources";
    return std::string(text + span.start, static_cast<size_t>(span.length));
}

// One 64-byte block of the text as bit masks, bit k standing for byte base + k: the bytes of each class, the
// first blank of every run of blanks, and the ordinary bytes. The scan asks for the next byte of the classes
// that matter in its state, so runs of bytes that change nothing cost no step each.
struct Block
{
    long base = -1;
    uint64_t open = 0, close = 0, doubleQuote = 0, singleQuote = 0, slash = 0, equals = 0, blank = 0;
    uint64_t blankStart = 0, ordinary = 0;
};

// Fills the class masks of 64 bytes (the derived ones are left to the caller).
#if defined(__SSE2__)
uint64_t Bits(unsigned low, unsigned a, unsigned b, unsigned c)
{
    return uint64_t(low) | uint64_t(a) << 16 | uint64_t(b) << 32 | uint64_t(c) << 48;
}

void ClassifySse2(const unsigned char* bytes, Block& block)
{
    const __m128i open = _mm_set1_epi8('<'), close = _mm_set1_epi8('>'), dq = _mm_set1_epi8('"'),
                  sq = _mm_set1_epi8('\''), slash = _mm_set1_epi8('/'), equals = _mm_set1_epi8('='),
                  space = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t'), cr = _mm_set1_epi8('\r'),
                  lf = _mm_set1_epi8('\n');
    unsigned m[7][4];
    for (int k = 0; k < 4; ++k) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * k));
        m[0][k] = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, open)));
        m[1][k] = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, close)));
        m[2][k] = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, dq)));
        m[3][k] = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, sq)));
        m[4][k] = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, slash)));
        m[5][k] = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, equals)));
        m[6][k] = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, space), _mm_cmpeq_epi8(x, tab)),
                         _mm_or_si128(_mm_cmpeq_epi8(x, cr), _mm_cmpeq_epi8(x, lf)))));
    }
    block.open = Bits(m[0][0], m[0][1], m[0][2], m[0][3]);
    block.close = Bits(m[1][0], m[1][1], m[1][2], m[1][3]);
    block.doubleQuote = Bits(m[2][0], m[2][1], m[2][2], m[2][3]);
    block.singleQuote = Bits(m[3][0], m[3][1], m[3][2], m[3][3]);
    block.slash = Bits(m[4][0], m[4][1], m[4][2], m[4][3]);
    block.equals = Bits(m[5][0], m[5][1], m[5][2], m[5][3]);
    block.blank = Bits(m[6][0], m[6][1], m[6][2], m[6][3]);
}

// The same with 32-byte compares, on processors that have them (chosen once at run time).
__attribute__((target("avx2"))) uint64_t Equal(__m256i low, __m256i high, char c)
{
    const __m256i v = _mm256_set1_epi8(c);
    return uint64_t(static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, v)))) |
           uint64_t(static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, v)))) << 32;
}

__attribute__((target("avx2"))) void ClassifyAvx2(const unsigned char* bytes, Block& block)
{
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32));
    block.open = Equal(low, high, '<');
    block.close = Equal(low, high, '>');
    block.doubleQuote = Equal(low, high, '"');
    block.singleQuote = Equal(low, high, '\'');
    block.slash = Equal(low, high, '/');
    block.equals = Equal(low, high, '=');
    block.blank = Equal(low, high, ' ') | Equal(low, high, '\t') | Equal(low, high, '\r') | Equal(low, high, '\n');
}

using ClassifyFunction = void (*)(const unsigned char*, Block&);
ClassifyFunction ChooseClassify()
{
    static const ClassifyFunction chosen = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") ? ClassifyAvx2 : ClassifySse2;
    }();
    return chosen;
}
#else
void ClassifyBytes(const unsigned char* bytes, Block& block)
{
    block.open = block.close = block.doubleQuote = block.singleQuote = block.slash = block.equals = block.blank = 0;
    for (unsigned k = 0; k < 64; ++k) {
        const uint64_t bit = uint64_t(1) << k;
        switch (kClasses.of[bytes[k]]) {
        case kOpen: block.open |= bit; break;
        case kClose: block.close |= bit; break;
        case kDoubleQuote: block.doubleQuote |= bit; break;
        case kSingleQuote: block.singleQuote |= bit; break;
        case kSlash: block.slash |= bit; break;
        case kEquals: block.equals |= bit; break;
        case kBlank: block.blank |= bit; break;
        default: break;
        }
    }
}
using ClassifyFunction = void (*)(const unsigned char*, Block&);
ClassifyFunction ChooseClassify()
{
    return ClassifyBytes;
}
#endif

void Classify(ClassifyFunction classify, const unsigned char* bytes, bool blankBefore, Block& block)
{
    classify(bytes, block);
    block.blankStart = block.blank & ~((block.blank << 1) | uint64_t(blankBefore));
    block.ordinary = ~(block.open | block.close | block.doubleQuote | block.singleQuote | block.slash |
                       block.equals | block.blank);
}

// The last, partial block: read from a copy padded with zero bytes (which belong to no class), so that nothing
// past the text is touched; the padding then counts as ordinary and is masked off.
__attribute__((noinline)) void ClassifyTail(ClassifyFunction classify, const unsigned char* bytes, long count,
                                            bool blankBefore, Block& block)
{
    unsigned char tail[64] = {};
    std::memcpy(tail, bytes, static_cast<size_t>(count));
    Classify(classify, tail, blankBefore, block);
    block.ordinary &= (uint64_t(1) << count) - 1;
}

// The text read block by block; the block last asked for is kept.
class Blocks
{
public:
    Blocks(const char* text, long end) : m_text(reinterpret_cast<const unsigned char*>(text)), m_end(end) {}

    const Block& At(long base)
    {
        if (base != m_block.base) Load(base);
        return m_block;
    }

    // The first position from `from` whose byte is among those that `select` picks (end when none). Blanks
    // passed on the way move lastBlank, when given.
    template<class Select> long Next(long from, Select select, long* lastBlank)
    {
        while (from < m_end) {
            const long base = from & ~63L;
            const Block& block = At(base);
            const uint64_t ahead = ~uint64_t(0) << (from - base);
            const uint64_t stops = select(block) & ahead;
            if (stops) {
                const long at = base + __builtin_ctzll(stops);
                if (lastBlank) {
                    const uint64_t blanks = block.blank & ahead & ((uint64_t(1) << (at - base)) - 1);
                    if (blanks) *lastBlank = base + 63 - __builtin_clzll(blanks);
                }
                return at;
            }
            if (lastBlank) {
                const uint64_t blanks = block.blank & ahead;
                if (blanks) *lastBlank = base + 63 - __builtin_clzll(blanks);
            }
            from = base + 64;
        }
        return m_end;
    }

private:
    void Load(long base)
    {
        m_block.base = base;
        const bool blankBefore = base > 0 && IsBlank(static_cast<char>(m_text[base - 1]));
        if (base + 64 <= m_end)
            Classify(m_classify, m_text + base, blankBefore, m_block);
        else
            ClassifyTail(m_classify, m_text + base, m_end - base, blankBefore, m_block);
    }

    const unsigned char* m_text;
    long m_end;
    ClassifyFunction m_classify = ChooseClassify();
    Block m_block;
};

// Bit k set when an odd number of the bits 0 to k are set.
uint64_t PrefixParity(uint64_t x)
{
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
}

// The bytes that can change the state of the scan in each state outside quotes (blanks apart, which only move
// the last blank unless they start a run in a state that ends at a blank).
uint64_t Stops(const Block& block, int state, bool inComment)
{
    uint64_t stops = 0;
    switch (state) {
    case MarkupContext::kText:
        stops = block.open | block.doubleQuote | block.singleQuote | (inComment ? block.close : 0);
        break;
    case MarkupContext::kTagName:
    case MarkupContext::kUnquotedValue:
        stops = block.blankStart | block.close | block.doubleQuote | block.singleQuote | block.slash;
        break;
    case MarkupContext::kInTag:
    case MarkupContext::kAfterEquals:
        stops = block.ordinary | block.close | block.doubleQuote | block.singleQuote | block.slash;
        break;
    case MarkupContext::kAttributeName:
        stops = block.blankStart | block.equals | block.close | block.doubleQuote | block.singleQuote | block.slash;
        break;
    default: // character data
        stops = block.close | block.doubleQuote | block.singleQuote | block.slash;
        break;
    }
    // Inside a comment quotes and "/" change nothing.
    if (inComment) stops &= ~(block.doubleQuote | block.singleQuote | block.slash);
    return stops;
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
    OpenStack stack;
    long blank = 0;
    long quote = -1;
    long tagStart = 0;
    long slash = -1;
    bool inComment = false;
    bool partialTag = false; // the tag being scanned does not end before the end of the text
    auto top = [&stack, &empty] { return stack.empty() ? empty : stack.back(); };
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    Blocks blocks(text, end);

    long i = 0;
    while (i < end) {
        // Inside a quoted value only the closing quote matters: jump to it.
        if (state == kDoubleQuoted || state == kSingleQuoted) {
            const long close = state == kDoubleQuoted
                ? blocks.Next(i, [](const Block& block) { return block.doubleQuote; }, nullptr)
                : blocks.Next(i, [](const Block& block) { return block.singleQuote; }, nullptr);
            if (close >= end) break;
            value = {quote + 1, close - quote - 1};
            state = kInTag;
            quote = -1;
            i = close + 1;
            continue;
        }
        if (!inComment && state == kInTag && !partialTag) {
            // Between the attributes of a tag only quotes (which hide what they enclose) and the closing ">"
            // matter for what follows the tag: skip to it, keeping the last blank and the last quoted value.
            // A tag the text ends in is scanned step by step instead, for its exact state.
            long at = i;
            long lastBlank = blank;
            Span lastValue = value;
            bool closed = false;
            // Double quotes pair up block by block through their running parity; a single quote outside them
            // hands over to the quote-by-quote walk below.
            long openQuote = -1; // the double quote left open at the end of the last block
            while (at < end) {
                const long base = at & ~63L;
                const Block& block = blocks.At(base);
                const uint64_t ahead = ~uint64_t(0) << (at - base);
                const uint64_t quotes = block.doubleQuote & ahead;
                uint64_t inside = PrefixParity(quotes); // an opening quote and what follows it, up to its closing one
                if (openQuote >= 0) inside = ~inside;
                const uint64_t outside = ~inside & ahead;
                const uint64_t stops = (block.close | block.singleQuote) & outside;
                const uint64_t range = stops ? outside & ((stops & (0 - stops)) - 1) : outside;
                // The last value closed and the last blank outside quotes before the stop.
                const uint64_t closing = quotes & range;
                if (closing) {
                    const unsigned c = 63 - __builtin_clzll(closing);
                    const uint64_t before = quotes & ((uint64_t(1) << c) - 1);
                    const long opening = before ? base + 63 - __builtin_clzll(before) : openQuote;
                    lastValue = {opening + 1, base + c - opening - 1};
                }
                const uint64_t blanks = block.blank & range;
                if (blanks) lastBlank = base + 63 - __builtin_clzll(blanks);
                if (stops) {
                    at = base + __builtin_ctzll(stops);
                    closed = text[at] == '>';
                    break;
                }
                if (inside >> 63) {
                    const uint64_t opened = quotes & inside;
                    if (opened) openQuote = base + 63 - __builtin_clzll(opened);
                } else {
                    openQuote = -1;
                }
                at = base + 64;
            }
            // From a single quote on, quote by quote.
            while (!closed && at < end) {
                at = blocks.Next(at, [](const Block& block) {
                    return block.close | block.doubleQuote | block.singleQuote; }, &lastBlank);
                if (at >= end) break;
                if (text[at] == '>') {
                    closed = true;
                    break;
                }
                const long close = text[at] == '"'
                    ? blocks.Next(at + 1, [](const Block& block) { return block.doubleQuote; }, nullptr)
                    : blocks.Next(at + 1, [](const Block& block) { return block.singleQuote; }, nullptr);
                if (close >= end) break;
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
        if (!inComment && state == kText) {
            // Text: only "<" and quotes matter. A plain tag's name is read here at once; anything else about
            // it goes through the steps below.
            i = blocks.Next(i, [](const Block& block) {
                return block.open | block.doubleQuote | block.singleQuote; }, &blank);
            if (i >= end) break;
            if (text[i] != '<') {
                state = text[i] == '"' ? kDoubleQuoted : kSingleQuoted;
                quote = i++;
                continue;
            }
            if (i + 1 < end && text[i + 1] == '!') {
                if (Follows(text, length, i + 1, "![CDATA[")) {
                    state = kCharacterData;
                    ++i;
                    continue;
                }
                if (Follows(text, length, i + 1, "!--")) inComment = true;
            }
            state = kTagName;
            tagStart = ++i;
            if (inComment) continue;
            const long stop = blocks.Next(i, [](const Block& block) {
                return block.blankStart | block.close | block.doubleQuote | block.singleQuote | block.slash; }, &blank);
            if (stop >= end) {
                i = end;
                break;
            }
            // No blank lies between the name's start and its first blank, so the name needs no cutting.
            if (IsBlank(text[stop])) {
                name = {tagStart, stop - tagStart};
                if (name.length > 0) stack.push_back(name);
                state = kInTag;
                blank = stop;
                i = stop + 1;
                continue;
            }
            if (text[stop] == '/' && stop == tagStart) {
                // An end tag: the name runs from after the "/" to the first byte that ends or changes it.
                slash = stop + 1;
                const long close = blocks.Next(slash, [](const Block& block) {
                    return block.blankStart | block.close | block.doubleQuote | block.singleQuote | block.slash; }, &blank);
                if (close >= end) {
                    i = end;
                    break;
                }
                if (text[close] != '>' || close == slash) {
                    i = close;
                    continue;
                }
                if (!stack.empty() && SameName(text, Span{slash, close - slash}, stack.back())) stack.pop_back();
                name = top();
                slash = -1;
                state = kText;
                i = close + 1;
                continue;
            }
            if (text[stop] == '>' && slash < 1) {
                name = {tagStart, stop - tagStart};
                if (name.length > 0) stack.push_back(name);
                slash = -1;
                state = kText;
                i = stop + 1;
                continue;
            }
            i = stop;
        }
        // Elsewhere go straight to the next byte that can change the state.
        i = blocks.Next(i, [state, inComment](const Block& block) { return Stops(block, state, inComment); }, &blank);
        if (i >= end) break;
        const unsigned char kind = kClasses.of[bytes[i]];
        switch (kind) {
        case kOrdinary:
            if (state == kInTag)
                state = kAttributeName;
            else if (state == kAfterEquals)
                state = kUnquotedValue;
            break;
        case kBlank:
            // The first blank of a run.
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
            if (i + 1 < end && text[i + 1] == '!') {
                if (Follows(text, length, i + 1, "![CDATA[")) {
                    state = kCharacterData;
                    break;
                }
                if (Follows(text, length, i + 1, "!--")) inComment = true;
            }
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

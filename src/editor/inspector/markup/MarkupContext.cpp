#include "editor/inspector/markup/MarkupContext.h"

#include <climits>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

// The widest vector compares the scan may use, in bytes; 0 for the widest the processor has.
int g_vectorWidth = 0;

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

void SetMarkupScanVectorWidth(int bytes)
{
    g_vectorWidth = bytes;
}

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

// Whether two names are the same; `end` is the length of the text, so that names are compared eight bytes at a
// time where the text runs on far enough.
bool SameName(const char* text, long end, const Span& a, const Span& b)
{
    if (a.start == Span::kRoot || b.start == Span::kRoot) return a.start == b.start;
    if (a.length != b.length) return false;
    if (a.start == b.start) return true;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    long k = 0;
    for (; k < a.length; k += 8) {
        if (a.start + k + 8 > end || b.start + k + 8 > end) break;
        uint64_t x, y;
        std::memcpy(&x, text + a.start + k, 8);
        std::memcpy(&y, text + b.start + k, 8);
        const long rest = a.length - k;
        if (rest < 8) return ((x ^ y) & ((uint64_t(1) << (8 * rest)) - 1)) == 0;
        if (x != y) return false;
    }
    if (k >= a.length) return true;
    return std::memcmp(text + a.start + k, text + b.start + k, static_cast<size_t>(a.length - k)) == 0;
#else
    return std::memcmp(text + a.start, text + b.start, static_cast<size_t>(a.length)) == 0;
#endif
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
    // For a walk that keeps the stack in local variables: the spans, room for them, and the size to take back.
    Span* Data() { return m_spans.data(); }
    size_t Capacity() const { return m_spans.size(); }
    void Resize(size_t size) { m_size = size; }
    __attribute__((noinline)) Span* Grow(size_t size)
    {
        m_size = size;
        Grow();
        return m_spans.data();
    }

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
    return g_vectorWidth > 0 && g_vectorWidth < 32 ? ClassifySse2 : chosen;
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


// ---- The tag walk ----
// Markup as people write it is read tag by tag: from a "<" in text to the ">" that ends its tag and on to the next
// "<". Each 64-byte block is turned into a few masks once, with the quoted values of the whole block found through
// the running parity of its quotes; a tag then costs a handful of bit searches whatever its length. Anything
// unusual (a quote in text, character data, a comment holding quotes or a ">", a quote in a tag name, a tag the
// text ends in) goes back to the general scan in MarkupContext::Scan, which hands back once it is in plain text
// again.

// The state both scans share.
struct ScanState
{
    int state = MarkupContext::kText;
    Span name;                 // the root
    Span attribute{0, 0};
    Span value{0, 0};
    OpenStack stack;
    long blank = 0;
    long quote = -1;
    long tagStart = 0;
    long slash = -1;
    bool inComment = false;
};

// The bytes of one block the tag walk reads, bit k standing for byte base + k.
struct RawMasks
{
    uint64_t open, gt, doubleQuote, singleQuote;
    uint64_t stop;  // what ends a tag name: blanks, ">" and quotes
    uint64_t slash;
};

#if defined(__SSE2__)
struct Sse2Bytes
{
    static constexpr bool kLaneWise = false;
    static RawMasks Read(const unsigned char* bytes)
    {
        const __m128i open = _mm_set1_epi8('<'), gt = _mm_set1_epi8('>'), dq = _mm_set1_epi8('"'),
                      sq = _mm_set1_epi8('\''), slash = _mm_set1_epi8('/'), space = _mm_set1_epi8(' '),
                      tab = _mm_set1_epi8('\t'), cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
        RawMasks masks{0, 0, 0, 0, 0, 0};
        for (int k = 0; k < 4; ++k) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * k));
            const __m128i isGt = _mm_cmpeq_epi8(x, gt), isDq = _mm_cmpeq_epi8(x, dq), isSq = _mm_cmpeq_epi8(x, sq);
            const __m128i stop = _mm_or_si128(
                _mm_or_si128(isGt, _mm_or_si128(isDq, isSq)),
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, space), _mm_cmpeq_epi8(x, tab)),
                             _mm_or_si128(_mm_cmpeq_epi8(x, cr), _mm_cmpeq_epi8(x, lf))));
            const int shift = 16 * k;
            masks.open |= uint64_t(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, open)))) << shift;
            masks.gt |= uint64_t(static_cast<unsigned>(_mm_movemask_epi8(isGt))) << shift;
            masks.doubleQuote |= uint64_t(static_cast<unsigned>(_mm_movemask_epi8(isDq))) << shift;
            masks.singleQuote |= uint64_t(static_cast<unsigned>(_mm_movemask_epi8(isSq))) << shift;
            masks.stop |= uint64_t(static_cast<unsigned>(_mm_movemask_epi8(stop))) << shift;
            masks.slash |= uint64_t(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, slash)))) << shift;
        }
        return masks;
    }
    static uint64_t Parity(uint64_t x) { return PrefixParity(x); }
};

// The running parity as the carry-less product with all ones (on processors that have that product).
__attribute__((target("pclmul"))) inline uint64_t ClmulParity(uint64_t x)
{
    return static_cast<uint64_t>(
        _mm_cvtsi128_si64(_mm_clmulepi64_si128(_mm_cvtsi64_si128(static_cast<long long>(x)), _mm_set1_epi8(-1), 0)));
}

#define TESSIVO_WIDE_TARGET "avx2,pclmul,bmi,bmi2,popcnt"
#define TESSIVO_WIDEST_TARGET "avx512f,avx512bw,avx512dq,vpclmulqdq,avx2,pclmul,bmi,bmi2,popcnt"

// 32-byte compares; the name stops come from one table lookup, as each of them has a low half-byte of its own
// (blank 0, '"' 2, '\'' 7, tab 9, line feed A, carriage return D, '>' E).
struct Avx2Bytes
{
    static constexpr bool kLaneWise = false;
    __attribute__((target(TESSIVO_WIDE_TARGET))) static uint64_t Mask(__m256i low, __m256i high)
    {
        return uint64_t(static_cast<uint32_t>(_mm256_movemask_epi8(low))) |
               uint64_t(static_cast<uint32_t>(_mm256_movemask_epi8(high))) << 32;
    }
    __attribute__((target(TESSIVO_WIDE_TARGET))) static RawMasks Read(const unsigned char* bytes)
    {
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32));
        const __m256i table = _mm256_setr_epi8(' ', -1, '"', -1, -1, -1, -1, '\'', -1, '\t', '\n', -1, -1, '\r', '>',
                                               -1, ' ', -1, '"', -1, -1, -1, -1, '\'', -1, '\t', '\n', -1, -1,
                                               '\r', '>', -1);
        RawMasks masks;
        masks.open = Equal(low, high, '<');
        masks.gt = Equal(low, high, '>');
        masks.doubleQuote = Equal(low, high, '"');
        masks.singleQuote = Equal(low, high, '\'');
        masks.slash = Equal(low, high, '/');
        masks.stop = Mask(_mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, low), low),
                          _mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, high), high));
        return masks;
    }
    __attribute__((target(TESSIVO_WIDE_TARGET))) static uint64_t Parity(uint64_t x) { return ClmulParity(x); }
};

#else
struct PlainBytes
{
    static constexpr bool kLaneWise = false;
    static RawMasks Read(const unsigned char* bytes)
    {
        RawMasks masks{0, 0, 0, 0, 0, 0};
        for (unsigned k = 0; k < 64; ++k) {
            const uint64_t bit = uint64_t(1) << k;
            const char c = static_cast<char>(bytes[k]);
            if (c == '<') masks.open |= bit;
            if (c == '>') masks.gt |= bit;
            if (c == '"') masks.doubleQuote |= bit;
            if (c == '\'') masks.singleQuote |= bit;
            if (c == '/') masks.slash |= bit;
            if (c == '>' || c == '"' || c == '\'' || IsBlank(c)) masks.stop |= bit;
        }
        return masks;
    }
    static uint64_t Parity(uint64_t x) { return PrefixParity(x); }
};
#endif

// a + b + carry in, with the carry out.
inline bool AddWithCarry(uint64_t a, uint64_t b, bool carry, uint64_t& sum)
{
#if defined(__x86_64__) && defined(__SSE2__)
    unsigned long long result;
    const bool out = _addcarry_u64(carry, a, b, &result);
    sum = result;
    return out;
#else
    const bool first = __builtin_add_overflow(a, b, &sum);
    const bool second = __builtin_add_overflow(sum, uint64_t(carry), &sum);
    return first || second;
#endif
}

// What one block leaves to the next.
struct BlockCarry
{
    uint64_t doubleQuoted = 0; // all ones while a double-quoted value runs on
    uint64_t singleQuoted = 0;
    uint64_t inTag = 0;        // all ones while a tag runs on
    uint64_t nameStart = 0;    // 1 when the block ended in "<"
    bool nameCarry = false;    // a tag name runs on
};

// One block of the text as the tag walk reads it: `events` holds the tag starts ("<"), the name ends (the first
// blank, ">" or quote after the "<") and the tag ends (">" outside quoted values), in text order three (or two,
// when the name ends at the ">") per tag. `doubt` marks bytes from which on that reading may be wrong: a double
// quote inside a single-quoted value, a "<" inside a tag, a ">" or a quote in text, a quote that ends a tag name,
// and a "/" inside a tag name other than right after the "<" or right before a ">". The quoted values come from
// the running parity of the quotes (a double quote's parity, then that of the single quotes outside those
// values), the tags from the running parity of the "<" and ">" outside the values, and the name ends from one
// addition whose carries run from each name start through the name to its first stop.
template<class Bytes> inline void ReadTagBlock(const RawMasks& raw, BlockCarry& carry, uint64_t& events,
                                               uint64_t& doubt)
{
    const uint64_t dq = raw.doubleQuote, sq = raw.singleQuote;
    const uint64_t doubled = Bytes::Parity(dq) ^ carry.doubleQuoted;
    // Single quotes are rare in markup: their parity is taken only in blocks that hold one or run on inside a
    // single-quoted value.
    uint64_t single = carry.singleQuoted;
    doubt = 0;
    if (sq | single) {
        if (sq) single ^= Bytes::Parity(sq & ~doubled);
        doubt = dq & single;
    }
    carry.doubleQuoted = 0 - (doubled >> 63);
    carry.singleQuoted = 0 - (single >> 63);
    const uint64_t inside = doubled | single;
    const uint64_t lt = raw.open & ~inside, gt = raw.gt & ~inside;
    const uint64_t tag = Bytes::Parity(lt | gt) ^ carry.inTag; // from each "<" up to its ">"
    carry.inTag = 0 - (tag >> 63);
    const uint64_t starts = (lt << 1) | carry.nameStart;
    carry.nameStart = lt >> 63;
    const uint64_t names = ~raw.stop;
    uint64_t sum;
    carry.nameCarry = AddWithCarry(names, starts & names, carry.nameCarry, sum);
    const uint64_t ends = (sum | starts) & ~names;
    const uint64_t quotes = dq | sq;
    events = lt | ends | gt;
    // A "<" or a quote outside tags, or a ">" inside one: the "<" and ">" do not take turns.
    doubt |= ((lt | quotes | gt) & ~(tag ^ gt)) | (ends & quotes) |
             (raw.slash & names & ~sum & ~starts & ~(gt >> 1)); // a "/" inside a name
}

// The most blocks one run of the tag walk reads.
constexpr long kMostRunBlocks = 64;

#if defined(__SSE2__)
// 64-byte compares, and the masks of eight blocks worked out together: each class's masks of eight consecutive
// blocks fill the eight lanes of one vector, the running parities come from carry-less products of all eight at
// once, and what a block hands to the next crosses the lanes as the bits of a byte. The reading is that of
// ReadTagBlock, block for block.
// (GCC's vector functions start from an undefined vector that it takes for an uninitialised one.)
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
struct LaneBytes
{
    static constexpr bool kLaneWise = true;

    // The prefix parity of each lane on its own: the products take the low or the high lane of each 128-bit
    // part, and the low halves of both are put back in lane order.
    __attribute__((target(TESSIVO_WIDEST_TARGET))) static __m512i LaneParity(__m512i x)
    {
        const __m512i ones = _mm512_set1_epi64(-1);
        return _mm512_unpacklo_epi64(_mm512_clmulepi64_epi128(x, ones, 0x00), _mm512_clmulepi64_epi128(x, ones, 0x01));
    }

    // Turns the parities of each lane on its own into running ones: each lane is flipped by the parity of the
    // lanes before it and by `carry` (all ones or zero), which becomes what the last lane hands on (lanes past
    // the last block hold no bytes, so they change no parity).
    __attribute__((target(TESSIVO_WIDEST_TARGET))) static __m512i RunOn(__m512i parity, uint64_t& carry)
    {
        unsigned running = _mm512_movepi64_mask(parity);
        running ^= running << 1;
        running ^= running << 2;
        running ^= running << 4;
        const unsigned flip = (running << 1) ^ static_cast<unsigned>(carry);
        carry = 0 - (((running ^ static_cast<unsigned>(carry)) >> 7) & 1);
        return _mm512_xor_si512(parity, _mm512_movm_epi64(static_cast<__mmask8>(flip)));
    }

    // Reads up to `most` blocks from `next` on into `events` and `quotes`, one per block, and returns how many it
    // read; stops after the block with the first doubt, whose position goes to `doubtAt`. Both have room for the
    // count rounded up to eight.
    __attribute__((target(TESSIVO_WIDEST_TARGET))) static long ReadRun(const unsigned char* text, long end, long next,
                                                                      long most, BlockCarry& carry, uint64_t* events,
                                                                      uint64_t* quotes, long& doubtAt)
    {
        alignas(64) uint64_t open[kMostRunBlocks], gt[kMostRunBlocks], dq[kMostRunBlocks], sq[kMostRunBlocks],
            slash[kMostRunBlocks], stop[kMostRunBlocks], inside[kMostRunBlocks];
        const long first = next & ~63L;
        long count = (end - first + 63) >> 6;
        if (count > most) count = most;
        // The class masks of every block first, so that the lanes are read back from stores long done.
        const __m512i isOpen = _mm512_set1_epi8('<'), isGt = _mm512_set1_epi8('>'), isDq = _mm512_set1_epi8('"'),
                      isSq = _mm512_set1_epi8('\''), isSlash = _mm512_set1_epi8('/');
        // The name stops each have a low half-byte of their own (blank 0, '"' 2, '\'' 7, tab 9, line feed A,
        // carriage return D, '>' E), so one table lookup finds them all.
        const __m512i table = _mm512_broadcast_i32x4(
            _mm_setr_epi8(' ', -1, '"', -1, -1, -1, -1, '\'', -1, '\t', '\n', -1, -1, '\r', '>', -1));
        for (long k = 0; k < count; ++k) {
            const long base = first + (k << 6);
            // The last, partial block is read with the bytes past the text left out as zeros, which belong to no
            // mask (and are not touched).
            const __m512i x = base + 64 <= end
                ? _mm512_loadu_si512(text + base)
                : _mm512_maskz_loadu_epi8((uint64_t(1) << (end - base)) - 1, text + base);
            open[k] = _mm512_cmpeq_epi8_mask(x, isOpen);
            gt[k] = _mm512_cmpeq_epi8_mask(x, isGt);
            dq[k] = _mm512_cmpeq_epi8_mask(x, isDq);
            sq[k] = _mm512_cmpeq_epi8_mask(x, isSq);
            slash[k] = _mm512_cmpeq_epi8_mask(x, isSlash);
            stop[k] = _mm512_cmpeq_epi8_mask(_mm512_shuffle_epi8(table, x), x);
        }
        if (next != first) {
            // The walk starts inside the first block: the bytes before it are left out.
            const uint64_t ahead = ~uint64_t(0) << (next - first);
            open[0] &= ahead;
            gt[0] &= ahead;
            dq[0] &= ahead;
            sq[0] &= ahead;
        }
        // Lanes past the last block hold no bytes of any class.
        for (long k = count; k & 7; ++k) open[k] = gt[k] = dq[k] = sq[k] = slash[k] = stop[k] = 0;

        const __m512i ones = _mm512_set1_epi64(-1);
        // The quoted values of the whole run first and the tags after them: each of the two loops hands only a
        // few bits from one group of lanes to the next, so that groups overlap.
        uint64_t doubleQuoted = carry.doubleQuoted, singleQuoted = carry.singleQuoted, inTag = carry.inTag;
        for (long k = 0; k < count; k += 8) {
            const __m512i d = _mm512_load_si512(dq + k), s = _mm512_load_si512(sq + k);
            const __m512i doubled = RunOn(LaneParity(d), doubleQuoted);
            const __m512i single = RunOn(LaneParity(_mm512_andnot_si512(doubled, s)), singleQuoted);
            _mm512_store_si512(inside + k, _mm512_or_si512(doubled, single));
            // What the tags take of the quotes: all of them, and the double quotes inside single-quoted values.
            _mm512_store_si512(sq + k, _mm512_or_si512(d, s));
            _mm512_store_si512(dq + k, _mm512_and_si512(d, single));
        }
        unsigned nameStart = static_cast<unsigned>(carry.nameStart), nameCarry = carry.nameCarry;
        __m512i doubts = _mm512_setzero_si512();
        for (long k = 0; k < count; k += 8) {
            const unsigned last = count - k >= 8 ? 7 : static_cast<unsigned>(count - k - 1);
            const __m512i values = _mm512_load_si512(inside + k);
            const __m512i lt = _mm512_andnot_si512(values, _mm512_load_si512(open + k));
            const __m512i closes = _mm512_andnot_si512(values, _mm512_load_si512(gt + k));
            const __m512i tag = RunOn(LaneParity(_mm512_or_si512(lt, closes)), inTag);
            // A name starts after each "<": the last "<" of the lane before, or of the block before the run.
            const __m512i before =
                _mm512_alignr_epi64(lt, _mm512_set1_epi64(static_cast<long long>(uint64_t(nameStart) << 63)), 7);
            const __m512i starts = _mm512_or_si512(_mm512_slli_epi64(lt, 1), _mm512_srli_epi64(before, 63));
            nameStart = (static_cast<unsigned>(_mm512_movepi64_mask(lt)) >> last) & 1;
            // The name ends from one addition across the lanes: each lane's own carry, then the carries that
            // come in from the lane before (a lane of all ones passes on the carry it gets).
            const __m512i names = _mm512_xor_si512(_mm512_load_si512(stop + k), ones);
            __m512i sum = _mm512_add_epi64(names, _mm512_and_si512(starts, names));
            const unsigned generated = _mm512_cmplt_epu64_mask(sum, names);
            const unsigned passed = _mm512_cmpeq_epi64_mask(sum, ones);
            const unsigned into = (generated << 1) | nameCarry;
            const unsigned carries = into | ((into + passed) ^ into ^ passed);
            sum = _mm512_mask_sub_epi64(sum, static_cast<__mmask8>(carries), sum, ones);
            nameCarry = (carries >> (last + 1)) & 1;
            const __m512i ends = _mm512_andnot_si512(names, _mm512_or_si512(sum, starts));
            const __m512i quoteBytes = _mm512_load_si512(sq + k);
            _mm512_store_si512(quotes + k, quoteBytes);
            _mm512_store_si512(events + k, _mm512_or_si512(lt, _mm512_or_si512(ends, closes)));
            // The same doubts as ReadTagBlock's.
            const __m512i turns = _mm512_andnot_si512(_mm512_xor_si512(tag, closes),
                                                      _mm512_or_si512(lt, _mm512_or_si512(quoteBytes, closes)));
            const __m512i slashInName = _mm512_andnot_si512(
                _mm512_or_si512(_mm512_or_si512(sum, starts), _mm512_srli_epi64(closes, 1)),
                _mm512_and_si512(_mm512_load_si512(slash + k), names));
            const __m512i doubt = _mm512_or_si512(
                _mm512_or_si512(_mm512_load_si512(dq + k), turns),
                _mm512_or_si512(_mm512_and_si512(ends, quoteBytes), slashInName));
            // The doubts are looked at once the run is read, so that no group waits for the one before to be
            // done (lanes past the last block have none).
            _mm512_store_si512(slash + k, doubt);
            doubts = _mm512_or_si512(doubts, doubt);
        }
        if (_mm512_test_epi64_mask(doubts, doubts)) {
            // Events from the first doubt on are not taken (nor what the run hands on, as nothing follows it).
            long block = 0;
            while (!slash[block]) ++block;
            const long at = __builtin_ctzll(slash[block]);
            doubtAt = first + (block << 6) + at;
            events[block] &= (uint64_t(1) << at) - 1;
            return block + 1;
        }
        carry.doubleQuoted = doubleQuoted;
        carry.singleQuoted = singleQuoted;
        carry.inTag = inTag;
        carry.nameStart = nameStart;
        carry.nameCarry = nameCarry != 0;
        return count;
    }
};
#pragma GCC diagnostic pop
#endif

// The tag events of the text from a position in plain text on, read a run of blocks at a time (twice as many each
// time, so that a walk that stops early has read little past where it stopped), up to the first doubt.
template<class Bytes> class TagEvents
{
public:
    static constexpr long kMostBlocks = kMostRunBlocks;

    TagEvents(const unsigned char* text, long end, long from)
        : m_text(text), m_end(end), m_next(from), m_base(from & ~63L)
    {
    }

    // The first byte whose reading is in doubt (LONG_MAX when none is).
    long Doubt() const { return m_doubt; }
    // The blocks of the last Read: how many, the position of the first, and the events of each.
    long Count() const { return m_count; }
    long Base() const { return m_base; }
    uint64_t Events(long block) const { return m_events[block]; }

    // Whether a quote lies at or after `from` and before `to`: from the masks when the last Read holds those
    // bytes, else from the text.
    bool QuoteBetween(const char* text, long from, long to) const
    {
        if (from >= to) return false;
        if (from < m_base || to > m_base + (m_count << 6))
            return std::memchr(text + from, '"', static_cast<size_t>(to - from)) ||
                   std::memchr(text + from, '\'', static_cast<size_t>(to - from));
        const long first = (from - m_base) >> 6, last = (to - 1 - m_base) >> 6;
        for (long block = first; block <= last; ++block) {
            uint64_t quotes = m_quotes[block];
            if (block == first) quotes &= ~uint64_t(0) << ((from - m_base) & 63);
            if (block == last) quotes &= ~uint64_t(0) >> (63 - ((to - 1 - m_base) & 63));
            if (quotes) return true;
        }
        return false;
    }

    // Reads the next run of blocks; false when nothing is left to read (the end of the text or a doubt).
    bool Read()
    {
        if (m_next >= m_end || m_doubt != LONG_MAX) return false;
        m_base = m_next & ~63L;
        if constexpr (Bytes::kLaneWise) {
            m_count = Bytes::ReadRun(m_text, m_end, m_next, m_blocks, m_carry, m_events, m_quotes, m_doubt);
            m_next = m_base + (m_count << 6);
        } else {
            ReadBlocks();
        }
        if (m_blocks < kMostBlocks) m_blocks *= 2;
        return true;
    }

private:
    // A run block by block.
    void ReadBlocks()
    {
        BlockCarry carry = m_carry;
        long count = 0;
        long next = m_next;
        while (count < m_blocks && next < m_end) {
            const long base = next & ~63L;
            RawMasks raw = base + 64 <= m_end ? Bytes::Read(m_text + base) : ReadPadded(base);
            if (next != base) {
                // The walk starts inside this block: the bytes before it are left out.
                const uint64_t ahead = ~uint64_t(0) << (next - base);
                raw.open &= ahead;
                raw.gt &= ahead;
                raw.doubleQuote &= ahead;
                raw.singleQuote &= ahead;
            }
            uint64_t events, doubt;
            ReadTagBlock<Bytes>(raw, carry, events, doubt);
            m_quotes[count] = raw.doubleQuote | raw.singleQuote;
            m_events[count++] = events;
            next = base + 64;
            if (doubt) {
                // Events from the first doubt on are not taken.
                const long at = __builtin_ctzll(doubt);
                m_doubt = base + at;
                m_events[count - 1] &= (uint64_t(1) << at) - 1;
                break;
            }
        }
        m_carry = carry;
        m_next = next;
        m_count = count;
    }

    // The last, partial block from a copy padded with zero bytes, which belong to no mask.
    __attribute__((noinline)) RawMasks ReadPadded(long base) const
    {
        unsigned char tail[64] = {};
        std::memcpy(tail, m_text + base, static_cast<size_t>(m_end - base));
        return Bytes::Read(tail);
    }

    const unsigned char* m_text;
    long m_end;
    long m_next;     // the first byte not read yet
    long m_base;     // the position of bit 0 of the first block read
    long m_doubt = LONG_MAX;
    long m_blocks = 1; // blocks read by the next Read
    long m_count = 0;  // blocks read by the last Read
    BlockCarry m_carry;
    alignas(64) uint64_t m_events[kMostBlocks];
    alignas(64) uint64_t m_quotes[kMostBlocks];
};

// The last quote at or after `from` and before `to`, or -1. A single quote counts only after the last double
// quote, so it is looked for only there (text without single quotes is then not searched twice).
long LastQuote(const char* text, long from, long to)
{
    if (to <= from) return -1;
    const void* dq = memrchr(text + from, '"', static_cast<size_t>(to - from));
    const long d = dq ? static_cast<const char*>(dq) - text : -1;
    const long after = d >= 0 ? d + 1 : from;
    const void* sq = after < to ? memrchr(text + after, '\'', static_cast<size_t>(to - after)) : nullptr;
    return sq ? static_cast<const char*>(sq) - text : d;
}

// The opening quote of the value that the quote at `at` closes (the walk read it, so there is one).
long OpeningQuote(const char* text, long from, long at)
{
    const void* open = memrchr(text + from, text[at], static_cast<size_t>(at - from));
    return open ? static_cast<const char*>(open) - text : from;
}

// A comment's words pass through the attribute states (quotes, "/" and "<" change nothing in it): the attribute
// becomes the word before each blank that follows a word, and the word before the first "=".
void CommentAttribute(const char* text, const std::pair<long, long>& comment, Span& attribute)
{
    int state = MarkupContext::kTagName;
    long blank = -1;
    for (long k = comment.first + 1; k < comment.second; ++k) {
        const char b = text[k];
        if (IsBlank(b)) {
            if (!IsBlank(text[k - 1])) {
                if (state == MarkupContext::kTagName || state == MarkupContext::kUnquotedValue)
                    state = MarkupContext::kInTag;
                else if (state == MarkupContext::kAttributeName)
                    attribute = CutSpan(text, blank + 1, k);
            }
            blank = k;
        } else if (b == '=') {
            if (state == MarkupContext::kAttributeName) {
                attribute = CutSpan(text, blank + 1, k);
                state = MarkupContext::kAfterEquals;
            }
        } else if (b != '/' && b != '<' && b != '"' && b != '\'') {
            if (state == MarkupContext::kInTag)
                state = MarkupContext::kAttributeName;
            else if (state == MarkupContext::kAfterEquals)
                state = MarkupContext::kUnquotedValue;
        }
    }
}

// What the tag walk leaves to be worked out when it stops: the last value and the last blank outside values,
// read backwards from `to` over the text walked since `from`. Every quote in that text closes or opens a value
// of a tag (the walk takes no comment with quotes), so going backwards the first quote closes the last value,
// and the one before it of the same kind opens it.
void SettleWalk(const char* text, long from, long to, ScanState& s)
{
    const long last = LastQuote(text, from, to);
    if (last >= 0) {
        const long open = OpeningQuote(text, from, last);
        s.value = {open + 1, last - open - 1};
    }
    for (long k = to - 1; k >= from;) {
        if (IsBlank(text[k])) {
            s.blank = k;
            break;
        }
        k = text[k] == '"' || text[k] == '\'' ? OpeningQuote(text, from, k) - 1 : k - 1;
    }
}

bool StartsComment(const char* text, const Span& span)
{
    return span.start >= 0 && span.length >= 3 && std::memcmp(text + span.start, "!--", 3) == 0;
}

// Walks tags from `from` (plain text, no value open, no "/" pending) while they are of the usual kinds; returns
// where it stopped: the end of the text, or a byte in plain text the general scan is to take on from.
template<class Bytes> long WalkTags(const char* text, long end, long from, ScanState& s)
{
    const Span empty{0, 0};
    // The stack, the name and the attribute in local variables while the walk runs (stores through the text's
    // pointer type would otherwise make each of them be read again from memory).
    OpenStack& stack = s.stack;
    Span* spans = stack.Data();
    size_t depth = stack.size();
    size_t capacity = stack.Capacity();
    auto push = [&](const Span& span) {
        if (depth == capacity) {
            spans = stack.Grow(depth);
            capacity = stack.Capacity();
        }
        spans[depth++] = span;
    };
    Span name = s.name;
    TagEvents<Bytes> events(reinterpret_cast<const unsigned char*>(text), end, from);
    // The events not taken yet of the current block and the block's position, in local variables like the
    // stack. A block holds several events, so moving on to the next block (and reading the next run) is laid
    // out as the rarer way.
    uint64_t bits = 0;
    long block = 0, count = 0, blockBase = 0;
    auto next = [&](long& at) {
        while (__builtin_expect(!bits, 0)) {
            if (__builtin_expect(++block >= count, 0)) {
                if (!events.Read()) return false;
                block = 0;
                count = events.Count();
            }
            bits = events.Events(block);
            blockBase = events.Base() + (block << 6);
        }
        at = blockBase + __builtin_ctzll(bits);
        bits &= bits - 1;
        return true;
    };
    // The attribute: a tag with attributes empties it, and the words of a comment set it, worked out only for
    // a comment that no tag with attributes follows. So that each tag costs one store, the walk keeps where
    // the last tag with attributes starts, the last comment ("<" to ">"), and where the attribute was last set.
    Span attribute = s.attribute;
    long attributeAt = -1, lastAttributed = -1;
    std::pair<long, long> comment{-1, -1};
    auto settleComment = [&] {
        if (comment.first > lastAttributed) {
            if (lastAttributed > attributeAt) attribute = empty;
            CommentAttribute(text, comment, attribute);
            attributeAt = comment.first;
        }
    };
    // Where the walk stops: plain text after the last tag taken (the start of the tag it leaves to the general
    // scan, or the first doubt, or the end).
    long i = from;
    while (true) {
        // Up to the next "<" the text is plain; a tag whose events do not all come before the first doubt (or
        // the end) is left to the general scan.
        long p, e, c;
        if (!next(p)) {
            i = events.Doubt() < end ? events.Doubt() : end;
            break;
        }
        if (!next(e)) {
            i = p;
            break;
        }
        c = e;
        if (text[e] != '>' && !next(c)) {
            i = p;
            break;
        }
        // The tag from p to c is read right: its name runs from p + 1 to e, which is a blank or its ">".
        if (text[p + 1] == '!') {
            if (Follows(text, static_cast<size_t>(end), p + 1, "![CDATA[")) {
                i = p;
                break;
            }
            if (Follows(text, static_cast<size_t>(end), p + 1, "!--")) {
                // A comment that its first ">" ends and that holds no quote: its pseudo-element opens at its first
                // blank and closes with it, so only a comment without blanks can close an open one.
                if (text[c - 1] != '-' || text[c - 2] != '-' || events.QuoteBetween(text, p + 4, c)) {
                    i = p;
                    break;
                }
                if (e == c && depth && StartsComment(text, spans[depth - 1])) --depth;
                name = depth ? spans[depth - 1] : empty;
                settleComment();
                comment = {p, c};
                continue;
            }
        }
        if (e == c) {
            // A tag without attributes.
            if (text[c - 1] == '/') {
                if (!SameName(text, end, name, depth ? spans[depth - 1] : empty)) name = empty;
            } else if (text[p + 1] == '/') {
                if (depth && SameName(text, end, Span{p + 2, c - p - 2}, spans[depth - 1])) --depth;
                name = depth ? spans[depth - 1] : empty;
            } else {
                name = {p + 1, c - p - 1};
                if (name.length > 0) push(name);
            }
        } else if (text[c - 1] == '/') {
            // An element that ends in "/>" closes at once; the name becomes that of the element around it.
            name = depth ? spans[depth - 1] : empty;
            lastAttributed = p;
        } else {
            name = {p + 1, e - p - 1};
            if (name.length > 0) push(name);
            lastAttributed = p;
        }
    }
    settleComment();
    if (lastAttributed > attributeAt) attribute = empty;
    stack.Resize(depth);
    s.name = name;
    s.attribute = attribute;
    SettleWalk(text, from, i, s);
    return i;
}

using WalkFunction = long (*)(const char*, long, long, ScanState&);
#if defined(__SSE2__)
long WalkTagsSse2(const char* text, long end, long from, ScanState& s)
{
    return WalkTags<Sse2Bytes>(text, end, from, s);
}

__attribute__((target(TESSIVO_WIDE_TARGET), flatten)) long WalkTagsAvx2(const char* text, long end, long from,
                                                                          ScanState& s)
{
    return WalkTags<Avx2Bytes>(text, end, from, s);
}

__attribute__((target(TESSIVO_WIDEST_TARGET), flatten)) long WalkTagsAvx512(const char* text, long end,
                                                                              long from, ScanState& s)
{
    return WalkTags<LaneBytes>(text, end, from, s);
}

WalkFunction ChooseWalk()
{
    static const int widest = [] {
        __builtin_cpu_init();
        if (!__builtin_cpu_supports("pclmul") || !__builtin_cpu_supports("bmi") || !__builtin_cpu_supports("bmi2") ||
            !__builtin_cpu_supports("popcnt"))
            return 16;
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
            __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("vpclmulqdq"))
            return 64;
        return __builtin_cpu_supports("avx2") ? 32 : 16;
    }();
    const int width = g_vectorWidth > 0 && g_vectorWidth < widest ? g_vectorWidth : widest;
    return width >= 64 ? WalkTagsAvx512 : width >= 32 ? WalkTagsAvx2 : WalkTagsSse2;
}
#else
WalkFunction ChooseWalk()
{
    return WalkTags<PlainBytes>;
}
#endif

} // namespace

void MarkupContext::Scan(const char* text, size_t length)
{
    const long end = static_cast<long>(length);
    const Span empty{0, 0};
    ScanState scan;
    int& state = scan.state;
    Span& name = scan.name;
    Span& attribute = scan.attribute;
    Span& value = scan.value;
    OpenStack& stack = scan.stack;
    long& blank = scan.blank;
    long& quote = scan.quote;
    long& tagStart = scan.tagStart;
    long& slash = scan.slash;
    bool& inComment = scan.inComment;
    bool partialTag = false; // the tag being scanned does not end before the end of the text
    const WalkFunction walkTags = ChooseWalk();
    long handedOver = -1;    // where the tag walk last stopped
    auto top = [&stack, &empty] { return stack.empty() ? empty : stack.back(); };
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    Blocks blocks(text, end);

    long i = 0;
    while (i < end) {
        // In plain text the tag walk takes over; what it stops at is taken on here.
        if (state == kText && !inComment && slash < 0 && i != handedOver) {
            i = handedOver = walkTags(text, end, i, scan);
            continue;
        }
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
                if (!stack.empty() && SameName(text, end, stack.back(), name)) stack.pop_back();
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
                if (!stack.empty() && SameName(text, end, Span{slash, close - slash}, stack.back())) stack.pop_back();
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
                    if (!SameName(text, end, name, top())) name = empty;
                } else if (slash < 1) {
                    name = CutSpan(text, tagStart, i);
                    if (name.length > 0) stack.push_back(name);
                } else {
                    // An end tag closes the open element only when the names match.
                    if (!stack.empty() && SameName(text, end, CutSpan(text, slash, i), stack.back())) stack.pop_back();
                    name = top();
                }
                slash = -1;
                state = kText;
            } else if (state != kText) {
                if (slash == i) {
                    if (!stack.empty() && SameName(text, end, stack.back(), name)) stack.pop_back();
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

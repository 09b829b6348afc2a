/*
 * Turns a JSON text into a tree of values by recursive descent. One cursor moves forward through
 * the text; the first character of a value picks the routine that reads it, and arrays and objects
 * come back to the same entry point for their contents. A failure records its message once and
 * then travels up as false through every level. Lookups on the finished tree are linear searches
 * that answer a miss with a shared null value, so they can be chained without checks.
 */
#include "JsonValue.h"

#include <cstdlib>

namespace testsupport {
namespace {

// Keeps a reference to the text, which must outlive the parser. The cursor never passes the end of
// the text, which is what lets the compare calls below start at it without throwing.
class Parser
{
public:
    explicit Parser(const std::string& text) : m_text(text) {}

    // A complete value followed by anything but white space is refused, so "1 2" fails although
    // "1" alone would parse.
    bool Document(JsonValue& value)
    {
        if (!Value(value)) return false;
        Space();
        return m_at == m_text.size() || Fail("text after the value");
    }
    std::string error;

private:
    // Returns false so that callers can fail in one statement. The offset is where the cursor
    // stands, which may be one past the culprit: in "[1;2]" the semicolon at 2 is already
    // consumed, so the message says offset 3.
    bool Fail(const std::string& what)
    {
        if (error.empty()) error = what + " at offset " + std::to_string(m_at);
        return false;
    }
    void Space()
    {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t' || m_text[m_at] == '\n' || m_text[m_at] == '\r'))
            ++m_at;
    }
    bool Literal(const char* word)
    {
        const std::string w(word);
        if (m_text.compare(m_at, w.size(), w) != 0) return Fail("unknown literal");
        m_at += w.size();
        return true;
    }
    // Appends one code point as one to four bytes. For 0xE9 the two-byte branch gives 0xC0 | 3 =
    // 0xC3 and then 0x80 | 0x29 = 0xA9.
    static void PutUtf8(std::string& out, unsigned code)
    {
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }
    bool Hex4(unsigned& code)
    {
        if (m_at + 4 > m_text.size()) return Fail("short \\u escape");
        code = unsigned(std::strtoul(m_text.substr(m_at, 4).c_str(), nullptr, 16));
        m_at += 4;
        return true;
    }
    // Expects the cursor on the opening quote, so callers check for it first. Text decoded before
    // a failure stays in `out`.
    bool String(std::string& out)
    {
        ++m_at; // opening quote
        while (m_at < m_text.size()) {
            const char c = m_text[m_at++];
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20) return Fail("control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash as the last character has nothing to escape and is reported as an
            // unterminated string.
            if (m_at >= m_text.size()) break;
            const char e = m_text[m_at++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                unsigned code = 0;
                if (!Hex4(code)) return false;
                // Code points above 0xFFFF arrive as two escapes that together make one character.
                // D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; encoding the halves
                // separately would not be valid UTF-8.
                if (code >= 0xD800 && code < 0xDC00 && m_text.compare(m_at, 2, "\\u") == 0) {
                    m_at += 2;
                    unsigned low = 0;
                    if (!Hex4(low)) return false;
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                }
                PutUtf8(out, code);
                break;
            }
            default: return Fail("unknown escape");
            }
        }
        return Fail("unterminated string");
    }
    // Expects a fresh `value`: the null branch leaves the type as it is, and the containers append
    // to what is there.
    bool Value(JsonValue& value)
    {
        Space();
        if (m_at >= m_text.size()) return Fail("missing value");
        const char c = m_text[m_at];
        if (c == '{') return Object(value);
        if (c == '[') return Array(value);
        if (c == '"') {
            value.type = JsonValue::Type::String;
            return String(value.string);
        }
        if (c == 't' || c == 'f') {
            value.type = JsonValue::Type::Bool;
            value.boolean = c == 't';
            return Literal(c == 't' ? "true" : "false");
        }
        if (c == 'n') return Literal("null");
        char* end = nullptr;
        value.number = std::strtod(m_text.c_str() + m_at, &end);
        // No progress by strtod means that no number starts here. This also catches the trailing
        // comma in "[1,]", where the closing bracket is read as a value.
        if (end == m_text.c_str() + m_at) return Fail("not a value");
        value.type = JsonValue::Type::Number;
        m_at = size_t(end - m_text.c_str());
        return true;
    }
    bool Array(JsonValue& value)
    {
        value.type = JsonValue::Type::Array;
        ++m_at;
        Space();
        if (m_at < m_text.size() && m_text[m_at] == ']') return ++m_at, true;
        while (true) {
            value.items.emplace_back();
            // The reference into `items` stays valid during the call because nested values grow
            // their own vectors, not this one.
            if (!Value(value.items.back())) return false;
            Space();
            if (m_at >= m_text.size()) return Fail("unterminated array");
            const char c = m_text[m_at++];
            if (c == ']') return true;
            if (c != ',') return Fail("expected , or ]");
        }
    }
    bool Object(JsonValue& value)
    {
        value.type = JsonValue::Type::Object;
        ++m_at;
        Space();
        if (m_at < m_text.size() && m_text[m_at] == '}') return ++m_at, true;
        while (true) {
            Space();
            if (m_at >= m_text.size() || m_text[m_at] != '"') return Fail("expected a key");
            std::string key;
            if (!String(key)) return false;
            Space();
            if (m_at >= m_text.size() || m_text[m_at++] != ':') return Fail("expected :");
            // Repeated keys are all kept in file order; a lookup by key then finds the first of
            // them.
            value.members.emplace_back(key, JsonValue());
            if (!Value(value.members.back().second)) return false;
            Space();
            if (m_at >= m_text.size()) return Fail("unterminated object");
            const char c = m_text[m_at++];
            if (c == '}') return true;
            if (c != ',') return Fail("expected , or }");
        }
    }

    const std::string& m_text;
    size_t m_at = 0;
};

// One constant object for all misses, so the operators can return a reference that stays valid
// after the call.
const JsonValue& NullValue()
{
    static const JsonValue none;
    return none;
}

} // namespace

JsonValue::JsonValue() = default;
JsonValue::~JsonValue() = default;
JsonValue::JsonValue(const JsonValue& other) = default;
JsonValue::JsonValue(JsonValue&& other) noexcept = default;
JsonValue& JsonValue::operator=(const JsonValue& other) = default;
JsonValue& JsonValue::operator=(JsonValue&& other) noexcept = default;

// The old contents of `value` are dropped first. After a failure it holds whatever was read up to
// that point, and `error` is written only in that case.
bool JsonValue::Parse(const std::string& text, JsonValue& value, std::string* error)
{
    value = JsonValue();
    Parser parser(text);
    const bool ok = parser.Document(value);
    if (!ok && error) *error = parser.error;
    return ok;
}

bool JsonValue::Has(const std::string& key) const
{
    for (const auto& member : members)
        if (member.first == key) return true;
    return false;
}

// Works on a value of any type: one without members gives the null value, whose own lookups give
// null again.
const JsonValue& JsonValue::operator[](const std::string& key) const
{
    for (const auto& member : members)
        if (member.first == key) return member.second;
    return NullValue();
}

const JsonValue& JsonValue::operator[](size_t index) const { return index < items.size() ? items[index] : NullValue(); }

} // namespace testsupport

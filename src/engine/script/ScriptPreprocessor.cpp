#include "engine/script/ScriptPreprocessor.h"

#include <cstddef>

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kWhite = " \r\n\t";
constexpr std::string_view kLeftDelimiters = " \r\n\t+-=*/&%!({};,";
constexpr std::string_view kTokenDelimiters = " \r\n\t+-=*/&%!()[].;,";
constexpr std::string_view kCastTypeDelimiters = " \r\n\t+-=*/%!;,.()";
constexpr std::string_view kOperandSeparators = " \t\n\r()[]<>\"";

// Names the index variables of "foreach" loops: "__iA" to "__iZ", then round again (process-wide).
int g_loopCounter = 0;

bool IsOneOf(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }
bool IsQuote(char c) { return c == '"' || c == '\''; }

// The position behind the string literal that opens at `pos` (a quote), or `end` when it is not closed
// before it. Double- and single-quoted literals take backslash escapes; a triple-quoted one runs to the next
// three double quotes.
size_t SkipString(std::string_view s, size_t pos, size_t end)
{
    s = s.substr(0, end);
    const char quote = s[pos];
    if (quote == '"' && s.substr(pos, 3) == "\"\"\"") {
        const size_t close = s.find("\"\"\"", pos + 3);
        return close == std::string_view::npos ? end : close + 3;
    }
    for (size_t i = pos + 1; i < end; ++i) {
        if (s[i] == '\\') {
            ++i;
            continue;
        }
        if (s[i] == quote) return i + 1;
    }
    return end;
}

// When a string literal opens at `i`: copies it to `out` unchanged, moves `i` behind it and answers true.
bool CopyString(const std::string& line, size_t& i, std::string& out)
{
    if (!IsQuote(line[i])) return false;
    const size_t end = SkipString(line, i, line.size());
    out.append(line, i, end - i);
    i = end;
    return true;
}

// Copies the line, string literals unchanged. Where `starts` (position) accepts a place outside a literal,
// `rewrite` (position, out) appends what replaces the text there and returns the position copying goes on
// from; the end of the line stops it.
template <class Starts, class Rewrite>
std::string RewriteOutsideStrings(const std::string& line, size_t extra, Starts starts, Rewrite rewrite)
{
    std::string out;
    out.reserve(line.size() + extra);
    size_t i = 0;
    while (i < line.size()) {
        if (CopyString(line, i, out)) continue;
        if (starts(i)) {
            i = rewrite(i, out);
        } else {
            out += line[i];
            ++i;
        }
    }
    return out;
}

// "$name" reads the game variable; "expression.$name" the object's own variable.
std::string ExpandVariables(const std::string& line)
{
    const size_t n = line.size();
    return RewriteOutsideStrings(
        line, 0, [&](size_t i) { return line[i] == '$' && i + 1 < n; },
        [&](size_t i, std::string& out) {
            // A token delimiter, a carriage return, a line feed or the end of the text ends the name.
            size_t nameEnd = i + 1;
            while (nameEnd < n && !IsOneOf(line[nameEnd], kTokenDelimiters)) ++nameEnd;
            const std::string name = line.substr(i + 1, nameEnd - i - 1);
            if (i > 0 && line[i - 1] == '.' && !out.empty() && out.back() == '.') {
                // The object expression is what the line holds so far, back to the nearest left delimiter.
                size_t start = out.size() - 1;
                while (start > 0 && !IsOneOf(out[start - 1], kLeftDelimiters)) --start;
                const std::string expression = out.substr(start, out.size() - 1 - start);
                out.resize(start);
                out += "_VAR(" + expression + ",\"" + name + "\")";
            } else {
                out += "_VAR(\"" + name + "\")";
            }
            return nameEnd;
        });
}

// Whole tokens "Scene", "Scene@" and "self" become the current scene's call, its handle type and the
// handlers' sender.
std::string ReplaceTokens(const std::string& line)
{
    const size_t n = line.size();
    return RewriteOutsideStrings(
        line, 16, [&](size_t i) { return !IsOneOf(line[i], kTokenDelimiters); },
        [&](size_t i, std::string& out) {
            size_t e = i;
            while (e < n && !IsOneOf(line[e], kTokenDelimiters) && !IsQuote(line[e])) ++e;
            const std::string_view token(line.data() + i, e - i);
            if (token == "Scene") out += "__SCENE()";
            else if (token == "Scene@") out += "__Scene@";
            else if (token == "self") out += "sender";
            else out += token;
            return e;
        });
}

// "event Title.OnEnter" becomes the header of the handler function; the handler is recorded.
std::string RewriteEvents(const std::string& line, const ScriptHandlerSink& onHandler)
{
    const size_t n = line.size();
    return RewriteOutsideStrings(
        line, 64, [&](size_t i) { return line.compare(i, 6, "event ") == 0; },
        [&](size_t i, std::string& out) {
            const size_t dot = line.find('.', i + 6);
            if (dot == std::string::npos) {
                out.append(line, i, n - i);
                return n;
            }
            size_t nameEnd = dot + 1;
            while (nameEnd < n && !IsOneOf(line[nameEnd], kTokenDelimiters)) ++nameEnd;
            const std::string handler = line.substr(i + 6, dot - i - 6);
            const std::string event = line.substr(dot + 1, nameEnd - dot - 1);
            const ScriptEventInfo* info = FindScriptEvent(event);
            if (handler.empty() || info == nullptr) {
                out.append(line, i, 6);
                return i + 6;
            }
            const std::string declaration = "void event_" + handler + "_" + event;
            out += declaration + info->parameters;
            if (onHandler) onHandler(info->index, handler, declaration + info->binding);
            return nameEnd;
        });
}

// A position in the text held as lines: the line and the byte in it.
struct Place
{
    size_t line;
    size_t column;
};

// The first character at or after `from` (the line's own column, then the lines below) that `stop` accepts.
template <class Stop>
bool FindForward(const std::vector<std::string>& lines, Place from, Stop stop, Place& found)
{
    for (size_t l = from.line; l < lines.size(); ++l) {
        const std::string& text = lines[l];
        for (size_t c = l == from.line ? from.column : 0; c < text.size(); ++c) {
            if (stop(text[c])) {
                found = {l, c};
                return true;
            }
        }
    }
    return false;
}

bool operator<(const Place& a, const Place& b) { return a.line < b.line || (a.line == b.line && a.column < b.column); }

bool EndsStatement(char c) { return c == ';' || c == '}'; }

// Which lines below the current one hold a ";" or "}", for the search of a loop statement's end. The pass
// moves down the lines and only ever adds such characters below the current line, so each line is read once
// however many searches pass over it: a text of loops whose statements never end stays linear.
class StatementEnds
{
public:
    explicit StatementEnds(const std::vector<std::string>& lines) : m_lines(lines) {}

    // The first line after `line` that holds an end (the line count when none does). `line` never goes back.
    size_t NextAfter(size_t line)
    {
        if (line >= m_next) {
            m_next = line + 1;
            while (m_next < m_lines.size() && m_lines[m_next].find_first_of(";}") == std::string::npos) ++m_next;
        }
        return m_next;
    }
    // A line below the current one (`current`) gained an end.
    void Added(size_t current, size_t line)
    {
        if (line > current && line < m_next) m_next = line;
    }

    // The first end at or after `from`.
    bool Find(Place from, Place& found)
    {
        const std::string& text = m_lines[from.line];
        for (size_t c = from.column; c < text.size(); ++c) {
            if (EndsStatement(text[c])) {
                found = {from.line, c};
                return true;
            }
        }
        const size_t next = NextAfter(from.line);
        if (next >= m_lines.size()) return false;
        found = {next, m_lines[next].find_first_of(";}")};
        return true;
    }

private:
    const std::vector<std::string>& m_lines;
    size_t m_next = 0;
};

// "foreach (decl in collection)" followed by a block or one statement becomes an indexed loop over the
// collection's Length(). At most one loop per line; its header must stand on one line, and its body (the
// block's "{" or the statement's ";") may follow on later lines.
void RewriteForeach(std::vector<std::string>& lines, size_t index, StatementEnds& ends)
{
    std::string& line = lines[index];
    const size_t n = line.size();
    // A forward search over the text below repeats for every candidate on the line: its last answer is kept.
    Place cachedFrom{0, 0}, cachedFound{0, 0};
    bool cachedHit = false, cached = false;
    auto statementEnd = [&](Place from, Place& found) {
        if (cached && !(from < cachedFrom) && (!cachedHit || !(cachedFound < from))) {
            found = cachedFound;
            return cachedHit;
        }
        cachedHit = ends.Find(from, cachedFound);
        cachedFrom = from;
        cached = true;
        found = cachedFound;
        return cachedHit;
    };

    size_t i = 0;
    while (i < n) {
        if (IsQuote(line[i])) {
            i = SkipString(line, i, n);
            continue;
        }
        if (line.compare(i, 7, "foreach") != 0) {
            ++i;
            continue;
        }
        const size_t f = i;
        i = f + 1;
        const size_t left = line.find('(', f);
        const size_t right = line.find(')', f);
        if (left == std::string::npos || right == std::string::npos || right < left) continue;

        // "in" with white on both sides, between the brackets.
        size_t in = std::string::npos;
        for (size_t p = left + 1; p + 2 < right + 1 && p + 1 < right; ++p) {
            if (line[p] == 'i' && line[p + 1] == 'n' && IsOneOf(line[p - 1], kWhite) && p + 2 < n &&
                IsOneOf(line[p + 2], kWhite)) {
                in = p;
                break;
            }
        }
        if (in == std::string::npos) continue;
        size_t declStart = left + 1;
        while (declStart < in && IsOneOf(line[declStart], kWhite)) ++declStart;
        size_t collStart = in + 2;
        while (collStart < right && !IsOneOf(line[collStart], kWhite)) ++collStart;
        while (collStart < right && IsOneOf(line[collStart], kWhite)) ++collStart;
        if (collStart >= right) continue;

        // A block when the first thing after the header is "{"; else one statement up to its ";".
        Place body{};
        if (!FindForward(lines, {index, right + 1}, [](char c) { return !IsOneOf(c, kWhite); }, body)) continue;
        const bool block = lines[body.line][body.column] == '{';
        Place close{};
        if (!block) {
            if (!statementEnd({index, right + 1}, close) || lines[close.line][close.column] != ';') continue;
        }

        const std::string declaration = line.substr(declStart, in - declStart);
        const std::string collection = line.substr(collStart, right - collStart);
        const std::string name = std::string("__i") + char('A' + g_loopCounter);
        g_loopCounter = (g_loopCounter + 1) % 26;
        const std::string element = declaration + " = (" + collection + ")[" + name + "];";
        const std::string header =
            "for (uint " + name + " = 0; " + name + " < (" + collection + ").Length(); ++" + name + ")";
        // Insertions behind the header first, the last one first, so that earlier places stay valid.
        if (block) {
            lines[body.line].insert(body.column + 1, element);
            ends.Added(index, body.line);
        } else {
            lines[close.line].insert(close.column + 1, "}");
            line.insert(right + 1, "{" + element);
        }
        line.replace(f, right + 1 - f, header);
        return;
    }
}

// The operand in front of " as ": scanning leftwards from `pos` (the blank before "as") to `lower`, a call is
// taken whole with its quoted arguments, an indexed expression with its brackets; an unmatched "(" ends it.
bool FindCastOperand(const std::string& text, long lower, long pos, long& start, std::string& operand)
{
    long p = pos;
    while (p >= lower && IsOneOf(text[size_t(p)], kWhite)) --p;
    if (p < lower) return false;
    const long end = p + 1;
    int depth = 0;
    int quotes = 0;
    bool seen = false;
    start = lower;
    for (; p >= lower; --p) {
        const char c = text[size_t(p)];
        if (c == ')' || c == ']' || c == '>') ++depth;
        else if (c == '(' || c == '[' || c == '<') --depth;
        else if (c == '"') ++quotes;
        if (depth == 0 && quotes % 2 == 0 && !IsOneOf(c, kOperandSeparators)) seen = true;
        if (quotes % 2 == 0 && seen && ((IsOneOf(c, kWhite) && depth == 0) || depth < 0)) {
            start = p + 1;
            break;
        }
    }
    operand = text.substr(size_t(start), size_t(end - start));
    return !operand.empty();
}

// "operand as Type" becomes "(cast<Type>(operand))".
std::string RewriteCasts(const std::string& line)
{
    const size_t n = line.size();
    return RewriteOutsideStrings(
        line, 16, [&](size_t i) { return line.compare(i, 2, "as") == 0; },
        [&](size_t a, std::string& out) {
            if (a == 0 || !IsOneOf(line[a - 1], kBlanks) || a + 2 >= n || !IsOneOf(line[a + 2], kBlanks)) {
                out += "as";
                return a + 2;
            }
            size_t statementEnd = line.find(';', a + 2);
            if (statementEnd == std::string::npos) statementEnd = n;
            size_t typeStart = a + 2;
            while (typeStart < n && IsOneOf(line[typeStart], kWhite)) ++typeStart;
            if (typeStart >= statementEnd) {
                out.append(line, a, n - a);
                return n;
            }
            size_t typeEnd = typeStart + 1;
            while (typeEnd < n && !IsOneOf(line[typeEnd], kCastTypeDelimiters)) ++typeEnd;
            long start = 0;
            std::string operand;
            if (!FindCastOperand(out, 0, long(out.size()) - 1, start, operand)) {
                out += "as";
                return a + 2;
            }
            out.resize(size_t(start));
            out += "(cast<" + line.substr(typeStart, typeEnd - typeStart) + ">(" + operand + "))";
            return typeEnd;
        });
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t lf = text.find('\n', start);
        if (lf == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, lf - start));
        start = lf + 1;
    }
}

} // namespace

const std::vector<ScriptEventInfo>& ScriptEvents()
{
    static const std::vector<ScriptEventInfo> events = {
        {"OnUpdate", 0, "(Object@ sender, const float elapsed)", "(Object@, const float)"},
        {"OnShow", 3, "(Object@ sender, float progress)", "(Object@, float)"},
        {"OnHide", 4, "(Object@ sender, float progress)", "(Object@, float)"},
        {"OnEnter", 1, "()", "()"},
        {"OnExit", 2, "()", "()"},
        {"OnMouseEnter", 5, "(Object@ sender, const float mouseX, const float mouseY)", "(Object@, const float, const float)"},
        {"OnMouseMove", 6, "(Object@ sender, const float mouseX, const float mouseY)", "(Object@, const float, const float)"},
        {"OnMouseLeave", 7, "(Object@ sender, const float mouseX, const float mouseY)", "(Object@, const float, const float)"},
        {"OnMouseClick", 8, "(Object@ sender, const MouseButton mouseButton, const float mouseX, const float mouseY)",
         "(Object@, const MouseButton, const float, const float)"},
        {"OnMouseRelease", 9, "(Object@ sender, const MouseButton mouseButton, const float mouseX, const float mouseY)",
         "(Object@, const MouseButton, const float, const float)"},
        {"OnMouseWheel", 10, "(Object@ sender, const int wheelDelta, const float mouseX, const float mouseY)",
         "(Object@, const int, const float, const float)"},
        {"OnKeyDown", 11, "(const KeyCode keyCode)", "(const KeyCode)"},
        {"OnKeyUp", 12, "(const KeyCode keyCode)", "(const KeyCode)"},
        {"OnCreate", 13, "(Object@ sender)", "(Object@)"},
        {"OnDestroy", 14, "(Object@ sender)", "(Object@)"},
        {"OnParagraph", 15, "(string &out paragraph)", "(string&out)"},
    };
    return events;
}

const ScriptEventInfo* FindScriptEvent(std::string_view name)
{
    for (const ScriptEventInfo& event : ScriptEvents())
        if (name == event.name) return &event;
    return nullptr;
}

void PreprocessScript(std::string& text, const ScriptHandlerSink& onHandler)
{
    std::vector<std::string> lines = SplitLines(text);
    StatementEnds ends(lines);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string& line = lines[i];
        if (line.find_first_not_of(kBlanks) == std::string::npos) continue;
        line = ExpandVariables(line);
        line = ReplaceTokens(line);
        line = RewriteEvents(line, onHandler);
        RewriteForeach(lines, i, ends);
        lines[i] = RewriteCasts(lines[i]);
    }
    text.clear();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += '\n';
        text += lines[i];
    }
}

bool FindTooDeepNesting(std::string_view text, int limit, int& line, int& column)
{
    int depth = 0;
    int row = 1;
    size_t lineStart = 0;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++row;
            lineStart = i + 1;
        } else if (IsQuote(c)) {
            // Line feeds inside the literal still count.
            const size_t end = SkipString(text, i, n);
            for (size_t k = i + 1; k < end; ++k)
                if (text[k] == '\n') {
                    ++row;
                    lineStart = k + 1;
                }
            i = end - 1;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            const size_t lf = text.find('\n', i);
            if (lf == std::string_view::npos) return false;
            i = lf - 1;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const size_t close = text.find("*/", i + 2);
            const size_t end = close == std::string_view::npos ? n : close + 2;
            for (size_t k = i + 2; k < end; ++k)
                if (text[k] == '\n') {
                    ++row;
                    lineStart = k + 1;
                }
            i = end - 1;
        } else if (c == '(' || c == '[' || c == '{') {
            if (++depth > limit) {
                line = row;
                column = static_cast<int>(i - lineStart) + 1;
                return true;
            }
        } else if ((c == ')' || c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

void ScanScriptIncludes(std::string& text, std::vector<std::string>& names)
{
    size_t position = 0;
    while (position < text.size()) {
        size_t lineEnd = text.find('\n', position);
        if (lineEnd == std::string::npos) lineEnd = text.size();
        size_t c = position;
        while (c < lineEnd && IsOneOf(text[c], kBlanks)) ++c;
        // The shortest include, "#include" and a quoted one-letter name, takes 11 characters.
        if (c < lineEnd && lineEnd - c >= 11 && text.compare(c, 8, "#include") == 0) {
            size_t q = c + 8;
            while (q < lineEnd && IsOneOf(text[q], kBlanks)) ++q;
            if (q < lineEnd && text[q] == '"') {
                const size_t close = text.find('"', q + 1);
                if (close != std::string::npos && close < lineEnd) {
                    names.push_back(text.substr(q + 1, close - q - 1));
                    text[position] = '/';
                    text[position + 1] = '/';
                }
            }
        }
        position = lineEnd + 1;
    }
}

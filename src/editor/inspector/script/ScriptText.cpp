/*
 * Supplies the text side of script editing: space-separated keyword lists, the word under a caret,
 * the help page for a word, unused module names and cleaned-up file contents. Nothing here changes
 * the engine or a module; the functions take text or a const engine and return values, so the
 * caller applies the result. The keyword lists and the help table are separate data built once on
 * first use, so a new script word has to be added to each by hand. A word from WordAtCaret can be
 * passed to HelpTable::PageFor, which answers with an empty string when it has no topic.
 */
#include "editor/inspector/script/ScriptText.h"

#include "engine/core/Conversions.h"
#include "engine/core/TextEncoding.h"
#include "engine/script/hcScriptEngine.h"

#include <cstring>

namespace scripttext {
namespace {

// Numbered and lettered key names are generated by loops. The first literal has no trailing space,
// so each later piece has to begin with one or two names would fuse into a single word.
std::string BuildApiKeywords()
{
    std::string words =
        "PI TWOPI cos sin tan acos asin atan atan2 cosh sinh tanh log log10 pow sqrt ceil abs floor fraction randf "
        "rand deg rad invert clamp min max dot cross GetObject Print HideObject ShowObject GetMousePosition AsInt "
        "AsString AsFloat AsDouble AsVector2 AsVector3 AsVector4 AsBool _VAR _VAR_EXISTS _VAR_ERASE _VAR_ERASE_ALL "
        "_VAR_ERASE_OBJECTS __EVALUATE _CALL UserInput PlayBGM PlaySound StopBGM StopAllSounds TransformToObjectCoord "
        "TransformToSceneCoord KeyName MB_LEFT MB_RIGHT MB_MIDDLE "
        "KEY_BACK KEY_TAB KEY_RETURN KEY_ESCAPE KEY_SPACE KEY_DELETE KEY_START KEY_LBUTTON KEY_RBUTTON KEY_CANCEL "
        "KEY_MBUTTON KEY_CLEAR KEY_SHIFT KEY_ALT KEY_CONTROL KEY_MENU KEY_PAUSE KEY_CAPITAL KEY_END KEY_HOME KEY_LEFT "
        "KEY_UP KEY_RIGHT KEY_DOWN KEY_SELECT KEY_PRINT KEY_EXECUTE KEY_SNAPSHOT KEY_INSERT KEY_HELP";
    for (int i = 0; i <= 9; ++i) words += " KEY_NUMPAD" + std::to_string(i);
    words += " KEY_MULTIPLY KEY_ADD KEY_SEPARATOR KEY_SUBTRACT KEY_DECIMAL KEY_DIVIDE";
    for (int i = 1; i <= 24; ++i) words += " KEY_F" + std::to_string(i);
    words += " KEY_NUMLOCK KEY_SCROLL KEY_PAGEUP KEY_PAGEDOWN KEY_NUMPAD_SPACE KEY_NUMPAD_TAB KEY_NUMPAD_ENTER "
             "KEY_NUMPAD_F1 KEY_NUMPAD_F2 KEY_NUMPAD_F3 KEY_NUMPAD_F4 KEY_NUMPAD_HOME KEY_NUMPAD_LEFT KEY_NUMPAD_UP "
             "KEY_NUMPAD_RIGHT KEY_NUMPAD_DOWN KEY_NUMPAD_PAGEUP KEY_NUMPAD_PAGEDOWN KEY_NUMPAD_END KEY_NUMPAD_BEGIN "
             "KEY_NUMPAD_INSERT KEY_NUMPAD_DELETE KEY_NUMPAD_EQUAL KEY_NUMPAD_MULTIPLY KEY_NUMPAD_ADD "
             "KEY_NUMPAD_SEPARATOR KEY_NUMPAD_SUBTRACT KEY_NUMPAD_DECIMAL KEY_NUMPAD_DIVIDE";
    // The std::string wrapper is needed: adding a char to a bare literal would move the pointer
    // instead of appending the letter.
    for (char c = 'A'; c <= 'Z'; ++c) words += std::string(" KEY_") + c;
    words += " INVALID_INDEX BLEND_NORMAL BLEND_ADD BLEND_MULTIPLY HideCursor OpenScreen CloseScreen ColorFromHSL "
             "CreateObjectByName CreateObjectByType GetScene GetCurrentPage GetNextPage GetNextChapter "
             "GetCurrentChapter NextPage NextChapter Exit PlayThread ChangePage IsWaiting";
    return words;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// strchr also matches the terminating zero of the set, so without the first test a zero byte in
// the text would count as a member of every set.
bool IsOneOf(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

} // namespace

const std::string& LanguageKeywords()
{
    static const std::string words =
        "and bool break case cast class const continue default do double else enum false float for if import in "
        "inout int interface int8 int16 int32 int64 not null or out return switch this true typedef uint uint8 "
        "uint16 uint32 uint64 void while xor @ is !is & Vector2 Vector3 Vector4 Variant Object string progress "
        "event sender elapsed mouseX mouseY mouseButton keyCode paragraph wheelDelta OnUpdate OnShow OnHide OnEnter "
        "OnExit OnMouseEnter OnMouseLeave OnMouseClick OnMouseRelease OnMouseMove OnMouseWheel OnKeyDown OnKeyUp "
        "OnCreate OnDestroy OnParagraph Color Chapter Page array Novel foreach Scene as Image BlendingMode Text Mask "
        "SceneLayer Video StateObject UID Camera Button ScreenPage Slider ScrollCanvas";
    return words;
}

const std::string& ApiKeywords()
{
    static const std::string words = BuildApiKeywords();
    return words;
}

// Runs forward from the caret to the next stop character, then lets ScanWordBackwards find the
// start. In "obj.GetChild" a caret at column 5 moves the end to 12, and the backward scan halts at
// the dot, giving "GetChild".
std::string WordAtCaret(const std::string& line, size_t column)
{
    // A caret at or past the end of the line (the last line of a document has no line end) reads nothing.
    if (line.empty() || column >= line.size() || IsBlank(line[column])) return std::string();
    static const char kStops[] = " \r\n\t+-=*/&%!()[].;,@";
    size_t end = column;
    while (end < line.size() && !IsOneOf(line[end], kStops)) ++end;
    // When the caret sits on a stop character, end equals column and the scan covers what lies
    // before it: column 3 of "foo(bar" gives "foo". At column 0 the upper bound becomes -1 and the
    // result is empty.
    return ScanWordBackwards(line, 0, static_cast<long>(end) - 1);
}

// Returns the expression ending at hi, both bounds inclusive, with bracketed arguments kept
// attached: "a.b(c)" scanned from its last character gives "b(c)". Out-of-range bounds are
// clamped, and an empty or all-blank range gives an empty string. If no boundary is met, the
// result starts at lo.
std::string ScanWordBackwards(const std::string& text, long lo, long hi)
{
    if (lo < 0) lo = 0;
    if (hi >= static_cast<long>(text.size())) hi = static_cast<long>(text.size()) - 1;
    if (hi < lo) return std::string();
    long end = hi;
    long start = lo;
    int depth = 0;
    int quotes = 0;
    bool found = false;
    bool skipping = IsBlank(text[hi]);
    bool onlyBlank = skipping;
    for (long i = hi; i >= lo; --i) {
        const char c = text[i];
        // Trailing blanks are skipped and end moves back to the last non-blank character, so they
        // never reach the result.
        if (skipping) {
            if (IsBlank(c)) continue;
            skipping = false;
            onlyBlank = false;
            end = i;
        }
        // The scan runs right to left, so a closing bracket opens a level and an opening one ends
        // it.
        if (c == ')' || c == ']' || c == '>') ++depth;
        else if (c == '(' || c == '[' || c == '<') --depth;
        else if (c == '"') ++quotes;
        // Boundaries count only after a word character has been seen outside brackets and quotes.
        // This lets the scan pass over a trailing "(c)" and go on to the name in front of it.
        if (!found && depth == 0 && quotes % 2 == 0 && !IsBlank(c) && !IsOneOf(c, "()[]<>\"@!.,")) found = true;
        if (quotes % 2 == 0 && found) {
            // A negative depth means an opening bracket with no partner to the right, so the word
            // is inside it: "foo(bar" scanned from the end stops at the bracket and gives "bar".
            // Separators inside brackets or an open quote don't end the word.
            if ((depth == 0 && (IsBlank(c) || IsOneOf(c, "!\"'@.,;"))) || depth < 0) {
                start = i + 1;
                break;
            }
        }
    }
    // start passes end when the last character is itself a boundary such as ';', which sets found
    // and ends the scan in the same step.
    if (onlyBlank || start > end) return std::string();
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start + 1));
}

const HelpTable& HelpTable::Builtin()
{
    static const HelpTable table = [] {
        HelpTable t;
        t.Fill();
        return t;
    }();
    return table;
}

// Splits words at spaces and points each one at the topic. A word already listed moves to the
// newest topic, and a repeated topic takes the new page.
void HelpTable::AddTopic(const std::string& topic, const std::string& page, const std::string& words)
{
    m_topicPages[topic] = page;
    size_t i = 0;
    while (i < words.size()) {
        const size_t space = words.find(' ', i);
        const size_t end = space == std::string::npos ? words.size() : space;
        // Doubled or leading spaces give an empty piece, which is not stored.
        if (end > i) m_wordTopics[words.substr(i, end - i)] = topic;
        i = end + 1;
    }
}

// The lookup uses the word's exact case, while the anchor is lower-cased: "MB_LEFT" gives
// "script_mousebutton.html#mb_left".
std::string HelpTable::PageFor(const std::string& word) const
{
    const auto topic = m_wordTopics.find(word);
    if (topic == m_wordTopics.end()) return std::string();
    const auto page = m_topicPages.find(topic->second);
    if (page == m_topicPages.end()) return std::string();
    return page->second + "#" + ToLower(word);
}

void HelpTable::Fill()
{
    // Each row is its own topic, named by its page.
    const auto row = [this](const std::string& page, const std::string& words) { AddTopic(page, page, words); };
    row("angel_docs/index.html", "in inout out this");
    row("angel_docs/doc_datatypes.html",
        "bool double false float int int8 int16 int32 int64 null true uint uint8 uint16 uint32 uint64 void");
    row("angel_docs/doc_global.html", "class enum interface import typedef");
    row("angel_docs/doc_expressions.html", "and cast is not null or xor");
    row("angel_docs/doc_script_statements.html",
        "break case const continue default do else for if return switch while");
    row("script_math.html", "PI TWOPI cos sin tan acos asin atan atan2 cosh sinh tanh log log10 pow sqrt ceil abs "
                            "floor fraction randf rand deg rad invert clamp min max dot cross TransformToObjectCoord "
                            "TransformToSceneCoord");
    row("script_debug.html", "FlushVideoMemory PrintVideoMemory");
    row("script_object.html", "Object position pivot size rotation scale parent red green blue visible opacity type "
                              "blending pixelated GetColor SetColor IsMouseOver IsTypeOf Refresh GetChildCount "
                              "GetChild Destroy");
    row("script_events.html", "event sender");
    for (const char* event : {"OnUpdate", "OnShow", "OnHide", "OnEnter", "OnExit", "OnMouseEnter", "OnMouseLeave",
                              "OnMouseClick", "OnMouseRelease", "OnMouseMove", "OnMouseWheel", "OnKeyDown", "OnKeyUp",
                              "OnCreate", "OnDestroy", "OnParagraph"}) {
        std::string words = event;
        // Handler parameters share the page of their handler, so "elapsed" leads to
        // script_onupdate.html.
        if (words == "OnUpdate") words += " elapsed";
        if (words == "OnParagraph") words += " paragraph";
        row("script_" + ToLower(event) + ".html", words);
    }
    for (const char* type : {"Vector2", "Vector3", "Vector4", "Variant", "BlendingMode", "Button", "Camera", "Chapter",
                             "Color", "Image", "KeyCode", "Mask", "MouseButton", "Novel", "Page", "Scene",
                             "ScrollCanvas", "SceneLayer", "ScreenPage", "Set", "Slider", "Text", "UID", "foreach",
                             "as", "array"}) {
        const std::string name = type;
        std::string words = name;
        if (name == "BlendingMode") words += " BLEND_NORMAL BLEND_ADD BLEND_MULTIPLY";
        if (name == "MouseButton") words += " MB_LEFT MB_MIDDLE MB_RIGHT";
        // KeyCode is the one type here whose page name doesn't follow from its own name.
        row(name == "KeyCode" ? "script_keycodes.html" : "script_" + ToLower(name) + ".html", words);
    }
}

// Counting starts one past the number of modules and climbs while the name is taken. With "New
// script #1" and "New script #3" left, it tries #3 first and settles on #4.
std::string NewScriptName(const hcScriptEngine& engine)
{
    int n = static_cast<int>(engine.GetModules().size()) + 1;
    std::string name = "New script #" + std::to_string(n);
    while (engine.FindModule(name) != nullptr) name = "New script #" + std::to_string(++n);
    return name;
}

// The stem is used unchanged if free; otherwise "util" becomes "util#1", then "util#2", until no
// module has the name.
std::string ImportedModuleName(const hcScriptEngine& engine, const std::string& stem)
{
    std::string name = stem;
    for (int counter = 1; engine.FindModule(name) != nullptr; ++counter) name = stem + "#" + std::to_string(counter);
    return name;
}

// Cuts at the first zero byte before testing the encoding, so bytes after the zero can't cause a
// conversion. Text that isn't valid UTF-8 is taken as Latin-1: a lone byte E9 becomes the pair C3
// A9. Both changes are flagged in the result for the caller.
CleanText CleanScriptText(const std::string& bytes)
{
    CleanText clean;
    const size_t zero = bytes.find('\0');
    clean.cutAtZero = zero != std::string::npos;
    clean.text = clean.cutAtZero ? bytes.substr(0, zero) : bytes;
    if (!IsValidUtf8(clean.text)) {
        clean.text = Latin1ToUtf8(clean.text);
        clean.fromLatin1 = true;
    }
    return clean;
}

} // namespace scripttext

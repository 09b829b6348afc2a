#pragma once
// The script dialect: authors write AngelScript with a few additions that are rewritten, line by line, into
// plain AngelScript before the library sees the text: game variables with a leading "$", the keywords
// "Scene" and "self", event handler headers ("event Title.OnEnter"), "foreach" loops and "as" casts. A
// separate scan turns "#include" lines into comments and collects the names they include. Rewrites never add
// or remove line feeds, so compiler messages keep the author's line numbers. String literals (both quote
// kinds, with escapes) are left alone.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One of the sixteen script events: its name, its index in the host's event tables, the parameter list the
// rewrite writes into a handler's header and the form of the declaration by which owners bind it.
struct ScriptEventInfo
{
    const char* name;
    int index;
    const char* parameters;
    const char* binding;
};

// The sixteen events, in the order in which names are compared.
const std::vector<ScriptEventInfo>& ScriptEvents();
// The event of exactly this name, or null.
const ScriptEventInfo* FindScriptEvent(std::string_view name);

// Told of every handler header rewritten: event index, handler name, declaration to bind it by.
using ScriptHandlerSink = std::function<void(int index, const std::string& handler, const std::string& declaration)>;

// Rewrites the dialect in place.
void PreprocessScript(std::string& text, const ScriptHandlerSink& onHandler);
// How deeply brackets and blocks may nest in a script. The compiler walks nested expressions and blocks by
// recursion: far deeper text would exhaust the stack, so it is refused before the compiler sees it.
constexpr int kMaxScriptNesting = 256;
// Where the text's brackets ("(", "[") and braces first nest deeper than the limit, outside string literals
// and comments: the 1-based line and column. False when they never do.
bool FindTooDeepNesting(std::string_view text, int limit, int& line, int& column);

// Appends the quoted name of every "#include" line and turns those lines into comments.
void ScanScriptIncludes(std::string& text, std::vector<std::string>& names);

#pragma once
// The script editor's work that needs no window: keyword lists, the word under the caret, the context-help
// table, names of new and imported scripts, and the cleaning of script text that comes from outside.
#include <map>
#include <string>

class hcScriptEngine;

namespace scripttext {

// Keyword set 0 (language keywords, script types, events and their parameters) and set 1 (the script API's
// functions, constants and key names), each one space-separated text.
const std::string& LanguageKeywords();
const std::string& ApiKeywords();

// The word under a caret at byte `column` of a line (its line end included): it ends before the first stop
// character at or after the caret and reaches back to the nearest separator outside brackets and quotes. Empty
// when the caret is on white space, at the end of the line or past it.
std::string WordAtCaret(const std::string& line, size_t column);
// The word that ends at index `hi` of the text, not reaching below `lo` (see WordAtCaret); empty when hi < lo.
std::string ScanWordBackwards(const std::string& text, long lo, long hi);

// Words of the scripting language and the script API mapped to help pages.
class HelpTable
{
public:
    // The built-in table.
    static const HelpTable& Builtin();

    // The topic's page is set and each space-separated word maps to the topic (a later row wins).
    void AddTopic(const std::string& topic, const std::string& page, const std::string& words);
    // "page#word in lower case" for a known word (exact, case-sensitive), else empty.
    std::string PageFor(const std::string& word) const;

private:
    void Fill();

    std::map<std::string, std::string> m_topicPages;
    std::map<std::string, std::string> m_wordTopics;
};

// "New script #n": n starts at the engine's module count + 1 and grows past the names already taken.
std::string NewScriptName(const hcScriptEngine& engine);
// The file's name without extension, or "name#1", "name#2", ... when a module of that name exists.
std::string ImportedModuleName(const hcScriptEngine& engine, const std::string& stem);

// Script text from a file or a stored module, made fit for the editor: cut before the first zero byte and,
// when it is not UTF-8, read as Latin-1.
struct CleanText
{
    std::string text;
    bool cutAtZero = false;
    bool fromLatin1 = false;
};
CleanText CleanScriptText(const std::string& bytes);

// The largest script file the editor imports.
constexpr size_t kMaxImportBytes = 16u << 20;

} // namespace scripttext

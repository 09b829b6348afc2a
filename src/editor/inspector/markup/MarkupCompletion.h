#pragma once
// What the markup editor offers for completion at a scanned position: element and attribute names from the
// schema, the end tag of the open element, fixed value words, colour names, asset names and file names, and
// the snippets that insert whole elements. No window toolkit here: the editor shows what this decides.
#include <string>
#include <vector>

class MarkupContext;

// Entries are handed to the completion list joined by this byte, which no name can hold; the list's type
// separator is set to kMarkupTypeSeparator for the same reason. Names holding either are left out.
constexpr char kMarkupListSeparator = '\x1F';
constexpr char kMarkupTypeSeparator = '\x1E';
// At most this many folder entries are offered; a larger folder is cut with a log line.
constexpr size_t kMarkupFileListCap = 1000;

// The entry of the colour list that opens the colour dialog.
extern const char* const kOpenColorDialogEntry;

struct MarkupCompletion
{
    enum Kind
    {
        kNone,
        kWords,      // the entries as they are
        kEndTag,     // the single end-tag entry; the line's indentation goes back by 2 first
        kAssetNames, // names of assets of assetKind
        kFiles       // entries of the folder named by the value typed so far
    };
    Kind kind = kNone;
    std::vector<std::string> entries;
    std::string assetKind;
    size_t typed = 0; // bytes before the caret that a chosen entry replaces
};

// The schema lists for a finished scan (also what typing "<" offers).
MarkupCompletion SchemaCompletion(const MarkupContext& context);
// Ctrl+Space (and "/" right after "<"): the end tag, a value list or the schema lists.
MarkupCompletion ChooseCompletion(const MarkupContext& context);

// "(Open color dialog)" followed by the colour names.
const std::vector<std::string>& MarkupColourList();

// Asset names of a kind from both catalogues, sorted ignoring case, neighbouring duplicates removed.
std::vector<std::string> MarkupAssetNames(const std::string& kind);
// The base name when no asset of the kind has it, else "base #2", "base #3", ... the first that is free.
std::string MakeUniqueAssetName(const std::string& base, const std::string& kind);

// Folder entries for a "source" or "thumbnail" value typed so far ("/" or "\" between components), relative
// to the root folder (with a trailing "/"): the entries of the named folder whose names begin with the typed
// last component (ignoring case), sub-folders with a trailing "/", in the order the file system gives them,
// at most kMarkupFileListCap. typed receives the length of that last component.
std::vector<std::string> ListMarkupFolder(const std::string& root, const std::string& value, size_t& typed);

// The entries joined with the separator, each followed by it.
std::string JoinWordList(const std::vector<std::string>& words, char separator);
// The entries of a separated list that begin with the prefix ignoring case, each followed by the separator.
std::string FilterWordList(const std::string& list, const std::string& prefix, char separator);
// True when the name can stand in a completion list (no separator, type separator or control byte).
bool IsListableName(const std::string& name);

// The whole elements offered between elements at the top level.
struct MarkupSnippet
{
    std::string text;
    size_t nameOffset = 0; // where the caret (or the selected name) starts, from the insertion point
    size_t nameLength = 0; // bytes selected from there; 0 leaves a plain caret
};
// The snippet of an entry ("Load texture", "Create button", "Create set", "Create shape") with a unique
// name; false for any other entry.
bool MakeMarkupSnippet(const std::string& entry, MarkupSnippet& snippet);

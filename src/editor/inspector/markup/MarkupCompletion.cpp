/*
 * Works out what to offer at the cursor in the markup. ChooseCompletion looks at the parsed
 * context and picks an end tag, a list of attribute values or the names the schema allows. The
 * result either carries its words or, for asset names and files, only says what is wanted;
 * MarkupAssetNames and ListMarkupFolder produce such lists. JoinWordList and FilterWordList handle
 * a list packed into one string, and MakeMarkupSnippet turns a chosen snippet entry into markup.
 */
#include "editor/inspector/markup/MarkupCompletion.h"

#include "editor/inspector/markup/MarkupContext.h"
#include "editor/inspector/markup/MarkupSchema.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/core/hcDebug.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

// Stands among the colour names in the list but is not a colour, so whoever handles the choice has
// to compare against it first.
const char* const kOpenColorDialogEntry = "(Open color dialog)";

namespace {

// MakeMarkupSnippet compares against these same texts; an entry changed here alone is offered but
// yields no snippet.
const char* const kSnippetEntries[] = {"Create button", "Create set", "Create shape", "Load texture"};

char LowerAscii(char c)
{
    // Only A to Z change, whatever the locale, so the bytes of UTF-8 sequences stay intact.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix)
{
    // An empty prefix passes and matches every text.
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (LowerAscii(text[i]) != LowerAscii(prefix[i])) return false;
    return true;
}

bool LessIgnoringCase(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return LowerAscii(x) < LowerAscii(y); });
}

std::vector<std::string> Words(const char* list)
{
    return SplitBlankList(list);
}

// Value lists by attribute, first matching row wins.
MarkupCompletion ValueCompletion(const MarkupContext& context)
{
    MarkupCompletion result;
    const std::string& attribute = context.GetAttribute();
    const std::string& name = context.GetName();
    const std::string parent = context.GetParentElement();
    // A prefix test: "AnimateColor" passes, while a name shorter than seven characters cannot.
    const bool animate = name.compare(0, 7, "Animate") == 0;
    result.typed = context.GetValue().size();
    // The list is split at blanks, so an entry that itself contains a blank cannot be given this
    // way.
    auto words = [&result](const char* list) {
        result.kind = MarkupCompletion::kWords;
        result.entries = Words(list);
    };
    auto assets = [&result](const char* kind) {
        result.kind = MarkupCompletion::kAssetNames;
        result.assetKind = kind;
    };
    // Where an attribute means different things, the row also checks the element ("type",
    // "attribute", "from") or its parent ("class"). An attribute without a row leaves the kind at
    // its default.
    if (attribute == "source" || attribute == "thumbnail")
        result.kind = MarkupCompletion::kFiles;
    else if (attribute == "texture")
        assets("Texture");
    else if (attribute == "font")
        assets("Font");
    else if (attribute == "button")
        assets("Button");
    else if (attribute == "animation")
        assets("Animation");
    else if (attribute == "shape")
        assets("Shape");
    else if (attribute == "blending")
        words("normal add multiply");
    else if (attribute == "type" && name == "Shape")
        words("fan list strip");
    else if (attribute == "color" || ((attribute == "from" || attribute == "to") && name == "AnimateColor")) {
        // Colour names such as "blue violet" contain blanks, so the ready-made vector is used
        // instead of a blank-separated list.
        result.kind = MarkupCompletion::kWords;
        result.entries = MarkupColourList();
    } else if (attribute == "mode" && animate)
        words("curve linear sqrt squared");
    else if (attribute == "target" && animate)
        words("both texture mask");
    else if (attribute == "attribute" && name == "Binding")
        words("color.blue color.green color.opacity color.red position.left position.top rotation scale size.height "
              "size.width");
    else if (attribute == "attribute" && name == "Expose")
        words("blending color opacity pivot position rotation scale size visible");
    else if (attribute == "class" && parent == "Texture")
        words("background");
    else if (attribute == "class" && (parent == "Image" || parent == "Set" || parent == "Canvas" ||
                                      parent == "CanvasSet" || parent == "SmartCanvas"))
        words("actor");
    else if (attribute == "class" && parent == "Audio")
        words("bgm effect vocal");
    return result;
}

} // namespace

const std::vector<std::string>& MarkupColourList()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid. The
    // dialog entry comes first.
    static const std::vector<std::string> colours = [] {
        std::vector<std::string> list{kOpenColorDialogEntry};
        for (const char* name :
             {"aquamarine", "black", "blue", "blue violet", "brown", "cadet blue", "coral", "cornflower blue", "cyan",
              "dark green", "dark grey", "dark olive green", "dark orchid", "dark slate blue", "dark slate grey",
              "dark turquoise", "dim grey", "firebrick", "forest green", "gold", "goldenrod", "green", "green yellow",
              "grey", "indian red", "khaki", "light blue", "light grey", "light steel blue", "lime", "magenta",
              "maroon", "medium aquamarine", "medium grey", "medium blue", "medium forest green", "medium goldenrod",
              "medium orchid", "medium sea green", "medium slate blue", "medium spring green", "medium turquoise",
              "medium violet red", "midnight blue", "navy", "orange", "orange red", "orchid", "pale green", "pink",
              "plum", "purple", "red", "salmon", "sea green", "sienna", "sky blue", "slate blue", "spring green",
              "steel blue", "tan", "thistle", "turquoise", "violet", "violet red", "wheat", "white", "yellow",
              "yellow green"})
            list.emplace_back(name);
        return list;
    }();
    return colours;
}

MarkupCompletion SchemaCompletion(const MarkupContext& context)
{
    MarkupCompletion result;
    const int state = context.GetState();
    // Outside any element only the root can follow. In the tag name state the "<" is already in
    // the text, so the entry leaves it out.
    if (context.GetDepth() == 0) {
        result.kind = MarkupCompletion::kWords;
        result.entries = {state == MarkupContext::kTagName ? "Resources" : "<Resources"};
        return result;
    }
    // An element the schema does not know gets an empty result.
    const MarkupSchemaTag* tag = FindSchemaTag(context.GetOpenElement(), context.GetParentElement());
    if (!tag) return result;
    std::vector<std::string> entries;
    switch (state) {
    case MarkupContext::kText:
        entries.emplace_back("<!--");
        for (const std::string& child : tag->Children()) entries.push_back("<" + child);
        // Snippets are whole asset definitions, so they are offered only one level deep, where the
        // root's children go.
        if (context.GetDepth() == 1) entries.insert(entries.end(), std::begin(kSnippetEntries), std::end(kSnippetEntries));
        break;
    case MarkupContext::kTagName:
        entries.emplace_back("!--");
        // Compared with case, unlike file names: "Te" keeps a child "Texture", "te" does not. The
        // comment opener above is offered whatever has been typed.
        for (const std::string& child : tag->Children())
            if (child.compare(0, context.GetName().size(), context.GetName()) == 0) entries.push_back(child);
        // Tells how many characters before the cursor the chosen entry replaces.
        result.typed = context.GetName().size();
        break;
    case MarkupContext::kInTag:
        entries = tag->Attributes();
        break;
    case MarkupContext::kAttributeName:
        for (const std::string& attribute : tag->Attributes())
            if (attribute.compare(0, context.GetAttribute().size(), context.GetAttribute()) == 0)
                entries.push_back(attribute);
        result.typed = context.GetAttribute().size();
        break;
    case MarkupContext::kCharacterData:
        entries.emplace_back("]]>");
        break;
    default:
        break;
    }
    // The kind changes only when there is something to show; otherwise the result stays at its
    // defaults.
    if (!entries.empty()) {
        result.kind = MarkupCompletion::kWords;
        result.entries = std::move(entries);
    }
    return result;
}

MarkupCompletion ChooseCompletion(const MarkupContext& context)
{
    const int state = context.GetState();
    // Just after "</" the parser reports the name "/". With Shape open the entry is "/Shape>" and
    // typed is 1, so the slash already there counts as part of it. With nothing open this falls
    // through to the schema.
    if (state == MarkupContext::kTagName && context.GetName() == "/" && !context.GetOpenElement().empty()) {
        MarkupCompletion result;
        result.kind = MarkupCompletion::kEndTag;
        result.entries = {"/" + context.GetOpenElement() + ">"};
        result.typed = 1;
        return result;
    }
    if (state == MarkupContext::kSingleQuoted || state == MarkupContext::kDoubleQuoted)
        return ValueCompletion(context);
    return SchemaCompletion(context);
}

bool IsListableName(const std::string& name)
{
    if (name.empty()) return false;
    // Read as unsigned, so that bytes from 0x80 up, as in UTF-8 names, are not taken for negative
    // values below 0x20.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return false; // both separators are control bytes
    return true;
}

std::vector<std::string> MarkupAssetNames(const std::string& kind)
{
    std::vector<std::string> names;
    hcAssetManager::Get()->EnumerateAssets(kind, names);
    // The names may be joined with a control byte between them, and a name containing one would
    // fall apart into two entries.
    names.erase(std::remove_if(names.begin(), names.end(), [](const std::string& n) { return !IsListableName(n); }),
                names.end());
    std::stable_sort(names.begin(), names.end(), LessIgnoringCase);
    // This comparison is exact, so "Sky" and "sky" both stay, although the sort treats them as
    // equal.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::string MakeUniqueAssetName(const std::string& base, const std::string& kind)
{
    const hcAssetManager* assets = hcAssetManager::Get();
    if (!assets->HasAssetDefinition(kind, base, hcAssetManager::kBothCatalogues)) return base;
    // The plain base counts as the first, so numbering starts at 2: "My set", then "My set #2",
    // "My set #3". Gaps are reused, since the first free number wins.
    for (int n = 2;; ++n) {
        std::string name = base + " #" + std::to_string(n);
        if (!assets->HasAssetDefinition(kind, name, hcAssetManager::kBothCatalogues)) return name;
    }
}

std::vector<std::string> ListMarkupFolder(const std::string& root, const std::string& value, size_t& typed)
{
    std::string path = value;
    std::replace(path.begin(), path.end(), '\\', '/');
    const size_t cut = path.rfind('/');
    // The value "Assets\Textures\sk" gives the folder root + "Assets/Textures/", the part "sk" and
    // typed 2. The root is put in front as it stands, so unless it is empty it must end with its
    // own separator.
    const std::string folder = root + (cut == std::string::npos ? std::string() : path.substr(0, cut + 1));
    const std::string part = cut == std::string::npos ? path : path.substr(cut + 1);
    typed = part.size();

    std::vector<std::string> entries;
    std::error_code error;
    namespace fs = std::filesystem;
    // The error code overloads keep a missing or unreadable folder from throwing; the list is then
    // empty, but typed is already set.
    fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), error);
    if (error) return entries;
    size_t skipped = 0;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) break;
        std::string name = it->path().filename().string();
        if (!IsListableName(name) || !StartsWithIgnoringCase(name, part)) continue;
        // Past the cap, matches are only counted for the notice. Directory order is unspecified,
        // so which entries fall beyond the cap is too.
        if (entries.size() == kMarkupFileListCap) {
            ++skipped;
            continue;
        }
        std::error_code kindError;
        // The slash marks a folder and lets completion go on inside it once it is chosen. If the
        // check fails, the entry is listed as a plain file.
        if (it->is_directory(kindError)) name += '/';
        entries.push_back(std::move(name));
    }
    if (skipped > 0)
        LogNotice(hcDebug::Get(), "Markup completion: %s holds %zu more matching entries than the %zu listed",
                  folder.c_str(), skipped, kMarkupFileListCap);
    return entries;
}

// The separator follows each word, the last one included: "fan" and "list" with ";" give
// "fan;list;". FilterWordList reads and writes the same form.
std::string JoinWordList(const std::vector<std::string>& words, char separator)
{
    std::string text;
    for (const std::string& word : words) {
        text += word;
        text += separator;
    }
    return text;
}

std::string FilterWordList(const std::string& list, const std::string& prefix, char separator)
{
    std::string text;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find(separator, start);
        // A last word without a separator still counts. Either way start then reaches or passes
        // the size and the loop ends: "fan;list;strip;" filtered by "S" gives "strip;".
        if (end == std::string::npos) end = list.size();
        const std::string word = list.substr(start, end - start);
        if (!word.empty() && StartsWithIgnoringCase(word, prefix)) {
            text += word;
            text += separator;
        }
        start = end + 1;
    }
    return text;
}

// The offset and length mark the part of the text to select after insertion. For an unknown entry
// the snippet is left untouched and the result is false.
bool MakeMarkupSnippet(const std::string& entry, MarkupSnippet& snippet)
{
    std::string name;
    if (entry == "Load texture") {
        name = MakeUniqueAssetName("My texture", "Texture");
        snippet.text = "<Texture source=\"Assets\\Textures\\\" name=\"" + name + "\"/>";
        // Not the name here: 17 characters up to the opening quote plus 16 of the folder path put
        // the cursor right after the last backslash, ready for the file name.
        snippet.nameOffset = 33;
        snippet.nameLength = 0;
        return true;
    }
    if (entry == "Create button") {
        name = MakeUniqueAssetName("My button", "Button");
        snippet.text = "<Button name=\"" + name +
                       "\">\n\t<Default>\t<!-- Default state -->\n\n\t</Default>\n\t<Hover>\t<!-- Hover state "
                       "-->\n\n\t</Hover>\n\t<Pressed>\t<!-- Pressed state -->\n\n\t</Pressed>\n\t<Disabled>\t<!-- "
                       "Disabled state -->\n\n\t</Disabled>\n</Button>\n";
        // The length of the text before the name, here <Button name=" with its 14 characters. The
        // offsets below are counted the same way, so changing the start of a snippet means
        // changing its offset.
        snippet.nameOffset = 14;
    } else if (entry == "Create set") {
        name = MakeUniqueAssetName("My set", "Set");
        snippet.text = "<Set name=\"" + name + "\">\n\t<State name=\"Default\">\t<!-- Default state -->\n\n\t</State>\n</Set>\n";
        snippet.nameOffset = 11;
    } else if (entry == "Create shape") {
        name = MakeUniqueAssetName("My shape", "Shape");
        snippet.text = "<Shape name=\"" + name +
                       "\" type=\"strip\">\n\t<Point coord=\"0,0\"/>\n\t<Point coord=\"1,1\"/>\n\t<Point "
                       "coord=\"2,0\"/>\n</Shape>\n";
        snippet.nameOffset = 13;
    } else {
        return false;
    }
    // Taken from the final name, so an added number is selected too: "My set #2" gives 9.
    snippet.nameLength = name.size();
    return true;
}

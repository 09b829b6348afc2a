#pragma once
// The text the story outline and the screens list put on the clipboard, and what they read back from it: an
// XML document under the root "Tessivo" holding one "Page", one "Chapter" (its pages inside) or "Screen"
// elements, each written by the page's own serialisation. The root also names the project it was copied from,
// so that a paste into another project can warn about references that do not resolve here. Also the page
// duplication through the same markup, and the name rules the outline and the screens list share. No window
// toolkit here: the panes move the text to and from the clipboard.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class tesChapter;
class tesPage;
class tesScreenPage;
class tesStoryManager;

namespace StoryClipboard {

// Clipboard texts longer than this are refused.
constexpr size_t kMaxTextBytes = 8u * 1024u * 1024u;

// The documents of a copied page, chapter or screen (the scene markup as stored: commit it first).
std::string WritePage(tesPage* page);
std::string WriteChapter(tesChapter* chapter);
std::string WriteScreen(tesScreenPage* screen);

// What a clipboard text held for one of the two lists.
struct Contents
{
    enum Kind { Nothing, Pages, Chapter, Screens };
    Kind kind = Nothing;
    // A chapter's name and closed flag (kind Chapter).
    std::string chapterName;
    bool chapterClosed = false;
    // The pages that read themselves (screens for kind Screens), in document order, with fresh uids; names
    // with line breaks flattened.
    std::vector<std::unique_ptr<tesPage>> pages;
    // "Page" or "Screen" elements that could not be read.
    int skipped = 0;
    // Pages whose markup nested deeper than objects are built; the deeper levels were left out.
    int cut = 0;
    // The text was copied in another project (E8 check): see UnresolvedReferences.
    bool fromOtherProject = false;
    // Why nothing was read (not an editor document, too long, elements of the other list); empty otherwise.
    std::string problem;

    Contents();
    ~Contents();
    Contents(Contents&&) noexcept;
    Contents& operator=(Contents&&) noexcept;
};

// Reads a clipboard text for the story outline (screens false: a chapter or pages) or the screens list
// (screens true). Pages get fresh uids from the running story manager.
Contents Read(const std::string& text, bool screens);

// A copy of the page (or screen) made through its markup, with a fresh uid and the name followed by " copy";
// null when the markup could not be read back.
std::unique_ptr<tesPage> Duplicate(tesPage* source);

// References of a pasted page that do not resolve in this story (object names, cast ids, threads, labels,
// screens, page uids; page uids from another project may name a different page here), one readable entry
// each, without repeats.
std::vector<std::string> UnresolvedReferences(tesPage* page, tesStoryManager& story);

// Logs one line per asset the page names that neither the project nor the global library defines; returns how
// many there were.
int LogMissingAssets(tesPage* page);

// A name as the lists keep it: line breaks and tabs become spaces, other control characters go.
std::string FlattenName(const std::string& name);
// Whether a name has any character besides spaces.
bool IsBlankName(const std::string& name);
// "<prefix> N" with the smallest N from 1 that no name in the list has.
std::string FirstFreeName(const std::string& prefix, const std::vector<std::string>& taken);
// The wanted name when no name in the list has it, else "<wanted> N" with the smallest free N from 2.
std::string UniqueName(const std::string& wanted, const std::vector<std::string>& taken);

} // namespace StoryClipboard

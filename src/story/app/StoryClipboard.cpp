/*
 * Turns pages, chapters and screens into XML text and back, leaving each page's content to its own
 * Save and Load. Read turns away unsuitable text step by step, then hands the matching elements to
 * ReadPages, which builds the pages and counts those cut or skipped. Duplicate takes the same Save
 * and Load route without going through text. UnresolvedReferences and LogMissingAssets examine a
 * page that is already built, and the helpers at the end work on plain names.
 */
#include "story/app/StoryClipboard.h"

#include "engine/assets/hcAssetDependencySet.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/core/hcDebug.h"
#include "engine/core/MarkupWalk.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcObject.h"
#include "story/app/ClipboardText.h"
#include "story/model/tesCastManager.h"
#include "story/model/tesChapter.h"
#include "story/model/tesPage.h"
#include "story/model/tesPageUID.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneLayer.h"
#include "story/model/tesScreenPage.h"
#include "story/model/tesStoryManager.h"
#include "story/model/tesThread.h"

#include <algorithm>
#include <functional>
#include <set>

namespace StoryClipboard {

namespace {

constexpr const char* kRoot = "Tessivo";

// Levels of a page's markup down to an object's element (page, "Scene", "Layer"), below which objects nest no
// deeper than a scene build loads them. Anything deeper is cut when the page is pasted: kept verbatim, an unbuilt
// page would carry it into every save.
constexpr size_t kMaxPageDepth = 3 + hcObject::MarkupNesting::kMaxDepth;

// A new document under the clipboard root, naming the project it comes from.
hcXML NewDocument()
{
    hcXML xml(kRoot);
    ClipboardText::WriteSourceProject(xml, tesProjectManager::Get()->GetUID());
    return xml;
}

std::string WriteChild(const char* tag, tesPage* page)
{
    if (page == nullptr) return {};
    hcXML xml = NewDocument();
    // AddChild leaves the cursor on the new element, so Save fills that element and Leave returns
    // to the root.
    xml.AddChild(tag);
    page->Save(&xml);
    xml.Leave();
    return xml.ToString();
}

// Reads every `tag` child of the element at the cursor into pages of the kind `make` gives.
void ReadPages(hcXML& xml, const char* tag, const std::function<tesPage*()>& make, Contents& out)
{
    // Nothing was entered in this case, so returning here skips the Leave that balances a
    // successful EnterChild.
    if (!xml.EnterChild(tag)) return;
    do {
        std::unique_ptr<tesPage> page(make());
        // The cut has to come before Load, or the page would take in the deep levels. The counter
        // goes up once per page, however many levels were removed.
        if (CutBelowDepth(xml, kMaxPageDepth) > 0) {
            ++out.cut;
            LogWarning(hcDebug::Get(), "Paste: page '%s' nests markup deeper than %d levels; the deeper levels are left out",
                       xml.GetString("name").c_str(), int(kMaxPageDepth));
        }
        // In a do-while loop, continue jumps to the NextSibling test, so a page that fails to load
        // is freed and reading goes on with the next one.
        if (!page->Load(&xml)) {
            ++out.skipped;
            continue;
        }
        page->SetName(FlattenName(page->GetName()));
        // Assigned after Load, so that the fresh uid replaces whatever the markup brought along.
        page->AssignUID();
        out.pages.push_back(std::move(page));
    } while (xml.NextSibling(tag));
    xml.Leave();
}

tesPage* NewStoryPage() { return new tesPage(); }
tesPage* NewScreen() { return new tesScreenPage(); }

// The global layers belong to the story rather than to the page, so a name found there resolves as
// well as one in the page's own scene.
bool HasObjectNamed(tesPage* page, tesStoryManager& story, const std::string& name)
{
    if (page->GetScene()->FindObject(name) != nullptr) return true;
    for (tesSceneLayer* layer : story.GetGlobalLayers())
        if (layer->FindObject(name) != nullptr) return true;
    return false;
}

// A label may sit in the page's own action list or in that of one of its threads.
bool HasLabel(tesPage* page, const std::string& name)
{
    if (page->GetActions().HasLabel(name)) return true;
    for (tesThread* thread : page->GetThreads())
        if (thread->GetActions().HasLabel(name)) return true;
    return false;
}

bool HasScreenNamed(tesStoryManager& story, const std::string& name)
{
    for (tesScreenPage* screen : story.GetScreens())
        if (screen->GetName() == name) return true;
    return false;
}

} // namespace

// The header only declares tesPage. Destroying the unique_ptr elements needs the full type, so
// these members are defaulted here, where it is included.
Contents::Contents() = default;
Contents::~Contents() = default;
Contents::Contents(Contents&&) noexcept = default;
Contents& Contents::operator=(Contents&&) noexcept = default;

std::string WritePage(tesPage* page) { return WriteChild("Page", page); }

std::string WriteScreen(tesScreenPage* screen) { return WriteChild("Screen", screen); }

std::string WriteChapter(tesChapter* chapter)
{
    if (chapter == nullptr) return {};
    hcXML xml = NewDocument();
    xml.AddChild("Chapter");
    xml.SetString("name", chapter->GetName());
    // The attribute is written for closed chapters only; Read takes a missing one as open.
    if (chapter->IsClosed()) xml.SetString("closed", "true");
    for (tesPage* page : chapter->GetPages()) {
        xml.AddChild("Page");
        page->Save(&xml);
        xml.Leave();
    }
    xml.Leave();
    return xml.ToString();
}

Contents Read(const std::string& text, bool screens)
{
    Contents out;
    // The length is checked first, so an oversized text is neither searched nor parsed. Exactly
    // 8388608 bytes still pass.
    if (text.size() > kMaxTextBytes) {
        out.problem = "The clipboard text is too long to paste (more than 8 MiB).";
        return out;
    }
    if (ClipboardText::DeclaresDocumentType(text)) {
        out.problem = "The clipboard text declares a document type; it is not pasted.";
        return out;
    }
    hcXML xml;
    if (!xml.ParseBody("Clipboard", text) || !xml.EnterChild(kRoot)) {
        out.problem = screens ? "The clipboard holds no screens." : "The clipboard holds no pages or chapters.";
        return out;
    }
    int32_t source = 0;
    // A text that names no project counts as coming from this one, so source is compared only when
    // it was read.
    out.fromOtherProject =
        ClipboardText::ReadSourceProject(xml, source) && source != tesProjectManager::Get()->GetUID();
    if (screens) {
        // Screens win in a mixed document: pages or chapters beside them are ignored, and the
        // refusal below appears only when there is no screen at all.
        if (xml.CountChildren("Screen") > 0) {
            out.kind = Contents::Screens;
            ReadPages(xml, "Screen", NewScreen, out);
        } else if (xml.CountChildren("Page") > 0 || xml.CountChildren("Chapter") > 0) {
            out.problem = "Pages and chapters cannot be pasted into the screens list.";
        } else {
            out.problem = "The clipboard holds no screens.";
        }
        return out;
    }
    // Only the first chapter is read, and it takes precedence over pages lying beside it under the
    // root. The cursor is now on the chapter, so ReadPages sees that chapter's pages. A chapter
    // without pages still gives kind Chapter and no problem text.
    if (xml.EnterChild("Chapter")) {
        out.kind = Contents::Chapter;
        out.chapterName = FlattenName(xml.GetString("name"));
        out.chapterClosed = xml.GetBool("closed", false);
        ReadPages(xml, "Page", NewStoryPage, out);
        xml.Leave();
    } else if (xml.CountChildren("Page") > 0) {
        out.kind = Contents::Pages;
        ReadPages(xml, "Page", NewStoryPage, out);
    } else if (xml.CountChildren("Screen") > 0) {
        out.problem = "Screens cannot be pasted into the story outline.";
    } else {
        out.problem = "The clipboard holds no pages or chapters.";
    }
    return out;
}

std::unique_ptr<tesPage> Duplicate(tesPage* source)
{
    if (source == nullptr) return nullptr;
    // The page is saved straight onto the root element, with no "Page" child, and Load reads from
    // that same cursor position.
    hcXML xml(kRoot);
    if (!source->Save(&xml)) return nullptr;
    // The copy must be of the same class as the source before Load runs; kind 1 is made as a
    // screen.
    std::unique_ptr<tesPage> copy(source->GetKind() == 1 ? NewScreen() : NewStoryPage());
    if (!copy->Load(&xml)) return nullptr;
    copy->AssignUID();
    // Existing names are not consulted: duplicating "Intro" twice gives "Intro copy" both times.
    copy->SetName(copy->GetName() + " copy");
    return copy;
}

std::vector<std::string> UnresolvedReferences(tesPage* page, tesStoryManager& story)
{
    std::vector<std::string> found;
    if (page == nullptr) return found;
    // The set filters repeats while the vector keeps the entries in the order they were first met.
    std::set<std::string> seen;
    auto note = [&](const std::string& entry) {
        if (seen.insert(entry).second) found.push_back(entry);
    };
    // Runs on each element visited, whatever its tag, and goes by attribute names alone. An empty
    // attribute counts as no reference.
    auto check = [&](hcXML& xml) {
        if (xml.HasAttribute("page-uid")) {
            const uint32_t uid = tesPageUID::Read(xml, "page-uid");
            // Page uids restart in every project: one that resolves here may still name another page.
            if (tesPageUID::IsUsable(uid)) {
                // A usable uid is noted either way. With uid 12, the entry is "page uid 12" when
                // no page has it here, and gains the suffix when one does.
                const bool here = story.GetPageByUID(tesPageUID::ToReference(uid)) != nullptr;
                note("page uid " + std::to_string(uid) + (here ? " (names a different page here)" : ""));
            }
        }
        const std::string actor = xml.GetString("actor");
        if (!actor.empty() && story.GetCastManager().FindMember(actor) == nullptr) note("cast id '" + actor + "'");
        const std::string object = xml.GetString("object");
        if (!object.empty() && !HasObjectNamed(page, story, object)) note("object '" + object + "'");
        const std::string thread = xml.GetString("thread");
        if (!thread.empty() && page->FindThread(thread) == nullptr) note("thread '" + thread + "'");
        const std::string label = xml.GetString("label");
        if (!label.empty() && !HasLabel(page, label)) note("label '" + label + "'");
        const std::string screen = xml.GetString("screen");
        if (!screen.empty() && !HasScreenNamed(story, screen)) note("screen '" + screen + "'");
    };
    hcXML xml(kRoot);
    // Saving to a scratch document brings the page's references together as attributes in one
    // tree, so a single walk can check them.
    page->Save(&xml);
    // Without recursion: markup read from elsewhere may nest deeper than the stack allows.
    size_t depth = 0;
    while (NextInSubtree(xml, depth)) check(xml);
    return found;
}

int LogMissingAssets(tesPage* page)
{
    if (page == nullptr) return 0;
    hcAssetDependencySet set;
    page->CollectDependencies(set);
    hcAssetManager* assets = hcAssetManager::Get();
    int missing = 0;
    for (const auto& [key, use] : set.GetAssets()) {
        if (assets->HasAssetDefinition(use.kind, use.name, hcAssetManager::kBothCatalogues)) continue;
        LogWarning(hcDebug::Get(), "Paste: page '%s' uses %s '%s', which this project does not have",
                   page->GetName().c_str(), use.kind.c_str(), use.name.c_str());
        ++missing;
    }
    return missing;
}

std::string FlattenName(const std::string& name)
{
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        // As unsigned values, the bytes of UTF-8 characters are 0x80 or more and pass the test for
        // control characters; as a signed char they would be negative and get dropped.
        const auto c = static_cast<unsigned char>(name[i]);
        // For "a\r\nb" the CR is skipped and the LF gives the one space in "a b"; two LFs in a row
        // give two spaces.
        if (c == '\r' && i + 1 < name.size() && name[i + 1] == '\n') continue; // CR LF is one break
        if (c == '\r' || c == '\n' || c == '\t')
            out += ' ';
        else if (c >= 0x20 && c != 0x7F)
            out += static_cast<char>(c);
    }
    return out;
}

bool IsBlankName(const std::string& name)
{
    // True for an empty name and for one made of spaces only. A tab is not a space here, so names
    // should go through FlattenName first.
    return std::all_of(name.begin(), name.end(), [](char c) { return c == ' '; });
}

std::string FirstFreeName(const std::string& prefix, const std::vector<std::string>& taken)
{
    // Gaps are filled: with "Page 1" and "Page 3" taken, the prefix "Page" gives "Page 2". The
    // list is finite, so the loop ends.
    for (size_t n = 1;; ++n) {
        std::string name = prefix + " " + std::to_string(n);
        if (std::find(taken.begin(), taken.end(), name) == taken.end()) return name;
    }
}

std::string UniqueName(const std::string& wanted, const std::vector<std::string>& taken)
{
    if (std::find(taken.begin(), taken.end(), wanted) == taken.end()) return wanted;
    // Counting starts at 2 because the bare name stands for the first. A number already in the
    // name is not parsed: a taken "Intro 2" leads to "Intro 2 2".
    for (size_t n = 2;; ++n) {
        std::string name = wanted + " " + std::to_string(n);
        if (std::find(taken.begin(), taken.end(), name) == taken.end()) return name;
    }
}

} // namespace StoryClipboard

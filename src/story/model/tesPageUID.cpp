/*
 * Converts page uids between their number and file forms, and moves pages off the reserved uids.
 * RenumberReserved makes up to three passes: it collects the uids in use, gives fresh ones to the
 * pages in the reserved range, then redirects the references by a map from old to new.
 */
#include "story/model/tesPageUID.h"

#include "engine/core/MarkupWalk.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

// "-2" and "4294967294" both give 4294967294. "12a" gives kNone because text is left after the
// number; trailing blanks and tabs are accepted.
uint32_t tesPageUID::Read(const hcXML& xml, const char* attribute)
{
    if (!xml.HasAttribute(attribute)) return kNone;
    const std::string text = xml.GetString(attribute);
    // strtoll sets errno on overflow but never clears it, so an older error would otherwise spoil
    // the check below.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    while (end != nullptr && (*end == ' ' || *end == '\t')) ++end;
    if (errno != 0 || end == text.c_str() || *end != '\0') return kNone;
    if (value < INT32_MIN || value > static_cast<long long>(UINT32_MAX)) return kNone;
    return static_cast<uint32_t>(value);
}

void tesPageUID::Write(hcXML& xml, const char* attribute, uint32_t uid) { xml.SetInt(attribute, ToReference(uid)); }

namespace {

// Calls `visit` on every chapter page and screen element of the story at the cursor, in the order the story
// looks pages up by uid (chapters, then screens).
template <typename Visit>
void ForEachPageElement(hcXML& story, Visit visit)
{
    const char* const groups[][2] = {{"Chapter", "Page"}, {"Screens", "Screen"}};
    for (const auto& group : groups) {
        if (!story.EnterChild(group[0])) continue;
        do {
            // In a do-while, continue goes on to the NextSibling test, so a group without pages is
            // passed over, and Leave is skipped because nothing was entered.
            if (!story.EnterChild(group[1])) continue;
            do visit(story);
            while (story.NextSibling(group[1]));
            story.Leave();
        } while (story.NextSibling(group[0]));
        story.Leave();
    }
}

} // namespace

int tesPageUID::RenumberReserved(hcXML& story)
{
    if (!story.HasCursor()) return 0;
    std::set<uint32_t> taken;
    ForEachPageElement(story, [&](hcXML& page) { taken.insert(Read(page, "uid")); });
    if (std::none_of(taken.begin(), taken.end(), [](uint32_t uid) { return IsUsable(uid) && uid < kFirst; })) return 0;

    // The set can't be empty here. With 5, 12 and 40 taken, next is 41. If the largest is
    // 4294967295 the sum wraps to 0 and kFirst is used, after which the loop below searches for a
    // free value.
    uint32_t next = std::max(kFirst, *taken.rbegin() + 1);
    std::map<uint32_t, uint32_t> renumbered; // old uid -> the new uid of the first page that held it
    int count = 0;
    ForEachPageElement(story, [&](hcXML& page) {
        const uint32_t uid = Read(page, "uid");
        if (!IsUsable(uid) || uid >= kFirst) return;
        while (!IsUsable(next) || next < kFirst || taken.count(next) != 0) ++next;
        const uint32_t fresh = next++;
        taken.insert(fresh);
        Write(page, "uid", fresh);
        // emplace keeps the first entry: if two pages hold 5 and become 41 and 42, references to 5
        // lead to 41.
        renumbered.emplace(uid, fresh);
        ++count;
        LogWarning(hcDebug::Get(), "Story: Page \"%s\" had the uid %u, which is kept for the game's own pages; it is now %u",
                   page.GetString("name").c_str(), uid, fresh);
    });

    // Every reference in the story's actions and object events follows its page.
    size_t depth = 0;
    // Runs after all pages are renumbered, because a reference may come before its page. New uids
    // are never keys of the map, so no reference is moved twice.
    while (NextInSubtree(story, depth)) {
        if (!story.HasAttribute("page-uid")) continue;
        auto found = renumbered.find(Read(story, "page-uid"));
        if (found != renumbered.end()) Write(story, "page-uid", found->second);
    }
    return count;
}

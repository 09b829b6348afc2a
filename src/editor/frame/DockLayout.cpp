/*
 * Checks stored docking texts and turns notebook texts into tab groups, touching no window.
 * Whole-layout checking splits the text at bars and hands each pane part to the one-pane check,
 * which splits again at semicolons. Escaped separators are first swapped for control characters,
 * so that plain splitting cannot cut through a name or caption. The notebook parser runs the
 * whole-layout check on whatever follows the "@" before it reads the groups.
 */
#include "editor/frame/DockLayout.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>

namespace dock_layout {

namespace {

// Returns at least one part and keeps empty ones: "a;b;" gives "a", "b" and "", and an empty text
// gives one empty part. The callers decide whether an empty part is an error.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// Escaped separators ("\;" and "\|" inside names and captions) are not separators.
std::string HideEscapes(std::string text)
{
    // Each escaped pair shrinks to one character, "\b" for a semicolon and "\a" for a bar; a
    // backslash before anything else stays as it is.
    for (size_t at = 0; (at = text.find('\\', at)) != std::string::npos;) {
        if (at + 1 < text.size() && (text[at + 1] == ';' || text[at + 1] == '|')) {
            text.replace(at, 2, text[at + 1] == ';' ? "\b" : "\a");
        }
        ++at;
    }
    return text;
}

bool ParseInt(const std::string& text, long& value)
{
    // Eleven characters hold a minus sign and ten digits, as in -2147483647. Longer text is
    // refused before conversion, and the range check at the end drops values that are short enough
    // but too large, as well as -2147483648.
    if (text.empty() || text.size() > 11) return false;
    size_t at = text[0] == '-' ? 1 : 0;
    if (at == text.size()) return false;
    for (size_t i = at; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    value = std::strtol(text.c_str(), nullptr, 10);
    return value >= -2147483647L && value <= 2147483647L;
}

bool ParseIndex(const std::string& text, size_t& value)
{
    // Nine digits reach 999999999 at most, which fits an unsigned long of 32 bits, so the
    // conversion cannot overflow.
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    value = std::strtoul(text.c_str(), nullptr, 10);
    return true;
}

} // namespace

bool IsValidPaneInfo(const std::string& text)
{
    static const std::array<const char*, 2> kTexts = {"name", "caption"};
    static const std::array<const char*, 6> kPlacement = {"state", "layer", "row", "pos", "prop", "dir"};
    static const std::array<const char*, 10> kSizes = {"bestw", "besth", "minw", "minh", "maxw",
                                                        "maxh", "floatw", "floath", "floatx", "floaty"};
    const std::string hidden = HideEscapes(text);
    // A bar still visible after hiding the escapes would separate two panes, and this check
    // accepts one only.
    if (hidden.empty() || hidden.find('|') != std::string::npos) return false;
    for (std::string part : Split(hidden, ';')) {
        // The toolkit trims each part and skips nothing: an empty part would be an unknown key.
        const size_t equals = part.find('=');
        if (equals == std::string::npos || equals == 0) return false;
        const std::string key = part.substr(0, equals);
        const std::string value = part.substr(equals + 1);
        const auto is = [&key](const auto& keys) {
            return std::any_of(keys.begin(), keys.end(), [&key](const char* k) { return key == k; });
        };
        // Names and captions may hold any text, even none; every other key needs a number.
        if (is(kTexts)) continue;
        long number = 0;
        if (key == "state") {
            // State bits are written unsigned.
            size_t bits = 0;
            // ParseIndex takes nine digits at most, so a ten-digit value is checked in two pieces:
            // 4294967295 as a leading 4, which the next line limits to 0 to 4, and 294967295 here.
            // 5000000000 is refused for its first digit.
            if (!ParseIndex(value.size() == 10 ? value.substr(1) : value, bits)) return false;
            if (value.size() == 10 && (value[0] < '0' || value[0] > '4')) return false;
            continue;
        }
        if (!ParseInt(value, number)) return false;
        if (key == "dir") {
            if (number < 1 || number > 5) return false;
        } else if (is(kSizes)) {
            // The toolkit writes 0 for sizes it never measured; a floating frame of 0 pixels is damage.
            if (key == "floatw" || key == "floath") {
                // Leaves -1, which stands for an unset size in wxWidgets, and positive numbers.
                if (number == 0 || number < -1) return false;
            } else if (key != "floatx" && key != "floaty" && number < -1) {
                // Floating positions are exempt and may be any integer, since a frame can lie left
                // of or above the main display.
                return false;
            }
        } else if (!is(kPlacement)) {
            return false;
        } else if (number < 0) {
            return false;
        }
    }
    return true;
}

bool IsValidPerspective(const std::string& text)
{
    const std::vector<std::string> parts = Split(HideEscapes(text), '|');
    if (parts.empty() || parts[0] != "layout2") return false;
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        // A layout that ends in a bar splits into a last empty part, which is harmless here,
        // unlike an empty part inside a pane text.
        if (part.empty()) continue;
        if (part.rfind("dock_size(", 0) == 0) {
            const size_t close = part.find(")=");
            if (close == std::string::npos) return false;
            // The prefix "dock_size(" is 10 characters long. In "dock_size(3,0,0)=200" the bracket
            // closes at 15, so the numbers are 3, 0 and 0, and the size read from position 17 is
            // 200.
            const std::vector<std::string> numbers = Split(part.substr(10, close - 10), ',');
            long value = 0;
            if (numbers.size() != 3 || !ParseInt(part.substr(close + 2), value) || value < 0) return false;
            for (const std::string& n : numbers)
                if (!ParseInt(n, value) || value < 0) return false;
            continue;
        }
        // Back to the escaped form that the one-pane check reads.
        std::string escaped;
        for (char c : part) escaped += c == '\a' ? std::string("\\|") : c == '\b' ? std::string("\\;") : std::string(1, c);
        if (!IsValidPaneInfo(escaped)) return false;
    }
    return true;
}

// With three pages, "main=0,*2|side=+1@" gives main the pages 0 and 2 with active position 1, side
// the page 1 with active position 0, and selected page 2. The result is reset first and filled
// along the way, so after a false return it may be partly filled and must not be applied.
bool ParseNotebookLayout(const std::string& text, size_t pageCount, NotebookLayout& layout, std::string& reason)
{
    layout = NotebookLayout{};
    const size_t at = text.find('@');
    if (at != std::string::npos) {
        layout.perspective = text.substr(at + 1);
        if (!layout.perspective.empty() && !IsValidPerspective(layout.perspective)) {
            reason = "the docking layout after \"@\" is not readable";
            return false;
        }
    }
    std::vector<int> seen(pageCount, 0);
    std::set<std::string> names;
    bool hasSelected = false;
    // Without an "@" the whole text is the group list. An empty list still yields one part, which
    // fails for want of a name, even when there are no pages.
    for (const std::string& part : Split(text.substr(0, at), '|')) {
        const size_t equals = part.find('=');
        TabGroup group;
        group.name = part.substr(0, equals);
        if (equals == std::string::npos || group.name.empty()) {
            reason = "a tab group has no name";
            return false;
        }
        // wxAuiNotebook uses "dummy" for a pane of its own, and semicolons and backslashes have a
        // meaning in the docking text where group names appear as pane names.
        if (group.name == "dummy" || group.name.find_first_of(";\\") != std::string::npos) {
            reason = "the tab group name \"" + group.name + "\" is not allowed";
            return false;
        }
        if (!names.insert(group.name).second) {
            reason = "the tab group \"" + group.name + "\" is named twice";
            return false;
        }
        const std::string list = part.substr(equals + 1);
        bool marked = false;
        if (!list.empty()) {
            for (std::string item : Split(list, ',')) {
                // An empty item, as in "0,,1", gets no mark and is then refused by ParseIndex.
                const char mark = item.empty() ? 0 : item[0];
                if (mark == '*' || mark == '+') item.erase(0, 1);
                size_t index = 0;
                if (!ParseIndex(item, index) || index >= pageCount) {
                    reason = "the page \"" + item + "\" does not exist";
                    return false;
                }
                if (seen[index]++ != 0) {
                    reason = "page " + std::to_string(index) + " is listed twice";
                    return false;
                }
                if (mark == '*' || mark == '+') {
                    // The first test is per group, the second spans all groups: "a=*0|b=+1"
                    // passes, while "a=*0|b=*1" and "a=+0,+1" fail.
                    if (marked || (mark == '*' && hasSelected)) {
                        reason = "a page is marked active twice";
                        return false;
                    }
                    marked = true;
                    // The page is appended only below, so the current count is the position it
                    // will take.
                    group.active = group.pages.size();
                    if (mark == '*') {
                        hasSelected = true;
                        layout.selected = index;
                    }
                }
                group.pages.push_back(index);
            }
        }
        // A group without pages has nothing to show; the toolkit would remove it at once.
        if (!group.pages.empty()) layout.groups.push_back(std::move(group));
    }
    // Range and duplicates were checked while reading, so finding no gap here proves that each
    // page sits in exactly one group.
    for (size_t i = 0; i < pageCount; ++i) {
        if (seen[i] == 0) {
            reason = "page " + std::to_string(i) + " is in no tab group";
            return false;
        }
    }
    return true;
}

// Active and selected keep their default of 0, the first page. Without pages there is no group at
// all, matching how the parser drops empty ones.
NotebookLayout DefaultNotebookLayout(size_t pageCount, const std::string& groupName)
{
    NotebookLayout layout;
    TabGroup group;
    group.name = groupName;
    for (size_t i = 0; i < pageCount; ++i) group.pages.push_back(i);
    if (pageCount > 0) layout.groups.push_back(group);
    return layout;
}

} // namespace dock_layout

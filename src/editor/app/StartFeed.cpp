/*
 * Reads feed text into start screen entries, builds the address to fetch and keeps the last
 * received text on disk. One hcXML cursor is walked from the root to the wanted channel and then
 * from item to item; a child entered for its text is left again before the walk goes on. Nothing
 * is remembered between calls: the "posted" value ReadFeedCache hands out can be given to
 * ParseFeed as its stamp, which tells an unchanged feed from a new one.
 */
#include "editor/app/StartFeed.h"

#include "engine/core/Conversions.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/ReadFile.h"

#include <cctype>
#include <climits>
#include <filesystem>
#include <system_error>
#include <utility>

const char* const kFeedAddressSetting = "FeedAddress";
const char* const kDisableStartScreenSetting = "DisableOnlineSplashScreen";
const char* const kFeedCacheFile = "Config/last_feed.xml";

namespace {

const char kFeedPath[] = "feeds/splash.xml";

// A decimal number read as the C library's atoi reads it (leading white space, an optional sign, the leading
// digits, 0 without any), saturated at the 32-bit limits instead of overflowing.
int ReadLeadingInt(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Stopping one above INT_MAX keeps room for both signs: "-99999999999" is cut to
        // 2147483648 and negated to exactly INT_MIN, while the same digits without a sign end at
        // INT_MAX. The early stop also keeps the long long from overflowing on endless digits.
        if (value > INT_MAX) {
            value = INT_MAX + 1LL;
            break;
        }
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return int(value);
}

// Leading white space stays; a text of white space alone becomes empty.
std::string TrimEnd(const std::string& text)
{
    const size_t end = text.find_last_not_of(" \t\r\n\v\f");
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// Whether the item's filter attributes (each one present must pass) let this editor show it.
bool ItemIsForThisEditor(const hcXML& xml)
{
    struct Filter
    {
        const char* name;
        int editor;
        int compare; // -1: shown when the number is at most the editor's; 1: when above it; 0: when equal
    };
    static const Filter kFilters[] = {
        {"version", kFeedEditorVersion, -1}, {"version-below", kFeedEditorVersion, 1}, {"version-is", kFeedEditorVersion, 0},
        {"update", kFeedEditorUpdate, -1},   {"update-below", kFeedEditorUpdate, 1},   {"update-is", kFeedEditorUpdate, 0},
    };
    // With editor version 807, version="807" passes and "808" hides the item, while version-below
    // needs at least 808. An attribute without digits counts as 0, so it passes "version" but
    // fails "version-is".
    for (const Filter& filter : kFilters) {
        if (!xml.HasAttribute(filter.name)) continue;
        const int n = ReadLeadingInt(xml.GetString(filter.name));
        const bool shown = filter.compare < 0 ? n <= filter.editor : filter.compare > 0 ? n > filter.editor : n == filter.editor;
        if (!shown) return false;
    }
    return true;
}

// The text of a child element, if there is one.
bool ChildText(hcXML& xml, const char* tag, std::string& text)
{
    // Without the child, both the cursor and text stay as they were, so callers that reuse one
    // string must test the result.
    if (!xml.EnterChild(tag)) return false;
    text = xml.GetText();
    xml.Leave();
    return true;
}

FeedEntry ReadItem(hcXML& xml)
{
    FeedEntry entry;
    std::string text;
    if (ChildText(xml, "title", text)) entry.Title = TrimEnd(text);
    if (ChildText(xml, "description", text)) entry.Description = TrimEnd(text);
    if (ChildText(xml, "pubDate", text)) entry.Date = TrimEnd(text);
    // Not read through ChildText, because "function" is an attribute of the link element and must
    // be fetched before the cursor leaves it. An unknown function keeps the default kind, Link.
    if (xml.EnterChild("link")) {
        entry.Link = TrimEnd(xml.GetText());
        const std::string function = xml.GetString("function");
        if (function == "help") entry.Kind = FeedEntryKind::HelpPage;
        else if (function == "update") entry.Kind = FeedEntryKind::Update;
        xml.Leave();
    }
    // An icon of 0, or one without digits, is silently none; 129 or -3 is logged.
    if (ChildText(xml, "icon", text) && !text.empty()) {
        const int icon = ReadLeadingInt(text);
        // The icon registry has slots 1 to 128 for feed items; anything else shows no icon.
        if (icon >= 1 && icon <= 128) entry.Icon = icon;
        else if (icon != 0)
            LogWarning(hcDebug::Get(), "News feed: item \"%s\" has the icon number %d (1 to 128 allowed); shown without icon",
                       entry.Title.c_str(), icon);
    }
    return entry;
}

bool HasWebScheme(const std::string& address)
{
    auto startsWith = [&](const char* scheme) {
        const size_t n = std::char_traits<char>::length(scheme);
        if (address.size() <= n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

} // namespace

bool ParseFeed(const std::string& text, std::vector<FeedEntry>& entries, const std::string& channelTitle,
               const std::string& stamp, std::string* problem)
{
    std::string unused;
    std::string& why = problem != nullptr ? *problem : unused;
    why.clear();
    hcXML xml;
    if (!xml.Parse(text) || !xml.HasCursor()) {
        why = "the text is not XML";
        return false;
    }
    // Tested before the channel search and with why still empty, which is how a caller tells
    // "nothing new" from a bad feed.
    if (!stamp.empty() && xml.GetString("posted") == stamp) return false;
    bool found = false;
    if (xml.EnterChild("channel")) {
        do {
            std::string title;
            // A match ends the loop before NextSibling runs, so the cursor stays inside the found
            // channel for the item walk below.
            if (ChildText(xml, "title", title) && Trim(title) == channelTitle) found = true;
        } while (!found && xml.NextSibling("channel"));
    }
    if (!found) {
        why = "it has no \"" + channelTitle + "\" channel";
        return false;
    }
    if (xml.EnterChild("item")) {
        size_t read = 0;
        do {
            // In a do-while, continue goes to the condition, so a filtered item still moves the
            // cursor on but does not use up the limit. Entries already in the vector before the
            // call do not count either.
            if (!ItemIsForThisEditor(xml)) continue;
            entries.push_back(ReadItem(xml));
            ++read;
        } while (read < kFeedMaxEntries && xml.NextSibling("item"));
    }
    return true;
}

std::string FeedUrl(const std::string& siteAddress)
{
    if (siteAddress.empty()) return {};
    if (!HasWebScheme(siteAddress) || !IsWebLink(siteAddress)) {
        LogWarning(hcDebug::Get(), "News feed: the address \"%s\" is not an http or https address; no feed is fetched",
                   siteAddress.c_str());
        return {};
    }
    return siteAddress + (siteAddress.back() == '/' ? "" : "/") + kFeedPath;
}

bool IsWebLink(const std::string& link)
{
    if (!HasWebScheme(link)) return false;
    // Unsigned, so that UTF-8 bytes above 0x7F pass; as negative chars they would fall under the
    // 0x20 limit.
    for (unsigned char c : link)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

bool ReadFeedCache(const std::string& path, std::string& text, std::string& posted)
{
    std::error_code error;
    // The error_code form does not throw; a failed check counts as a missing file, without a log
    // line.
    if (!std::filesystem::exists(path, error)) return false;
    std::string bytes;
    const platform::os::ReadStatus status = platform::os::ReadWholeFile(path, kFeedByteCap, bytes);
    if (status != platform::os::ReadStatus::Ok) {
        LogWarning(hcDebug::Get(), "News feed: the cache %s is %s; ignored", path.c_str(),
                   status == platform::os::ReadStatus::TooLarge ? "larger than 1 MiB" : "unreadable");
        return false;
    }
    hcXML xml;
    if (!xml.Parse(bytes) || !xml.HasCursor()) {
        LogWarning(hcDebug::Get(), "News feed: the cache %s is not XML; ignored", path.c_str());
        return false;
    }
    // The outputs are set only once every check has passed, so a false return leaves both
    // untouched.
    posted = xml.GetString("posted");
    text = std::move(bytes);
    return true;
}

bool WriteFeedCache(const std::string& path, const std::string& text)
{
    hcXML xml;
    if (!xml.Parse(text) || !xml.HasCursor()) {
        LogWarning(hcDebug::Get(), "News feed: the received feed is not XML; the cache %s is kept", path.c_str());
        return false;
    }
    // The text as received (a reprinted document could grow past the cap).
    platform::os::AtomicFile file;
    // Each step runs only if the one before succeeded, so a partly written text is never
    // committed.
    const bool written = file.Begin(path) && file.Write(text.data(), text.size()) && file.Commit();
    if (!written) LogError(hcDebug::Get(), "News feed: unable to write the cache %s", path.c_str());
    return written;
}

#pragma once
// The start screen's news-and-help feed: an XML document of channels ("News", "Help") holding items, read
// into entries for one channel, filtered by the items' version and update attributes, and kept between starts
// as a cache in the root folder's "Config/". Everything here works without a window.
#include <cstddef>
#include <string>
#include <vector>

enum class FeedEntryKind : int
{
    Link = 0,     // a web page
    HelpPage = 1, // a page of "Help/"
    Update = 2,   // a web page about an update (drawn framed in red)
};

// One item of a channel, its texts in UTF-8.
struct FeedEntry
{
    std::string Title;
    std::string Description;
    std::string Date;
    std::string Link;
    int Icon = 0; // icon registry slot 1 to 128; 0 for none
    FeedEntryKind Kind = FeedEntryKind::Link;
};

// The editor's version and update numbers, against which the items' filter attributes are compared.
constexpr int kFeedEditorVersion = 807;
constexpr int kFeedEditorUpdate = 1;

// The setting that holds the feed site's address ("https://host/"); empty (the default) means no fetch.
extern const char* const kFeedAddressSetting;
// The setting that switches the start screen off.
extern const char* const kDisableStartScreenSetting;
// The cache below the root folder.
extern const char* const kFeedCacheFile;
// The most bytes a feed may have, fetched or cached.
constexpr size_t kFeedByteCap = size_t(1) << 20;
// The most items read from a channel: more than a column of the start screen can show. A feed of a megabyte
// of tiny items is read no further, so that reading it stays a small part of a frame on the GUI thread.
constexpr size_t kFeedMaxEntries = 32;

// Appends the shown items of the channel whose stripped "title" is channelTitle (the first such channel) to
// entries, at most kFeedMaxEntries of them. False, entries unchanged, when the text is no XML, when stamp is not empty and equals the root's
// "posted" attribute, or when no channel has that title; true otherwise, even without items. Icon numbers
// outside 1 to 128 give no icon and a log line. On false, problem (when given) says what is wrong with the
// text, or is empty when the stamp matched (nothing is wrong).
bool ParseFeed(const std::string& text, std::vector<FeedEntry>& entries, const std::string& channelTitle,
               const std::string& stamp, std::string* problem = nullptr);

// The address fetched for a feed site: the site address with "feeds/splash.xml" under it. Empty when the
// address is empty or is not an http or https address (a log line says so for the latter).
std::string FeedUrl(const std::string& siteAddress);

// Whether a link may be opened in the browser: an http or https address without spaces or control characters.
bool IsWebLink(const std::string& link);

// Reads the cache: its text and its root's "posted" stamp. False when the file is missing, and with a log
// line when it is too large or no XML.
bool ReadFeedCache(const std::string& path, std::string& text, std::string& posted);
// Replaces the cache by the feed text as received, only when it parses, through a temporary file renamed over it.
// False, with a log line, when the text is no XML or the file cannot be written (the old cache then stays).
bool WriteFeedCache(const std::string& path, const std::string& text);

#pragma once
// Help pages: files of "Help/" in the root folder, opened in the default browser as file URLs with an
// optional "#anchor"; a missing page offers the online documentation, whose base address is a setting.
#include <functional>
#include <string>

// Opens a URL in the browser; true when the browser was started. Tests record instead of acting.
using BrowserLauncher = std::function<bool(const std::string& url)>;
// An empty launcher restores the default browser.
void SetBrowserLauncher(BrowserLauncher launcher);
bool LaunchBrowser(const std::string& url);

// Setting that holds the online documentation's base address (the page name is appended to it).
extern const char* const kOnlineHelpSetting;

// Page names come from the editor and the start-screen feed: only names of letters, digits, "_", "." and "-"
// (not starting with "."), separated by "/" for pages in sub-folders, and an anchor of the same characters
// are accepted.
bool IsHelpPageName(const std::string& page);
// "file://" URL of root + "Help/" + the page's file, escaped, with the anchor.
std::string HelpPageUrl(const std::string& root, const std::string& page);

// Opens the page; when its file is missing, asks whether to open the online version. False for a refused
// name, a declined question or a browser that could not be started.
bool OpenHelpPage(const std::string& page);

/*
 * Checks help page names, turns them into file URLs and opens them in a browser. OpenHelpPage
 * leads the way: it validates the name, looks for the local file and, if there is none, offers the
 * online address from the settings. Both routes end in LaunchBrowser, which reports a failed start
 * itself. The name check comes first because the page is then joined to a path or address as it
 * stands.
 */
#include "editor/app/HelpPages.h"

#include "editor/app/EditorConfig.h"
#include "editor/app/RootFolder.h"
#include "engine/core/hcDebug.h"

#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <cctype>
#include <filesystem>
#include <system_error>

const char* const kOnlineHelpSetting = "OnlineHelpAddress";

namespace {

const char kDefaultOnlineHelp[] = "https://www.tessivo.org/help/";

// Holds the replaceable launcher. While it is empty, LaunchBrowser uses the system's default
// browser.
BrowserLauncher& Launcher()
{
    static BrowserLauncher launcher;
    return launcher;
}

// Refusing a leading dot rules out "." and "..". The loop reads unsigned characters because
// isalnum is undefined for negative values.
bool IsNamePart(const std::string& text)
{
    if (text.empty() || text.front() == '.') return false;
    for (unsigned char c : text)
        if (!std::isalnum(c) && c != '_' && c != '.' && c != '-') return false;
    return true;
}

// A file path below "Help/": name parts separated by "/", none empty or starting with "." (so none climbs out).
bool IsPagePath(const std::string& text)
{
    size_t start = 0;
    while (true) {
        const size_t slash = text.find('/', start);
        // The last part runs to the end of the text. "a//b" and "a/" each produce an empty part
        // and are refused.
        if (!IsNamePart(text.substr(start, slash == std::string::npos ? std::string::npos : slash - start)))
            return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

// The file part of a page: what comes before a "#" that is not its first character.
std::string FileOfPage(const std::string& page)
{
    const size_t hash = page.find('#');
    return hash == std::string::npos || hash == 0 ? page : page.substr(0, hash);
}

} // namespace

void SetBrowserLauncher(BrowserLauncher launcher) { Launcher() = std::move(launcher); }

bool LaunchBrowser(const std::string& url)
{
    const bool started = Launcher() ? Launcher()(url)
                                    : wxLaunchDefaultBrowser(wxString::FromUTF8(url), wxBROWSER_NEW_WINDOW);
    if (!started) {
        LogError(hcDebug::Get(), "Unable to open the web browser (%s)", url.c_str());
        wxMessageBox(wxString::FromUTF8("Unable to open the web browser for " + url), "Help", wxOK | wxICON_ERROR);
    }
    return started;
}

bool IsHelpPageName(const std::string& page)
{
    const size_t hash = page.find('#');
    if (hash == std::string::npos) return IsPagePath(page);
    // An empty anchor passes, as in "page.html#". A second "#" is refused because it is no name
    // character.
    return IsPagePath(page.substr(0, hash)) && (hash + 1 == page.size() || IsNamePart(page.substr(hash + 1)));
}

// The root must end with a separator, since "Help/" is appended directly.
std::string HelpPageUrl(const std::string& root, const std::string& page)
{
    const size_t hash = page.find('#');
    const std::string file = hash == std::string::npos ? page : page.substr(0, hash);
    // The anchor keeps its "#" and is added after the conversion; as part of the file name it
    // would be escaped.
    const std::string anchor = hash == std::string::npos ? "" : page.substr(hash);
    const wxFileName name(wxString::FromUTF8(root + "Help/" + file));
    return wxFileSystem::FileNameToURL(name).utf8_string() + anchor;
}

bool OpenHelpPage(const std::string& page)
{
    if (!IsHelpPageName(page)) {
        LogWarning(hcDebug::Get(), "Help page refused: %s", page.c_str());
        return false;
    }
    const std::string root = GetRootFolder();
    std::error_code error;
    // The anchor is cut off for this test, as it is not part of the file's name. With the error
    // code, a failed lookup counts as a missing file instead of throwing.
    if (std::filesystem::is_regular_file(root + "Help/" + FileOfPage(page), error))
        return LaunchBrowser(HelpPageUrl(root, page));
    const int answer = wxMessageBox("Unable to open help file.\nWould you like to navigate to the online version of "
                                    "this document?",
                                    "Help", wxYES_NO | wxICON_WARNING);
    if (answer != wxYES) return false;
    const std::string base = EditorConfig::Get()->GetString(kOnlineHelpSetting, kDefaultOnlineHelp);
    // The page is appended with its anchor and without a separator, so a configured base address
    // needs its own trailing slash.
    return LaunchBrowser(base + page);
}

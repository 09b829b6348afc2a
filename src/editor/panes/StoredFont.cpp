/*
 * Tries the description on a local font first and assigns the caller's font only once the check
 * has passed, so a false result leaves that font as it was.
 */
#include "editor/panes/StoredFont.h"

#include "engine/core/hcDebug.h"

#include <wx/font.h>

bool ReadStoredFont(const std::string& description, const char* what, wxFont& font)
{
    if (description.empty()) return false;
    wxFont candidate;
    if (!candidate.SetNativeFontInfo(wxString::FromUTF8(description)) ||
        candidate.GetNativeFontInfoDesc().utf8_string() != description) {
        LogWarning(hcDebug::Get(), "The %s font \"%s\" is not available; the default font is used", what,
                   description.c_str());
        return false;
    }
    font = candidate;
    return true;
}

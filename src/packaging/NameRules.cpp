/*
 * Tests characters and names against the two naming rules; the object-name test includes the disk
 * test, and ReplaceRefused accepts either.
 */
#include "packaging/NameRules.h"

#include <string_view>

namespace namerules {

// The cast keeps bytes above 0x7F, negative where char is signed, from passing as control
// characters.
bool IsControlCharacter(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

bool IsRefusedOnDisk(char c) { return c == '/' || c == '\\' || IsControlCharacter(c); }

bool IsRefusedInObjectName(char c)
{
    return IsRefusedOnDisk(c) || std::string_view(".,:|?*<>\"").find(c) != std::string_view::npos;
}

bool NamesNoFile(const std::string& name) { return name.empty() || name == "." || name == ".."; }

std::string ReplaceRefused(std::string name, bool (*refused)(char))
{
    for (char& c : name)
        if (refused(c)) c = '_';
    return name;
}

} // namespace namerules

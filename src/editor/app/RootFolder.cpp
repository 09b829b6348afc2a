/*
 * Holds the root folder as one process-wide string, kept either empty or ending in a slash, so
 * paths are built by plain concatenation. The search only looks at the file system and returns
 * what it found; the caller has to apply it through SetRootFolder and by changing the working
 * folder.
 */
#include "editor/app/RootFolder.h"

#include "engine/core/Conversions.h"
#include "platform/os/PathKinds.h"

#include <filesystem>
#include <system_error>

using platform::os::IsFile;
using platform::os::IsFolder;

namespace fs = std::filesystem;

namespace {

std::string g_rootFolder;

std::string WithSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

} // namespace

std::string GetRootFolder() { return g_rootFolder; }

void SetRootFolder(const std::string& folder) { g_rootFolder = WithSlash(folder); }

std::string RootPath(const std::string& relative) { return g_rootFolder + relative; }

RootFound FindRootFolder(const RootSearch& search)
{
    RootFound found;
    const std::string current = WithSlash(search.workingFolder);
    if (!current.empty() && IsFolder(current + "Assets/")) {
        found.root = current;
        return found;
    }
    const std::string program = WithSlash(fs::path(search.programPath).parent_path().string());
    if (!program.empty() && IsFolder(program + "Assets/")) {
        found.root = program;
        found.changeFolder = program;
        return found;
    }
    if (search.argument.empty() || !IsFile(search.argument)) return found;
    // Found without case, cut from the path as written: a lower-cased folder may not exist.
    const std::string folder = WithSlash(fs::path(search.argument).parent_path().string());
    const size_t at = ToLower(folder).find("/assets/");
    if (at == std::string::npos) return found;
    // The cut keeps the slash that begins the match: "/opt/Tool/Assets/x/" matches at 9, giving
    // "/opt/Tool/".
    const std::string before = folder.substr(0, at + 1);
    const std::string programName = fs::path(search.programPath).filename().string();
    // Requiring the program file beside it rules out an unrelated folder that merely happens to be
    // called Assets.
    if (before.empty() || programName.empty() || !IsFile(before + programName)) return found;
    found.root = before;
    found.changeFolder = before;
    return found;
}

std::string AbsoluteArgument(const std::string& argument, const std::string& workingFolder)
{
    if (argument.empty()) return argument;
    fs::path path(argument);
    if (path.is_relative()) path = fs::path(workingFolder) / path;
    // Normalising works on the text alone, so the file need not exist: "../a.tes" started in
    // "/home/me" becomes "/home/a.tes".
    return path.lexically_normal().string();
}

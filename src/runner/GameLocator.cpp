/*
 * Decides which game the runner plays, from a command line argument or from the program's own file
 * and folder. LocateGame fills the location at the first source that fits and returns; the other
 * functions judge names and folders for it. The file checks take an error code, so a path that
 * cannot be examined counts as a "no" and raises no exception.
 */
#include "runner/GameLocator.h"

#include "engine/core/hcDebug.h"
#include "platform/exe/ResourceTable.h"
#include "platform/os/StoredPath.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool IsReadableFile(const std::string& path)
{
    std::error_code ec;
    // A folder is refused even when it is readable; the access test then asks whether this process
    // may read the file.
    return fs::is_regular_file(path, ec) && ::access(path.c_str(), R_OK) == 0;
}

std::string Absolute(const std::string& path)
{
    std::error_code ec;
    // Normalizing works on the text alone and follows no links: "games/../demo.tes" in "/home/u"
    // becomes "/home/u/demo.tes". If the current folder cannot be found out, the path is used as
    // given.
    const fs::path absolute = fs::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

bool IsProjectFile(const std::string& path)
{
    const std::string extension = platform::os::LowerFileExtension(path);
    return extension == "tes" || extension == "xml";
}

} // namespace

std::string ArchiveNameFromResource(const std::vector<uint8_t>& bytes)
{
    std::string name(bytes.begin(), bytes.end());
    // Without a zero byte the whole text is kept. "demo", a zero byte and "xyz" give "demo";
    // "../demo" gives "".
    name = name.substr(0, name.find('\0'));
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos)
        return "";
    return name;
}

std::string FolderOf(const std::string& path) { return fs::path(path).parent_path().string(); }

std::string ProjectRootFolder(const std::string& projectPath, const std::string& ownFolder)
{
    const std::string folder = FolderOf(projectPath);
    std::error_code ec;
    if (fs::is_directory(fs::path(folder) / "Assets", ec)) return folder;
    return ownFolder;
}

bool LocateGame(const std::string& argument, const std::string& ownPath, GameLocation& location, std::string& error)
{
    const std::string ownFolder = FolderOf(ownPath);
    if (!argument.empty()) {
        const std::string path = Absolute(argument);
        if (!IsReadableFile(path)) {
            error = "Unable to open " + argument + ": no readable file there";
            return false;
        }
        location.path = path;
        if (IsProjectFile(path)) {
            location.kind = GameLocation::Kind::Project;
            location.rootFolder = ProjectRootFolder(path, ownFolder);
        } else {
            location.kind = GameLocation::Kind::Package;
            location.rootFolder = ownFolder;
        }
        return true;
    }
    namespace exe = platform::exe;
    exe::ResourceTable table;
    // A damaged table is no reason to give up: the search goes on with the package named after the
    // program.
    const exe::ResourceTable::Status status = table.Read(ownPath);
    if (status == exe::ResourceTable::Status::kDamaged)
        LogWarning(hcDebug::Get(), "Runner: damaged resource table in %s (%s)", ownPath.c_str(), table.GetError().c_str());
    if (status == exe::ResourceTable::Status::kOk) {
        if (const exe::ResourceEntry* content = table.Find(exe::kResourceRawData, "CONTENT")) {
            // The content is not copied out; its place in the program file is enough for
            // GameLoader to open it there.
            location = {GameLocation::Kind::Package, ownPath, ownFolder, content->offset, content->size};
            return true;
        }
        std::vector<uint8_t> archive;
        const exe::ResourceEntry* entry = table.Find(exe::kResourceRawData, "ARCHIVE");
        if (entry != nullptr && table.Load(*entry, archive)) {
            const std::string name = ArchiveNameFromResource(archive);
            // An empty name would make this ".tsz", so the name is tested before the file is
            // looked for.
            const std::string named = (fs::path(ownFolder) / (name + ".tsz")).string();
            if (name.empty())
                LogWarning(hcDebug::Get(), "Runner: ignoring the ARCHIVE resource: it does not name a file beside the program");
            else if (IsReadableFile(named)) {
                location = {GameLocation::Kind::Package, named, ownFolder};
                return true;
            }
        }
    }
    const std::string ownName = fs::path(ownPath).filename().string();
    // The program's whole file name is kept: "player" looks for "player.tsz", and "player.bin" for
    // "player.bin.tsz".
    const std::string beside = (fs::path(ownFolder) / (ownName + ".tsz")).string();
    if (IsReadableFile(beside)) {
        location = {GameLocation::Kind::Package, beside, ownFolder};
        return true;
    }
    error = "Nothing to play: give a package (.tsz) or a project file (.tes), or put " + ownName +
            ".tsz beside the program";
    return false;
}

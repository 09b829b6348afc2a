#pragma once
// Where the runner finds what to play, first match: the path given on the command line (a package, or a
// project file played from its root folder); the package appended to the runner's own file; the package
// named by the runner's own resources, else the package named after the runner, beside the runner.
#include <cstdint>
#include <string>
#include <vector>

struct GameLocation
{
    enum class Kind { Project, Package };
    Kind kind = Kind::Package;
    std::string path;       // absolute path of the project file or package file
    std::string rootFolder; // absolute; "Assets", "Save" and relative asset paths are found here
    // A package carried inside another file (the runner's own "CONTENT"): where it lies in `path`.
    // A size of 0 means the whole file.
    uint64_t offset = 0;
    uint64_t size = 0;
};

std::string FolderOf(const std::string& path);

// `argument` empty when none was given. The runner's own resources are read from `ownPath`; a damaged table
// or an "ARCHIVE" that is not a plain file name is logged and ignored. False with a message for the reader in `error` when nothing is found
// (an argument that cannot be opened is never replaced by another source).
bool LocateGame(const std::string& argument, const std::string& ownPath, GameLocation& location, std::string& error);

// The package name an "ARCHIVE" resource gives (its text up to the first zero byte), or "" when it names
// no plain file in the runner's folder (empty, or holding "/", "\\" or "..").
std::string ArchiveNameFromResource(const std::vector<uint8_t>& bytes);

// The root folder of a project file: its own folder when that holds "Assets", else the runner's folder.
std::string ProjectRootFolder(const std::string& projectPath, const std::string& ownFolder);

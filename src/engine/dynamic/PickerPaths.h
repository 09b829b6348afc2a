#pragma once
// Path rules of the value pickers: the folder key under which a tree picker files its entries, and the text a
// file picker stores for a chosen file. Stored paths use "\" and are relative to the root folder; a file
// outside the root cannot be stored (the resolver and the export refuse paths that climb out of the root).
#include <string>

namespace picker_paths {

// A tree entry's folder path as written by providers ("Music/Calm", "music\calm\") made canonical: white space
// trimmed at both ends, "/" turned into "\", leading and trailing "\" removed, trimmed again.
std::string NormaliseFolder(const std::string& path);
// The key two folder paths share when they name the same folder: the normalised path in lower case.
std::string FolderKey(const std::string& path);

struct StoredFile
{
    enum Result {
        Inside,    // stored holds the path relative to the root, "\"-separated
        Outside,   // the file lies outside the root; stored is empty
        BadName,   // the file's name holds a "\" (it would read back as a folder); stored is empty
    };
    Result result = Outside;
    std::string stored;
};

// What to store for a chosen file (an absolute path, "/"-separated) given the root folder (absolute, with or
// without a trailing "/"). A file in the root itself is stored as its bare name. The path is compared after
// "." and ".." segments are resolved, without following links.
StoredFile StoreChosenFile(const std::string& root, const std::string& chosen);

// The stored path of a file copied into the root's "Assets" folder under that name: "Assets\" + name.
std::string AssetsCopyPath(const std::string& fileName);

} // namespace picker_paths

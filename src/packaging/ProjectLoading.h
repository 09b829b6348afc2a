#pragma once
// Loading a project below the editor, so that the editor and the runner read projects and asset folders
// with the same code: a folder's asset library, and a project document into the story application.
#include <functional>
#include <string>

class hcXML;
class tesApplication;

namespace tesProjectLoading {

// Told after each library file of a folder: how many have been loaded and how many there are.
using FolderProgress = std::function<void(int loaded, int count)>;

// Loads the asset library of a folder into the asset manager's first catalogue: every "*.tml" file, then
// every "*.xml" file (each group in name order, extensions in any letter case), then the folder's archives
// through the asset manager's archive provider when it has one. A folder that does not exist is skipped
// without a word.
void LoadAssetFolder(const std::string& folder, const FolderProgress& progress = {});

struct ReadOptions
{
    // Add the asset definitions of the document's "Resources" element to the first catalogue. A package
    // whose resources the archive provider has registered already leaves this off.
    bool readResources = true;
    // Keep page uids below 10 as they are: a package's splash pages hold them. A project's pages with such
    // uids are renumbered (the references to them follow).
    bool keepPageUIDs = false;
};

// Replaces the application's project by the one in the document (cursor on its root "Project"): the shown
// scene and the asset cache are dropped, the header and the story are read, then the document's asset
// definitions, the scripts' meta data (building every script when a script engine is active); last the
// first page of the first chapter is selected and the canvas fitted. False, with the previous story still
// held, when there is no document or the header is refused.
bool ReadProject(tesApplication& app, hcXML* xml, const ReadOptions& options = {});
// The same for a document whose header the caller has checked already (the editor does, to tell the author
// why a file is refused).
bool ReadCheckedProject(tesApplication& app, hcXML* xml, const ReadOptions& options = {});

} // namespace tesProjectLoading

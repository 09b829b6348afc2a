/*
 * Fills the asset manager from a folder and swaps a project document into the running application.
 * ReadProject puts the header check in front of ReadCheckedProject, which works in a fixed order:
 * the old page, camera children and asset cache go first, then story, assets and scripts are read,
 * and the first page is selected last.
 */
#include "packaging/ProjectLoading.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcContainer.h"
#include "engine/script/hcScriptEngine.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "packaging/tesArchivedAssetProvider.h"
#include "platform/os/StoredPath.h"
#include "story/app/tesApplication.h"
#include "story/model/tesChapter.h"
#include "story/model/tesProjectFile.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesStoryManager.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace tesProjectLoading {
namespace {

// The files of a folder with the extension (any letter case), in name order.
std::vector<std::string> FilesWithExtension(const fs::path& folder, const std::string& extension)
{
    std::vector<std::string> files;
    std::error_code ec;
    // The error_code overloads do not throw: a folder that cannot be opened gives an empty list,
    // and an error midway ends the walk with the files found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        // Only the file's side is lowered, so callers pass the extension in lower case and without
        // a dot.
        if (platform::os::LowerFileExtension(it->path().filename().string()) == extension)
            files.push_back(it->path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

void LoadAssetFolder(const std::string& folder, const FolderProgress& progress)
{
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return;
    std::vector<std::string> files = FilesWithExtension(folder, "tml");
    const std::vector<std::string> markup = FilesWithExtension(folder, "xml");
    files.insert(files.end(), markup.begin(), markup.end());
    hcAssetManager* assets = hcAssetManager::Get();
    int loaded = 0;
    for (const std::string& file : files) {
        assets->LoadDefinitionsFile(file, 0);
        if (progress) progress(++loaded, int(files.size()));
    }
    // With no provider, or one of another type, the cast gives null and archives are skipped.
    if (auto* provider = dynamic_cast<tesArchivedAssetProvider*>(assets->GetExternalProvider()))
        provider->ScanFolder(folder, 0);
    hcDebug::Get()->Write("-------------------------------", hcDebug::Info, true);
}

bool ReadProject(tesApplication& app, hcXML* xml, const ReadOptions& options)
{
    // Nothing of the open novel is let go before the file is known to be one this program reads.
    return tesProjectManager::CheckHeader(xml) && ReadCheckedProject(app, xml, options);
}

bool ReadCheckedProject(tesApplication& app, hcXML* xml, const ReadOptions& options)
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    tesStoryManager& story = app.GetStoryManager();
    story.SelectPage(nullptr, nullptr);
    if (hcContainer* camera = app.GetCamera()) camera->RemoveAllChildren(true);
    hcAssetManager::Get()->ClearCache();
    // The selection, the camera's children and the cache are gone by now, so a failure here
    // returns with no page selected.
    if (!tesProjectFile::ReadChecked(xml, &story, options.keepPageUIDs)) return false;
    if (options.readResources && xml->EnterChild("Resources")) {
        app.LoadAssets(xml);
        // Puts the cursor back on the root, where LoadMeta is called whether or not resources were
        // read.
        xml->Leave();
    }
    hcScriptEngineHolder* scripts = hcScriptEngineHolder::Get();
    if (scripts->IsActive()) {
        scripts->GetEngine()->LoadMeta(xml);
        scripts->GetEngine()->BuildAll();
    }
    tesChapter* first = story.GetChapter(0);
    // A story without chapters leaves nothing selected; the refresh and canvas fit still run.
    if (first != nullptr) story.SelectPage(first->GetPage(0), nullptr);
    app.RefreshScene();
    app.FitCanvas();
    return true;
}

} // namespace tesProjectLoading

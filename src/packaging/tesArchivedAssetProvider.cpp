/*
 * Opens archives, hands their index elements to the asset manager as definitions and remembers in
 * m_served which archive answers for a name. A folder scan passes each path through LoadArchive,
 * AddArchive and RegisterResources; an archive opened elsewhere enters at AddArchive. Bytes are
 * looked up through m_served, while a thumbnail comes from the first archive in load order that
 * has one. m_served holds plain pointers to archives owned by m_archives, so the two must be
 * emptied together.
 */
#include "packaging/tesArchivedAssetProvider.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "packaging/tesArchive.h"
#include "packaging/tesArchiveFile.h"
#include "platform/os/StoredPath.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The archive kinds in loading order.
const char* const kExtensions[] = {"tsz", "tst", "zip"};

// The archives of one extension in a folder, sorted by name ignoring case (then exactly), so the order
// that decides version ties and which archive serves a name is the same on every file system.
std::vector<std::string> ListArchives(const std::string& folder, const char* extension)
{
    std::vector<std::string> names;
    std::error_code ec;
    // An error while walking the folder ends the listing with the names found so far instead of
    // throwing, and an entry whose type cannot be read is skipped.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        const std::string name = it->path().filename().string();
        if (platform::os::LowerFileExtension(name) == extension) names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // "a.zip" sorts before "B.zip". "A.zip" and "a.zip" are equal without case, so the exact
        // comparison puts "A.zip" first and their order does not depend on the directory listing.
        const int folded = strcasecmp(a.c_str(), b.c_str());
        return folded != 0 ? folded < 0 : a < b;
    });
    for (std::string& name : names) name = platform::os::JoinPath(folder, name);
    return names;
}

} // namespace

tesArchivedAssetProvider::tesArchivedAssetProvider() = default;

tesArchivedAssetProvider::~tesArchivedAssetProvider() { CloseAll(); }

void tesArchivedAssetProvider::ScanFolder(const std::string& folder, int catalogue)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return;
    std::vector<std::string> paths;
    for (const char* extension : kExtensions) {
        std::vector<std::string> found = ListArchives(folder, extension);
        paths.insert(paths.end(), found.begin(), found.end());
    }
    for (size_t i = 0; i < paths.size(); ++i) {
        // With four archives the observers get 0.25, 0.5, 0.75 and 1, the 1 while the last archive
        // is still to be loaded.
        const float fraction = static_cast<float>(i + 1) / static_cast<float>(std::max<size_t>(paths.size(), 1));
        NotifyAll(&hcObserver<tesArchivedAssetProvider>::OnLoadProgress, fraction);
        // The result is not needed: a failed archive has been logged, and the scan goes on with
        // the next one.
        LoadArchive(paths[i], catalogue);
    }
}

bool tesArchivedAssetProvider::LoadArchive(const std::string& path, int catalogue)
{
    auto archive = std::make_unique<tesArchive>();
    if (!archive->Open(path, "index.xml")) {
        LogError(hcDebug::Get(), "tesArchiveResources: Failed to load %s", path.c_str());
        return false;
    }
    LogDetail(hcDebug::Get(), "Loading assets from %s", path.c_str());
    return AddArchive(archive.release(), catalogue);
}

bool tesArchivedAssetProvider::AddArchive(tesArchive* archive, int catalogue)
{
    if (archive == nullptr) return false;
    // Ownership is taken before the resources are registered, because RegisterResources stores the
    // raw pointer in m_served.
    m_archives.emplace_back(archive);
    RegisterResources(&archive->GetIndex(), archive->GetPath(), catalogue, archive);
    return true;
}

void tesArchivedAssetProvider::RegisterResources(hcXML* index, const std::string& path, int catalogue,
                                                 tesArchive* archive)
{
    if (index == nullptr || !index->HasCursor()) return;
    hcAssetManager* manager = hcAssetManager::Get();
    // Without a "Resources" child the cursor stays on the root and the root's own children are
    // read. Every successful enter is matched by a Leave below, so the index, which the archive
    // keeps, gets its cursor back where it was.
    const bool enteredResources = index->EnterChild("Resources");
    if (index->EnterFirstChild()) {
        do {
            const std::string name = index->GetString("name");
            const std::string kind = index->GetTag();
            const float version = index->GetFloat("version", 0);
            if (manager->HasAssetDefinition(kind, name, hcAssetManager::kBothCatalogues)) {
                const hcAssetDefinition& existing = manager->FindAssetDefinition(kind, name, hcAssetManager::kBothCatalogues);
                // An equal version loses: against an existing 1.5, another 1.5 is ignored and 2
                // goes on to be registered. Two resources without a version both count as 0, so
                // the first one loaded stays.
                if (!(version > existing.GetVersion())) {
                    // Loaded again after CloseAll without the catalogue being emptied: it is still this
                    // archive's definition, so this archive serves it again.
                    if (archive != nullptr && existing.GetFile() == path && (existing.GetOrigin() & 1) != 0)
                        m_served[name] = archive;
                    LogDetail(hcDebug::Get(), "Ignoring compressed asset: %s", name.c_str());
                    continue;
                }
            }
            LogDetail(hcDebug::Get(), "Loading compressed asset: %s", name.c_str());
            manager->AddDefinitions(index, path, false, 1, catalogue);
            if (archive == nullptr) continue;
            // The definition is looked up again after adding, and the name is served only if the
            // catalogue now holds one that came from this path. Otherwise the bytes could belong
            // to a different definition.
            const hcAssetDefinition& added = manager->FindAssetDefinition(kind, name, hcAssetManager::kBothCatalogues);
            if (added.IsDefined() && added.GetFile() == path) m_served[name] = archive;
        } while (index->NextElement());
        index->Leave();
    }
    if (enteredResources) index->Leave();
}

tesArchive* tesArchivedAssetProvider::FindArchive(const std::string& name)
{
    auto found = m_served.find(name);
    // A registered name may still have no file in its archive, as the archive maps files only for
    // registered resource kinds. Such a name gives null here, as an unknown one does.
    if (found == m_served.end() || !found->second->HasAsset(name)) return nullptr;
    return found->second;
}

hcExternalAsset* tesArchivedAssetProvider::OpenAsset(const std::string& name)
{
    tesArchive* archive = FindArchive(name);
    return archive != nullptr ? archive->OpenAsset(name) : nullptr;
}

hcExternalAsset* tesArchivedAssetProvider::OpenThumbnail(const std::string& name)
{
    for (const auto& archive : m_archives)
        if (tesArchiveFile* thumbnail = archive->OpenThumbnail(name)) return thumbnail;
    return nullptr;
}

bool tesArchivedAssetProvider::HasAsset(const std::string& name) { return FindArchive(name) != nullptr; }

void tesArchivedAssetProvider::CloseAll()
{
    // The plain pointers go first, so that no name leads to a deleted archive.
    m_served.clear();
    for (auto& archive : m_archives) archive->Clear();
    m_archives.clear();
}

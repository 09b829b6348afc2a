/*
 * Saves the open project as a zip template and lists the templates a folder holds. WriteTemplate
 * has BuildIndex fill two documents, the index and a separate set of asset definitions; the index
 * becomes the first zip entry, and the definitions then tell which asset files follow. The target
 * path is not touched until the zip is committed. ListTemplates goes the other way: it opens each
 * archive, takes the name and description from its index, and adds the picture only after its
 * limits are checked.
 */
#include "packaging/ProjectTemplate.h"

#include "engine/assets/hcAssetDependencySet.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/core/Conversions.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/script/hcScriptEngine.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "packaging/NameRules.h"
#include "packaging/PackageWriter.h"
#include "packaging/ZipWriter.h"
#include "packaging/tesArchive.h"
#include "packaging/tesArchiveFile.h"
#include "platform/gfx/Image.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/model/tesStoryManager.h"
#include "story/player/tesStoryPlayer.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace tesProjectTemplate {

namespace {

// A template's picture: its header is read from this many bytes, and it is shown only when its sides and
// its file size stay within these limits.
constexpr uint32_t kThumbnailHeaderBytes = 64 * 1024;
// A side of exactly 4096 pixels still passes, since the test refuses only what is greater.
constexpr int kMaxThumbnailSide = 4096;
// 4 * 1,048,576 = 4,194,304 bytes.
constexpr uint64_t kMaxThumbnailBytes = 4ull << 20;

// Room for ".tst" and the writer's temporary name beside it within the file system's 255 bytes.
constexpr size_t kMaxFileName = 200;

// Leave takes the cursor back to the parent, so calls in a row make siblings and not nested
// elements.
void AddText(hcXML& index, const char* tag, const std::string& text)
{
    index.AddChild(tag);
    index.AddText(text, true);
    index.Leave();
}

} // namespace

// " My: Tale " is trimmed to "My: Tale" and becomes "My_ Tale.tst". An empty result means there is
// no usable file name, so a caller has to test for it before building a path.
std::string FileNameFor(const std::string& name)
{
    // The object-name rule, and no apostrophe either.
    const std::string file = namerules::ReplaceRefused(
        Trim(name, kAnyBlank), [](char c) { return c == '\'' || namerules::IsRefusedInObjectName(c); });
    // The length is counted in bytes, so a name in UTF-8 can reach the limit with fewer than 200
    // characters.
    if (file.empty() || file.size() > kMaxFileName) return {};
    return file + ".tst";
}

void BuildIndex(tesStoryManager& story, const Content& content, hcXML& index, hcXML& definitions)
{
    // The scene being edited holds edits its markup does not have yet.
    tesStoryPlayer* player = story.GetStoryPlayer();
    // While the player is playing this step is skipped, and the index is built from the markup as
    // it was last updated.
    if (tesScene* scene = story.GetCurrentScene(); scene != nullptr && (player == nullptr || !player->IsPlaying()))
        scene->UpdateMarkup();

    tesProjectManager* project = tesProjectManager::Get();
    project->Write(&index, true);
    // Works on what Write has just put into the index, so it has to follow it.
    tesPackageWriter::DropExportSettings(index);
    AddText(index, "Name", content.name);
    AddText(index, "Description", content.description);
    hcAssetDependencySet dependencies;
    // The recount comes before the used definitions are written, so that they follow the project's
    // present asset uses. The set itself is not read afterwards.
    project->RebuildAssetCounter(&dependencies);
    project->WriteUsedAssetDefinitions(&definitions);
    project->WriteProjectAssetDefinitions(&definitions);
    index.AddChild("Resources");
    // WriteTemplate still reads `definitions` after this to find the asset files, so they have to
    // stay filled.
    index.AppendChildrenOf(definitions);
    index.Leave();
    index.AddChild("Story");
    story.Write(&index);
    index.Leave();
    hcScriptEngineHolder* scripts = hcScriptEngineHolder::Get();
    // Each section above has been left again, so the script data and the thumbnails land directly
    // under the root.
    if (scripts->IsActive()) scripts->GetEngine()->SaveMeta(&index);
    if (content.writeThumbnails) content.writeThumbnails(&index);
}

bool WriteTemplate(tesStoryManager& story, const std::string& path, const Content& content, Report& report)
{
    // A report used for an earlier save must not carry its missing files or error into this one.
    report = Report();
    hcXML index("Template");
    hcXML definitions("Resources");
    BuildIndex(story, content, index, definitions);

    if (content.progress) content.progress(0, "Compressing resources");
    ZipWriter zip;
    zip.Add("index.xml", tesPackageWriter::PrintIndex(index));
    const std::string root = content.rootFolder.empty() ? hcAssetManager::Get()->GetRootFolder() : content.rootFolder;
    // Files that cannot be added are named in `report.missing` and do not stop the save: the
    // template is still written and the result is still true.
    tesPackageWriter::AddAssetFiles(definitions, root, true, content.progress, zip, report.missing);
    if (!content.thumbnailPng.empty()) {
        if (content.progress) content.progress(0, "Saving thumbnail");
        zip.Add("template_thumb.png", content.thumbnailPng);
    }
    if (!zip.Commit(path)) {
        report.error = zip.GetError();
        LogError(hcDebug::Get(), "Failed to save template %s: %s", path.c_str(), report.error.c_str());
        return false;
    }
    report.written = true;
    LogNotice(hcDebug::Get(), "Saved project template %s", path.c_str());
    return true;
}

std::vector<TemplateEntry> ListTemplates(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code ec;
    // With the error code overloads a missing or unreadable folder does not throw; the loop ends
    // and the list holds what was found until then, possibly nothing.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        // The comparison is case-sensitive: "a.TST" is not listed.
        if (path.extension() == ".tst" && it->is_regular_file(ec)) files.push_back(path.string());
    }
    // Directory order is unspecified. The sort compares bytes, so "Zoo.tst" comes before
    // "apple.tst".
    std::sort(files.begin(), files.end());

    std::vector<TemplateEntry> entries;
    for (const std::string& file : files) {
        tesArchive archive;
        if (!archive.Open(file)) {
            LogWarning(hcDebug::Get(), "Template %s left out: %s", file.c_str(), archive.GetError().c_str());
            continue;
        }
        hcXML& index = archive.GetIndex();
        TemplateEntry entry;
        entry.path = file;
        // `listed` carries the result from step to step: once one fails, the later ones are not
        // tried, and Leave is called only after an EnterChild that succeeded.
        bool listed = index.HasCursor() && index.GetTag() == "Template";
        if (listed && (listed = index.EnterChild("Name"))) {
            entry.name = index.GetText();
            index.Leave();
        }
        if (listed && (listed = index.EnterChild("Description"))) {
            entry.description = index.GetText();
            index.Leave();
        }
        if (!listed) {
            LogWarning(hcDebug::Get(), "Template %s left out: its index is no template with a name and a description",
                       file.c_str());
            continue;
        }
        if (entry.description.size() > kMaxDescription) {
            LogWarning(hcDebug::Get(), "Template %s left out: its description is longer than %zu bytes", file.c_str(),
                       kMaxDescription);
            continue;
        }
        // The picture's header is checked before anything more is inflated, and a picture is read only up to
        // the cap: a list of templates never holds more than a few small pictures.
        if (std::unique_ptr<tesArchiveFile> thumbnail(archive.OpenEntry("template_thumb.png")); thumbnail) {
            std::vector<uint8_t> header;
            std::optional<gfx::Size> info;
            // A PNG states its width and height in its first chunk, so the start of the entry is
            // enough to judge the size.
            if (thumbnail->ReadPrefix(kThumbnailHeaderBytes, header)) info = gfx::ImageInfo(header.data(), header.size());
            uint8_t* data = nullptr;
            uint32_t size = 0;
            if (!info || info->w <= 0 || info->h <= 0 || info->w > kMaxThumbnailSide || info->h > kMaxThumbnailSide)
                LogWarning(hcDebug::Get(), "Template %s: its picture is not shown (no picture, or too large)", file.c_str());
            else if (!thumbnail->Open(data, size, kMaxThumbnailBytes))
                LogWarning(hcDebug::Get(), "Template %s: its picture is not shown (larger than %llu bytes, or unreadable)",
                           file.c_str(), static_cast<unsigned long long>(kMaxThumbnailBytes));
            else
                entry.thumbnailPng.assign(data, data + size);
            // Reached by the refused pictures too. The bytes were copied into the entry before
            // this, so it does not depend on the archive's buffer.
            thumbnail->Close();
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace tesProjectTemplate

/*
 * Builds the index document in memory, gathers the files it names into a zip, commits that to disk
 * and then copies videos beside it. WritePackage drives the steps; one definitions element is both
 * copied into the index and walked by AddAssetFiles, so index and archive come from the same list.
 * The index helpers share one XML cursor and put it back where they found it, except
 * AddSplashPage, which stays inside its page for the caller to fill. An unreadable asset file goes
 * into the missing list and the run continues, while a failed commit ends it before any video is
 * copied.
 */
#include "packaging/PackageWriter.h"

#include "engine/assets/hcAssetDependencySet.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcExternalAssetProvider.h"
#include "engine/core/Conversions.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/script/hcScriptEngine.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "packaging/SplashPictures.h"
#include "packaging/ZipReader.h"
#include "packaging/ZipWriter.h"
#include "packaging/tesArchive.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/StoredPath.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/model/tesStoryManager.h"
#include "story/player/tesStoryPlayer.h"

#include <charconv>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <set>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tesPackageWriter {

// The order is shared with kSplashTextures and with the picture array in WritePackage: position 0
// is the logo, 1 the "created" line, 2 the bottom line. Reordering one of the three puts the wrong
// picture behind a texture name.
const char* const kSplashEntries[3] = {"Assets\\_Tessivo_logo.png", "Assets\\_Tessivo_splash1.png",
                                       "Assets\\_Tessivo_splash2.png"};

const char* const kGameUidSetting = "Settings.Export.GameUid";

namespace {

const char* const kSplashTextures[3] = {"_TESSIVO_LOGO_", "_TESSIVO_SPLASH1_", "_TESSIVO_SPLASH2_"};

void Progress(const Options& options, float fraction, const std::string& message)
{
    // Calling an empty std::function throws, so a caller that wants no progress can leave the
    // option unset.
    if (options.progress) options.progress(fraction, message);
}

void AddSplashTexture(hcXML& index, const char* name, const char* source)
{
    index.AddChild("Texture");
    index.SetString("name", name);
    index.SetString("source", source);
    index.SetString("hidden", "true");
    index.Leave();
}

void AddWait(hcXML& index, const char* time, bool skippable)
{
    index.AddChild("Action");
    index.SetString("type", "wait");
    index.SetString("timed", "true");
    index.SetString("time", time);
    index.SetBool("skipable", skippable);
    // The wait action reads its older form's skip flag under this name.
    index.SetBool("can-skip", skippable);
    index.Leave();
}

// A transition of one second.
void AddTransition(hcXML& index, const char* type, const char* pause)
{
    index.AddChild("Transition");
    index.SetString("type", type);
    index.SetString("time", "1");
    index.SetString("pause", pause);
    index.Leave();
}

// Leaves the cursor inside the new page: the caller adds scene, actions and transition, then calls
// Leave itself. The uids passed in are below 10, the range that a loader keeps only when asked to
// keep page uids.
void AddSplashPage(hcXML& index, const char* name, uint32_t uid)
{
    index.AddChild("Page");
    index.SetColor("color", hcColor(0, 0, 0, 1));
    index.SetString("name", name);
    index.SetString("disable-load", "true");
    index.SetString("disable-save", "true");
    index.SetString("disable-scripts", "true");
    index.SetInt("uid", static_cast<int>(uid));
}

void AddSplashImage(hcXML& index, const char* name, const char* texture, Vector2 position, const char* pivot)
{
    index.AddChild("Image");
    index.SetString("name", name);
    index.SetString("texture", texture);
    index.SetVector2("position", position);
    index.SetString("pivot", pivot);
    index.Leave();
}

// The splash chapter: a black pause, then the logo between its two lines, fading across to the story.
void AddSplashChapter(hcXML& index)
{
    const hcPoint canvas = tesProjectManager::Get()->GetCanvasSize();
    const float w = float(canvas.x), h = float(canvas.y);
    index.AddChild("Chapter");
    index.SetString("name", "__SPLASH__");
    AddSplashPage(index, "__SPLASH0__", 8);
    index.AddChild("Scene");
    index.Leave();
    AddWait(index, "0.5", false);
    index.Leave();

    AddSplashPage(index, "__SPLASH1__", 9);
    index.AddChild("Scene");
    index.AddChild("Layer");
    index.SetString("name", "Layer");
    AddSplashImage(index, "created", kSplashTextures[1], Vector2(w * 0.5f, h * 0.5f - 64), "46,0");
    AddSplashImage(index, "logo", kSplashTextures[0], Vector2(w * 0.5f, h * 0.5f), "138,37");
    AddSplashImage(index, "copyright", kSplashTextures[2], Vector2(std::floor(w / 2), h - 4), "82,21");
    // The four Leave calls from here on close Layer, Scene, Page and Chapter in turn; the wait and
    // the transition stand between them because they belong to the page, not to its scene.
    index.Leave();
    index.Leave();
    AddWait(index, "1.5", true);
    AddTransition(index, "cross", "true");
    index.Leave();
    index.Leave();
}

// The author's first page fades in from the splash: its transition becomes a colour fade.
void ReplaceFirstTransition(hcXML& index)
{
    // Expects the cursor on "Story" with the splash chapter already written first, so the chapter
    // entered here is the splash and its next sibling is the author's first. With no author
    // chapter, or one without pages, nothing changes and the last Leave still returns to "Story".
    if (!index.EnterChild("Chapter")) return;
    if (index.NextSibling("Chapter") && index.EnterChild("Page")) {
        // RemoveCurrent is relied on to put the cursor back on the page, so the new transition is
        // added at the same level whether or not there was an old one.
        if (index.EnterChild("Transition")) index.RemoveCurrent();
        AddTransition(index, "color", "false");
        index.Leave();
    }
    index.Leave();
}

// The archive of the asset provider whose entry for the asset `name` is `file`, or null.
tesArchive* ArchiveHolding(const std::string& name, const std::string& file)
{
    // The provider looks up by asset name alone, so it may know that name from an archive that has
    // nothing to do with this file. Comparing the entry names settles it: on a mismatch the result
    // is null and the file is read from the root folder instead. Both names are normalised first
    // so that two spellings of one path compare equal.
    hcExternalAssetProvider* provider = hcAssetManager::Get()->GetExternalProvider();
    tesArchive* archive = provider != nullptr ? provider->FindArchive(name) : nullptr;
    if (archive == nullptr) return nullptr;
    std::string entry, wanted;
    if (!ZipReader::NormaliseName(archive->GetEntryOf(name), entry) || !ZipReader::NormaliseName(file, wanted))
        return nullptr;
    return entry == wanted ? archive : nullptr;
}

// Reads an archived asset whole; false (logged) when it cannot be opened or read.
bool ReadArchived(const std::string& name, const std::string& file, std::vector<uint8_t>& bytes)
{
    // The provider is used without a null check: call this only after ArchiveHolding has found an
    // archive for the same name.
    std::unique_ptr<hcExternalAsset> asset(hcAssetManager::Get()->GetExternalProvider()->OpenAsset(name));
    if (!asset) {
        LogWarning(hcDebug::Get(), "Warning: Failed to load %s", file.c_str());
        return false;
    }
    uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!asset->Open(data, size)) {
        LogWarning(hcDebug::Get(), "Warning: Failed to open %s", file.c_str());
        return false;
    }
    // The data pointer comes from the asset, so the bytes are copied out before it is closed and
    // destroyed.
    bytes.assign(data, data + size);
    asset->Close();
    return true;
}

// The file below the root that an asset source names, checked to be a readable regular file the runner can
// read back; empty (logged) otherwise.
std::string ResolveSource(const std::string& root, const std::string& file)
{
    std::string relative;
    // `relative` serves only this test; the path that gets opened comes from ResolveStoredPath
    // below.
    if (platform::os::HasParentSegment(file) || !platform::os::NormaliseStoredPath(file, relative)) {
        LogWarning(hcDebug::Get(), "Warning: Refused %s: asset files must lie below the root folder", file.c_str());
        return {};
    }
    const std::string path = platform::os::ResolveStoredPath(root, file);
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec)) {
        LogWarning(hcDebug::Get(), "Warning: Failed to open %s: no such file", file.c_str());
        return {};
    }
    // Being a regular file says nothing about read permission, so the file is opened once as a
    // trial and closed again.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        LogWarning(hcDebug::Get(), "Warning: Failed to open %s: it cannot be read", file.c_str());
        return {};
    }
    ::close(fd);
    // ZipReader's own limit is applied while writing, since a larger entry would make a package
    // that cannot be read back. The shift by 20 turns bytes into whole megabytes for the message:
    // 1048576 becomes 1.
    const uintmax_t size = fs::file_size(path, ec);
    if (ec || size > ZipReader::kEntryCap) {
        LogWarning(hcDebug::Get(), "Warning: Failed to open %s: a package holds files of at most %llu MB",
                   file.c_str(), static_cast<unsigned long long>(ZipReader::kEntryCap >> 20));
        return {};
    }
    return path;
}

// Reads an archived asset's thumbnail whole; false (logged) when the provider has none or it cannot be read.
bool ReadArchivedThumbnail(const std::string& name, const std::string& file, std::vector<uint8_t>& bytes)
{
    std::unique_ptr<hcExternalAsset> asset(hcAssetManager::Get()->GetExternalProvider()->OpenThumbnail(name));
    uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!asset || !asset->Open(data, size)) {
        LogWarning(hcDebug::Get(), "Warning: Failed to open %s", file.c_str());
        return false;
    }
    bytes.assign(data, data + size);
    asset->Close();
    return true;
}

// What the first pass of AddAssetFiles keeps of a definition: the name the provider knows it by,
// and the paths as the project spells them. The thumbnail stays empty when none was asked for or
// given.
struct AssetFile
{
    std::string name, file, thumbnail;
};

} // namespace

void AddAssetFiles(hcXML& definitions, const std::string& root, bool thumbnails,
                   const std::function<void(float, const std::string&)>& progress, ZipWriter& zip,
                   std::vector<std::string>& missing)
{
    // The definitions are collected before any file is touched, which gives the progress its total
    // and brings the cursor back to where the caller had it.
    std::vector<AssetFile> files;
    if (definitions.EnterFirstChild()) {
        do {
            AssetFile asset;
            asset.name = definitions.GetString("name");
            // "source" wins whenever the attribute is present, even if empty; "src" is read only
            // in its absence.
            asset.file = definitions.HasAttribute("source") ? definitions.GetString("source") : definitions.GetString("src");
            if (thumbnails && definitions.EnterChild("Meta")) {
                asset.thumbnail = definitions.GetString("thumbnail");
                definitions.Leave();
            }
            files.push_back(std::move(asset));
        } while (definitions.NextElement());
        definitions.Leave();
    }
    // Puts one file under its own name, unless an entry of that name is there already (the first stays).
    const auto add = [&](const std::string& name, const std::string& file, bool archived, bool thumbnail) {
        // The result tells whether the entry is in the archive, not whether this call put it
        // there, so an asset whose file an earlier one already brought in still gets its thumbnail
        // looked at.
        std::string entry;
        if (!ZipWriter::StoredName(file, entry)) {
            LogWarning(hcDebug::Get(), "Warning: Refused %s: asset files must lie below the root folder", file.c_str());
            missing.push_back(file);
            return false;
        }
        if (zip.Has(entry)) return true;
        if (archived) {
            std::vector<uint8_t> bytes;
            // The thumbnail flag picks the provider call only; path checks, duplicate test and
            // reporting are the same for both kinds.
            if (!(thumbnail ? ReadArchivedThumbnail(name, file, bytes) : ReadArchived(name, file, bytes))) {
                missing.push_back(file);
                return false;
            }
            LogInfo(hcDebug::Get(), "Compressing resource: %s", file.c_str());
            return zip.Add(file, std::move(bytes));
        }
        const std::string path = ResolveSource(root, file);
        if (path.empty() || !zip.AddFile(file, path)) {
            missing.push_back(file);
            return false;
        }
        LogInfo(hcDebug::Get(), "Compressing resource: %s", file.c_str());
        return true;
    };
    size_t done = 0;
    for (const AssetFile& asset : files) {
        if (asset.file.empty()) continue;
        ++done;
        if (progress) progress(float(done) / float(files.size()), "Compressing " + asset.name);
        const bool archived = ArchiveHolding(asset.name, asset.file) != nullptr;
        // A thumbnail follows its asset; an asset left out leaves its thumbnail out too.
        if (add(asset.name, asset.file, archived, false) && !asset.thumbnail.empty())
            add(asset.name, asset.thumbnail, archived, true);
    }
}

void DropExportSettings(hcXML& index)
{
    // A removal ends the walk over the siblings, so the search starts again from the first "Meta"
    // until a full pass removes nothing. With entries A, Settings.Export.X, B, Settings.Export.Y,
    // the first pass removes X, the second Y, and the third finds none and stops.
    for (bool removed = true; removed;) {
        removed = false;
        if (!index.EnterChild("Meta")) return;
        do {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test.
            if (index.GetString("name").rfind("Settings.Export.", 0) == 0) {
                index.RemoveCurrent();
                removed = true;
                break;
            }
        } while (index.NextSibling("Meta"));
        // After a removal the cursor is already back on the parent; leaving once more would climb
        // out of the header.
        if (!removed) index.Leave();
    }
}

std::string PrintIndex(const hcXML& index)
{
    const std::string text = index.ToString();
    std::string out;
    // Room for one added CR per sixteen characters, so 16000 characters leave space for 1000 lines
    // before the string has to grow.
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        // Expects text with bare LF line ends: "a\nb" becomes "a\r\nb", while a CR LF already
        // there would become CR CR LF.
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

namespace {

// Copies a file to a target that does not exist yet; a failed copy leaves no part of it behind.
bool CopyNewFile(const std::string& source, const std::string& target)
{
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    platform::os::AtomicFile out;
    bool ok = out.Begin(target);
    char buffer[1 << 16];
    while (ok) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got == 0) break;
        // A read error gives -1 and clears `ok`, which ends the loop and skips Commit. An empty
        // source reads 0 at once with `ok` still set, so an empty target is committed.
        ok = got > 0 && out.Write(buffer, size_t(got));
    }
    ::close(in);
    return ok && out.Commit();
}

// Whether `path` (an existing folder) lies inside `folder`, links resolved.
bool LiesInside(const fs::path& path, const fs::path& folder)
{
    std::error_code ec;
    // canonical works only on paths that exist, so the folder must have been created before this
    // is asked. A path that cannot be resolved counts as outside.
    const fs::path inner = fs::canonical(path, ec);
    if (ec) return false;
    const fs::path outer = fs::canonical(folder, ec);
    if (ec) return false;
    auto o = outer.begin();
    // Whole path components are compared, not text: "/games/output" starts with the text
    // "/games/out" but differs in its second name and is outside, whereas "/games/out/video"
    // matches to the end of the folder and is inside. The folder itself counts as inside.
    for (auto i = inner.begin(); o != outer.end(); ++i, ++o)
        if (i == inner.end() || *i != *o) return false;
    return true;
}

// Copies one external video beside the package; true when it is there now (copied or already present).
bool CopyExternal(const std::string& external, const std::string& root, const fs::path& output)
{
    const char* file = external.c_str();
    if (platform::os::HasParentSegment(external)) {
        LogError(hcDebug::Get(), "Error: Unable to copy external resource (\"%s\"). File path must not contain \"..\"", file);
        return false;
    }
    // A backslash is an ordinary character in a POSIX path, so it is turned into a slash before
    // the path is tested for being absolute and split up.
    std::string slashed = external;
    for (char& c : slashed)
        if (c == '\\') c = '/';
    const bool absolute = !slashed.empty() && slashed[0] == '/';
    std::string relative;
    std::error_code ec;
    std::string source;
    if (absolute) {
        // Dropping the root keeps an absolute source's folders but places them below the output
        // folder: "/media/./intro.ogv" is normalised and ends up at "media/intro.ogv" beside the
        // package.
        relative = fs::path(slashed).lexically_normal().relative_path().string();
        if (fs::is_regular_file(slashed, ec)) source = slashed;
    } else if (platform::os::NormaliseStoredPath(external, relative)) {
        source = platform::os::ResolveStoredPath(root, external);
    }
    if (source.empty() || relative.empty() || !fs::is_regular_file(source, ec)) {
        LogWarning(hcDebug::Get(), "Warning: Unable to copy external resource (\"%s\"). File not found", file);
        return false;
    }
    const fs::path target = output / relative;
    // A file already there is kept as it is, not compared with the source, and counts as exported.
    if (fs::exists(target, ec)) {
        LogInfo(hcDebug::Get(), "Skipping file: \"%s\"", file);
        return true;
    }
    // The folders are made first because LiesInside can resolve only what exists. When they exist
    // already, create_directories reports no error, so success is judged by the error code and not
    // by its return value.
    fs::create_directories(target.parent_path(), ec);
    if (ec || !fs::is_directory(target.parent_path(), ec)) {
        LogError(hcDebug::Get(),
                 "Error: Unable to copy external resource (\"%s\"). Output folder is missing and Tessivo was unable to create it",
                 file);
        return false;
    }
    // A folder below the output folder may be a link that leads elsewhere.
    if (!LiesInside(target.parent_path(), output)) {
        LogError(hcDebug::Get(), "Error: Unable to copy external resource (\"%s\"). It would be written outside %s", file,
                 output.string().c_str());
        return false;
    }
    if (!CopyNewFile(source, target.string())) {
        LogError(hcDebug::Get(), "Error: Failed to copy external resource (\"%s\").", file);
        return false;
    }
    LogInfo(hcDebug::Get(), "Copied external resource %s", file);
    return true;
}

// The project's game uid, made and stored in its settings when it has none (or an unreadable one).
int32_t GameUid(tesProjectManager& project, bool& made)
{
    std::string text;
    if (project.GetMeta(kGameUidSetting, text)) {
        int32_t uid = 0;
        const char* end = text.data() + text.size();
        const auto [at, error] = std::from_chars(text.data(), end, uid);
        // The whole text must be a number: "12ab" stops before the end and is refused, as are an
        // out-of-range value and -1, which is never used as a game uid. Each of these leads to a
        // new uid that overwrites the stored text.
        if (error == std::errc() && at == end && uid != -1) return uid;
    }
    int32_t uid = -1;
    while (uid == -1) uid = static_cast<int32_t>(GenerateUID());
    project.SetMeta(kGameUidSetting, std::to_string(uid), true);
    made = true;
    return uid;
}

} // namespace

// The result is stricter than `report.written`: a package that was written but lacks a file gives
// false with `written` true, so a caller must look at the report to tell this from a failed write.
bool WritePackage(tesStoryManager& story, const std::string& path, const Options& options, Report& report)
{
    report = Report();
    tesProjectManager* project = tesProjectManager::Get();
    hcAssetManager* assets = hcAssetManager::Get();
    const std::string root = options.rootFolder.empty() ? assets->GetRootFolder() : options.rootFolder;

    // The scene being edited first, so that the story written and the assets counted match what is shown.
    tesStoryPlayer* player = story.GetStoryPlayer();
    tesScene* scene = story.GetCurrentScene();
    if (scene != nullptr && (player == nullptr || !player->IsPlaying())) scene->UpdateMarkup();

    hcXML index("Project");
    // The fresh uid has to be set before the header is written, or the index would carry the old
    // one.
    if (!options.keepGameUid) project->NewUID();
    project->Write(&index, true);
    // Overwrites the uid in the index alone, after the header has been written with the project's
    // own.
    if (options.keepGameUid) index.SetInt("uid", GameUid(*project, report.gameUidMade));
    DropExportSettings(index);
    index.AddChild("Resources");
    for (size_t i = 0; i < 3; ++i) AddSplashTexture(index, kSplashTextures[i], kSplashEntries[i]);
    // The recount comes before the used definitions are written, and it also fills the dependency
    // set from which the external files are taken further down.
    hcAssetDependencySet dependencies;
    project->RebuildAssetCounter(&dependencies);
    // Kept apart from the index so that AddAssetFiles can walk it later. The splash textures are
    // not in it: their bytes come from built-in pictures, and there is no file to look for.
    hcXML definitions("Resources");
    project->WriteUsedAssetDefinitions(&definitions);
    project->WriteProjectAssetDefinitions(&definitions);
    index.AppendChildrenOf(definitions);
    index.Leave();

    Progress(options, 0, "Creating splash screen");
    LogInfo(hcDebug::Get(), "Creating splash screen");
    index.AddChild("Story");
    // The splash has to precede the story: ReplaceFirstTransition takes the first chapter for the
    // splash and the second for the author's.
    AddSplashChapter(index);
    story.Write(&index);
    ReplaceFirstTransition(index);
    index.Leave();
    hcScriptEngineHolder* scripts = hcScriptEngineHolder::Get();
    // Comes after "Story" is closed, so the script data is written at the level of the project
    // root.
    if (scripts->IsActive()) scripts->GetEngine()->SaveMeta(&index);

    Progress(options, 0, "Compressing resources");
    LogInfo(hcDebug::Get(), "Compressing resources...");
    ZipWriter zip;
    zip.Add("index.xml", PrintIndex(index));
    const SplashPicture* pictures[3] = {&kSplashLogo, &kSplashCreated, &kSplashBottom};
    for (size_t i = 0; i < 3; ++i)
        zip.Add(kSplashEntries[i], std::vector<uint8_t>(pictures[i]->data, pictures[i]->data + pictures[i]->size));
    // The splash entries are in the archive by now, so an asset file with the same entry name is
    // skipped and cannot replace them.
    AddAssetFiles(definitions, root, false, options.progress, zip, report.missing);
    if (!zip.Commit(path)) {
        report.error = zip.GetError();
        LogError(hcDebug::Get(), "Error: Unable to write the package %s: %s", path.c_str(), report.error.c_str());
        return false;
    }
    report.written = true;

    // A local map from external path to kind. Copied videos are erased from it, so what is left at
    // the end is what the warnings list.
    std::map<std::string, std::string> externals = dependencies.GetExternals();
    if (options.copyExternals && !externals.empty()) {
        // Made absolute first because a bare "game.tsz" has an empty parent path; this way the
        // parent is the current folder.
        const fs::path output = fs::absolute(fs::path(path)).parent_path();
        LogInfo(hcDebug::Get(), "Copying external resources...");
        size_t k = 0;
        for (auto it = externals.begin(); it != externals.end();) {
            Progress(options, float(++k) / float(externals.size()), "Copying external resources");
            // Other kinds stay in the map and are warned about below, but they are not added to
            // `missing` and so do not turn the result false.
            if (it->second != "Video") {
                ++it;
                continue;
            }
            if (CopyExternal(it->first, root, output)) {
                // erase returns the next entry, which is why the loop header does not advance the
                // iterator.
                it = externals.erase(it);
            } else {
                report.missing.push_back(it->first);
                ++it;
            }
        }
    }
    for (const auto& [external, kind] : externals)
        LogWarning(hcDebug::Get(), "Warning: External resource (\"%s\") was not exported", external.c_str());
    return report.missing.empty();
}

} // namespace tesPackageWriter

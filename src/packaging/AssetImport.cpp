/*
 * Brings outside files into the root's asset tree or into a content package, and lists them as
 * elements of an XML document. Stored paths use backslashes and are relative to the root; RootJoin
 * turns them into disk paths just before the file system is touched. ImportAudioToLibrary opens
 * the library, copies each file through CopyIntoRoot, then writes the elements and saves.
 * SaveAudioPackage gathers the files in a PackageBuilder and commits them together with an index.
 * Both use an entry's imported flag and source to record what succeeded, and the folder in
 * Settings must already be normalised, because file names are appended to it directly.
 */
#include "packaging/AssetImport.h"

#include "engine/assets/hcAnimation.h"
#include "engine/core/Conversions.h"
#include "engine/core/hcXML.h"
#include "packaging/AtomicXmlFile.h"
#include "packaging/NameRules.h"
#include "packaging/ZipReader.h"
#include "packaging/ZipWriter.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/PathKinds.h"
#include "platform/os/StoredPath.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// These are defined here because the entry owns an hcAnimation through a unique_ptr, and
// destroying that needs the complete type, which the header only declares.
ImportFileEntry::ImportFileEntry() = default;
ImportFileEntry::~ImportFileEntry() = default;
ImportFileEntry::ImportFileEntry(ImportFileEntry&&) noexcept = default;
ImportFileEntry& ImportFileEntry::operator=(ImportFileEntry&&) noexcept = default;

using platform::os::IsFile;
using platform::os::IsFolder;

namespace assetimport {

namespace {

const char* const kDefaultLibrary = "Assets\\Imported assets.tml";

std::string Backslashes(std::string text)
{
    for (char& c : text)
        if (c == '/') c = '\\';
    return text;
}

// A stored path that stays inside the root: relative, no drive, no "..".
bool InsideRoot(const std::string& path)
{
    std::string relative;
    // Only the verdict matters; the normalised text in `relative` is dropped and callers keep
    // their own spelling.
    return !path.empty() && !platform::os::HasParentSegment(path) && platform::os::NormaliseStoredPath(path, relative);
}

std::string FolderOfStored(const std::string& path)
{
    const size_t slash = path.find_last_of('\\');
    // "Assets\a.tml" gives "Assets". An empty result means the file lies directly in the root.
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool Exists(const std::string& path)
{
    // lstat does not follow links, so a link whose target is gone still counts as existing and is
    // not silently replaced.
    struct stat info{};
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace

ImportFileEntry MakeEntry(const std::string& path)
{
    ImportFileEntry entry;
    entry.name = StemOf(path);
    entry.source = path;
    return entry;
}

bool ApplyNameRule(const std::string& typed, std::string& name)
{
    // Only the end is trimmed: " Door  " becomes " Door", with its leading space kept.
    const size_t end = typed.find_last_not_of(kAnyBlank);
    if (end == std::string::npos) return false;
    name = namerules::ReplaceRefused(typed.substr(0, end + 1), namerules::IsRefusedInObjectName);
    return true;
}

std::string SafeFileName(const std::string& name)
{
    const std::string safe = namerules::ReplaceRefused(name, namerules::IsRefusedOnDisk);
    // The fallback "_" means the result can always be appended to a folder and still name a file.
    return namerules::NamesNoFile(safe) ? "_" : safe;
}

std::string FileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    // A path that ends in a separator gives an empty name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExtensionOf(const std::string& path) { return platform::os::FileExtension(FileNameOf(path)); }

std::string StemOf(const std::string& path)
{
    const std::string name = FileNameOf(path);
    // Only the last dot counts: "theme.v2.ogg" gives "theme.v2", and ".ogg" gives an empty stem.
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool NormaliseFolder(const std::string& text, std::string& folder, std::string& error)
{
    std::string result = Trim(text, kAnyBlank);
    // "Sounds/bgm" becomes "Sounds\bgm\". Empty text and a lone "/" both end up as "\", which is
    // then cleared, and an empty folder means the root itself. On failure `folder` keeps its old
    // value.
    if (result.empty() || (result.back() != '/' && result.back() != '\\')) result += '\\';
    result = Backslashes(result);
    if (result == "\\") result.clear();
    if (!result.empty() && !InsideRoot(result)) {
        error = "\"" + Trim(text, kAnyBlank) + "\" is outside the root folder: files can only be saved to a folder inside it.";
        return false;
    }
    folder = result;
    return true;
}

bool NormaliseLibraryFile(const std::string& text, std::string& file, std::string& error)
{
    std::string result = Trim(Backslashes(text), kAnyBlank);
    if (result.empty() || result.find('.') == std::string::npos) result = kDefaultLibrary;
    // The text is never empty here, so back() is valid. The second test catches a folder such as
    // "Old.files\", which contains a dot but names no file.
    if (!InsideRoot(result) || result.back() == '\\') {
        error = "\"" + result + "\" is outside the root folder: the asset library file must lie inside it.";
        return false;
    }
    if (platform::os::LowerFileExtension(result) != "tml") {
        error = "\"" + result + "\" is not an asset library file: its name must end in \".tml\".";
        return false;
    }
    file = result;
    return true;
}

std::string TargetFileName(const std::string& assetName, const std::string& source, bool rename)
{
    if (!rename) return SafeFileName(FileNameOf(source));
    const std::string extension = ExtensionOf(source);
    // The whole name is made safe after joining, so a separator in the asset name cannot add a
    // folder. "Door" with the source "x.WAV" gives "Door.WAV", the extension keeping its case.
    return SafeFileName(extension.empty() ? assetName : assetName + "." + extension);
}

std::string RootJoin(const std::string& root, const std::string& stored)
{
    // "/data" and "Assets\a.ogg" give "/data/Assets/a.ogg".
    std::string relative = stored;
    for (char& c : relative)
        if (c == '\\') c = '/';
    if (root.empty()) return relative;
    return root.back() == '/' ? root + relative : root + "/" + relative;
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat first{}, second{};
    // stat follows links, so a symbolic or hard link to the same file matches. If either path
    // cannot be examined the answer is false, which is the normal case for a target that does not
    // exist yet.
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

Placing PrepareDestination(const std::string& root, const std::string& source, const std::string& destination,
                           const PlaceRules& rules, Questions& questions)
{
    const std::string target = RootJoin(root, destination);
    // This comes before the questions so that the author is not asked about overwriting a file
    // with itself.
    if (rules.inPlaceCheck && SameFile(source, target)) return Placing::InPlace;
    const std::string folder = FolderOfStored(destination);
    // A folder the author declined is still missing for the next file, so the question comes up
    // again for each one.
    if (!folder.empty() && !IsFolder(RootJoin(root, folder))) {
        switch (questions.CreateFolder(folder)) {
        case Answer::Cancel: return Placing::Aborted;
        case Answer::No: return Placing::Skipped;
        case Answer::Yes: break;
        }
        // mkdir makes one level only: for "A\B" with "A" missing it fails, and the file is skipped
        // after the message.
        if (::mkdir(RootJoin(root, folder).c_str(), 0777) != 0) {
            questions.Error("Failed to create " + folder);
            return Placing::Skipped;
        }
    }
    if (Exists(target)) {
        switch (questions.Overwrite(destination)) {
        case Answer::Cancel: return Placing::Aborted;
        case Answer::No: return rules.noKeepsExisting ? Placing::KeptExisting : Placing::Skipped;
        case Answer::Yes: break;
        }
    }
    return Placing::Go;
}

bool CopyFileAtomically(const std::string& source, const std::string& target, std::string& error)
{
    int reason = 0;
    switch (platform::os::CopyFileAtomically(source, target, 0666, &reason)) {
    case platform::os::CopyResult::Copied: return true;
    case platform::os::CopyResult::SourceUnreadable:
    case platform::os::CopyResult::ReadFailed: error = std::strerror(reason); return false;
    case platform::os::CopyResult::WriteFailed: break;
    }
    // Text the caller already had in `error` is kept; the general message only fills an empty one.
    if (error.empty()) error = "the file could not be written";
    return false;
}

Placing CopyIntoRoot(const std::string& root, const std::string& source, const std::string& destination,
                     const PlaceRules& rules, Questions& questions)
{
    const Placing placing = PrepareDestination(root, source, destination, rules, questions);
    // InPlace and KeptExisting also come back from here with nothing copied, yet the file is at
    // the destination, so callers must not treat everything but Go as a failure.
    if (placing != Placing::Go) return placing;
    std::string error;
    if (!CopyFileAtomically(source, RootJoin(root, destination), error)) {
        questions.Error("Failed to copy file to " + destination + "\n(" + error + ")");
        return Placing::Skipped;
    }
    return Placing::Go;
}

void BeginAssetElement(hcXML& document, const std::string& tag, const std::string& name)
{
    // The cursor must be on the root when this is called. An asset imported again under the same
    // name replaces its old element and moves to the end of the document.
    if (document.EnterChildByName(tag, name)) document.RemoveCurrent();
    document.AddChild(tag);
    document.SetString("name", name);
}

bool OpenLibrary(const std::string& root, const std::string& libraryFile, hcXML& document, std::string& path,
                 std::string& error)
{
    std::string file = libraryFile;
    // A missing file in an existing folder is fine, as it can be created there. For "Lib\a.tml"
    // without a "Lib" folder the default takes over, and `path` tells the caller which file was
    // really chosen.
    if (!IsFile(RootJoin(root, file)) && !IsFolder(RootJoin(root, FolderOfStored(file)))) file = kDefaultLibrary;
    path = RootJoin(root, file);
    if (!Exists(path)) {
        document.Reset("Resources");
        return true;
    }
    // A folder or a dangling link at this path passes the existence test above and is refused
    // here, so SaveLibrary never gets to overwrite it.
    if (!IsFile(path) || !document.Load(path)) {
        error = "\"" + file + "\" is not an asset library that can be read; it was left unchanged and nothing was imported.";
        return false;
    }
    return true;
}

bool SaveLibrary(const hcXML& document, const std::string& path, std::string& error)
{
    if (SaveXmlAtomically(document, path)) return true;
    error = "The asset library \"" + path + "\" could not be written (" + std::strerror(errno) +
            "); it is as it was before.";
    return false;
}

PackageBuilder::PackageBuilder() : m_zip(std::make_unique<ZipWriter>()) {}
// Defined where ZipWriter is a complete type, as the unique_ptr needs to delete it.
PackageBuilder::~PackageBuilder() = default;

std::string PackageBuilder::FreeName(const std::string& entryName,
                                     const std::function<std::string(const std::string&)>& companion) const
{
    const auto taken = [this](const std::string& name) {
        std::string stored;
        // The comparison uses the stored form of the name, so another spelling that the archive
        // would store as "index.xml" is taken too. Commit needs that name for itself.
        return m_zip->Has(name) || (ZipWriter::StoredName(name, stored) && stored == "index.xml");
    };
    const auto free = [&](const std::string& name) { return !taken(name) && (!companion || !taken(companion(name))); };
    if (free(entryName)) return entryName;
    const size_t slash = entryName.find_last_of("/\\");
    const size_t dot = entryName.find_last_of('.');
    // Finds where the number goes: "a\b.ogg" becomes "a\b_2.ogg". A dot in a folder name or at the
    // start of the file name begins no extension, so "a.b\c" becomes "a.b\c_2" and ".ogg" becomes
    // ".ogg_2". Without a slash, slash + 1 wraps round to 0, which makes the last test work for
    // names in the top folder as well.
    const size_t split = dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1
                             ? entryName.size()
                             : dot;
    for (unsigned n = 2;; ++n) {
        const std::string candidate = entryName.substr(0, split) + "_" + std::to_string(n) + entryName.substr(split);
        // The name and its companion are tested together, so both carry the same number.
        if (free(candidate)) return candidate;
    }
}

bool PackageBuilder::AddFile(const std::string& entryName, const std::string& path, std::string* why)
{
    const auto refuse = [why](const std::string& reason) {
        if (why != nullptr) *why = reason;
        return false;
    };
    // Opening the file shows now whether it can be read, and fstat then describes that very file.
    // The descriptor is not passed on, as the archive takes the path.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return refuse(std::strerror(errno));
    struct stat info{};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    // A folder can be opened read-only without an error, so the type has to be checked separately.
    if (!regular) return refuse("not a file");
    // The readers refuse a larger entry: packing it would make a package whose asset never loads.
    if (static_cast<uint64_t>(info.st_size) > ZipReader::kEntryCap)
        return refuse("larger than " + std::to_string(ZipReader::kEntryCap >> 20) + " MB, more than a package can hold");
    if (!m_zip->AddFile(entryName, path)) return refuse(m_zip->GetError());
    return true;
}

bool PackageBuilder::AddBytes(const std::string& entryName, std::vector<uint8_t> bytes)
{
    return m_zip->Add(entryName, std::move(bytes));
}

bool PackageBuilder::Commit(const hcXML& index, const std::string& path, std::string& error)
{
    // The name is still unused here as long as callers took theirs from FreeName.
    m_zip->Add("index.xml", index.ToString());
    if (m_zip->Commit(path)) return true;
    error = "The package \"" + path + "\" could not be written: " + m_zip->GetError() + ".";
    return false;
}

void WriteAudioElement(hcXML& document, const ImportFileEntry& entry)
{
    BeginAssetElement(document, "Audio", entry.name);
    document.SetString("source", entry.source);
    if (!entry.filter.empty()) document.SetString("filter", entry.filter);
    if (!entry.cls.empty()) {
        document.AddChild("Meta");
        document.SetString("class", entry.cls);
        document.Leave();
    }
    // This returns the cursor from the audio element to the root, where the next BeginAssetElement
    // has to start.
    document.Leave();
}

ImportResult ImportAudioToLibrary(const std::string& root, std::vector<ImportFileEntry>& entries,
                                  const Settings& settings, Questions& questions)
{
    ImportResult result;
    hcXML library;
    std::string path;
    // The library is checked before anything is copied: one that cannot be read stops the import.
    if (!OpenLibrary(root, settings.library, library, path, result.error)) return result;
    for (ImportFileEntry& entry : entries) {
        if (entry.imported) {
            // Copied by an earlier attempt: its source is already the stored path.
            continue;
        }
        // The folder ends in a backslash or is empty, so "Sounds\" and "Door.ogg" join to
        // "Sounds\Door.ogg" with nothing between them.
        const std::string destination = settings.folder + TargetFileName(entry.name, entry.source, settings.rename);
        const Placing placing = CopyIntoRoot(root, entry.source, destination, PlaceRules{}, questions);
        if (placing == Placing::Aborted) {
            // The library file is left as it was, but files already copied stay on disk with their
            // entries marked. A later attempt skips copying those and only registers them.
            result.aborted = true;
            return result;
        }
        // The entry stays unmarked and out of the library, so a later attempt asks about it again.
        // InPlace goes on below and is registered like a copy.
        if (placing == Placing::Skipped) continue;
        entry.imported = true;
        entry.source = destination;
    }
    // This also covers entries copied by an earlier attempt that never reached the save. When two
    // entries share a name, the later element replaces the earlier one.
    for (const ImportFileEntry& entry : entries)
        if (entry.imported) WriteAudioElement(library, entry);
    // If saving fails the entries remain marked, so trying again repeats only the registration.
    if (!SaveLibrary(library, path, result.error)) return result;
    result.done = true;
    return result;
}

ImportResult SaveAudioPackage(std::vector<ImportFileEntry>& entries, const Settings& settings,
                              const std::string& packagePath)
{
    ImportResult result;
    PackageBuilder package;
    hcXML index("Resources");
    // Runs parallel to `entries`; an empty string marks a file that was left out.
    std::vector<std::string> stored(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const ImportFileEntry& entry = entries[i];
        // FreeName sees only what has been added so far, so each file must be added before the
        // next name is chosen. Two files that would both be "a.ogg" are stored as "a.ogg" and
        // "a_2.ogg".
        const std::string name = package.FreeName(settings.folder + TargetFileName(entry.name, entry.source, settings.rename));
        std::string why;
        if (!package.AddFile(name, entry.source, &why)) {
            // One bad file does not stop the package; it is reported and the rest go on.
            result.failed.push_back(entry.source + " (" + why + ")");
            continue;
        }
        stored[i] = name;
    }
    // Elements in list order, each from the entry's own stored name.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (stored[i].empty()) continue;
        // A temporary entry carries the stored name, so the queued entry keeps its original source
        // path until the package exists.
        ImportFileEntry element;
        element.name = entries[i].name;
        element.filter = entries[i].filter;
        element.cls = entries[i].cls;
        element.source = stored[i];
        WriteAudioElement(index, element);
    }
    // On failure the entries are unchanged, and another attempt can read the same sources.
    if (!package.Commit(index, packagePath, result.error)) return result;
    // Marked only once the package is written.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (stored[i].empty()) continue;
        entries[i].imported = true;
        entries[i].source = stored[i];
    }
    result.done = true;
    return result;
}

} // namespace assetimport

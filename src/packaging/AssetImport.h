#pragma once
// What the import wizards share without a window: the queued file, the asset-name rule, the settings
// (destination folder and library file, both kept inside the root folder), copying files into the root's
// asset tree with the author's answers to the folder and overwrite questions, asset elements written into a
// library document, the library file itself (a ".tml" file that must parse before it is replaced, saved
// atomically) and content packages written in one atomic step.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class hcAnimation;
class hcXML;
class ZipWriter;

// One queued file of the audio and image wizards.
struct ImportFileEntry
{
    ImportFileEntry();
    ~ImportFileEntry();
    ImportFileEntry(ImportFileEntry&&) noexcept;
    ImportFileEntry& operator=(ImportFileEntry&&) noexcept;

    std::string name;
    std::string filter = "Imported";
    // The absolute path when queued; after an import the path relative to the root (or the package entry).
    std::string source;
    std::string cls; // audio class: "", "bgm", "effect" or "vocal"
    bool imported = false;

    // Image wizard.
    bool thumbnail = false;
    std::string thumbnailPath;
    unsigned width = 0;
    unsigned height = 0;
    bool hidden = false;
    bool background = false;
    std::unique_ptr<hcAnimation> animation;
};

namespace assetimport {

// The name queued for a file: its file name without folder and extension.
ImportFileEntry MakeEntry(const std::string& path);

// The asset-name rule: trailing white space trimmed, then each of . , : / \ | ? * > < " and every control
// character replaced by "_". False (name unchanged) when nothing remains.
bool ApplyNameRule(const std::string& typed, std::string& name);

// A file name taken from outside made safe as one path segment: separators and control characters become
// "_", and "." or ".." is no name.
std::string SafeFileName(const std::string& name);

// The last segment of a path (either separator), its extension as written (no dot, "" without one) and
// the segment without its extension.
std::string FileNameOf(const std::string& path);
std::string ExtensionOf(const std::string& path);
std::string StemOf(const std::string& path);

struct Settings
{
    std::string folder;  // relative to the root, "\" separators, ending in "\"
    std::string library; // relative to the root, "\" separators
    bool rename = true;
};

// "Save files to": trimmed, "/" turned into "\", a "\" appended. False with a message when the folder is
// absolute, names a drive or climbs with "..": files are only written inside the root.
bool NormaliseFolder(const std::string& text, std::string& folder, std::string& error);
// "Asset library file": "/" turned into "\", trimmed; empty or without "." it is "Assets\Imported assets.tml".
// False with a message when it leaves the root or is not a ".tml" file.
bool NormaliseLibraryFile(const std::string& text, std::string& file, std::string& error);

// The target name of a copied file: with renaming the asset name and the source's extension, else the
// source's own file name; either made safe as a file name.
std::string TargetFileName(const std::string& assetName, const std::string& source, bool rename);

// Root folder (with or without a trailing "/") joined with a stored path ("\" turned into "/").
std::string RootJoin(const std::string& root, const std::string& stored);

enum class Answer { Yes, No, Cancel };

// The questions and messages of a copy, answered by the wizard (message boxes) or by a test.
class Questions
{
public:
    virtual ~Questions() = default;
    // "Path doesn't exists.\nCreate '%s'?" with the folder relative to the root.
    virtual Answer CreateFolder(const std::string& folder) = 0;
    // "%s already exists.\nOverwrite it?" with the path relative to the root.
    virtual Answer Overwrite(const std::string& path) = 0;
    // An error for the author ("Failed to create %s", "Failed to copy file to %s" and the like).
    virtual void Error(const std::string& text) = 0;
};

enum class Placing { Go, InPlace, Skipped, KeptExisting, Aborted };

struct PlaceRules
{
    // The source already at the destination (the same file, however it is named) needs no copy.
    bool inPlaceCheck = true;
    // Answering No to the overwrite question keeps and registers the existing file instead of skipping.
    bool noKeepsExisting = false;
};

// Asks what the copy to `destination` (relative to the root) needs: the folder (created, one level, on Yes)
// and the overwrite question. Go means the file may be written there.
Placing PrepareDestination(const std::string& root, const std::string& source, const std::string& destination,
                           const PlaceRules& rules, Questions& questions);
// Copies a file through a temporary file beside the target, renamed over it when complete.
bool CopyFileAtomically(const std::string& source, const std::string& target, std::string& error);
// PrepareDestination, then the copy ("Failed to copy file to %s" and Skipped when it fails).
Placing CopyIntoRoot(const std::string& root, const std::string& source, const std::string& destination,
                     const PlaceRules& rules, Questions& questions);
// Whether two paths name the same file (device and inode).
bool SameFile(const std::string& a, const std::string& b);

// Removes the first child of the root with that tag and exactly that "name", appends a new element with
// the tag and name as the root's last child and leaves the cursor on it (the caller returns to the root).
void BeginAssetElement(hcXML& document, const std::string& tag, const std::string& name);

// The library document: the file at the root's `libraryFile`, or "Assets\Imported assets.tml" when neither
// the file nor its folder exists; a missing file gives a new "Resources" document. False with a message
// when the file exists but is not an asset library (it is then never replaced).
bool OpenLibrary(const std::string& root, const std::string& libraryFile, hcXML& document, std::string& path,
                 std::string& error);
bool SaveLibrary(const hcXML& document, const std::string& path, std::string& error);

// A content package under construction: files are checked readable before they are listed, and nothing is
// written until Commit, which replaces the package file atomically.
class PackageBuilder
{
public:
    PackageBuilder();
    ~PackageBuilder();
    // `entryName` when the package holds no entry of that name, else the name with "_2", "_3", ... before
    // its extension, the first that is free (files of one name from several folders all keep their bytes);
    // with `companion`, the entry name it makes for a candidate (a thumbnail's) must be free as well.
    // "index.xml" is never free.
    std::string FreeName(const std::string& entryName,
                         const std::function<std::string(const std::string&)>& companion = nullptr) const;
    // False (the entry left out, the reason in `why`) when the file cannot be read, or is larger than the
    // package readers take (ZipReader::kEntryCap).
    bool AddFile(const std::string& entryName, const std::string& path, std::string* why = nullptr);
    bool AddBytes(const std::string& entryName, std::vector<uint8_t> bytes);
    // Writes "index.xml" (the document printed from its root) and the archive; false with the reason.
    bool Commit(const hcXML& index, const std::string& path, std::string& error);

private:
    std::unique_ptr<ZipWriter> m_zip;
};

// The audio element: name, source, filter (when set), and "Meta" with the class (when set).
void WriteAudioElement(hcXML& document, const ImportFileEntry& entry);

struct ImportResult
{
    bool done = false;    // the output was written: the wizard ends with OK
    bool aborted = false; // the author cancelled a question: "Asset import was aborted"
    std::string error;    // why the output was not written (shown to the author)
    std::vector<std::string> failed; // files left out, each with the reason
};

// Copies (or finds in place) every entry and registers it in the library file (audio wizard; Part of every
// list wizard's library output).
ImportResult ImportAudioToLibrary(const std::string& root, std::vector<ImportFileEntry>& entries,
                                  const Settings& settings, Questions& questions);
// Writes every readable entry and "index.xml" into a content package.
ImportResult SaveAudioPackage(std::vector<ImportFileEntry>& entries, const Settings& settings,
                              const std::string& packagePath);

} // namespace assetimport

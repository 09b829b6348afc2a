#pragma once
// The asset browsers' trees without the window toolkit: a "Resources" document of asset definitions is read
// once into records, and each folder of a browser ("Textures", "Audio\BGM", ...) is a catalogue that keeps the
// records of its kinds and classes, sorts them by name, makes sub-folders for their filters and appends one
// item per asset. The browsers mirror the finished tree into their tree controls.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class hcXML;

// What a tree item is: a folder, a resource asset (texture, font, audio, script, prefab, animation, shape) or
// an object-template asset (image, set, text, button and the other scene-object kinds).
enum AssetItemType : int { kAssetFolder = 0, kAssetResource = 1, kAssetTemplate = 2 };

struct AssetNode
{
    std::string text;
    int image = -1;
    int type = kAssetFolder;
    std::string name; // empty for folders
    std::string kind; // the asset's element tag; empty for folders
    bool expand = false;
    uint32_t parent = 0;
    std::vector<uint32_t> children;
};

// Node 0 is the hidden root "Root".
class AssetTree
{
public:
    AssetTree();

    uint32_t Append(uint32_t parent, const std::string& text, int image, int type, const std::string& name,
                    const std::string& kind);
    const AssetNode& Node(uint32_t index) const { return m_nodes[index]; }
    AssetNode& Node(uint32_t index) { return m_nodes[index]; }
    size_t Size() const { return m_nodes.size(); }
    void Clear();
    void Reserve(size_t count);
    // The first node of that kind and name (folders excluded), or 0.
    uint32_t Find(const std::string& kind, const std::string& name) const;
    // The texts from the root down to the node, the root excluded.
    std::vector<std::string> PathOf(uint32_t index) const;

private:
    std::vector<AssetNode> m_nodes;
};

// One asset element of a "Resources" document.
struct AssetRecord
{
    std::string name;
    std::string tag;
    std::string filter;
    std::string cls; // the "Meta" child's "class", lower-cased
    bool hidden = false;
    bool includesPrefabs = false;
};

// What the folders of one browser share about its records, worked out once: the order of their keys (name,
// a dot and the tag, byte order; equal keys in document order), each tag's records in that order, their
// classes and their filters' folder paths.
struct AssetRecordIndex
{
    explicit AssetRecordIndex(const std::vector<AssetRecord>& records);

    const std::vector<AssetRecord>& records;
    std::vector<uint32_t> rank;                  // per record, its place in key order
    std::vector<std::string> tags;
    std::vector<std::vector<uint32_t>> byTag;    // per tag, its records in key order
    std::vector<uint32_t> tagOf;                 // per record, into tags
    std::vector<std::string> classes;
    std::vector<uint32_t> classOf;               // per record, into classes
    std::vector<int32_t> filterOf;               // per record, into filterPaths; -1 without a filter
    std::vector<std::string> filterPaths;        // normalised, as written
    std::vector<bool> filterDeep;                // per filter: deeper than kMaxFolderDepth, cut there
    std::vector<uint32_t> folderOf;              // per filter: its folder key, into folderKeys
    std::vector<std::string> folderKeys;         // normalised and case-folded, in ascending order
};

// Every child element of the document's root that has a "name"; the cursor is left on the root.
std::vector<AssetRecord> ReadAssetRecords(hcXML& document);
// The same records for every definition of the asset manager's catalogues (the library's, then the
// project's), as a document written from them would give, without writing one.
std::vector<AssetRecord> RecordsOfDefinitions();

// Folder paths of filters: trimmed, "/" read as "\", empty levels dropped, at most kMaxFolderDepth levels
// (deeper levels are left out, so a filter of thousands of levels still makes a short chain of folders).
constexpr size_t kMaxFolderDepth = 16;
std::string NormaliseFolderPath(const std::string& path, bool* capped = nullptr);

// Find-or-create of folder paths below a parent, one map per owner (a browser or one catalogue). Paths are
// keyed normalised and case-folded, so "Sample/Night" and "sample\night" are one folder, written as first met.
class AssetFolderIndex
{
public:
    explicit AssetFolderIndex(AssetTree& tree) : m_tree(tree) {}
    // The folder's node, made with its missing levels; 0 for an empty path.
    uint32_t GetFolder(const std::string& path, uint32_t parent, int image);
    // The same for a path already normalised, with its case-folded key.
    uint32_t GetNormalisedFolder(const std::string& normalised, const std::string& key, uint32_t parent, int image);
    // The folder made for that path, or 0.
    uint32_t Find(const std::string& path) const;
    void Clear() { m_folders.clear(); }

private:
    AssetTree& m_tree;
    std::map<std::string, uint32_t> m_folders;
};

class AssetCatalogue
{
public:
    enum Flags : uint32_t { ShowHidden = 1, ExpandFolder = 2, ExcludeClasses = 8, OnlyClasses = 16 };

    AssetCatalogue(AssetTree& tree, uint32_t folder) : m_tree(tree), m_folder(folder), m_folders(tree) {}

    // A tag this folder lists, with its item image and type (type 0 is ignored).
    void RegisterKind(const std::string& tag, int image, int type);
    void SetFlags(uint32_t flags) { m_flags = flags; }
    void AddClass(const std::string& lowerCaseClass) { m_classes.insert(lowerCaseClass); }

    // Keeps the records that pass the folder's rules (the first of each name and tag), makes the filter
    // folders and appends the items in name order.
    void Read(const std::vector<AssetRecord>& records);
    void Read(hcXML& document) { Read(ReadAssetRecords(document)); }
    // The same with the records indexed once for many folders.
    void Read(const AssetRecordIndex& index);

private:
    struct Kind
    {
        int image;
        int type;
    };

    // The class rule for one (lower-case) class.
    bool AcceptsClass(const std::string& cls) const;

    AssetTree& m_tree;
    uint32_t m_folder;
    AssetFolderIndex m_folders;
    uint32_t m_flags = 0;
    std::map<std::string, Kind> m_kinds;
    std::set<std::string> m_classes;
};

// The two browsers' layouts: "All assets" (no hidden assets, the "Native text object" entry first under
// "Fonts") and "Used" (hidden assets too, every folder expanded).
void PopulateLibraryTree(AssetTree& tree, const std::vector<AssetRecord>& records);
void PopulateProjectTree(AssetTree& tree, const std::vector<AssetRecord>& records);

// The special entry of the "Fonts" folder: a text object drawn with a system font.
extern const char* const kNativeTextObject;

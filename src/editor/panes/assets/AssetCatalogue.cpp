#include "editor/panes/assets/AssetCatalogue.h"

#include "engine/core/Conversions.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"

#include <cstring>

const char* const kNativeTextObject = "Native text object";

namespace {

const std::string kName = "name";
const std::string kFilter = "filter";
const std::string kHidden = "hidden";
const std::string kClass = "class";
const std::string kMeta = "Meta";
const std::string kPrefab = "Prefab";
const std::string kTexture = "Texture";


// The item pictures the browsers' image lists hold at these places.
constexpr int kHiddenTextureImage = 13;
constexpr int kPrefabOfPrefabsImage = 25;
constexpr int kActorImage = 6;

} // namespace

// ---- The tree ----------------------------------------------------------------------------------------------

AssetTree::AssetTree() { Clear(); }

void AssetTree::Clear()
{
    m_nodes.clear();
    m_nodes.emplace_back();
    m_nodes[0].text = "Root";
}

uint32_t AssetTree::Append(uint32_t parent, const std::string& text, int image, int type, const std::string& name,
                           const std::string& kind)
{
    const auto index = static_cast<uint32_t>(m_nodes.size());
    AssetNode node;
    node.text = text;
    node.image = image;
    node.type = type;
    node.name = name;
    node.kind = kind;
    node.parent = parent;
    m_nodes.push_back(std::move(node));
    m_nodes[parent].children.push_back(index);
    return index;
}

uint32_t AssetTree::Find(const std::string& kind, const std::string& name) const
{
    for (uint32_t i = 1; i < m_nodes.size(); ++i)
        if (m_nodes[i].type != kAssetFolder && m_nodes[i].kind == kind && m_nodes[i].name == name) return i;
    return 0;
}

std::vector<std::string> AssetTree::PathOf(uint32_t index) const
{
    std::vector<std::string> path;
    for (uint32_t i = index; i != 0 && i < m_nodes.size(); i = m_nodes[i].parent) path.insert(path.begin(), m_nodes[i].text);
    return path;
}

// ---- Records -----------------------------------------------------------------------------------------------

std::vector<AssetRecord> ReadAssetRecords(hcXML& document)
{
    std::vector<AssetRecord> records;
    if (!document.HasCursor() || !document.EnterFirstChild()) return records;
    do {
        if (!document.HasAttribute(kName)) continue;
        AssetRecord record;
        record.name = document.GetString(kName);
        record.tag = document.GetTag();
        record.filter = document.GetString(kFilter);
        record.hidden = document.GetBool(kHidden, false);
        if (document.EnterChild(kMeta)) {
            record.cls = ToLower(document.GetString(kClass));
            document.Leave();
        }
        if (record.tag == kPrefab && document.EnterChild(kPrefab)) {
            record.includesPrefabs = true;
            document.Leave();
        }
        records.push_back(std::move(record));
    } while (document.NextElement());
    document.Leave();
    return records;
}

// ---- Folders -----------------------------------------------------------------------------------------------

std::string NormaliseFolderPath(const std::string& path, bool* capped)
{
    if (capped != nullptr) *capped = false;
    std::string result;
    size_t levels = 0;
    size_t start = 0;
    const std::string text = Trim(path);
    while (start <= text.size()) {
        size_t end = start;
        while (end < text.size() && text[end] != '\\' && text[end] != '/') ++end;
        const std::string level = Trim(text.substr(start, end - start));
        if (!level.empty()) {
            if (levels == kMaxFolderDepth) {
                if (capped != nullptr) *capped = true;
                break;
            }
            if (!result.empty()) result += '\\';
            result += level;
            ++levels;
        }
        start = end + 1;
    }
    return result;
}

uint32_t AssetFolderIndex::GetFolder(const std::string& path, uint32_t parent, int image)
{
    const std::string normalised = NormaliseFolderPath(path);
    if (normalised.empty()) return 0;
    const std::string key = ToLower(normalised);
    if (auto found = m_folders.find(key); found != m_folders.end()) return found->second;
    // Levels from the top down; each missing one is made below the one before.
    uint32_t folder = parent;
    size_t start = 0;
    while (start <= normalised.size()) {
        size_t end = normalised.find('\\', start);
        if (end == std::string::npos) end = normalised.size();
        const std::string levelKey = key.substr(0, end);
        auto found = m_folders.find(levelKey);
        if (found != m_folders.end()) {
            folder = found->second;
        } else {
            folder = m_tree.Append(folder, normalised.substr(start, end - start), image, kAssetFolder, "", "");
            m_folders.emplace(levelKey, folder);
        }
        start = end + 1;
    }
    return folder;
}

uint32_t AssetFolderIndex::Find(const std::string& path) const
{
    const std::string normalised = NormaliseFolderPath(path);
    if (normalised.empty()) return 0;
    auto found = m_folders.find(ToLower(normalised));
    return found != m_folders.end() ? found->second : 0;
}

// ---- Catalogue ---------------------------------------------------------------------------------------------

void AssetCatalogue::RegisterKind(const std::string& tag, int image, int type)
{
    if (type != kAssetFolder) m_kinds[tag] = Kind{image, type};
}

bool AssetCatalogue::Accepts(const AssetRecord& record) const
{
    if (record.name.empty()) return false;
    if (record.hidden && (m_flags & ShowHidden) == 0) return false;
    if (m_kinds.count(record.tag) == 0) return false;
    if ((m_flags & ExcludeClasses) != 0 && m_classes.count(record.cls) != 0) return false;
    if ((m_flags & OnlyClasses) != 0 && m_classes.count(record.cls) == 0) return false;
    return true;
}

uint32_t AssetCatalogue::GetFolderFor(const std::string& filter) const
{
    const uint32_t folder = m_folders.Find(filter);
    return folder != 0 ? folder : m_folder;
}

void AssetCatalogue::Read(const std::vector<AssetRecord>& records)
{
    // Entries by name, a dot and the tag (byte order); the first record of a key wins.
    std::map<std::string, const AssetRecord*> entries;
    for (const AssetRecord& record : records) {
        if (!Accepts(record)) continue;
        entries.emplace(record.name + "." + record.tag, &record);
    }

    // One folder per distinct filter (normalised, letter case ignored), written as the first entry wrote it.
    std::map<std::string, std::string> filters;
    bool capped = false;
    for (const auto& [key, record] : entries) {
        if (record->filter.empty()) continue;
        bool deep = false;
        const std::string normalised = NormaliseFolderPath(record->filter, &deep);
        capped = capped || deep;
        if (!normalised.empty()) filters.emplace(ToLower(normalised), normalised);
    }
    if (capped)
        LogWarning(hcDebug::Get(), "Asset library: a filter is nested deeper than %d folders; its assets are listed "
                                   "at that depth", int(kMaxFolderDepth));
    for (const auto& [key, path] : filters) m_folders.GetFolder(path, m_folder, 0);

    for (const auto& [key, record] : entries) {
        const Kind& kind = m_kinds[record->tag];
        int image = kind.image;
        if (record->tag == kTexture && record->hidden) image = kHiddenTextureImage;
        if (record->tag == kPrefab && record->includesPrefabs) image = kPrefabOfPrefabsImage;
        if (record->cls == "actor") image = kActorImage;
        m_tree.Append(GetFolderFor(record->filter), record->name, image, kind.type, record->name, record->tag);
    }
    if ((m_flags & ExpandFolder) != 0) m_tree.Node(m_folder).expand = true;
}

// ---- The browsers' layouts ---------------------------------------------------------------------------------

namespace {

struct KindImage
{
    const char* tag;
    int image;
    int type;
};

struct FolderLayout
{
    const char* path;
    int image;
    std::vector<KindImage> kinds;
    uint32_t flags;
    std::vector<const char*> classes;
};

const std::vector<KindImage>& ObjectKinds()
{
    static const std::vector<KindImage> kinds = {
        {"Border", 7, 2},  {"Button", 8, 2},        {"Canvas", 21, 2}, {"CanvasSet", 11, 2}, {"Image", 3, 2},
        {"Group", 22, 2},  {"Menu", 15, 2},         {"ScrollCanvas", 24, 2}, {"Set", 11, 2}, {"Slider", 23, 2},
        {"SmartCanvas", 21, 2}, {"Text", 5, 2},     {"Video", 18, 2}};
    return kinds;
}

void Populate(AssetTree& tree, const std::vector<AssetRecord>& records, const std::vector<FolderLayout>& layout,
              const char* nativeTextFolder)
{
    tree.Clear();
    AssetFolderIndex folders(tree);
    for (const FolderLayout& entry : layout) {
        const uint32_t folder = folders.GetFolder(entry.path, 0, entry.image);
        if (folder == 0) continue;
        if (nativeTextFolder != nullptr && std::strcmp(entry.path, nativeTextFolder) == 0)
            tree.Append(folder, kNativeTextObject, 14, kAssetResource, kNativeTextObject, "SystemText");
        AssetCatalogue catalogue(tree, folder);
        for (const KindImage& kind : entry.kinds) catalogue.RegisterKind(kind.tag, kind.image, kind.type);
        catalogue.SetFlags(entry.flags);
        for (const char* cls : entry.classes) catalogue.AddClass(cls);
        catalogue.Read(records);
    }
}

} // namespace

void PopulateLibraryTree(AssetTree& tree, const std::vector<AssetRecord>& records)
{
    using C = AssetCatalogue;
    const std::vector<KindImage> audio = {{"Audio", 9, 1}};
    static const std::vector<FolderLayout> layout = {
        {"Actors", 26,
         {{"Canvas", 21, 2}, {"CanvasSet", 11, 2}, {"Image", 3, 2}, {"Set", 11, 2}, {"SmartCanvas", 21, 2}},
         C::OnlyClasses, {"actor"}},
        {"Backgrounds", 27, {{"Texture", 29, 1}}, C::OnlyClasses, {"background"}},
        {"Objects", 28, ObjectKinds(), C::ExcludeClasses, {"actor", "background"}},
        {"Fonts", 1, {{"Font", 5, 1}}, 0, {}},
        {"Audio", 10, audio, C::ExcludeClasses, {"bgm", "vocal", "effect"}},
        {"Audio\\BGM", 10, audio, C::OnlyClasses, {"bgm"}},
        {"Audio\\Effects", 10, audio, C::OnlyClasses, {"effect"}},
        {"Audio\\Vocals", 10, audio, C::OnlyClasses, {"vocal"}},
        {"Scripts", 2, {{"Script", 12, 1}}, 0, {}},
        {"Textures", 0, {{"Texture", 3, 1}}, C::ExcludeClasses, {"background"}},
        {"Prefabs", 0, {{"Prefab", 17, 1}}, 0, {}},
    };
    Populate(tree, records, layout, "Fonts");
}

void PopulateProjectTree(AssetTree& tree, const std::vector<AssetRecord>& records)
{
    using C = AssetCatalogue;
    constexpr uint32_t shown = C::ShowHidden | C::ExpandFolder;
    const std::vector<KindImage> audio = {{"Audio", 9, 1}};
    static const std::vector<FolderLayout> layout = {
        {"Objects", 26, ObjectKinds(), shown, {}},
        {"Textures", 0, {{"Texture", 3, 1}}, shown, {}},
        {"Fonts", 1, {{"Font", 5, 1}}, shown, {}},
        {"Audio", 10, audio, shown | C::ExcludeClasses, {"bgm", "vocal", "effect"}},
        {"Audio\\BGM", 10, audio, shown | C::OnlyClasses, {"bgm"}},
        {"Audio\\Effects", 10, audio, shown | C::OnlyClasses, {"effect"}},
        {"Audio\\Vocals", 10, audio, shown | C::OnlyClasses, {"vocal"}},
        {"Resources", 0, {{"Animation", 20, 1}, {"Shape", 19, 1}}, shown, {}},
    };
    Populate(tree, records, layout, nullptr);
}

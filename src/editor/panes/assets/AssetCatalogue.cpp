/*
 * Builds the asset trees of the editor's browsers from flat lists of asset records. Records come
 * from an XML document or from the loaded definitions, and AssetRecordIndex sorts and groups them
 * once so that several catalogues can read the same index cheaply. Populate walks a fixed layout,
 * makes each top folder and lets one AssetCatalogue fill it with the records whose tag, class and
 * hidden state it accepts. AssetFolderIndex turns the records' filter texts into nested folders,
 * treating spellings that differ in letter case as one. Nodes refer to each other by index, and
 * index 0 is the root, which also serves as the answer for "not found".
 */
#include "editor/panes/assets/AssetCatalogue.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/core/Conversions.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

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

void AssetTree::Reserve(size_t count) { m_nodes.reserve(count); }

void AssetTree::Clear()
{
    // Node 0 has to be recreated at once, since Append, PathOf and the lookups that return 0 rely
    // on the root being there.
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
    // The parent is reached by index only after the push, because growing the vector may move
    // every node. For the same reason a reference to a node must not be kept across Append. The
    // parent index must already exist.
    m_nodes[parent].children.push_back(index);
    return index;
}

uint32_t AssetTree::Find(const std::string& kind, const std::string& name) const
{
    // A linear search in order of insertion, so an asset listed in several folders yields its
    // first node. Folders are passed over even if their text matches.
    for (uint32_t i = 1; i < m_nodes.size(); ++i)
        if (m_nodes[i].type != kAssetFolder && m_nodes[i].kind == kind && m_nodes[i].name == name) return i;
    return 0;
}

std::vector<std::string> AssetTree::PathOf(uint32_t index) const
{
    std::vector<std::string> path;
    // Climbs to the root and leaves the root's own text out, so a node "Theme" in "Audio\BGM"
    // gives Audio, BGM, Theme. An index outside the tree gives an empty path.
    for (uint32_t i = index; i != 0 && i < m_nodes.size(); i = m_nodes[i].parent) path.insert(path.begin(), m_nodes[i].text);
    return path;
}

// ---- Records -----------------------------------------------------------------------------------------------

std::vector<AssetRecord> ReadAssetRecords(hcXML& document)
{
    std::vector<AssetRecord> records;
    if (!document.HasCursor() || !document.EnterFirstChild()) return records;
    do {
        // In a do-while loop, continue jumps to the condition, so an element without a name is
        // left out but the cursor still moves on.
        if (!document.HasAttribute(kName)) continue;
        AssetRecord record;
        record.name = document.GetString(kName);
        record.tag = document.GetTag();
        record.filter = document.GetString(kFilter);
        record.hidden = document.GetBool(kHidden, false);
        if (document.EnterChild(kMeta)) {
            // Lowered because the class lists in the layouts are in lower case and are compared
            // exactly. Each successful EnterChild needs its Leave, or NextElement would go on from
            // inside the child.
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

std::vector<AssetRecord> RecordsOfDefinitions()
{
    std::vector<AssetRecord> records;
    const hcAssetManager* assets = hcAssetManager::Get();
    // The order matters: if both catalogues hold the same name and tag, AssetCatalogue::Read keeps
    // the earlier record that it accepts, which is the one from catalogue 0.
    for (int catalogue : {0, 1}) {
        const auto& definitions = assets->GetCatalogue(catalogue).GetDefinitions();
        records.reserve(records.size() + definitions.size());
        for (const auto& [key, definition] : definitions) {
            AssetRecord& record = records.emplace_back();
            record.name = definition.GetName();
            record.tag = definition.GetTag();
            record.filter = definition.GetFilter();
            record.cls = definition.GetMeta().GetClass();
            record.hidden = definition.IsHidden();
            record.includesPrefabs = definition.NamesPrefabs();
        }
    }
    return records;
}

// ---- Folders -----------------------------------------------------------------------------------------------

std::string NormaliseFolderPath(const std::string& path, bool* capped)
{
    // Splits at either slash, trims each level and drops empty ones, so " UI / /Icons/" becomes
    // "UI\Icons". The result has no leading, trailing or doubled separator, which
    // GetNormalisedFolder depends on when it cuts the path into levels.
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
            // Tested only for a level that has text, so trailing separators after the deepest
            // allowed level do not count as capped.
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
    return GetNormalisedFolder(normalised, ToLower(normalised), parent, image);
}

uint32_t AssetFolderIndex::GetNormalisedFolder(const std::string& normalised, const std::string& key,
                                               uint32_t parent, int image)
{
    // 0 means that the path names no folder; Populate skips such a layout entry.
    if (normalised.empty()) return 0;
    // The path alone is the key. A folder made earlier is returned whatever parent is passed, so
    // one index should serve a single parent.
    if (auto found = m_folders.find(key); found != m_folders.end()) return found->second;
    // Levels from the top down; each missing one is made below the one before.
    uint32_t folder = parent;
    size_t start = 0;
    while (start <= normalised.size()) {
        size_t end = normalised.find('\\', start);
        if (end == std::string::npos) end = normalised.size();
        // The offset found in the written path is used to cut the folded key, so both must have
        // their separators at the same places. For "Audio\BGM" with Audio already known, the first
        // round finds "audio" and the second appends "BGM" below it under the key "audio\bgm".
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
    // Folder is refused as a type because AssetTree::Find passes over nodes of that type, so
    // assets listed with it could not be found. Registering a tag again replaces its earlier image
    // and type.
    if (type != kAssetFolder) m_kinds[tag] = Kind{image, type};
}

bool AssetCatalogue::AcceptsClass(const std::string& cls) const
{
    // Without either flag the class set has no effect and every class passes. An empty class
    // counts as a class of its own: OnlyClasses rejects it unless it was added, ExcludeClasses
    // lets it through.
    if ((m_flags & ExcludeClasses) != 0 && m_classes.count(cls) != 0) return false;
    if ((m_flags & OnlyClasses) != 0 && m_classes.count(cls) == 0) return false;
    return true;
}

namespace {

// Orders records as their keys name + "." + tag would be ordered byte by byte, without making the keys.
int CompareKeys(const AssetRecord& a, const AssetRecord& b)
{
    const size_t common = std::min(a.name.size(), b.name.size());
    if (const int c = std::memcmp(a.name.data(), b.name.data(), common); c != 0) return c < 0 ? -1 : 1;
    if (a.name.size() == b.name.size()) {
        const int c = a.tag.compare(b.tag);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    // One name is a prefix of the other: the rest of the longer key against "." and the shorter one's tag.
    auto at = [](const AssetRecord& r, size_t i) -> int {
        // The joining dot takes part in the order. For the names "a" and "a-b" the second byte is
        // "." against "-", and "-" is the smaller, so "a-b" comes first although plain name order
        // would put "a" first. Past the end the result is -1, below any byte, so a key that is a
        // prefix of another sorts before it.
        if (i < r.name.size()) return static_cast<unsigned char>(r.name[i]);
        if (i == r.name.size()) return '.';
        i -= r.name.size() + 1;
        return i < r.tag.size() ? static_cast<unsigned char>(r.tag[i]) : -1;
    };
    const size_t n = std::max(a.name.size() + 1 + a.tag.size(), b.name.size() + 1 + b.tag.size());
    for (size_t i = common; i < n; ++i) {
        const int x = at(a, i), y = at(b, i);
        if (x != y) return x < y ? -1 : 1;
    }
    // Different records can end here too: name "a.b" with tag "c" and name "a" with tag "b.c" both
    // make the key "a.b.c". Read therefore compares name and tag themselves before it drops a
    // duplicate.
    return 0;
}

// The id of a text in a small table of distinct texts; records of one kind or class mostly come in runs, so
// the last id found is tried first.
uint32_t IdOf(const std::string& text, std::unordered_map<std::string, uint32_t>& ids, std::vector<std::string>& texts,
              uint32_t& last)
{
    if (last < texts.size() && texts[last] == text) return last;
    // A new text gets the current size of the table as its id, so ids are dense and double as
    // positions in texts. Both containers must grow together.
    auto [entry, added] = ids.try_emplace(text, uint32_t(texts.size()));
    if (added) texts.push_back(text);
    return last = entry->second;
}

} // namespace

AssetRecordIndex::AssetRecordIndex(const std::vector<AssetRecord>& list) : records(list)
{
    const auto count = uint32_t(records.size());
    // The records mostly come in ordered runs (a catalogue lists each kind's assets by name): the runs are
    // found and merged pairwise, which keeps equal keys in document order as a stable sort does.
    std::vector<uint32_t> order(count);
    for (uint32_t i = 0; i < count; ++i) order[i] = i;
    const auto less = [this](uint32_t a, uint32_t b) { return CompareKeys(records[a], records[b]) < 0; };
    // Holds the run boundaries, not the runs. Keys b, c, a, d break before a and give 0, 2, 4; one
    // merge then yields a, b, c, d. An empty list gives 0, 0, which the merge loop leaves alone.
    std::vector<size_t> runs{0};
    for (size_t i = 1; i < count; ++i)
        if (less(order[i], order[i - 1])) runs.push_back(i);
    runs.push_back(count);
    while (runs.size() > 2) {
        std::vector<size_t> merged{0};
        for (size_t r = 0; r + 2 < runs.size(); r += 2) {
            std::inplace_merge(order.begin() + long(runs[r]), order.begin() + long(runs[r + 1]),
                               order.begin() + long(runs[r + 2]), less);
            merged.push_back(runs[r + 2]);
        }
        // With an odd number of runs the last one has no partner in this pass, so its end is
        // carried over unchanged. Five runs become three, then two, then one.
        if ((runs.size() - 1) % 2 == 1) merged.push_back(runs.back());
        runs = std::move(merged);
    }
    rank.resize(count);
    // The inverse of order: order names the record at a place, rank gives the place of a record.
    // It lets Read merge several tags by comparing integers instead of texts.
    for (uint32_t r = 0; r < count; ++r) rank[order[r]] = r;

    std::unordered_map<std::string, uint32_t> tagIds, classIds, filterIds;
    std::vector<std::string> written; // the filters as written, by id
    uint32_t lastTag = 0, lastClass = 0, lastFilter = 0;
    tagOf.resize(count);
    classOf.resize(count);
    // -1 marks a record without a usable filter; it will be listed directly in the catalogue's own
    // folder.
    filterOf.assign(count, -1);
    for (uint32_t i = 0; i < count; ++i) {
        const AssetRecord& record = records[i];
        tagOf[i] = IdOf(record.tag, tagIds, tags, lastTag);
        classOf[i] = IdOf(record.cls, classIds, classes, lastClass);
        if (record.filter.empty()) continue;
        const uint32_t filter = IdOf(record.filter, filterIds, written, lastFilter);
        // Ids are handed out in sequence, so an id equal to the number of stored paths is a filter
        // text seen for the first time. Each distinct text is thus normalised only once.
        if (filter == filterPaths.size()) {
            bool deep = false;
            filterPaths.push_back(NormaliseFolderPath(record.filter, &deep));
            filterDeep.push_back(deep);
        }
        // A filter made only of blanks and separators normalises to nothing and is treated like a
        // missing one.
        if (!filterPaths[filter].empty()) filterOf[i] = int32_t(filter);
    }
    // Spellings of one folder meet here: "UI/Icons" and "ui\icons" are two filters under the key
    // "ui\icons". The ordered map also makes folderKeys ascend, so a folder's key comes before
    // those of its subfolders.
    std::map<std::string, std::vector<uint32_t>> keys; // folder key -> filters
    for (uint32_t filter = 0; filter < filterPaths.size(); ++filter)
        if (!filterPaths[filter].empty()) keys[ToLower(filterPaths[filter])].push_back(filter);
    byTag.resize(tags.size());
    // Walking the sorted order rather than the document order leaves each tag's list already in
    // key order. Records with an empty name are left out here and so never become entries.
    for (uint32_t i : order)
        if (!records[i].name.empty()) byTag[tagOf[i]].push_back(i);
    folderOf.assign(filterPaths.size(), 0);
    for (auto& [key, filters] : keys) {
        // The size is taken before the key is pushed, so it is the position the key is about to
        // get. Filters with an empty path keep 0, which is never looked up because filterOf is -1
        // for their records.
        for (uint32_t filter : filters) folderOf[filter] = uint32_t(folderKeys.size());
        folderKeys.push_back(key);
    }
}

void AssetCatalogue::Read(const std::vector<AssetRecord>& records) { Read(AssetRecordIndex(records)); }

void AssetCatalogue::Read(const AssetRecordIndex& index)
{
    const std::vector<AssetRecord>& records = index.records;
    std::vector<const Kind*> kinds(index.tags.size(), nullptr);
    std::vector<uint32_t> candidates;
    size_t listed = 0;
    for (size_t t = 0; t < index.tags.size(); ++t) {
        auto found = m_kinds.find(index.tags[t]);
        if (found == m_kinds.end()) continue;
        // Tags that were not registered keep a null pointer. That is never followed, as only
        // records of registered tags become candidates.
        kinds[t] = &found->second;
        candidates.insert(candidates.end(), index.byTag[t].begin(), index.byTag[t].end());
        ++listed;
    }
    // Each tag's records are in key order already; records of several tags are merged by their places.
    if (listed > 1)
        std::sort(candidates.begin(), candidates.end(),
                  [&index](uint32_t a, uint32_t b) { return index.rank[a] < index.rank[b]; });
    std::vector<char> classAccepted(index.classes.size());
    // Worked out once for each distinct class, so the loop over the records needs just a table
    // lookup.
    for (size_t c = 0; c < index.classes.size(); ++c) classAccepted[c] = AcceptsClass(index.classes[c]);
    const bool showHidden = (m_flags & ShowHidden) != 0;
    // Entries in key order; of equal keys (same name and tag) the first in the document stays.
    std::vector<uint32_t> entries;
    entries.reserve(candidates.size());
    for (uint32_t i : candidates) {
        const AssetRecord& record = records[i];
        // Rejection comes before the duplicate test, so a hidden or excluded record does not
        // suppress a later one with the same name and tag that may be shown.
        if ((record.hidden && !showHidden) || !classAccepted[index.classOf[i]]) continue;
        if (!entries.empty()) {
            const uint32_t last = entries.back();
            if (index.tagOf[last] == index.tagOf[i] && records[last].name == record.name) continue;
        }
        entries.push_back(i);
    }

    // One folder per distinct filter (normalised, letter case ignored), in ascending order of the folded
    // paths, written as the first entry (in key order) wrote it.
    std::vector<int32_t> writer(index.folderKeys.size(), -1);
    bool capped = false;
    for (uint32_t i : entries) {
        const int32_t filter = index.filterOf[i];
        if (filter < 0) continue;
        int32_t& first = writer[index.folderOf[size_t(filter)]];
        // Stores a filter id, not a record. If "UI/Icons" comes first in key order and "ui\icons"
        // later, the folder is labelled "UI" and "Icons".
        if (first < 0) first = filter;
        capped = capped || index.filterDeep[size_t(filter)];
    }
    if (capped)
        LogWarning(hcDebug::Get(), "Asset library: a filter is nested deeper than %d folders; its assets are listed "
                                   "at that depth", int(kMaxFolderDepth));
    std::vector<uint32_t> nodes(index.folderKeys.size(), 0);
    // Going through the keys in ascending order creates a parent before its subfolders, so a
    // parent that has a filter of its own is labelled in that filter's spelling and not in that of
    // a deeper path. Only folders with at least one accepted entry are made.
    for (size_t k = 0; k < writer.size(); ++k)
        if (writer[k] >= 0)
            nodes[k] = m_folders.GetNormalisedFolder(index.filterPaths[size_t(writer[k])], index.folderKeys[k], m_folder, 0);

    // Runs after all folders exist, so the subfolders made above stand before the assets in the
    // tree.
    for (uint32_t i : entries) {
        const AssetRecord& record = records[i];
        const Kind& kind = *kinds[index.tagOf[i]];
        int image = kind.image;
        if (record.hidden && record.tag == kTexture) image = kHiddenTextureImage;
        if (record.includesPrefabs && record.tag == kPrefab) image = kPrefabOfPrefabsImage;
        // The last matching rule wins: a hidden texture of class "actor" gets the actor picture,
        // not the hidden one.
        if (record.cls == "actor") image = kActorImage;
        uint32_t folder = m_folder;
        if (const int32_t filter = index.filterOf[i]; filter >= 0 && nodes[index.folderOf[size_t(filter)]] != 0)
            folder = nodes[index.folderOf[size_t(filter)]];
        m_tree.Append(folder, record.name, image, kind.type, record.name, record.tag);
    }
    if ((m_flags & ExpandFolder) != 0) m_tree.Node(m_folder).expand = true;
}

// ---- The browsers' layouts ---------------------------------------------------------------------------------

namespace {

// The image and type are handed on to RegisterKind as they are. The layouts below fill the fields
// by position, so their order must not change.
struct KindImage
{
    const char* tag;
    int image;
    int type;
};

// One top folder and the rule for what goes into it. The classes take effect only together with
// OnlyClasses or ExcludeClasses in the flags.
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
    tree.Reserve(records.size() + 64);
    // Built once for the whole layout; each catalogue then reads the same sorted index instead of
    // sorting the records again.
    const AssetRecordIndex index(records);
    AssetFolderIndex folders(tree);
    for (const FolderLayout& entry : layout) {
        const uint32_t folder = folders.GetFolder(entry.path, 0, entry.image);
        if (folder == 0) continue;
        // Appended before the catalogue reads, so this entry leads the folder. It does not come
        // from the records, and its kind "SystemText" together with its name is what
        // AssetTree::Find matches.
        if (nativeTextFolder != nullptr && std::strcmp(entry.path, nativeTextFolder) == 0)
            tree.Append(folder, kNativeTextObject, 14, kAssetResource, kNativeTextObject, "SystemText");
        AssetCatalogue catalogue(tree, folder);
        for (const KindImage& kind : entry.kinds) catalogue.RegisterKind(kind.tag, kind.image, kind.type);
        catalogue.SetFlags(entry.flags);
        for (const char* cls : entry.classes) catalogue.AddClass(cls);
        catalogue.Read(index);
    }
}

} // namespace

// Classes split assets between folders: an audio asset of class "bgm" goes to "Audio\BGM" only,
// while one without a class stays in "Audio". No entry sets ShowHidden, so hidden assets are left
// out.
void PopulateLibraryTree(AssetTree& tree, const std::vector<AssetRecord>& records)
{
    using C = AssetCatalogue;
    const std::vector<KindImage> audio = {{"Audio", 9, 1}};
    // The layout is built on the first call and kept, so it must not depend on the arguments. Its
    // order is the order of the folders in the tree, and "Audio" precedes its subfolders so that
    // it is made with its own image.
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
    // Shared by every folder of this tree: unlike the library tree it lists hidden assets too and
    // marks its folders as expanded.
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
    // The null pointer means that no native text entry is added to this tree.
    Populate(tree, records, layout, nullptr);
}

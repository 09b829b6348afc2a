/*
 * Holds the single project header of the process and the bookkeeping of which assets the novel
 * uses. Reading resets everything and then fills it from the root element; a counter that is
 * absent, unreadable or too old only raises a flag, because the recount needs a story that is read
 * later. Assets are known by a key of kind and name, held either in a counter of uses or in the
 * set of project assets, which adding and removing uses leave uncounted. RebuildAssetCounter
 * replaces the counter from the story and lowers the flag.
 */
#include "story/model/tesProjectManager.h"

#include "engine/assets/hcAssetDependencySet.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "story/model/tesPage.h"
#include "story/model/tesSceneLayer.h"
#include "story/model/tesScreenPage.h"
#include "story/model/tesStoryManager.h"
#include "story/model/tesThread.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

tesProjectManager* g_project = nullptr;

// Upper bound for each side of a canvas size read from a file; SetCanvasSize does not apply it.
constexpr int32_t kMaxCanvas = 4096;

// The kind comes first, so splitting at the first dot gives both parts back even when the name has
// dots: "Kind.a.b" yields "Kind" and "a.b". This holds as long as a kind contains no dot.
std::string AssetKey(const std::string& name, const std::string& kind) { return kind + "." + name; }

// A counter entry's count: a plain decimal from 0 to the unsigned 32-bit limit, else false.
bool ParseCount(const std::string& text, uint32_t& count)
{
    // An empty count is taken as 0 and does not cause a rebuild.
    if (text.empty()) {
        count = 0;
        return true;
    }
    const std::string trimmed = Trim(text);
    // strtoull accepts a minus sign and negates in unsigned arithmetic, so "-18446744073709551615"
    // would come out as 1. The sign is therefore refused beforehand.
    if (trimmed.empty() || trimmed[0] == '-') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(trimmed.c_str(), &end, 10);
    // Clearing errno first makes an overflow of strtoull visible here. "12x" fails because the end
    // pointer stops at the x, and 4294967296 fails for being one above the 32-bit limit.
    if (errno != 0 || end == trimmed.c_str() || *end != '\0' || value > UINT32_MAX) return false;
    count = static_cast<uint32_t>(value);
    return true;
}

} // namespace

tesProjectManager* tesProjectManager::Get()
{
    if (g_project == nullptr) g_project = new tesProjectManager();
    return g_project;
}

void tesProjectManager::Destroy()
{
    // The global is cleared before the delete, so Exists() is already false while the destructor
    // runs.
    tesProjectManager* project = g_project;
    g_project = nullptr;
    delete project;
}

bool tesProjectManager::Exists() { return g_project != nullptr; }

tesProjectManager::tesProjectManager() { Reset(); }

tesProjectManager::~tesProjectManager() = default;

void tesProjectManager::Reset()
{
    m_memory.DropPlay();
    m_memory.Reset();
    m_counter.clear();
    m_projectAssets.clear();
    m_rebuildCounter = false;
    m_meta.clear();
    m_width = 800;
    m_height = 600;
    m_name = "Untitled novel";
    // -1 stands for no uid yet; GetUID draws one when it is first asked.
    m_uid = -1;
}

tesProjectManager::Header tesProjectManager::ExamineHeader(const hcXML* xml)
{
    if (xml == nullptr || !xml->HasCursor()) return Header::NoDocument;
    // The type has to match exactly, and it is tested before the version: a foreign document is
    // reported as OtherType whatever version number it carries.
    if (!xml->HasAttribute("type") || xml->GetString("type") != kFileType) return Header::OtherType;
    // A root without a version counts as 0 and passes as an old file.
    if (xml->GetFloat("version", 0) > kFileVersion) return Header::NewerVersion;
    return Header::Readable;
}

bool tesProjectManager::CheckHeader(const hcXML* xml)
{
    const Header header = ExamineHeader(xml);
    if (header == Header::NewerVersion) LogError(hcDebug::Get(), "Load project: Unknown file version of project");
    return header == Header::Readable;
}

bool tesProjectManager::Read(hcXML* xml)
{
    // A file this program cannot read leaves the open project as it was.
    return CheckHeader(xml) && ReadChecked(xml);
}

bool tesProjectManager::ReadChecked(hcXML* xml)
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    // From here on the previous project is gone, so every refusal has to come before this line.
    // Parts absent from the file keep the defaults set here.
    Reset();
    m_version = xml->GetFloat("version", 0);
    if (xml->HasAttribute("name")) m_name = xml->GetString("name");
    ReadCanvas(xml);

    if (xml->EnterChild("Meta")) {
        do {
            // Entries share one map, so of two with the same name the later one wins.
            const std::string name = xml->GetString("name");
            // Every entry read from a file belongs to the short form, whatever flag it was stored with.
            if (!name.empty()) m_meta[name] = Meta{xml->GetText(), true};
        } while (xml->NextSibling("Meta"));
        xml->Leave();
    }
    if (xml->EnterChild("Memory")) {
        m_memory.Load(xml);
        xml->Leave();
    }
    ReadCounter(xml);
    m_projectAssets.clear();
    if (xml->EnterChild("ProjectAssets")) {
        if (xml->EnterChild("Asset")) {
            do {
                m_projectAssets.insert(xml->GetString("name"));
            } while (xml->NextSibling("Asset"));
            xml->Leave();
        }
        xml->Leave();
    }
    // Files below version 1.2 get a recount whatever counter they carry. The flag is only raised
    // here, since the story has not been read yet; tesProjectFile acts on it afterwards.
    if (m_version < 1.2f) m_rebuildCounter = true;
    // A file without a uid gets a fresh one at the next GetUID, which Write calls at the latest.
    m_uid = xml->HasAttribute("uid") ? xml->GetInt("uid", -1) : -1;
    return true;
}

// Without a "Settings" child or a size in it, the 800 by 600 from Reset stands.
void tesProjectManager::ReadCanvas(hcXML* xml)
{
    if (!xml->EnterChild("Settings")) return;
    if (xml->HasAttribute("canvas-size")) {
        const Vector2 size = xml->GetVector2("canvas-size", Vector2(0, 0));
        // Clamped as floats before the conversion: NaN and sizes below one pixel fall back to the default,
        // and nothing out of the integer range is ever converted.
        if (!(size.x >= 1 && size.y >= 1)) {
            // One bad side discards both: 0.5 by 300 becomes 800 by 600, not 800 by 300.
            m_width = 800;
            m_height = 600;
        } else {
            // Each side is capped on its own and its fraction cut off: 5000 by 300.7 becomes 4096
            // by 300.
            m_width = static_cast<int32_t>(std::fmin(size.x, float(kMaxCanvas)));
            m_height = static_cast<int32_t>(std::fmin(size.y, float(kMaxCanvas)));
        }
    }
    xml->Leave();
}

void tesProjectManager::ReadCounter(hcXML* xml)
{
    m_counter.clear();
    if (!xml->EnterChild("Counter")) {
        // The short form of Write has no "Counter" element, so reading such a file ends up here
        // and asks for a recount.
        m_rebuildCounter = true;
        return;
    }
    if (xml->EnterChild("Asset")) {
        do {
            const std::string name = xml->GetString("name");
            // In a do-while loop continue jumps to the condition, so the cursor still moves to the
            // next sibling.
            if (name.empty()) continue;
            uint32_t count = 0;
            // A count that is not a plain unsigned number cannot be trusted: the whole counter is rebuilt.
            if (!ParseCount(xml->GetString("count"), count)) {
                m_rebuildCounter = true;
                continue;
            }
            m_counter[name] = count;
        } while (xml->NextSibling("Asset"));
        xml->Leave();
    }
    xml->Leave();
}

// Each AddChild puts the cursor inside the new element, so it needs its own Leave before the next
// sibling is added.
bool tesProjectManager::Write(hcXML* xml, bool shortForm)
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    xml->SetString("type", kFileType);
    xml->SetFloat("version", kFileVersion);
    xml->SetString("name", m_name);
    // A project without a uid receives one here, so writing can change the manager; that is why
    // this method is not const.
    xml->SetInt("uid", GetUID());

    xml->AddChild("Settings");
    xml->SetVector2("canvas-size", Vector2(float(m_width), float(m_height)));
    xml->Leave();
    for (const auto& [name, meta] : m_meta) {
        if (shortForm && !meta.inShortForm) continue;
        xml->AddChild("Meta");
        xml->SetString("name", name);
        xml->AddText(meta.text, true);
        xml->Leave();
    }
    xml->AddChild("Memory");
    m_memory.SaveInitial(xml);
    xml->Leave();
    if (shortForm) return true;

    xml->AddChild("Counter");
    for (const auto& [key, count] : m_counter) {
        xml->AddChild("Asset");
        xml->SetString("name", key);
        // Stored as decimal text, which ParseCount reads back over the full unsigned range.
        xml->SetString("count", std::to_string(count));
        xml->Leave();
    }
    xml->Leave();
    xml->AddChild("ProjectAssets");
    for (const std::string& key : m_projectAssets) {
        xml->AddChild("Asset");
        xml->SetString("name", key);
        xml->Leave();
    }
    xml->Leave();
    return true;
}

void tesProjectManager::SetMeta(const std::string& name, const std::string& text, bool excludeFromShortForm)
{
    if (name.empty()) return;
    // The stored flag is the reverse of the parameter: an entry to be excluded gets inShortForm
    // false.
    m_meta[name] = Meta{text, !excludeFromShortForm};
}

bool tesProjectManager::GetMeta(const std::string& name, std::string& text) const
{
    auto found = m_meta.find(name);
    if (found == m_meta.end()) return false;
    text = found->second.text;
    return true;
}

void tesProjectManager::RemoveMeta(const std::string& name) { m_meta.erase(name); }

int32_t tesProjectManager::GetUID()
{
    if (m_uid == -1) NewUID();
    return m_uid;
}

int32_t tesProjectManager::NewUID()
{
    m_uid = static_cast<int32_t>(GenerateUID());
    return m_uid;
}

// Returns the count after the addition. A project asset stays out of the counter and answers a
// fixed 1.
uint32_t tesProjectManager::AddAssetUse(const std::string& name, const std::string& kind, uint32_t count)
{
    const std::string key = AssetKey(name, kind);
    if (m_projectAssets.count(key) != 0) return 1;
    uint32_t& entry = m_counter[key];
    // The count stops at the top of its range instead of wrapping to 0, which would read as "unused".
    entry = count > UINT32_MAX - entry ? UINT32_MAX : entry + count;
    return entry;
}

// Returns the uses left. Removing more than were counted ends at 0 instead of wrapping: 5 taken
// from 3 erases the entry. An asset without an entry also answers 0.
uint32_t tesProjectManager::RemoveAssetUse(const std::string& name, const std::string& kind, uint32_t count)
{
    const std::string key = AssetKey(name, kind);
    if (m_projectAssets.count(key) != 0) return 1;
    auto found = m_counter.find(key);
    if (found == m_counter.end()) return 0;
    if (count < found->second) {
        found->second -= count;
        return found->second;
    }
    m_counter.erase(found);
    return 0;
}

bool tesProjectManager::AddDependencies(const hcAssetDependencySet& set)
{
    // The loop goes on after the first hit, because every asset of the set has to be counted.
    bool any = false;
    for (const auto& [key, use] : set.GetAssets())
        if (AddAssetUse(use.name, use.kind, static_cast<uint32_t>(use.count)) == 1) any = true;
    return any;
}

bool tesProjectManager::RemoveDependencies(const hcAssetDependencySet& set)
{
    // True means that at least one asset of the set has no counted use left. Project assets answer
    // 1 and so never cause it.
    bool any = false;
    for (const auto& [key, use] : set.GetAssets())
        if (RemoveAssetUse(use.name, use.kind, static_cast<uint32_t>(use.count)) == 0) any = true;
    return any;
}

uint32_t tesProjectManager::GetAssetUseCount(const std::string& name, const std::string& kind) const
{
    auto found = m_counter.find(AssetKey(name, kind));
    return found == m_counter.end() ? 0 : found->second;
}

bool tesProjectManager::IsProjectAsset(const std::string& name, const std::string& kind) const
{
    return m_projectAssets.count(AssetKey(name, kind)) != 0;
}

bool tesProjectManager::AddProjectAsset(const std::string& name, const std::string& kind)
{
    const std::string key = AssetKey(name, kind);
    if (m_projectAssets.count(key) != 0) return false;
    // The asset and everything it depends on move from the counter to the project set, so their
    // entries are erased along with the insertion.
    m_counter.erase(key);
    m_projectAssets.insert(key);
    hcAssetDependencySet dependencies;
    dependencies.AddFromAsset(kind, name);
    for (const auto& [dependency, use] : dependencies.GetAssets()) {
        if (!m_projectAssets.insert(dependency).second) continue;
        m_counter.erase(dependency);
    }
    return true;
}

bool tesProjectManager::RemoveProjectAsset(const std::string& name, const std::string& kind)
{
    const std::string key = AssetKey(name, kind);
    if (m_projectAssets.erase(key) == 0) return false;
    hcAssetDependencySet dependencies;
    dependencies.AddFromAsset(kind, name);
    // Dependencies are dropped first and restored below where still needed: if two project assets
    // share a third, removing one of them takes the third out and the other brings it back.
    for (const auto& [dependency, use] : dependencies.GetAssets()) m_projectAssets.erase(dependency);
    // What the remaining project assets still need stays: export and templates take project assets only.
    hcAssetDependencySet needed;
    for (const std::string& remaining : m_projectAssets) {
        const size_t dot = remaining.find('.');
        if (dot != std::string::npos) needed.AddFromAsset(remaining.substr(0, dot), remaining.substr(dot + 1));
    }
    // Inserted only after the loop above, so that it does not walk over keys it has added itself.
    for (const auto& [dependency, use] : needed.GetAssets()) m_projectAssets.insert(dependency);
    // While these assets were in the set their uses were not counted, so only a full recount gives
    // them correct numbers again.
    RebuildAssetCounter(nullptr);
    return true;
}

void tesProjectManager::RebuildAssetCounter(hcAssetDependencySet* set)
{
    hcAssetDependencySet own;
    // A given set is added to, not emptied: uses it already holds end up in the counter too.
    // Without a story, nothing is collected.
    hcAssetDependencySet& counted = set != nullptr ? *set : own;
    if (tesStoryManager* story = tesStoryManager::Get()) {
        std::vector<tesPage*> pages;
        story->CollectPages(pages);
        pages.insert(pages.end(), story->GetScreens().begin(), story->GetScreens().end());
        for (tesPage* page : pages) page->CollectDependencies(counted);
        // A scene's own AddDependencies leaves global layers out, so they are counted here, once,
        // however many scenes import them.
        for (tesSceneLayer* layer : story->GetGlobalLayers()) layer->AddDependencies(counted);
    }
    m_counter.clear();
    // A negative count is raised to 0 before the cast, which would turn -1 into 4294967295.
    for (const auto& [key, use] : counted.GetAssets()) m_counter[key] = static_cast<uint32_t>(std::max(use.count, 0));
    m_rebuildCounter = false;
}

bool tesProjectManager::WriteDefinitions(hcXML* xml, const std::set<std::string>& keys)
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    hcAssetManager* assets = hcAssetManager::Get();
    for (const std::string& key : keys) {
        const size_t dot = key.find('.');
        // A key without a dot cannot be split and is skipped, as is an asset without a definition
        // further down; neither makes the call fail.
        if (dot == std::string::npos) continue;
        const hcAssetDefinition& definition =
            assets->FindAssetDefinition(key.substr(0, dot), key.substr(dot + 1), hcAssetManager::kBothCatalogues);
        if (definition.IsDefined()) xml->AppendCopy(definition.GetMarkup(), false);
    }
    return true;
}

bool tesProjectManager::WriteUsedAssetDefinitions(hcXML* xml) const
{
    std::set<std::string> keys;
    // Each key in the counter is taken, whatever its count.
    for (const auto& [key, count] : m_counter) keys.insert(key);
    return WriteDefinitions(xml, keys);
}

bool tesProjectManager::WriteProjectAssetDefinitions(hcXML* xml) const { return WriteDefinitions(xml, m_projectAssets); }

#pragma once
// The project header: what the project file says about the novel as a whole (type, version, name, uid,
// canvas, meta values, initial game variables, the asset-use counter and the project's own assets). Read from
// and written to the attributes and header children of the file's root element. One per process.
#include "engine/core/Conversions.h"
#include "story/model/tesGameMemoryManager.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

class hcAssetDependencySet;
class hcXML;

class tesProjectManager
{
public:
    static constexpr const char* kFileType = "Tessivo Visual Novel";
    static constexpr float kFileVersion = 1.5f;

    struct Meta
    {
        std::string text;
        bool inShortForm = true;
    };

    static tesProjectManager* Get();
    static void Destroy();
    static bool Exists();

    virtual ~tesProjectManager();

    void Reset();
    // What the root element at the cursor heads: a project file this program reads (the project type and a
    // version not above its own), or why not. Changes and logs nothing.
    enum class Header { Readable, NoDocument, OtherType, NewerVersion };
    static Header ExamineHeader(const hcXML* xml);
    // ExamineHeader as a yes or no, with a newer version logged.
    static bool CheckHeader(const hcXML* xml);
    // Reads the header from the root element; false, with nothing changed, for a file of another type or a
    // newer version.
    bool Read(hcXML* xml);
    // The same for a root element whose header the caller has checked already.
    bool ReadChecked(hcXML* xml);
    // Writes the header onto the root element. The short form leaves out the counter, the project assets
    // and the meta entries stored with the exclude flag.
    bool Write(hcXML* xml, bool shortForm);

    void SetMeta(const std::string& name, const std::string& text, bool excludeFromShortForm);
    bool GetMeta(const std::string& name, std::string& text) const;
    void RemoveMeta(const std::string& name);
    const std::map<std::string, Meta>& GetMetaEntries() const { return m_meta; }

    int32_t GetUID();
    int32_t NewUID();

    uint32_t AddAssetUse(const std::string& name, const std::string& kind, uint32_t count);
    uint32_t RemoveAssetUse(const std::string& name, const std::string& kind, uint32_t count);
    bool AddDependencies(const hcAssetDependencySet& set);
    bool RemoveDependencies(const hcAssetDependencySet& set);
    uint32_t GetAssetUseCount(const std::string& name, const std::string& kind) const;
    bool IsProjectAsset(const std::string& name, const std::string& kind) const;
    bool AddProjectAsset(const std::string& name, const std::string& kind);
    bool RemoveProjectAsset(const std::string& name, const std::string& kind);
    // Recounts every asset the story uses: chapter pages in story order, then screens, then the global
    // layers once. The set, when given, receives the counts.
    void RebuildAssetCounter(hcAssetDependencySet* set);
    bool WriteUsedAssetDefinitions(hcXML* xml) const;
    bool WriteProjectAssetDefinitions(hcXML* xml) const;

    const std::map<std::string, uint32_t>& GetAssetCounter() const { return m_counter; }
    const std::set<std::string>& GetProjectAssets() const { return m_projectAssets; }
    bool NeedsCounterRebuild() const { return m_rebuildCounter; }

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    hcPoint GetCanvasSize() const { return {m_width, m_height}; }
    void SetCanvasSize(const hcPoint& size) { m_width = size.x, m_height = size.y; }
    float GetVersion() const { return m_version; }
    tesGameMemoryManager* GetGameMemory() { return &m_memory; }

private:
    tesProjectManager();
    static bool WriteDefinitions(hcXML* xml, const std::set<std::string>& keys);
    void ReadCanvas(hcXML* xml);
    void ReadCounter(hcXML* xml);

    std::string m_name;
    int32_t m_width = 800;
    int32_t m_height = 600;
    float m_version = 0;
    bool m_rebuildCounter = false;
    int32_t m_uid = -1;
    std::map<std::string, Meta> m_meta;
    tesGameMemoryManager m_memory;
    std::map<std::string, uint32_t> m_counter;
    std::set<std::string> m_projectAssets;
};

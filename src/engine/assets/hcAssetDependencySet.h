#pragma once
// The assets and external files that scene objects and actions refer to. Keys keep the case of the markup
// (kind.name), unlike the asset manager's keys.
#include <map>
#include <set>
#include <string>

class hcXML;

class hcAssetDependencySet
{
public:
    struct Use
    {
        std::string kind;
        std::string name;
        int count = 0;
    };

    hcAssetDependencySet() = default;
    ~hcAssetDependencySet() = default;

    // Counts one reference; no name is checked or skipped.
    void Add(const std::string& kind, const std::string& name);
    // Records a file or system resource outside the library; a later call overwrites the category.
    void AddExternal(const std::string& category, const std::string& name);
    // Every reference in the element at the cursor and its descendants.
    void AddFromMarkup(hcXML* xml);
    // The references inside the markup of the asset's definition (catalogues 0 then 1).
    void AddFromAsset(const std::string& kind, const std::string& name);

    const std::map<std::string, Use>& GetAssets() const { return m_assets; }
    const std::map<std::string, std::string>& GetExternals() const { return m_externals; }

private:
    // The references in the attributes of the element at the cursor (not its children).
    void AddElement(hcXML* xml);

    std::map<std::string, Use> m_assets;
    std::map<std::string, std::string> m_externals;
    // Button templates being walked, so that a template naming itself (directly or through another one)
    // is counted but not walked again.
    std::set<std::string> m_walking;
};

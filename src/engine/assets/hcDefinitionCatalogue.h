#pragma once
// Asset declarations collected under their asset keys (kind.name, lower-cased). The map's key order is the
// order of every listing.
#include "engine/assets/hcAssetDefinition.h"

#include <map>
#include <string>
#include <vector>

class hcXML;

class hcDefinitionCatalogue
{
public:
    // Loads a library file ("Resources" markup) and adds the root's children. False when the file cannot
    // be read or is not XML.
    bool LoadFile(const std::string& path);
    // With the children flag every child element of the cursor's element is a candidate, else the element
    // itself. Among several declarations of one asset the first read wins unless a later one has a strictly
    // higher version.
    void AddFromMarkup(hcXML* xml, const std::string& file, bool children, int origin);
    // Stores a copy; false for an empty name or a key already present.
    bool Add(const hcAssetDefinition& definition);
    const hcAssetDefinition& Find(const std::string& kind, const std::string& name) const;
    bool Has(const std::string& kind, const std::string& name) const;
    void Clear() { m_definitions.clear(); }

    void ListNamesOfKind(const std::string& kind, std::vector<std::string>& names) const;
    void ListKindsOfName(const std::string& name, std::vector<std::string>& kinds) const;
    // Appends a copy of every definition's element under the cursor's element, in key order.
    void WriteAll(hcXML* xml) const;

    size_t GetCount() const { return m_definitions.size(); }
    const std::map<std::string, hcAssetDefinition>& GetDefinitions() const { return m_definitions; }

private:
    void AddElement(hcXML* xml, const std::string& file, int origin);

    std::map<std::string, hcAssetDefinition> m_definitions;
};

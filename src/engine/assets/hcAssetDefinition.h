#pragma once
// One declared asset: the element of a library file, project file or archive index that names it, kept as
// a private deep copy together with the attributes every kind shares.
#include "engine/assets/hcAssetMetaInfo.h"
#include "engine/core/hcXML.h"

#include <string>

class hcAssetDefinition
{
public:
    hcAssetDefinition() = default;
    hcAssetDefinition(const hcAssetDefinition& other);
    hcAssetDefinition& operator=(const hcAssetDefinition& other);
    ~hcAssetDefinition();

    // The shared undefined record that failed lookups return; callers copy it and never change it.
    static const hcAssetDefinition& Empty();

    // The tag test every declaration passes: a registered scene-object tag or resource kind (exact case).
    static bool IsAcceptedTag(const std::string& tag);

    // Fills the record from the element at the cursor. An element of an unaccepted tag leaves the record
    // undefined (its other fields untouched).
    void ReadFromLibrary(hcXML* xml, const std::string& file, int origin);

    // Fills every field from an accepted element; used by the catalogue, which has read the attributes.
    void Assign(hcXML* xml, const std::string& name, const std::string& filter, float version,
                const std::string& file, int origin, const hcAssetMetaInfo& meta);

    bool IsDefined() const { return m_defined; }
    // The copied element; the cursor stands on it.
    hcXML& GetMarkup() { return m_markup; }
    const hcXML& GetMarkup() const { return m_markup; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetTag() const { return m_tag; }
    const std::string& GetFile() const { return m_file; }
    const std::string& GetFilter() const { return m_filter; }
    float GetVersion() const { return m_version; }
    int GetOrigin() const { return m_origin; }
    const hcAssetMetaInfo& GetMeta() const { return m_meta; }
    // What the asset lists need beyond the shared attributes, read once with the element so that listing
    // thousands of definitions does not search each one's markup: its "hidden" attribute, and for a "Prefab"
    // whether it names further prefabs.
    bool IsHidden() const { return m_hidden; }
    bool NamesPrefabs() const { return m_namesPrefabs; }

private:
    std::string m_name;
    std::string m_tag;
    std::string m_file;
    std::string m_filter;
    hcXML m_markup;
    int m_origin = 0;
    float m_version = 0;
    hcAssetMetaInfo m_meta;
    bool m_defined = false;
    bool m_hidden = false;
    bool m_namesPrefabs = false;
};

// Builds the asset key: kind, a dot and the name, lower-cased (A to Z only).
std::string MakeAssetKey(const std::string& kind, const std::string& name);

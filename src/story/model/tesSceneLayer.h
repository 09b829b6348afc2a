#pragma once
// A named layer of scene objects. Until object wrappers exist here, the layer keeps its element (with its
// objects' markup) as it was read and writes it back unchanged; only its name and global mark are its own.
#include "story/model/StoredMarkup.h"

#include <string>

class hcAssetDependencySet;
class hcXML;

class tesSceneLayer
{
public:
    explicit tesSceneLayer(const std::string& name = "");
    virtual ~tesSceneLayer() = default;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    bool IsGlobal() const { return m_global; }
    void SetGlobal(bool global) { m_global = global; }

    // Reads the "Layer" element at the cursor, objects and identifiers included.
    bool Load(hcXML* xml);
    // Fills the "Layer" element at the cursor with the layer's name and content.
    bool Save(hcXML* xml) const;
    // Every reference of the layer's objects.
    void AddDependencies(hcAssetDependencySet& set) { m_markup.AddDependencies(set); }

private:
    std::string m_name;
    bool m_global = false;
    StoredMarkup m_markup;
};

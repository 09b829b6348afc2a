#pragma once
// Base of every asset kind: a named object that reads itself from its markup element, writes itself back,
// may make a scene object that shows it, and may reload itself after the graphics device was reset.
#include "engine/assets/hcInspectable.h"

#include <string>

class hcObject;
class hcXML;

class hcResource : public hcInspectable
{
public:
    hcResource() = default;
    explicit hcResource(const std::string& name) : m_name(name) {}
    hcResource(const hcResource&) = delete;
    hcResource& operator=(const hcResource&) = delete;

    void Inspect(hcXML* xml) override;
    virtual ~hcResource();
    // The kind ("Texture", "Audio", ...): the key of the kind registry.
    virtual std::string GetTypeName() const = 0;
    // Reads the asset from the element at the cursor.
    virtual bool Load(hcXML* xml) = 0;
    // Writes the asset's attributes onto the element at the cursor.
    virtual void Save(hcXML* xml) = 0;
    // A new scene object that shows the asset, owned by the caller; null when no object can.
    virtual hcObject* CreateObject();
    virtual bool Reload();

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }

protected:
    std::string m_name;
};

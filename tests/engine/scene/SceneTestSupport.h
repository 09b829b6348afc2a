#pragma once
// Small helpers shared by the scene tests: a modifier that records what happens to it, and markup parsing.
#include "engine/core/hcXML.h"
#include "engine/scene/hcObject.h"
#include "engine/scene/hcObjectModifier.h"

#include <memory>
#include <string>
#include <vector>

namespace scenetest {

// Every event of every probe, in order ("attach:key", "update:key", "detach:key", "delete:key").
std::vector<std::string>& Events();

class ProbeModifier : public hcObjectModifier
{
public:
    explicit ProbeModifier(std::string key = "probe", int lifetime = -1) : m_key(std::move(key)), m_lifetime(lifetime) {}
    ~ProbeModifier() override { Events().push_back("delete:" + m_key); }
    bool Update(float, hcObject*) override
    {
        Events().push_back("update:" + m_key);
        return m_lifetime >= 0 && --m_lifetime < 0;
    }
    std::string GetTypeName() const override { return m_key; }
    std::string GetDisplayName() const override { return "Probe " + m_key; }
    void OnAttach(hcObject*, bool loaded) override { Events().push_back(std::string(loaded ? "load-" : "") + "attach:" + m_key); }
    void OnDetach(hcObject*) override { Events().push_back("detach:" + m_key); }
    void Load(hcXML* xml) override
    {
        hcObjectModifier::Load(xml);
        value = xml->GetString("value");
    }
    void Save(hcXML* xml, int flag) override
    {
        if (!value.empty()) xml->SetString("value", value);
        hcObjectModifier::Save(xml, flag);
    }

    std::string value;

private:
    std::string m_key;
    int m_lifetime;
};

// Registers the probe modifier under "probe" (and "probe2") once, and the built-in object tags.
void RegisterTestKinds();

// The document and its element for markup text; the cursor is on the root element.
std::unique_ptr<hcXML> ParseMarkup(const std::string& text);

// Loads an object of the root element's tag from the markup; null for an unknown tag.
std::unique_ptr<hcObject> LoadObject(const std::string& text);

// The object saved under a root element of its type name, as text.
std::string SaveObject(hcObject& object, int flag = 0);

} // namespace scenetest

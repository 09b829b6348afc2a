#include "SceneTestSupport.h"

#include "engine/scene/hcModifierRegistry.h"
#include "engine/scene/hcObjectTagRegistry.h"

namespace scenetest {

std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

void RegisterTestKinds()
{
    static bool done = false;
    if (done) return;
    done = true;
    hcModifierRegistry::Get()->Register("probe", [] { return static_cast<hcObjectModifier*>(new ProbeModifier("probe")); }, true);
    hcModifierRegistry::Get()->Register("probe2", [] { return static_cast<hcObjectModifier*>(new ProbeModifier("probe2")); }, true);
    hcObjectTagRegistry::RegisterBuiltInTags();
    BuildColorNameTable();
}

std::unique_ptr<hcXML> ParseMarkup(const std::string& text)
{
    auto xml = std::make_unique<hcXML>();
    if (!xml->Parse(text)) return nullptr;
    return xml;
}

std::unique_ptr<hcObject> LoadObject(const std::string& text)
{
    RegisterTestKinds();
    auto xml = ParseMarkup(text);
    if (!xml) return nullptr;
    std::unique_ptr<hcObject> object(CreateObjectByTag(xml->GetTag()));
    if (object) object->Load(xml.get());
    return object;
}

std::string SaveObject(hcObject& object, int flag)
{
    hcXML xml(object.GetTypeName());
    object.Save(&xml, flag);
    return xml.ToString();
}

} // namespace scenetest

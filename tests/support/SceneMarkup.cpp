/*
 * Turns markup into scene objects and back for tests, with an hcXML tree as the step between text
 * and object.
 */
#include "SceneMarkup.h"

#include "engine/scene/hcObjectTagRegistry.h"

namespace testsupport {

std::unique_ptr<hcXML> ParseMarkup(const std::string& text)
{
    auto xml = std::make_unique<hcXML>();
    if (!xml->Parse(text)) return nullptr;
    return xml;
}

std::unique_ptr<hcObject> LoadObjectFromMarkup(const std::string& text)
{
    auto xml = ParseMarkup(text);
    if (!xml) return nullptr;
    // The root tag alone picks the type; Load then fills the object from that same element.
    std::unique_ptr<hcObject> object(CreateObjectByTag(xml->GetTag()));
    if (object) object->Load(xml.get());
    return object;
}

std::string SaveObjectToText(hcObject& object, int flag)
{
    hcXML xml(object.GetTypeName());
    object.Save(&xml, flag);
    return xml.ToString();
}

} // namespace testsupport

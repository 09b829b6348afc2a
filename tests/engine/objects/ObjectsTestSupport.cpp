#include "ObjectsTestSupport.h"

#include "engine/core/hcColor.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "engine/scene/tesClickableRegion.h"
#include "platform/gfx/Device.h"

namespace objectstest {

void Fill::Draw()
{
    if (m_device == nullptr) return;
    if (m_geometry.GetVertexCount() == 0) m_geometry.MakeQuad();
    m_device->SetTexture(0, nullptr);
    PushSizeScale();
    m_geometry.SetColor(m_color);
    m_geometry.Invalidate();
    m_geometry.Draw();
    PopSizeScale();
}

void RegisterKinds()
{
    static bool done = false;
    if (done) return;
    done = true;
    hcObjectTagRegistry::RegisterBuiltInTags();
    RegisterObjectTag("Hotspot", &CreateClickableRegion, false);
    RegisterObjectTag("Fill", [] { return static_cast<hcObject*>(new Fill()); }, false);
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
    RegisterKinds();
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

hcProperty* Row(const hcPropertySet& set, const std::string& label)
{
    for (uint32_t i = 0; i < set.GetCount(); ++i)
        if (set.GetAt(i) != nullptr && set.GetAt(i)->GetName() == label) return set.GetAt(i);
    return nullptr;
}

StoryScope::StoryScope()
{
    tesActionEvent::SetStoryHooks([this] { return playing; },
                                  [this](const tesActionEvent& event) {
                                      performed.push_back(std::to_string(event.GetKind()) + ":" + event.GetTarget());
                                      return true;
                                  });
}

StoryScope::~StoryScope() { tesActionEvent::SetStoryHooks(nullptr, nullptr); }

} // namespace objectstest

/*
 * Gives the scene-object tests their Fill kind and their ways to load, save and inspect objects;
 * LoadObject registers the tags itself before it hands the markup to testsupport, so a test needs
 * no set-up call first.
 */
#include "ObjectsTestSupport.h"

#include "support/SceneMarkup.h"

#include "engine/core/hcColor.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "engine/scene/tesClickableRegion.h"
#include "platform/gfx/Device.h"

namespace objectstest {

void Fill::Draw()
{
    if (m_device == nullptr) return;
    // The quad is made at the first draw that has a device and reused afterwards.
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
    // Lives as long as the process and is never reset, so tests may call this in any order and the
    // tags are registered once.
    static bool done = false;
    if (done) return;
    done = true;
    hcObjectTagRegistry::RegisterBuiltInTags();
    RegisterObjectTag("Hotspot", &CreateClickableRegion, false);
    RegisterObjectTag("Fill", [] { return static_cast<hcObject*>(new Fill()); }, false);
    BuildColorNameTable();
}

std::unique_ptr<hcXML> ParseMarkup(const std::string& text) { return testsupport::ParseMarkup(text); }

std::unique_ptr<hcObject> LoadObject(const std::string& text)
{
    RegisterKinds();
    return testsupport::LoadObjectFromMarkup(text);
}

std::string SaveObject(hcObject& object, int flag) { return testsupport::SaveObjectToText(object, flag); }

hcProperty* Row(const hcPropertySet& set, const std::string& label)
{
    for (uint32_t i = 0; i < set.GetCount(); ++i)
        if (set.GetAt(i) != nullptr && set.GetAt(i)->GetName() == label) return set.GetAt(i);
    return nullptr;
}

} // namespace objectstest

// The scene-object base's links to the device, its geometry and its texture.
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/scene/hcObject.h"

gfx::Device* hcObject::FetchDevice() { return hcDirectXDevice::Get()->GetD3DDevice(); }

void hcObject::ReleaseTextureReference() { m_texture = nullptr; }

void hcObject::RestoreGeometry() { m_geometry.Restore(); }

void hcObject::LoadShape(const std::string& name) { (void)name; }

void hcObject::ResetGeometry() { m_geometry.MakeQuad(); }

void hcObject::BindTexture()
{
    if (m_device == nullptr) return;
    m_device->SetTexture(0, nullptr);
}

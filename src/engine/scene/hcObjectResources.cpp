// The scene-object base's links to the device, its geometry and its texture.
#include "engine/scene/hcObject.h"
#include "platform/gfx/Device.h"

gfx::Device* hcObject::FetchDevice() { return nullptr; }

void hcObject::ReleaseTextureReference() { m_texture = nullptr; }

void hcObject::RestoreGeometry() {}

void hcObject::LoadShape(const std::string& name) { (void)name; }

void hcObject::ResetGeometry() {}

void hcObject::BindTexture()
{
    if (m_device == nullptr) return;
    m_device->SetTexture(0, nullptr);
}

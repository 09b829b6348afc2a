// The scene-object base's links to the device, its geometry and its texture.
#include "engine/assets/hcAssetDependencySet.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcShape.h"
#include "engine/assets/hcTexture.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/scene/hcObject.h"

gfx::Device* hcObject::FetchDevice() { return hcDirectXDevice::Get()->GetD3DDevice(); }

// The reference goes back only while the asset manager exists, so an object that outlives the
// manager just drops its pointer. Clearing it keeps a second call from releasing twice.
void hcObject::ReleaseTextureReference()
{
    if (m_texture != nullptr && hcAssetManager::Exists()) hcAssetManager::Get()->Release(m_texture);
    m_texture = nullptr;
}

void hcObject::RestoreGeometry() { m_geometry.RestoreBuffer(); }

void hcObject::LoadShape(const std::string& name) { SetShape(hcAssetManager::Get()->GetShape(name)); }

void hcObject::SetShape(hcShape* shape)
{
    if (shape == nullptr) {
        // Back to the default quad; the name stays so that the author still sees which shape was meant.
        m_customShape = false;
        m_geometry.MakeQuad();
        return;
    }
    m_geometry.LoadFromShape(&shape->GetPoints(), shape->GetPrimitiveType());
    m_customShape = true;
    // The shape's own name is kept, not the string given to LoadShape, and CollectDependencies
    // later reports it.
    m_shapeName = shape->GetName();
}

// Goes through the whole subtree. A shape name is reported even when the object has fallen back to
// the quad, because the name outlives the fallback.
void hcObject::CollectDependencies(hcAssetDependencySet* set)
{
    if (set == nullptr) return;
    if (SupportsShape() && !m_shapeName.empty()) set->Add("Shape", m_shapeName);
    for (hcObject* child : m_children)
        if (child != nullptr) child->CollectDependencies(set);
}

// Touches the geometry alone; m_customShape and m_shapeName keep their values.
void hcObject::ResetGeometry() { m_geometry.MakeQuad(); }

void hcObject::BindTexture()
{
    if (m_device == nullptr) return;
    // An object without a texture binds null, so it isn't drawn with the one left by the object
    // before it. The comparison skips a needless device call.
    gfx::Texture* texture = m_texture != nullptr ? m_texture->GetD3DTexture() : nullptr;
    if (m_device->GetTexture(0) != texture) m_device->SetTexture(0, texture);
}

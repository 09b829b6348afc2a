#include "engine/scene/hcActiveContainer.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/graphics/StencilMaskRenderer.h"
#include "engine/scene/SceneTruncation.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcContainerImage.h"

#include <algorithm>

hcActiveContainer::hcActiveContainer(hcObject* parent, const std::string& name) : hcFlipable(parent, name) {}

hcActiveContainer::~hcActiveContainer() { DropRenderTarget(true); }

hcObject* CreateActiveContainer() { return new hcActiveContainer(nullptr, ""); }

bool hcActiveContainer::IsKindOf(const std::string& typeName) const
{
    return typeName == "SmartCanvas" || hcFlipable::IsKindOf(typeName);
}

bool hcActiveContainer::NeedsRenderTarget() const
{
    const bool white = m_color.r == 1.0f && m_color.g == 1.0f && m_color.b == 1.0f && m_color.a == 1.0f;
    return m_dynamic && (!white || m_blendMode != BlendNormal);
}

// ---- Drawing ----------------------------------------------------------------------------------------------

void hcActiveContainer::Render()
{
    if (m_device == nullptr) return;
    PushTransform();
    RenderBehindChildren();
    if (NeedsRenderTarget()) {
        EnsureRenderTarget();
        if (m_renderTarget != nullptr) {
            RefreshTargetContent();
            m_renderTarget->Render();
        }
    } else {
        DropRenderTarget(true);
        ApplyRenderStates();
        Draw();
        RestoreRenderStates();
    }
    PopTransform();
}

void hcActiveContainer::Draw() { RenderFrontChildren(); }

void hcActiveContainer::ApplyRenderStates()
{
    if (!m_clipChildren) {
        hcFlipable::ApplyRenderStates();
        return;
    }
    // Drawing is confined to the container's rectangle: a unit square scaled to its size.
    m_clipWorld = m_device->GetWorld();
    m_device->SetWorld(gfx::Scaling(m_size.x, m_size.y, 1) * m_clipWorld);
    StencilMaskRenderer::Get()->PushMask(m_device->GetWorld());
    m_device->SetWorld(m_clipWorld);
    if (m_mirror || m_flip) {
        m_device->SetWorld(gfx::Scaling(m_mirror ? -1.0f : 1.0f, m_flip ? -1.0f : 1.0f, 1) *
                           gfx::Translation(m_mirror ? m_size.x : 0.0f, m_flip ? m_size.y : 0.0f, 0) * m_clipWorld);
    }
    // The mask pass may change separate alpha blending; what was set before comes back at the restore.
    const gfx::RenderState& state = m_device->State();
    m_savedSeparateAlpha = state.separateAlpha;
    m_savedSrcAlpha = state.srcAlpha;
    m_savedDstAlpha = state.dstAlpha;
}

void hcActiveContainer::RestoreRenderStates()
{
    if (!m_clipChildren) {
        hcFlipable::RestoreRenderStates();
        return;
    }
    StencilMaskRenderer::Get()->PopMask();
    // Inside a render surface separate alpha must stay on for whatever is drawn after the container.
    m_device->SetSeparateAlpha(m_savedSeparateAlpha, m_savedSrcAlpha, m_savedDstAlpha);
    m_device->SetWorld(m_clipWorld);
}

// ---- Off-screen picture -----------------------------------------------------------------------------------

hcPoint hcActiveContainer::ScaledSize() const
{
    const float scale = GetWorldScale();
    return {TruncateToInt32(double(m_size.x) * scale), TruncateToInt32(double(m_size.y) * scale)};
}

void hcActiveContainer::EnsureRenderTarget()
{
    if (!m_dynamic || !(m_size.x > 0) || !(m_size.y > 0)) return;
    if (m_renderTarget == nullptr) {
        const float scale = GetWorldScale();
        m_renderTarget = new hcContainerImage(this, "");
        m_renderTarget->SetSize(m_size);
        // Screen resolution even when the container is scaled.
        m_renderTarget->CreateRenderSurface(ScaledSize());
        m_renderTarget->SetColor(m_color);
        m_renderTarget->SetBlendMode(m_blendMode);
        m_renderTarget->SetPixelated(m_pixelated);
        m_renderTarget->SetParent(this);
        m_renderTarget->SetMirror(m_mirror);
        m_renderTarget->SetFlip(m_flip);
        AttachChildrenToTarget(m_renderTarget);
        if (hcContainer* content = m_renderTarget->GetContent()) {
            content->SetScale(scale);
            content->SetSize(m_size);
        }
    }
    OnRenderTargetReady();
}

void hcActiveContainer::AttachChildrenToTarget(hcContainerImage* image)
{
    if (image == nullptr || image->GetContent() == nullptr) return;
    for (hcObject* child : GetChildren()) {
        if (child == nullptr) continue;
        image->GetContent()->AddChild(child, false);
        // Listed by the content, owned by the container: destroy modifiers and layouts keep working on it.
        child->SetParent(this);
    }
}

void hcActiveContainer::RefreshTargetContent()
{
    hcContainer* content = m_renderTarget->GetContent();
    if (content == nullptr || content->GetChildren() == GetChildren()) return;
    // Children were added or removed since the picture was made: list them again. The old entries are only
    // forgotten, never touched: some may have been deleted.
    content->RemoveAllChildren(false);
    AttachChildrenToTarget(m_renderTarget);
}

void hcActiveContainer::DropRenderTarget(bool destroy)
{
    if (m_renderTarget == nullptr) return;
    if (hcContainer* content = m_renderTarget->GetContent()) content->RemoveAllChildren(false);
    if (destroy) {
        delete m_renderTarget;
        m_renderTarget = nullptr;
    }
    hcObject* owner = GetChildOwner();
    for (hcObject* child : GetChildren())
        if (child != nullptr && child->GetParent() != owner) child->SetParent(owner);
}

void hcActiveContainer::Invalidate()
{
    if (m_dynamic && m_renderTarget != nullptr) m_renderTarget->SetColor(m_color);
}

void hcActiveContainer::OnBlendModeChanged()
{
    if (m_dynamic && m_renderTarget != nullptr) m_renderTarget->SetBlendMode(m_blendMode);
}

void hcActiveContainer::OnFlipChanged()
{
    if (m_dynamic && m_renderTarget != nullptr) m_renderTarget->SetFlip(m_flip);
}

void hcActiveContainer::OnMirrorChanged()
{
    if (m_dynamic && m_renderTarget != nullptr) m_renderTarget->SetMirror(m_mirror);
}

void hcActiveContainer::OnResize(const Vector2& size)
{
    if (!m_dynamic || m_renderTarget == nullptr) return;
    m_renderTarget->SetSize(size);
    m_renderTarget->CreateRenderSurface(ScaledSize());
    if (hcContainer* content = m_renderTarget->GetContent()) {
        content->SetScale(GetWorldScale());
        content->SetSize(size);
    }
}

void hcActiveContainer::RestoreResources()
{
    m_geometry.Invalidate();
    if (m_renderTarget != nullptr) m_renderTarget->OnDeviceReset();
}

// ---- Markup and inspector ---------------------------------------------------------------------------------

bool hcActiveContainer::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    DropRenderTarget(true);
    m_dynamic = xml->GetBool("dynamic", true);
    if (!hcFlipable::Load(xml)) return false;
    if (xml->HasAttribute("size")) return true;
    // Without a size the container takes the extent of its children.
    const Vector2 extent = GetChildrenExtent();
    if (extent.x > 0 && extent.y > 0) SetSize(extent);
    return true;
}

Vector2 hcActiveContainer::GetChildrenExtent() const
{
    Vector2 extent(0, 0);
    for (const hcObject* child : m_children) {
        if (child == nullptr) continue;
        const float scale = child->GetScale();
        extent.x = std::max(extent.x, child->GetPosition().x + (child->GetSize().x - child->GetPivot().x) * scale);
        extent.y = std::max(extent.y, child->GetPosition().y + (child->GetSize().y - child->GetPivot().y) * scale);
    }
    return extent;
}

bool hcActiveContainer::Save(hcXML* xml, int flag)
{
    if (!hcFlipable::Save(xml, flag)) return false;
    xml->SetBoolIfFalse("dynamic", m_dynamic);
    return true;
}

void hcActiveContainer::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    set->AddString("Name", &m_name)->SetBackgroundColor(0xDDFFDD);
    if (m_dynamic) FillColorProperties(set);
    FillFlipProperties(set);
    hcObject::FillPropertySet(set);
}

#include "engine/scene/hcActiveContainer.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/graphics/StencilMaskRenderer.h"
#include "engine/scene/SceneTruncation.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcContainerImage.h"

#include <algorithm>

namespace {

// The picture's content: it carries the picture's scale and scroll offset (its own transform) but lists no
// children. It draws the container's own list each time, so deleting a child or laying the picture out again
// can never reach an object that is gone.
class TargetContent final : public hcContainer
{
public:
    explicit TargetContent(hcActiveContainer& owner) : hcContainer(nullptr, ""), m_owner(owner) {}

    void Render() override
    {
        if (m_device == nullptr) return;
        PushTransform();
        m_owner.DrawIntoTarget();
        PopTransform();
    }

private:
    hcActiveContainer& m_owner;
};

} // namespace

hcActiveContainer::hcActiveContainer(hcObject* parent, const std::string& name) : hcFlipable(parent, name) {}

hcActiveContainer::~hcActiveContainer() { DropRenderTarget(); }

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
    if (NeedsRenderTarget()) {
        EnsureRenderTarget();
        // The behind-parent children are part of the picture; a container without one shows only them.
        if (m_renderTarget != nullptr)
            m_renderTarget->Render();
        else
            RenderBehindChildren();
    } else {
        DropRenderTarget();
        RenderBehindChildren();
        ApplyRenderStates();
        Draw();
        RestoreRenderStates();
    }
    PopTransform();
}

void hcActiveContainer::Draw() { RenderFrontChildren(); }

void hcActiveContainer::DrawIntoTarget()
{
    RenderBehindChildren();
    Draw();
}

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
    if (m_mirror || m_flip) m_device->SetWorld(MirrorMatrix() * m_clipWorld);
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

// Clipped directly, or drawn through the picture of the container's size: either way nothing shows outside
// the rectangle, and a mirror or flip applies.
bool hcActiveContainer::ClipsChildren() const { return m_clipChildren || NeedsRenderTarget(); }

bool hcActiveContainer::GetChildPlacement(gfx::Mat4& placement) const
{
    if (!(m_mirror || m_flip) || !ClipsChildren()) return false;
    placement = MirrorMatrix();
    return true;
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
        m_renderTarget->SetContent(new TargetContent(*this));
        m_renderTarget->SetSize(m_size);
        // Screen resolution even when the container is scaled.
        m_renderTarget->CreateRenderSurface(ScaledSize());
        m_renderTarget->SetColor(m_color);
        m_renderTarget->SetBlendMode(m_blendMode);
        m_renderTarget->SetPixelated(m_pixelated);
        m_renderTarget->SetParent(this);
        m_renderTarget->SetMirror(m_mirror);
        m_renderTarget->SetFlip(m_flip);
        if (hcContainer* content = m_renderTarget->GetContent()) {
            content->SetScale(scale);
            content->SetSize(m_size);
        }
    }
    OnRenderTargetReady();
}

void hcActiveContainer::DropRenderTarget()
{
    delete m_renderTarget;
    m_renderTarget = nullptr;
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
    DropRenderTarget();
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

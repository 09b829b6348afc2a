#include "engine/scene/hcActiveContainer.h"

#include "engine/core/hcXML.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcContainerImage.h"

hcActiveContainer::hcActiveContainer(hcObject* parent, const std::string& name) : hcFlipable(parent, name) {}

hcActiveContainer::~hcActiveContainer() { DetachRenderTarget(true); }

bool hcActiveContainer::IsKindOf(const std::string& typeName) const
{
    return typeName == "SmartCanvas" || hcFlipable::IsKindOf(typeName);
}

bool hcActiveContainer::NeedsRenderTarget() const
{
    const bool white = m_color.r == 1.0f && m_color.g == 1.0f && m_color.b == 1.0f && m_color.a == 1.0f;
    return m_dynamic && (!white || m_blendMode != 0);
}

void hcActiveContainer::Render()
{
    if (m_device == nullptr) return;
    PushTransform();
    RenderBehindChildren();
    if (NeedsRenderTarget()) {
        CreateRenderTarget();
        if (m_renderImage != nullptr) {
            // The image stands for the container: it follows the container's colour and blending as they change.
            if (m_renderImage->GetColor() != m_color) m_renderImage->SetColor(m_color);
            if (m_renderImage->GetBlendMode() != m_blendMode) m_renderImage->SetBlendMode(m_blendMode);
            m_renderImage->Render();
        }
    } else {
        DetachRenderTarget(true);
        ApplyRenderStates();
        Draw();
        RestoreRenderStates();
    }
    PopTransform();
}

void hcActiveContainer::Draw() { RenderFrontChildren(); }

void hcActiveContainer::CreateRenderTarget()
{
    if (!m_dynamic || m_size.x <= 0 || m_size.y <= 0) return;
    if (m_renderImage == nullptr) {
        const float scale = GetWorldScale();
        m_renderImage = new hcContainerImage(this, "");
        m_renderImage->SetSize(m_size);
        m_renderImage->CreateRenderSurface({int(m_size.x * scale), int(m_size.y * scale)});
        m_renderImage->SetColor(m_color);
        m_renderImage->SetBlendMode(m_blendMode);
        m_renderImage->SetPixelated(m_pixelated);
        m_renderImage->SetMirror(m_mirror);
        m_renderImage->SetFlip(m_flip);
        m_renderImage->SetParent(this);
        AttachChildrenToTarget(m_renderImage);
        if (hcContainer* content = m_renderImage->GetContent()) {
            content->SetScale(scale);
            content->SetSize(m_size);
        }
    }
    OnRenderTargetCreated();
}

void hcActiveContainer::AttachChildrenToTarget(hcContainerImage* image)
{
    if (image == nullptr || image->GetContent() == nullptr) return;
    for (hcObject* child : GetChildren())
        if (child != nullptr) image->GetContent()->AddChild(child, false);
}

void hcActiveContainer::DetachRenderTarget(bool destroy)
{
    if (m_renderImage != nullptr) {
        // The objects belong to the container; the image only lent them a place to be drawn.
        if (hcContainer* content = m_renderImage->GetContent()) content->RemoveAllChildren(false);
        if (destroy) {
            delete m_renderImage;
            m_renderImage = nullptr;
        }
    }
    hcObject* owner = GetChildOwner();
    for (hcObject* child : GetChildren())
        if (child != nullptr) child->SetParent(owner);
}

void hcActiveContainer::OnResize(const Vector2& size)
{
    if (!m_dynamic || m_renderImage == nullptr) return;
    const float scale = GetWorldScale();
    m_renderImage->SetSize(size);
    m_renderImage->CreateRenderSurface({int(size.x * scale), int(size.y * scale)});
    if (hcContainer* content = m_renderImage->GetContent()) {
        content->SetScale(scale);
        content->SetSize(size);
    }
}

void hcActiveContainer::RestoreResources()
{
    SetDirtyFlag();
    if (m_renderImage != nullptr) m_renderImage->OnDeviceReset();
}

bool hcActiveContainer::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    DetachRenderTarget(true);
    m_dynamic = xml->GetBool("dynamic", true);
    return hcFlipable::Load(xml);
}

bool hcActiveContainer::Save(hcXML* xml, int flag)
{
    if (!hcFlipable::Save(xml, flag)) return false;
    xml->SetBoolIfFalse("dynamic", m_dynamic);
    return true;
}

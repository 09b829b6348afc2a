/*
 * Shows one named state at a time by building that state's markup into a content container.
 * ShowState either empties the container or, for an animated change, hands it to a snapshot that
 * fades out as an own child of the set while a new container takes the new objects. Child lookups
 * and counts are answered by the content, whereas drawing, removal and saving deal with both
 * lists. Load restores a saved "CurrentState" if the markup has one and otherwise builds the state
 * from its definition.
 */
#include "engine/scene/hcGroupSet.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcContainerImage.h"
#include "engine/scene/hcObjectModAlpha.h"
#include "engine/scene/hcObjectModDestroy.h"
#include "engine/scene/hcObjectTagRegistry.h"

#include <algorithm>

hcGroupSet::hcGroupSet(hcObject* parent, const std::string& name) : hcActiveContainer(parent, name)
{
    // The content is linked upwards by SetParent but never passed to AddChild, so the set itself
    // has to update, draw, resize and delete it.
    m_content = new hcContainer(nullptr, "");
    m_content->SetParent(this);
}

hcGroupSet::~hcGroupSet()
{
    DropRenderTarget();
    delete m_content;
    m_content = nullptr;
}

bool hcGroupSet::IsKindOf(const std::string& typeName) const
{
    return typeName == "Set" || hcActiveContainer::IsKindOf(typeName) || typeName == "StateObject";
}

hcObject* hcGroupSet::GetChild(uint32_t index) const
{
    // Callers see the shown state's objects here; the set's own children are reached through
    // GetOwnChildren.
    return m_content != nullptr ? m_content->GetChild(index) : hcObject::GetChild(index);
}

hcObject* hcGroupSet::FindChild(const std::string& name) const
{
    return m_content != nullptr ? m_content->FindChild(name) : hcObject::FindChild(name);
}

const std::vector<hcObject*>& hcGroupSet::GetChildren() const
{
    return m_content != nullptr ? m_content->GetChildren() : hcObject::GetChildren();
}

uint32_t hcGroupSet::GetChildCount() const
{
    return m_content != nullptr ? m_content->GetChildCount() : hcObject::GetChildCount();
}

void hcGroupSet::Update(float seconds)
{
    hcObject::Update(seconds);
    if (m_content != nullptr) m_content->Update(seconds);
}

void hcGroupSet::Draw()
{
    // The content goes first so that a fading snapshot, which is an own child, lies over the new
    // state.
    if (m_content != nullptr) m_content->Render();
    RenderFrontChildren();
}

void hcGroupSet::OnResize(const Vector2& size)
{
    hcActiveContainer::OnResize(size);
    if (m_content != nullptr) m_content->SetSize(size);
}

void hcGroupSet::RestoreResources()
{
    if (m_content != nullptr) m_content->OnDeviceReset();
    hcActiveContainer::RestoreResources();
}

void hcGroupSet::DrawIntoTarget()
{
    // The picture shows the shown state's objects (and the set's own behind-parent children), not the
    // snapshots of earlier states.
    RenderBehindChildren();
    if (m_content != nullptr) m_content->Render();
}

void hcGroupSet::RemoveQueuedChild(hcObject* child)
{
    // A queued child may sit in either list: the own children are tried first, and the content
    // only when that removes nothing.
    if (RemoveChild(child, true) || m_content == nullptr) return;
    m_content->RemoveChild(child, true);
}

void hcGroupSet::CollectDependencies(hcAssetDependencySet* set) { CollectStateDependencies(set); }

void hcGroupSet::EmptyContent()
{
    if (m_content != nullptr) m_content->RemoveAllChildren(true);
}

void hcGroupSet::ShowState(hcXML* state, bool animate)
{
    if (state == nullptr) return;
    if (animate && m_transition != TransitionNone) {
        const float scale = GetWorldScale();
        auto* snapshot = new hcContainerImage(this, "Copy");
        snapshot->SetSize(m_size);
        // The surface is sized in scaled pixels, and the old content gets the same scale below to
        // fill it: a 200 x 100 set at world scale 1.5 needs 300 x 150.
        snapshot->CreateRenderSurface({SaturatingCast<int>(m_size.x * scale), SaturatingCast<int>(m_size.y * scale)});
        snapshot->SetDirtyFlag();
        hcContainer* old = m_content;
        snapshot->SetContent(old);
        old->SetSize(m_size);
        old->SetScale(scale);
        snapshot->SetColor(m_color);
        // The snapshot now holds the old container. Without a new one, the objects loaded below
        // would land in the picture that is fading out.
        m_content = new hcContainer(nullptr, "");
        m_content->SetSize(m_size);
        m_content->SetParent(this);
        AddChild(snapshot, false);
        const float duration = GetFadeDuration();
        snapshot->SetOpacity(m_color.a);
        // Fade and removal share one duration. The fade starts at the set's own alpha, so a half
        // transparent set does not flash to full opacity.
        snapshot->AddModifier(new hcObjectModAlpha(m_color.a, 0.0f, duration), false, false);
        snapshot->AddModifier(new hcObjectModDestroy(duration), false, false);
    } else {
        EmptyContent();
    }
    const MarkupNesting nesting(*this);
    // A state without child elements ends here and leaves the content empty.
    if (!nesting.EnterChildren(state)) return;
    do {
        hcObject* object = CreateObjectByTag(state->GetTag());
        // An unknown tag is skipped; continue still evaluates the loop condition, so the cursor
        // moves on.
        if (object == nullptr) continue;
        // The parent is set before loading because an object may size itself from it, as a nested
        // set does with "canvas-size".
        object->SetParent(m_content);
        object->Load(state);
        m_content->AddChild(object, false);
    } while (state->NextElement());
    state->Leave();
}

void hcGroupSet::LoadCurrentState(hcXML* xml)
{
    if (m_content != nullptr) {
        EmptyContent();
    } else {
        m_content = new hcContainer(nullptr, "");
        m_content->SetSize(m_size);
        m_content->SetParent(this);
    }
    const MarkupNesting nesting(*this);
    if (nesting.EnterChildren(xml)) {
        do {
            hcObject* object = CreateObjectByTag(xml->GetTag());
            if (object == nullptr) continue;
            object->SetParent(m_content);
            object->Load(xml);
            m_content->AddChild(object, false);
            // Restored objects name the set as parent, as those of the image set do.
            object->SetParent(this);
        } while (xml->NextElement());
        xml->Leave();
    }
}

bool hcGroupSet::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    DropRenderTarget();
    m_dynamic = xml->GetBool("dynamic", true);
    if (!hcFlipable::Load(xml)) return false;
    if (!LoadStates(xml, false)) return false;

    const bool hadSize = xml->HasAttribute("size");
    bool sizeGiven = hadSize;
    // "canvas-size" counts only when "size" is absent. Without a parent, relative values resolve
    // against 1 x 1.
    if (xml->HasAttribute("canvas-size") && !hadSize) {
        m_relSize = xml->GetRelativeVec4("canvas-size");
        m_hasRelSize = xml->GetString("canvas-size").find('%') != std::string::npos;
        const Vector2 reference = m_parent != nullptr ? m_parent->GetSize() : Vector2{1, 1};
        SetSize(m_relSize.ResolveXY(reference));
        sizeGiven = true;
    }

    // Saved objects take precedence over the state's definition, so changes made to them since the
    // state was shown survive a reload.
    if (xml->EnterChild("CurrentState")) {
        LoadCurrentState(xml);
        xml->Leave();
        if (NeedsRenderTarget()) EnsureRenderTarget();
    } else {
        SetState(m_current, false);
    }

    // Measured last, once the content exists. Both extents must be positive: content of 120 x 0
    // leaves the size as it was.
    if (!sizeGiven && m_content != nullptr) {
        float width = 0, height = 0;
        MeasureContent(m_content->GetChildren(), width, height);
        if (width > 0 && height > 0) SetSizeXY(width, height);
    }
    if (m_renderTarget != nullptr) m_renderTarget->SetColor(m_color);
    return true;
}

bool hcGroupSet::Save(hcXML* xml, int flag)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    // The base writes the set's own children: the objects outside the states. Snapshots of a running fade
    // are passing pictures and stay out of the markup.
    const std::vector<hcObject*> children = m_children;
    m_children.erase(std::remove_if(m_children.begin(), m_children.end(), IsSnapshot), m_children.end());
    hcActiveContainer::Save(xml, flag);
    // The full list returns after the base has written, so running fades carry on.
    m_children = children;
    if (!SaveStates(xml)) return false;
    SaveCurrentState(xml, m_content, flag);
    return true;
}

void hcGroupSet::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    set->AddString("Name", &m_name)->SetBackgroundColor(0xDDFFDD);
    AddStateRows(set);
    if (m_dynamic) FillColorProperties(set);
    FillFlipProperties(set);
    hcObject::FillPropertySet(set);
}

hcObject* CreateGroupSet() { return new hcGroupSet(nullptr, ""); }

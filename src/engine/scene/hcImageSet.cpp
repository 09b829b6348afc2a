/*
 * Builds the objects of one state at a time inside a content container and switches between
 * states, at once or with a fade. ShowState either empties the container or, for a fade, hands the
 * old one to a snapshot child that fades out, and AppendObjects then fills the container from the
 * state's markup. Load reads the states, canvas size and mask before it creates objects, and makes
 * the render surface last, when the canvas size is final. Save leaves running snapshots out.
 */
#include "engine/scene/hcImageSet.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcObjectModAlpha.h"
#include "engine/scene/hcObjectModDestroy.h"
#include "engine/scene/hcObjectTagRegistry.h"

#include <algorithm>
#include <cstdio>

namespace {
std::string FormatPair(int x, int y)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g,%g", double(x), double(y));
    return buffer;
}
} // namespace

hcImageSet::hcImageSet(hcObject* parent, const std::string& name) : hcContainerImage(parent, name) {}

hcImageSet::~hcImageSet() = default;

// Both bases are answered for here: the container side through its own chain, the state side by
// its kind name.
bool hcImageSet::IsKindOf(const std::string& typeName) const
{
    return typeName == "CanvasSet" || hcContainerImage::IsKindOf(typeName) || typeName == "StateObject";
}

void hcImageSet::CollectDependencies(hcAssetDependencySet* set) { CollectStateDependencies(set); }

void hcImageSet::EmptyContent()
{
    if (m_content != nullptr) {
        // The container itself is kept and used again; only the objects in it are deleted.
        m_content->RemoveAllChildren(true);
        return;
    }
    m_content = new hcContainer(nullptr, "");
    m_content->SetSizeXY(float(m_canvasSize.x), float(m_canvasSize.y));
    // Only the parent pointer is set. The container is reached through m_content and does not
    // appear among the set's own children.
    m_content->SetParent(this);
}

// Needs m_content to exist, so callers empty or replace the content first.
void hcImageSet::AppendObjects(hcXML* xml)
{
    const MarkupNesting nesting(*this);
    if (!nesting.EnterChildren(xml)) return;
    do {
        hcObject* object = CreateObjectByTag(xml->GetTag());
        // In a do-while loop this jumps to the NextElement test, so an unknown tag is skipped and
        // the walk goes on.
        if (object == nullptr) continue;
        // The parent is set before Load so that relative positions and sizes in the markup have
        // something to resolve against. Adding the object to the container makes the container its
        // parent, which is why the set is put back afterwards.
        object->SetParent(this);
        object->Load(xml);
        m_content->AddChild(object, false);
        object->SetParent(this);
    } while (xml->NextElement());
    xml->Leave();
}

void hcImageSet::ShowState(hcXML* state, bool animate)
{
    if (state == nullptr) return;
    // With no old content there is nothing to fade from, so the first state appears at once.
    if (animate && m_transition != TransitionNone && m_content != nullptr) {
        auto* snapshot = new hcContainerImage(nullptr, "Copy");
        snapshot->CreateRenderSurface(m_canvasSize);
        snapshot->SetDirtyFlag();
        snapshot->SetSize(m_size);
        // The old container now belongs to the snapshot, so m_content needs a new one before
        // AppendObjects runs.
        snapshot->SetContent(ReleaseContent());
        snapshot->GetMask() = GetMask();
        snapshot->SetMirror(m_mirror);
        snapshot->SetFlip(m_flip);
        m_content = new hcContainer(nullptr, "");
        m_content->SetSizeXY(float(m_canvasSize.x), float(m_canvasSize.y));
        m_content->SetParent(this);
        // The snapshot joins the set's own children and not the content, so another state switch
        // does not delete a fade still running.
        AddChild(snapshot, false);
        const float duration = GetFadeDuration();
        snapshot->SetOpacity(1.0f);
        // Both modifiers get the same duration, so the snapshot lasts as long as its fade.
        snapshot->AddModifier(new hcObjectModAlpha(1.0f, 0.0f, duration), false, false);
        snapshot->AddModifier(new hcObjectModDestroy(duration), false, false);
    } else {
        EmptyContent();
    }
    AppendObjects(state);
}

bool hcImageSet::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    if (!hcFlipable::Load(xml)) return false;
    if (!LoadStates(xml, false)) return false;
    LoadCanvasSize(xml);
    GetMask().Load(xml);
    if (m_initial.empty() && !m_names.empty()) m_initial = m_names.front();

    if (xml->EnterChild("CurrentState")) {
        EmptyContent();
        AppendObjects(xml);
        xml->Leave();
    } else {
        SetState(m_current, false);
    }

    // A "size" without a "canvas-size" turns measuring off.
    const bool automatic = xml->GetString("canvas-size") == "auto" ||
                           (!xml->HasAttribute("canvas-size") && !xml->HasAttribute("size"));
    if (automatic && m_content != nullptr) {
        float width = 0, height = 0;
        MeasureContent(m_content->GetChildren(), width, height);
        // Content that measures 0 in either direction leaves the canvas size as loaded.
        if (width > 0 && height > 0) SetCanvasSize({SaturatingCast<int>(width), SaturatingCast<int>(height)});
    }
    CreateRenderSurface(m_canvasSize);
    SetDirtyFlag();
    return true;
}

bool hcImageSet::Save(hcXML* xml, int flag)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    // Snapshots of a running fade are passing pictures and stay out of the markup.
    const std::vector<hcObject*> children = m_children;
    // Only the list is thinned out; the snapshots themselves live on.
    m_children.erase(std::remove_if(m_children.begin(), m_children.end(), IsSnapshot), m_children.end());
    const bool saved = hcFlipable::Save(xml, flag);
    // Put back before the result is tested, so a failed save does not lose the running fades.
    m_children = children;
    if (!saved) return false;
    xml->SetString("canvas-size", FormatPair(m_canvasSize.x, m_canvasSize.y));
    if (!SaveStates(xml)) return false;
    GetMask().Save(xml);
    SaveCurrentState(xml, m_content, flag);
    return true;
}

void hcImageSet::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    set->AddString("Name", &m_name)->SetBackgroundColor(0xDDFFDD);
    AddStateRows(set);
    FillColorProperties(set);
    hcObject::FillPropertySet(set);
}

hcObject* CreateImageSet() { return new hcImageSet(nullptr, ""); }

/*
 * Keeps the scene tree: an object owns its children and modifiers, updates and draws them, and
 * converts between its own and world coordinates. Update runs the children, then the queued
 * removals, then the modifiers. Render sets the world matrix, draws the children that lie behind,
 * the object itself and the remaining children, and puts the matrix back. A new size travels down
 * the tree through RelayoutChildren. m_behindChildren is a second list that owns nothing and
 * repeats some entries of m_children, so edits of the tree have to mind both.
 */
#include "engine/scene/hcObject.h"
#include "engine/core/properties/hcPropertyNotifier.h"

#include "engine/scene/hcObjectModifier.h"
#include "platform/gfx/Device.h"

#include <algorithm>
#include <cmath>

namespace {

// Takes out one occurrence without deleting the object; false when it is not in the list.
template <class T>
bool EraseFirst(std::vector<T*>& list, T* item)
{
    auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

// The factors apply from left to right: the pivot moves to the origin, then come rotation, scale
// and position. With pivot (10,0), scale 2, no rotation and position (100,50), the local point
// (10,0) lands on (100,50) and (15,0) on (110,50).
gfx::Mat4 LocalMatrix(const Vector2& pivot, float rotation, float scale, float x, float y)
{
    return gfx::Translation(-pivot.x, -pivot.y, 0) * gfx::RotationZ(rotation) * gfx::Scaling(scale, scale, 1) *
           gfx::Translation(x, y, 0);
}

} // namespace

// Only records the parent; the object enters the parent's list through AddChild or InsertChild.
hcObject::hcObject(hcObject* parent, const std::string& name) : m_name(name), m_parent(parent)
{
    m_device = FetchDevice();
}

hcObject::~hcObject()
{
    // Listeners hear of the end first, while children and modifiers still exist. The parts of
    // derived classes are already gone, so any virtual call from here on reaches this class's
    // version.
    hcPropertyNotifier::AnnounceDestroyed(this);
    m_life.Expire();
    if (hcObjectWatcher* watcher = m_watcher) {
        // Cleared before the call, so a callback that comes back to this object finds no watcher.
        m_watcher = nullptr;
        watcher->OnEngineObjectDestroyed(this);
    }
    RemoveAllChildren(true);
    ClearModifiers(true);
    ReleaseTextureReference();
}

bool hcObject::IsKindOf(const std::string& typeName) const { return typeName == "Object"; }

std::string hcObject::GetTypeName() const { return "Object"; }

// ---- Tree -------------------------------------------------------------------------------------------------

hcObject* hcObject::AddChild(hcObject* child, bool atFront)
{
    if (child == nullptr) return nullptr;
    if (atFront)
        m_children.insert(m_children.begin(), child);
    else
        m_children.push_back(child);
    if (child->m_behindParent) m_behindChildren.push_back(child);
    // Set after the insertion; this also resolves the child's relative position and size. The
    // child is not taken out of an earlier parent's list, so the caller must do that first, or two
    // parents would own it.
    child->SetParent(this);
    return child;
}

// In a list of three, index 1 puts the child between the first and the second, while 3 or more
// appends it.
hcObject* hcObject::InsertChild(hcObject* child, uint32_t index)
{
    if (child == nullptr) return nullptr;
    if (index >= m_children.size()) return AddChild(child, false);
    if (index == 0) return AddChild(child, true);
    m_children.insert(m_children.begin() + index, child);
    if (child->m_behindParent) m_behindChildren.push_back(child);
    child->SetParent(this);
    return child;
}

// Without destroy the child passes to the caller. Its queue entry is set to null and not erased,
// so the index with which UpdateChildren walks the queue stays valid.
bool hcObject::RemoveChild(hcObject* child, bool destroy)
{
    // Must come before the delete below, since it reads the child's flag.
    if (child != nullptr && child->m_behindParent) EraseFirst(m_behindChildren, child);
    if (!EraseFirst(m_children, child)) return false;
    // A child queued for removal and removed otherwise must not be deleted a second time.
    std::replace(m_pendingRemovals.begin(), m_pendingRemovals.end(), child, static_cast<hcObject*>(nullptr));
    if (destroy)
        delete child;
    else
        child->SetParent(nullptr);
    return true;
}

// The child stays in the tree, and is still updated and drawn, until UpdateChildren has finished
// its loop and works off the queue.
void hcObject::QueueRemoval(hcObject* child)
{
    if (child == nullptr) return;
    // Queued twice is removed once.
    if (std::find(m_pendingRemovals.begin(), m_pendingRemovals.end(), child) != m_pendingRemovals.end()) return;
    m_pendingRemovals.push_back(child);
}

// Leaves the child lists alone. A null parent keeps the last resolved position and size.
void hcObject::SetParent(hcObject* parent)
{
    m_parent = parent;
    ApplyRelativeLayout(parent);
}

void hcObject::RemoveAllChildren(bool destroy)
{
    if (destroy) {
        // Taken out first so that a child's destructor never sees a half-emptied list of its parent.
        std::vector<hcObject*> children;
        children.swap(m_children);
        for (hcObject* child : children) delete child;
    }
    // Without destroy the children are only dropped from the lists, and the caller answers for
    // them.
    m_children.clear();
    m_behindChildren.clear();
    m_pendingRemovals.clear();
}

// The new child takes the old one's place in the list, and so its place in the order of updating.
// The old child is handed back to the caller undeleted; null means that nothing was changed.
hcObject* hcObject::ReplaceChild(hcObject* oldChild, hcObject* newChild)
{
    if (oldChild == nullptr || newChild == nullptr) return nullptr;
    auto found = std::find(m_children.begin(), m_children.end(), oldChild);
    if (found == m_children.end()) return nullptr;
    *found = newChild;
    newChild->SetParent(this);
    oldChild->m_parent = nullptr;
    EraseFirst(m_behindChildren, oldChild);
    return oldChild;
}

hcObject* hcObject::GetChild(uint32_t index) const { return index < m_children.size() ? m_children[index] : nullptr; }

// Looks at direct children only; of several with the same name the first is returned.
hcObject* hcObject::FindChild(const std::string& name) const
{
    for (hcObject* child : m_children)
        if (child != nullptr && child->m_name == name) return child;
    return nullptr;
}

// ---- Modifiers --------------------------------------------------------------------------------------------

void hcObject::AddModifier(hcObjectModifier* modifier, bool loaded, bool replace)
{
    if (modifier == nullptr) return;
    if (replace) {
        // Modifiers count as the same when their type names match. Comparing the pointers keeps a
        // modifier that is added again from deleting itself.
        if (hcObjectModifier* old = FindModifier(modifier->GetTypeName()); old != nullptr && old != modifier) {
            DetachModifier(old);
            delete old;
        }
    }
    // Listed before OnAttach runs, so the modifier can already be found on the object by then. The
    // object owns it from here on.
    m_modifiers.push_back(modifier);
    modifier->OnAttach(this, loaded);
}

// Does not delete: whoever detaches a modifier owns it afterwards.
void hcObject::DetachModifier(hcObjectModifier* modifier)
{
    if (modifier == nullptr) return;
    m_modifiers.erase(std::remove(m_modifiers.begin(), m_modifiers.end(), modifier), m_modifiers.end());
    modifier->OnDetach(this);
}

bool hcObject::RemoveModifier(const std::string& key)
{
    hcObjectModifier* modifier = FindModifier(key);
    if (modifier == nullptr) return false;
    DetachModifier(modifier);
    delete modifier;
    return true;
}

void hcObject::ClearModifiers(bool destroy)
{
    std::vector<hcObjectModifier*> modifiers;
    // The list is emptied before any OnDetach runs, so a callback that adds or removes modifiers
    // cannot disturb the loop.
    modifiers.swap(m_modifiers);
    // Without destroy the modifiers are neither told nor deleted.
    if (!destroy) return;
    for (hcObjectModifier* modifier : modifiers) {
        if (modifier == nullptr) continue;
        modifier->OnDetach(this);
        delete modifier;
    }
}

hcObjectModifier* hcObject::FindModifier(const std::string& key) const
{
    for (hcObjectModifier* modifier : m_modifiers)
        if (modifier != nullptr && modifier->GetTypeName() == key) return modifier;
    return nullptr;
}

// ---- Update -----------------------------------------------------------------------------------------------

void hcObject::Update(float seconds)
{
    // The children go first, so they still see this object as it was before its modifiers ran in
    // this update.
    UpdateChildren(seconds);
    UpdateModifiers(seconds);
}

void hcObject::UpdateChildren(float seconds)
{
    // By index: a child's update may add children (the list may grow) but removal is always deferred.
    for (size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i] != nullptr) m_children[i]->Update(seconds);
    // The index moves on only past null entries. A live entry is erased, and the next one slides
    // into its place.
    for (size_t i = 0; i < m_pendingRemovals.size();) {
        hcObject* entry = m_pendingRemovals[i];
        if (entry == nullptr) {
            ++i;
            continue;
        }
        // Erased before the child is removed, so a removal that queues more children finds the
        // queue in order; the loop reads the size anew and handles them in the same pass.
        m_pendingRemovals.erase(m_pendingRemovals.begin() + static_cast<std::ptrdiff_t>(i));
        RemoveQueuedChild(entry);
    }
}

void hcObject::UpdateModifiers(float seconds)
{
    for (size_t i = 0; i < m_modifiers.size();) {
        hcObjectModifier* modifier = m_modifiers[i];
        // A modifier that returns true is finished and is detached and deleted below; one that
        // returns false stays.
        if (modifier == nullptr || !modifier->Update(seconds, this)) {
            ++i;
            continue;
        }
        // The modifier may have detached itself or others while updating: find it again.
        auto found = std::find(m_modifiers.begin(), m_modifiers.end(), modifier);
        // Somebody else took the modifier out, so it must not be deleted here. The index stays,
        // because another modifier may now stand in this place.
        if (found == m_modifiers.end()) continue;
        m_modifiers.erase(found);
        modifier->OnDetach(this);
        delete modifier;
    }
}

// ---- Colour and blending ----------------------------------------------------------------------------------

void hcObject::SetColor(const hcColor& color)
{
    // Alpha is taken as given here, whereas SetColorRGBA and SetOpacity hold it between 0 and 1,
    // so that 1.5 becomes 1.
    m_color = color;
    Invalidate();
}

void hcObject::SetColorRGBA(float red, float green, float blue, float alpha)
{
    m_color = {red, green, blue, std::clamp(alpha, 0.0f, 1.0f)};
    Invalidate();
}

void hcObject::SetRGB(float red, float green, float blue)
{
    // Alpha is left out on purpose of the four values, so a tint does not disturb a running fade.
    m_color.r = red;
    m_color.g = green;
    m_color.b = blue;
    Invalidate();
}

void hcObject::SetOpacity(float alpha)
{
    m_color.a = std::clamp(alpha, 0.0f, 1.0f);
    Invalidate();
}

void hcObject::SetBlendMode(int mode)
{
    // Only stores the choice; ApplyRenderStates hands it to the device. A number without a case
    // below is kept too, but blends like the default.
    m_blendMode = mode;
    switch (mode) {
    case BlendMultiply:
        // The result is the picture below times the source colour: 0.8 under 0.5 gives 0.4, and
        // white leaves the picture unchanged.
        m_sourceBlend = static_cast<int>(gfx::Blend::Zero);
        m_destinationBlend = static_cast<int>(gfx::Blend::SrcColor);
        m_colorOperation = static_cast<int>(gfx::ColorOp::BlendDiffuseAlpha);
        break;
    case BlendAdditive:
        // The source, weighted by its alpha, is added to what is there: 0.5 at alpha 0.4 over 0.3
        // gives 0.5.
        m_sourceBlend = static_cast<int>(gfx::Blend::SrcAlpha);
        m_destinationBlend = static_cast<int>(gfx::Blend::One);
        m_colorOperation = static_cast<int>(gfx::ColorOp::Lerp);
        break;
    default:
        // Ordinary transparency: a source of 1 at alpha 0.25 over 0.4 gives 0.25 + 0.75 * 0.4 =
        // 0.55.
        m_sourceBlend = static_cast<int>(gfx::Blend::SrcAlpha);
        m_destinationBlend = static_cast<int>(gfx::Blend::InvSrcAlpha);
        m_colorOperation = static_cast<int>(gfx::ColorOp::Modulate);
        break;
    }
    OnBlendModeChanged();
}

// ---- Drawing ----------------------------------------------------------------------------------------------

void hcObject::Render()
{
    if (m_device == nullptr) return;
    PushTransform();
    RenderBehindChildren();
    ApplyRenderStates();
    Draw();
    // Restored before the remaining children are drawn, so they start from the outer states and
    // not from this object's blending. The world matrix stays until the end, because children are
    // placed relative to it.
    RestoreRenderStates();
    RenderFrontChildren();
    PopTransform();
}

void hcObject::RenderBehindChildren()
{
    for (size_t i = 0; i < m_behindChildren.size(); ++i) {
        hcObject* child = m_behindChildren[i];
        if (child != nullptr && child->m_visible) child->Render();
    }
}

void hcObject::RenderFrontChildren()
{
    for (size_t i = 0; i < m_children.size(); ++i) {
        hcObject* child = m_children[i];
        // Children behind the parent have been drawn already and would otherwise appear twice.
        if (child != nullptr && child->m_visible && !child->m_behindParent) child->Render();
    }
}

void hcObject::PushTransform()
{
    if (m_device == nullptr) return;
    // Saved in a member, so each push needs its pop before the same object pushes again, or the
    // outer matrix is lost.
    m_savedWorld = m_device->GetWorld();
    // Drawing rounds the position down to whole pixels: 10.7 becomes 10 and -0.5 becomes -1. The
    // world queries use the unrounded position.
    m_currentTransform = LocalMatrix(m_pivot, m_rotation, m_scale, std::floor(m_position.x), std::floor(m_position.y)) *
                         m_savedWorld;
    m_device->SetWorld(m_currentTransform);
}

void hcObject::PopTransform()
{
    if (m_device != nullptr) m_device->SetWorld(m_savedWorld);
}

void hcObject::PushSizeScale()
{
    if (m_device == nullptr) return;
    m_savedSizeScale = m_device->GetWorld();
    // The size is applied before everything else, so a quad with corners at 0 and 1 fills the
    // object: for a size of 200 by 100 the corner (1,1) lands on (200,100). Called after
    // PushTransform, and popped before it.
    m_device->SetWorld(gfx::Scaling(m_size.x, m_size.y, 1) * m_savedSizeScale);
}

void hcObject::PopSizeScale()
{
    if (m_device != nullptr) m_device->SetWorld(m_savedSizeScale);
}

void hcObject::ApplyRenderStates()
{
    if (m_device == nullptr) return;
    if (m_dirty) {
        // Cleared before Rebuild, so a mark set while rebuilding lasts until the next drawing.
        // Several changes between two drawings cost one rebuild.
        m_dirty = false;
        Rebuild();
    }
    gfx::RenderState& state = m_device->State();
    // The outer values must be read before they are overwritten below, as the state is changed in
    // place.
    m_savedStates.sourceBlend = static_cast<int>(state.src);
    m_savedStates.destinationBlend = static_cast<int>(state.dst);
    m_savedStates.colorOperation = static_cast<int>(state.colorOp0);
    state.src = static_cast<gfx::Blend>(m_sourceBlend);
    state.dst = static_cast<gfx::Blend>(m_destinationBlend);
    state.colorOp0 = static_cast<gfx::ColorOp>(m_colorOperation);
    // The filters are saved only in this case, and RestoreRenderStates asks the same flag; it must
    // not change between the two calls, or stale filters would be put back.
    if (m_pixelated) {
        m_savedStates.minFilter = static_cast<int>(state.sampler[0].min);
        m_savedStates.magFilter = static_cast<int>(state.sampler[0].mag);
        state.sampler[0].min = gfx::Filter::Point;
        state.sampler[0].mag = gfx::Filter::Point;
    }
    m_savedStates.addressU = static_cast<int>(state.sampler[0].u);
    m_savedStates.addressV = static_cast<int>(state.sampler[0].v);
    // Clamping keeps filtering at the edges from mixing in the opposite side of the texture.
    state.sampler[0].u = gfx::Address::Clamp;
    state.sampler[0].v = gfx::Address::Clamp;
    BindTexture();
}

void hcObject::RestoreRenderStates()
{
    if (m_device == nullptr) return;
    gfx::RenderState& state = m_device->State();
    state.src = static_cast<gfx::Blend>(m_savedStates.sourceBlend);
    state.dst = static_cast<gfx::Blend>(m_savedStates.destinationBlend);
    state.colorOp0 = static_cast<gfx::ColorOp>(m_savedStates.colorOperation);
    if (m_pixelated) {
        state.sampler[0].min = static_cast<gfx::Filter>(m_savedStates.minFilter);
        state.sampler[0].mag = static_cast<gfx::Filter>(m_savedStates.magFilter);
    }
    state.sampler[0].u = static_cast<gfx::Address>(m_savedStates.addressU);
    state.sampler[0].v = static_cast<gfx::Address>(m_savedStates.addressV);
}

void hcObject::OnDeviceReset()
{
    // The device is fetched first because geometry and resources are restored after it; the
    // children follow their parent.
    m_device = FetchDevice();
    RestoreGeometry();
    RestoreResources();
    for (size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i] != nullptr) m_children[i]->OnDeviceReset();
}

void hcObject::CollectBindings(std::vector<std::pair<std::string, std::string>>& list) const
{
    // Own bindings come first, then those of each child in list order; repeated names are kept.
    for (const auto& [name, attribute] : m_bindings) list.emplace_back(name, attribute);
    for (hcObject* child : m_children)
        if (child != nullptr) child->CollectBindings(list);
}

// ---- Size and relative layout -----------------------------------------------------------------------------

void hcObject::SetSizeXY(float width, float height)
{
    // Rounded up to whole pixels, so 99.2 by 50 becomes 100 by 50.
    m_size = {std::ceil(width), std::ceil(height)};
    // A relative pivot depends on the object's own size and has to follow it. The relative size
    // below is given the unrounded width and height.
    if (m_hasRelPivot) SetPivot(m_relPivot.ResolveXY(m_size));
    if (m_hasRelSize) m_relSize.SetAbsoluteComponents(width, height, 0, 0);
    OnResize(m_size);
    // Comes last, since the children resolve their layout against the new m_size.
    RelayoutChildren();
}

void hcObject::ApplyRelativeLayout(hcObject* parent)
{
    if (parent == nullptr) return;
    if (m_hasRelPosition) SetPosition(m_relPosition.ResolveXY(parent->m_size));
    if (m_hasRelSize) SetSize(m_relSize.ResolveXY(parent->m_size));
}

void hcObject::SetRelativePosition(const hcRelativeVec4& v)
{
    m_relPosition = v;
    m_hasRelPosition = true;
    // Without a parent the value is only stored, and SetParent resolves it later.
    if (m_parent != nullptr) SetPosition(v.ResolveXY(m_parent->m_size));
}

void hcObject::SetRelativeSize(const hcRelativeVec4& v)
{
    m_relSize = v;
    m_hasRelSize = true;
    // A relative size replaces automatic sizing.
    m_autoSize = false;
    if (m_parent != nullptr) SetSize(v.ResolveXY(m_parent->m_size));
}

void hcObject::SetRelativePivot(const hcRelativeVec4& v)
{
    m_relPivot = v;
    m_hasRelPivot = true;
    // Resolved against the object's own size, so no parent is needed.
    SetPivot(v.ResolveXY(m_size));
}

// The object stays where it was last resolved to; it only stops following its parent.
void hcObject::ClearRelativePosition()
{
    m_relPosition.ClearPercentFlags();
    m_hasRelPosition = false;
}

void hcObject::ClearRelativeSize()
{
    m_relSize.ClearPercentFlags();
    m_hasRelSize = false;
}

void hcObject::ClearRelativePivot()
{
    m_relPivot.ClearPercentFlags();
    m_hasRelPivot = false;
}

void hcObject::RelayoutChildren()
{
    m_layoutInProgress = true;
    for (size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i] != nullptr) m_children[i]->ApplyRelativeLayout(this);
    m_layoutInProgress = false;
}

void hcObject::NotifyParentChanged()
{
    m_layoutInProgress = true;
    if (m_parent != nullptr) m_parent->OnChildChanged();
    m_layoutInProgress = false;
}

// ---- World queries ----------------------------------------------------------------------------------------

gfx::Mat4 hcObject::GetLocalMatrix() const { return LocalMatrix(m_pivot, m_rotation, m_scale, m_position.x, m_position.y); }

// Climbs from the object to the root, each step multiplying on the right. An ancestor that places
// its children in a special way has that placement put between the child and its own matrix.
gfx::Mat4 hcObject::GetWorldMatrix() const
{
    gfx::Mat4 world = GetLocalMatrix();
    for (const hcObject* ancestor = m_parent; ancestor != nullptr; ancestor = ancestor->m_parent) {
        gfx::Mat4 placement;
        if (ancestor->GetChildPlacement(placement)) world = world * placement;
        world = world * ancestor->GetLocalMatrix();
    }
    return world;
}

Vector2 hcObject::GetWorldPosition() const
{
    const gfx::Mat4 world = GetWorldMatrix();
    // The fourth row holds the translation, which is where the local point (0,0) lands, not the
    // pivot. For an object without a parent at (100,50) with pivot (10,0) and scale 2 this gives
    // (80,50).
    return {world.at(3, 0), world.at(3, 1)};
}

float hcObject::GetWorldRotation() const
{
    float rotation = 0;
    // All turns are about the same axis, so the angles simply add up; a placement from
    // GetChildPlacement is not counted.
    for (const hcObject* o = this; o != nullptr; o = o->m_parent) rotation += o->m_rotation;
    return rotation;
}

float hcObject::GetWorldScale() const
{
    float scale = 1;
    // Scales multiply: 2 inside a parent of 0.5 gives 1.
    for (const hcObject* o = this; o != nullptr; o = o->m_parent) scale *= o->m_scale;
    return scale;
}

Vector2 hcObject::GetWorldPivotOffset() const
{
    const float r = GetWorldRotation();
    const float s = GetWorldScale();
    // The pivot turned and scaled into world terms. Added to GetWorldPosition it gives the pivot's
    // world point: (20,0) and (80,50) make (100,50) for pivot (10,0) at scale 2.
    return {(std::cos(r) * m_pivot.x - std::sin(r) * m_pivot.y) * s, (std::sin(r) * m_pivot.x + std::cos(r) * m_pivot.y) * s};
}

Vector2 hcObject::ScreenToLocal(float x, float y) const
{
    gfx::Mat4 inverse;
    // A scale of 0 has no inverse; the point then comes back unchanged, while ContainsPoint
    // answers false.
    if (!gfx::Inverse(GetWorldMatrix(), inverse)) return {x, y};
    const gfx::Vec4 local = gfx::Vec2Transform({x, y}, inverse);
    return {local.x, local.y};
}

bool hcObject::ContainsPoint(int x, int y) const
{
    gfx::Mat4 inverse;
    if (!gfx::Inverse(GetWorldMatrix(), inverse)) return false;
    const gfx::Vec4 local = gfx::Vec2Transform({static_cast<float>(x), static_cast<float>(y)}, inverse);
    // Tested in local coordinates, so rotated and scaled objects need no special case. Both edges
    // count: a width of 100 accepts 0 and 100.
    return local.x >= 0 && local.x <= m_size.x && local.y >= 0 && local.y <= m_size.y;
}

bool hcObject::HitTest(int x, int y) const
{
    if (!ContainsPoint(x, y)) return false;
    // Every clipping ancestor must contain the point too, because a part of the object that is
    // clipped away cannot be hit.
    for (const hcObject* ancestor = m_parent; ancestor != nullptr; ancestor = ancestor->m_parent)
        if (ancestor->ClipsChildren() && !ancestor->ContainsPoint(x, y)) return false;
    return true;
}

// ---- Attribute sockets ------------------------------------------------------------------------------------

hcAttributeSocket* hcObject::CreateSocket(const std::string& socketName, const std::string& attributeName)
{
    // The socket gets the address of the field itself, so a change made through it bypasses the
    // setters. Size and colour therefore ask for a notice, while position, scale and rotation are
    // read afresh at each drawing.
    float* target = nullptr;
    bool notify = false;
    if (attributeName == "position.left") target = &m_position.x;
    else if (attributeName == "position.top") target = &m_position.y;
    else if (attributeName == "size.width") target = &m_size.x, notify = true;
    else if (attributeName == "size.height") target = &m_size.y, notify = true;
    else if (attributeName == "scale") target = &m_scale;
    else if (attributeName == "rotation") target = &m_rotation;
    else if (attributeName == "color.red") target = &m_color.r, notify = true;
    else if (attributeName == "color.green") target = &m_color.g, notify = true;
    else if (attributeName == "color.blue") target = &m_color.b, notify = true;
    else if (attributeName == "color.opacity") target = &m_color.a, notify = true;
    // An unknown attribute name creates no socket.
    if (target == nullptr) return nullptr;
    return new hcAttributeSocket(this, socketName, target, hcAttributeSocket::Float, notify);
}

hcAttributeSocket* hcObject::FindSocket(const std::string& name)
{
    // The object's own sockets win over those below it; after that the children are searched depth
    // first and the first match is returned.
    if (hcAttributeSocket* own = hcAttributeSocketOwner::FindSocket(name)) return own;
    for (hcObject* child : m_children) {
        if (child == nullptr) continue;
        if (hcAttributeSocket* found = child->FindSocket(name)) return found;
    }
    return nullptr;
}

void hcObject::OnSocketChanged(hcAttributeSocket* socket, float value)
{
    (void)socket;
    (void)value;
    SetDirtyFlag();
    // Kinds that pass their colour on (an active container's picture) hear of the change too.
    Invalidate();
    // The socket may have written the width or height directly, so the steps that follow a new
    // size in SetSizeXY are done here. They run after a colour change as well, since the socket is
    // not examined.
    OnResize(m_size);
    RelayoutChildren();
}

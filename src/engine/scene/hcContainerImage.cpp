/*
 * Load moves the children from the markup into a content container and makes a render surface of
 * the canvas size. Update advances the content before the image itself; Render draws the content
 * into the surface and then lets hcObject::Render show the image, with BindTexture and
 * GetTextureRect supplying the surface as its texture. Canvas size, allocated surface size and
 * used part are kept apart, and texture coordinates and child placement are worked out from them.
 * The image owns both content and surface, and either may be missing, so the methods test for
 * null.
 */
#include "engine/scene/hcContainerImage.h"

#include "engine/assets/hcAssetDependencySet.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/graphics/hcDXRenderSurface.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/scene/SceneTruncation.h"
#include "engine/scene/hcContainer.h"
#include "platform/gfx/Device.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// %g keeps six significant digits and drops trailing zeros: 256 and 128 give "256,128", 1.5 and 2
// give "1.5,2".
std::string FormatPair(double x, double y)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%g,%g", x, y);
    return buffer;
}

// Zero, negative and NaN factors become 1, since the comparison is false for each of them.
float TileFactor(float value) { return value > 0 ? value : 1.0f; }

} // namespace

hcContainerImage::hcContainerImage(hcObject* parent, const std::string& name) : hcImage(parent, name)
{
    m_content = new hcContainer(nullptr, "");
}

hcContainerImage::~hcContainerImage()
{
    DeleteRenderSurface();
    delete m_content;
    m_content = nullptr;
}

hcObject* CreateContainerImage() { return new hcContainerImage(nullptr, ""); }

bool hcContainerImage::IsKindOf(const std::string& typeName) const
{
    return typeName == "Canvas" || hcImage::IsKindOf(typeName);
}

// ---- Surface ----------------------------------------------------------------------------------------------

void hcContainerImage::DeleteRenderSurface()
{
    if (m_surface == nullptr) return;
    // The pointer is cleared and the subscription dropped before the delete, so the dying surface
    // has no link back to this image.
    hcDXRenderSurface* surface = m_surface;
    m_surface = nullptr;
    surface->RemoveObserver(this);
    delete surface;
}

void hcContainerImage::CreateRenderSurface(const hcPoint& size)
{
    // The old surface goes even when the new size is refused or creation fails; the image then has
    // none, and m_canvasSize keeps its former value.
    DeleteRenderSurface();
    if (size.x < 1 || size.y < 1) return;
    if (m_content != nullptr) m_content->SetSizeXY(float(size.x), float(size.y));
    m_surface = hcDirectXDevice::Get()->CreateRenderSurface(uint32_t(size.x), uint32_t(size.y), 0);
    if (m_surface == nullptr) {
        LogError(hcDebug::Get(), "Failed to create render surface (%s)", m_name.c_str());
        return;
    }
    m_surface->SetClearColor(0);
    // Subscribed so that a surface deleted by the device (at shut-down) is never used again.
    m_surface->AddObserver(this);
    const gfx::Size actual = m_surface->GetActualSize();
    m_surfaceSize = {float(actual.w), float(actual.h)};
    // If 300 x 200 is asked for and 512 x 256 allocated, the usable part is 300 x 200; a smaller
    // allocation would limit it instead.
    m_usableSize = {std::min(m_surfaceSize.x, float(size.x)), std::min(m_surfaceSize.y, float(size.y))};
    m_canvasSize = size;
    SetDirtyFlag();
}

void hcContainerImage::OnResourceDestroyed(hcHardwareResource* resource)
{
    // Only the pointer is dropped: the surface is already being destroyed by someone else, so
    // deleting it here would free it twice.
    if (resource == m_surface) m_surface = nullptr;
}

void hcContainerImage::OnResourceReset(hcHardwareResource* resource)
{
    if (resource != m_surface || m_surface == nullptr) return;
    // Texture coordinates are divided by the allocated size, so it is read again after a reset.
    const gfx::Size actual = m_surface->GetActualSize();
    m_surfaceSize = {float(actual.w), float(actual.h)};
    SetDirtyFlag();
}

void hcContainerImage::OnDeviceReset()
{
    // The surface is rebuilt at the stored canvas size, which also renews the subscription and the
    // measured sizes.
    CreateRenderSurface(m_canvasSize);
    hcImage::OnDeviceReset();
    if (m_content != nullptr) m_content->OnDeviceReset();
}

// A custom region wins over an animation frame, and that over the drawn part. A region is x, y,
// width, height in surface pixels: 64,0,64,32 on a 256 x 128 surface gives 0.25, 0, 0.5, 0.25.
hcRectF hcContainerImage::GetTextureRect()
{
    const float w = m_surfaceSize.x, h = m_surfaceSize.y;
    if (HasCustomRegion() && w > 0 && h > 0) {
        const Vector4& r = GetCustomRegion();
        return {r.x / w, r.y / h, (r.x + r.z) / w, (r.y + r.w) / h};
    }
    if (GetPlayback().GetAnimation() != nullptr) {
        hcRect frame;
        // An animation that yields no frame rectangle shows the whole texture.
        if (!GetPlayback().GetFrameRect(frame) || w <= 0 || h <= 0) return {0, 0, 1, 1};
        return {frame.left / w, frame.top / h, frame.right / w, frame.bottom / h};
    }
    // The device may allocate more than asked: only the part drawn into is shown.
    return {0, 0, w > 0 ? m_usableSize.x / w : 1.0f, h > 0 ? m_usableSize.y / h : 1.0f};
}

void hcContainerImage::BindTexture()
{
    if (m_device == nullptr) return;
    // Without a surface null is bound, so a texture left from an earlier draw does not appear on
    // this image.
    m_device->SetTexture(0, m_surface != nullptr ? m_surface->GetTexture() : nullptr);
}

bool hcContainerImage::GetChildPlacement(gfx::Mat4& placement) const
{
    // The drawn part of the surface is stretched over the image's rectangle, mirrored and flipped with it.
    const Vector2 shown = m_usableSize.x > 0 && m_usableSize.y > 0 ? m_usableSize
                                                                   : Vector2(float(m_canvasSize.x), float(m_canvasSize.y));
    // Written as negated comparisons so that NaN is refused along with zero and negative sizes,
    // before the division. A 200 x 100 image showing a 400 x 400 canvas scales its children by 0.5
    // and 0.25.
    if (!(shown.x > 0) || !(shown.y > 0)) return false;
    placement = gfx::Scaling(m_size.x / shown.x, m_size.y / shown.y, 1);
    if (m_mirror || m_flip) placement = placement * MirrorMatrix();
    return true;
}

// ---- Content ----------------------------------------------------------------------------------------------

void hcContainerImage::SetContent(hcContainer* content)
{
    if (content == nullptr) return;
    // Taking the current content again must not delete it.
    if (content != m_content) delete m_content;
    m_content = content;
    m_content->SetParent(this);
}

hcContainer* hcContainerImage::ReleaseContent()
{
    // The caller becomes the owner. Until SetContent or Load supplies another container, the child
    // queries use the base list and Render leaves the surface's picture unchanged.
    hcContainer* content = m_content;
    m_content = nullptr;
    return content;
}

hcObject* hcContainerImage::GetChild(uint32_t index) const
{
    return m_content != nullptr ? m_content->GetChild(index) : hcImage::GetChild(index);
}

hcObject* hcContainerImage::FindChild(const std::string& name) const
{
    return m_content != nullptr ? m_content->FindChild(name) : hcImage::FindChild(name);
}

const std::vector<hcObject*>& hcContainerImage::GetChildren() const
{
    return m_content != nullptr ? m_content->GetChildren() : hcImage::GetChildren();
}

uint32_t hcContainerImage::GetChildCount() const
{
    return m_content != nullptr ? m_content->GetChildCount() : hcImage::GetChildCount();
}

void hcContainerImage::CollectDependencies(hcAssetDependencySet* set)
{
    if (set == nullptr) return;
    if (m_content != nullptr) m_content->CollectDependencies(set);
    // The mask is the canvas's own texture reference: a package without it would show the canvas unmasked.
    if (GetMask().GetTexture() != nullptr) set->Add("Texture", GetMask().GetTextureName());
    // Calls hcObject directly, passing over hcImage: the picture comes from the surface, and the
    // mask was added above.
    hcObject::CollectDependencies(set);
}

void hcContainerImage::CollectBindings(std::vector<std::pair<std::string, std::string>>& list) const
{
    if (m_content != nullptr) m_content->CollectBindings(list);
    hcObject::CollectBindings(list);
}

hcAttributeSocket* hcContainerImage::FindSocket(const std::string& name)
{
    if (m_content != nullptr) {
        // The content is searched first, so a child's socket hides one of the same name on the
        // image.
        if (hcAttributeSocket* found = m_content->FindSocket(name)) return found;
    }
    return hcObject::FindSocket(name);
}

// ---- Frame ------------------------------------------------------------------------------------------------

void hcContainerImage::Update(float seconds)
{
    if (m_content != nullptr) {
        // The content runs first, so removals its children queue in this call are carried out
        // below in the same frame.
        m_content->Update(seconds);
        // A child's parent is the image while it sits in the content's list: the removals it queued on the
        // image (a destroy modifier) are carried out on the content.
        for (hcObject*& entry : m_pendingRemovals) {
            if (entry == nullptr) continue;
            // Entries not held by the content stay queued for the base class. The list is fetched
            // on each pass because a removal changes it.
            const auto& held = m_content->GetChildren();
            if (std::find(held.begin(), held.end(), entry) == held.end()) continue;
            hcObject* child = entry;
            // Cleared before the child is deleted, so the queue never holds a dangling pointer;
            // the entry is not erased, which would upset the loop.
            entry = nullptr;
            m_content->RemoveChild(child, true);
        }
    }
    hcImage::Update(seconds);
}

// Render has checked device, surface and content before calling this. The device state changed
// here is put back at the end, because the image and its siblings are drawn with it afterwards.
void hcContainerImage::RenderContentToSurface()
{
    const gfx::Size size = m_surface->GetContentSize();
    if (size.w <= 0 || size.h <= 0) return;
    const float w = float(size.w), h = float(size.h);
    const gfx::Mat4 savedWorld = m_device->GetWorld();
    const gfx::Mat4 savedProjection = m_device->GetProjection();
    const gfx::Rect savedViewport = m_device->GetViewport();
    const gfx::RenderState saved = m_device->State();
    m_surface->Begin();
    // Drawing on without an active surface would put the content into the current target.
    if (!m_surface->IsActive()) return;
    // Canvas pixel (x, y) is surface pixel (x, y) with the top-left corner at the content's origin, placed
    // like the frame's own transform (half a pixel on even sizes) so that textured children stay sharp.
    const float shiftX = -std::ceil(w * 0.5f) - (size.w % 2 == 0 ? 0.5f : 0.0f);
    const float shiftY = -std::ceil(h * 0.5f) - (size.h % 2 == 0 ? 0.5f : 0.0f);
    m_device->SetWorld(gfx::Identity());
    // The negative height turns the y axis downwards, as canvas pixels count.
    m_device->SetProjection(gfx::Translation(shiftX, shiftY, 0) * gfx::OrthoLH(w, -h, 100, 0));
    // A stencil test set up by an enclosing object must not cut the content inside the surface.
    m_device->SetStencil(false, gfx::Cmp::Always, 0, gfx::StencilOp::Keep, gfx::StencilOp::Keep);
    m_content->Render();
    m_surface->End();
    // Restored after End, so the values apply to the target the image itself is drawn into.
    m_device->SetWorld(savedWorld);
    m_device->SetProjection(savedProjection);
    m_device->SetStencil(saved.stencil, saved.stencilFunc, saved.stencilRef, saved.stencilPass, saved.stencilFail);
    m_device->SetViewport(savedViewport);
}

void hcContainerImage::Render()
{
    if (!m_visible || m_device == nullptr) return;
    // The surface is filled before the quad samples it. A frozen image skips this and shows the
    // last picture drawn; a hidden one does neither.
    if (!m_frozen && m_surface != nullptr && m_content != nullptr) RenderContentToSurface();
    hcObject::Render();
}

// ---- Markup -----------------------------------------------------------------------------------------------

void hcContainerImage::SetCanvasSize(const hcPoint& size)
{
    m_canvasSize = size;
    if (m_autoSize) SetSizeXY(float(size.x), float(size.y));
}

void hcContainerImage::LoadCanvasSize(hcXML* xml)
{
    if (xml == nullptr) return;
    hcPoint size{TruncateToInt32(m_size.x), TruncateToInt32(m_size.y)};
    if (xml->HasAttribute("canvas-size")) {
        const Vector2 read = xml->GetVector2("canvas-size", {0, 0});
        size = {TruncateToInt32(read.x), TruncateToInt32(read.y)};
    }
    // Negatives are cut to 0 before the height test, so "128,-4" gives 128 x 128, as does
    // "128.9,0".
    size.x = std::max(size.x, 0);
    size.y = std::max(size.y, 0);
    if (size.y == 0) size.y = size.x;
    m_canvasSize = size;
    if (m_autoSize) SetSizeXY(float(size.x), float(size.y));
}

void hcContainerImage::MoveChildrenToContent(bool autoSize)
{
    // A copy, because the next call empties m_children.
    const std::vector<hcObject*> children = m_children;
    // Emptied without deleting: the objects move.
    hcObject::RemoveAllChildren(false);
    for (hcObject* child : children) {
        if (child == nullptr) continue;
        m_content->AddChild(child, false);
        // Set after AddChild so that the image, not the container, ends up as the parent.
        child->SetParent(this);
        if (!autoSize) continue;
        const float scale = child->GetScale();
        // The child's right edge, measured from its pivot: position 10, width 200, pivot 50 and
        // scale 2 give 10 + 150 * 2 = 310.
        const float x = child->GetPosition().x + (child->GetSize().x - child->GetPivot().x) * scale;
        const float y = child->GetPosition().y + (child->GetSize().y - child->GetPivot().y) * scale;
        if (x > 0 && y > 0) {
            SetCanvasSize({TruncateToInt32(x), TruncateToInt32(y)});
            autoSize = false;
        }
    }
}

bool hcContainerImage::Load(hcXML* xml)
{
    if (xml == nullptr || !hcFlipable::Load(xml)) return false;
    // Sizing is automatic for "auto", or when the markup gives neither a canvas size nor an object
    // size.
    const bool autoSize = xml->GetString("canvas-size") == "auto" ||
                          (!xml->HasAttribute("canvas-size") && !xml->HasAttribute("size"));
    const bool tiled = xml->HasAttribute("tile");
    const Vector2 tile = tiled ? xml->GetVector2("tile", {1, 1}) : Vector2(1, 1);
    // The attribute's presence turns tiling on, whatever its value: "0,2" tiles with 1 and 2.
    SetTiling(tiled, {TileFactor(tile.x), TileFactor(tile.y)});
    LoadCanvasSize(xml);
    GetMask().Load(xml);
    if (m_content == nullptr) {
        m_content = new hcContainer(nullptr, "");
        m_content->SetParent(this);
    }
    // Emptied before the move, so a second load replaces the earlier children instead of adding to
    // them.
    m_content->RemoveAllChildren(true);
    MoveChildrenToContent(autoSize);
    // Comes after the move, which may still change the canvas size.
    CreateRenderSurface(m_canvasSize);
    SetDirtyFlag();
    return true;
}

bool hcContainerImage::Save(hcXML* xml, int flag)
{
    if (!hcFlipable::Save(xml, flag)) return false;
    // The size is written as numbers, so an automatic canvas is fixed once saved and loaded again.
    xml->SetString("canvas-size", FormatPair(m_canvasSize.x, m_canvasSize.y));
    if (IsTiled()) xml->SetString("tile", FormatPair(GetTile().x, GetTile().y));
    GetMask().Save(xml);
    if (m_content == nullptr) return true;
    // Children are written straight under the canvas element, without a node for the container,
    // which is where Load expects them.
    for (hcObject* child : m_content->GetChildren()) {
        if (child == nullptr || !xml->AddChild(child->GetTypeName())) continue;
        child->Save(xml, 0);
        xml->Leave();
    }
    return true;
}

void hcContainerImage::Inspect(hcXML* xml)
{
    if (xml == nullptr || !xml->AddChild(GetTypeName())) return;
    xml->SetString("Name", m_name);
    xml->SetString("CanvasSize", FormatPair(m_canvasSize.x, m_canvasSize.y));
    // Reads m_children directly, since GetChildren would return the content's list; the content
    // follows as its own entry.
    for (hcObject* child : m_children)
        if (child != nullptr) child->Inspect(xml);
    if (m_content != nullptr) m_content->Inspect(xml);
    xml->Leave();
}

void hcContainerImage::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    set->AddString("Name", &m_name)->SetBackgroundColor(0xDDFFDD);
    // Colour and flip rows are added one by one and the chain continues at hcObject, so hcImage's
    // version does not run.
    FillColorProperties(set);
    FillFlipProperties(set);
    hcObject::FillPropertySet(set);
}

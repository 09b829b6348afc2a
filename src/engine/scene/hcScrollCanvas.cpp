/*
 * Shows children that may reach beyond the canvas by shifting them a whole number of pixels. The
 * children's extent less the canvas size gives the largest scroll, and the offset is worked out
 * from that and the scroll position each time it is needed. Drawn directly, the shift goes into
 * the device's world transform, which is saved and later put back; drawn through an off-screen
 * picture, it goes into the pivot of the picture's content. Sockets and inspector rows write the
 * scroll position in place, and the next offset picks it up.
 */
#include "engine/scene/hcScrollCanvas.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/scene/SceneTruncation.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcContainerImage.h"

#include <algorithm>
#include <cfloat>

hcScrollCanvas::hcScrollCanvas(hcObject* parent, const std::string& name) : hcActiveContainer(parent, name) {}

hcObject* CreateScrollCanvas() { return new hcScrollCanvas(nullptr, ""); }

bool hcScrollCanvas::IsKindOf(const std::string& typeName) const
{
    return typeName == "ScrollCanvas" || hcActiveContainer::IsKindOf(typeName);
}

// ---- Extent -----------------------------------------------------------------------------------------------

void hcScrollCanvas::UpdateExtent()
{
    m_contentExtent = GetChildrenExtent();
    UpdateMaxScroll();
}

// Content 500 wide in a canvas 200 wide can scroll by 300. Content smaller than the canvas gives
// 0, not a negative range.
void hcScrollCanvas::UpdateMaxScroll()
{
    m_maxScroll = Vector2(std::max(0.0f, m_contentExtent.x - m_size.x), std::max(0.0f, m_contentExtent.y - m_size.y));
}

void hcScrollCanvas::OnChildChanged()
{
    // During a layout the extent keeps its old value instead of being measured from partly placed
    // children.
    if (IsLayoutInProgress()) return;
    UpdateExtent();
}

// The children's extent is reused, as only the canvas size has changed here.
void hcScrollCanvas::OnResize(const Vector2& size)
{
    hcActiveContainer::OnResize(size);
    UpdateMaxScroll();
}

// ---- Drawing ----------------------------------------------------------------------------------------------

hcPoint hcScrollCanvas::GetScrollOffset() const
{
    // A relative position is a share of the largest scroll: 0.5 of 300 gives 150. It isn't clamped
    // here, so 1.5 would give 450.
    if (m_relative)
        return {TruncateToInt32(double(m_scrollPosition.x) * m_maxScroll.x),
                TruncateToInt32(double(m_scrollPosition.y) * m_maxScroll.y)};
    // An absolute position is in pixels and isn't limited by m_maxScroll.
    return {TruncateToInt32(m_scrollPosition.x), TruncateToInt32(m_scrollPosition.y)};
}

void hcScrollCanvas::ApplyScroll()
{
    // Without a device m_scrollApplied isn't set, so the restore step leaves the world alone.
    if (m_device == nullptr) return;
    m_savedWorld = m_device->GetWorld();
    m_scrollApplied = true;
    const hcPoint offset = GetScrollOffset();
    if (m_renderTarget != nullptr && m_renderTarget->GetContent() != nullptr) {
        // Through the off-screen picture the children move inside the picture instead.
        m_renderTarget->GetContent()->SetPivot(Vector2(float(offset.x), float(offset.y)));
        return;
    }
    // The shift comes first in the product, so the children scroll in the canvas's own space and
    // then follow its world transform.
    m_device->SetWorld(gfx::Translation(-float(offset.x), -float(offset.y), 0) * m_savedWorld);
}

// Uses the same offset as drawing, so code that asks where the children are gets the place where
// they appear. The base's placement, if it has one, is applied after the scroll. The result is
// true even for a zero offset.
bool hcScrollCanvas::GetChildPlacement(gfx::Mat4& placement) const
{
    const hcPoint offset = GetScrollOffset();
    placement = gfx::Translation(-float(offset.x), -float(offset.y), 0);
    gfx::Mat4 mirror;
    if (hcActiveContainer::GetChildPlacement(mirror)) placement = placement * mirror;
    return true;
}

// The base goes first, so ApplyScroll saves and shifts the world that the base has set up.
void hcScrollCanvas::ApplyRenderStates()
{
    hcActiveContainer::ApplyRenderStates();
    ApplyScroll();
}

void hcScrollCanvas::RestoreRenderStates()
{
    // Undone in reverse order: the scroll shift comes off before the base restores its own states.
    if (m_scrollApplied && m_device != nullptr) m_device->SetWorld(m_savedWorld);
    m_scrollApplied = false;
    hcActiveContainer::RestoreRenderStates();
}

void hcScrollCanvas::OnRenderTargetReady()
{
    // Through the picture the scroll moves the picture's content; the world stays as it is.
    ApplyScroll();
    // ApplyScroll sets the flag on the picture route too. Clearing it keeps RestoreRenderStates
    // from writing back a world that the scroll never changed.
    m_scrollApplied = false;
}

// ---- Sockets ----------------------------------------------------------------------------------------------

hcAttributeSocket* hcScrollCanvas::CreateSocket(const std::string& socketName, const std::string& attributeName)
{
    // The socket gets the address of the coordinate itself, so what it writes has to suit the
    // current mode: 0 to 1 when relative, pixels otherwise. Names other than these two give null.
    float* target = nullptr;
    if (attributeName == "scroll.left") target = &m_scrollPosition.x;
    else if (attributeName == "scroll.top") target = &m_scrollPosition.y;
    if (target == nullptr) return nullptr;
    return new hcAttributeSocket(this, socketName, target, hcAttributeSocket::Float, false);
}

// ---- Markup and inspector ---------------------------------------------------------------------------------

bool hcScrollCanvas::Load(hcXML* xml)
{
    if (!hcActiveContainer::Load(xml)) return false;
    m_scrollPosition = xml->GetVector2("scroll-position", Vector2(0, 0));
    m_relative = xml->GetBool("relative", true);
    // Measured once the base has loaded, since both the children and the canvas size enter into
    // the result.
    UpdateExtent();
    return true;
}

bool hcScrollCanvas::Save(hcXML* xml, int flag)
{
    (void)flag;
    // The base is given 0 whatever the caller passed, so the flag makes no difference to what a
    // scroll canvas saves.
    if (!hcActiveContainer::Save(xml, 0)) return false;
    xml->SetVector2("scroll-position", m_scrollPosition);
    // Written only when false, which matches the default of true in Load.
    xml->SetBoolIfFalse("relative", m_relative);
    return true;
}

// The position isn't converted when the mode changes: a relative 0.5 turns into half a pixel,
// which truncates to an offset of 0.
void hcScrollCanvas::OnRelativeEdited(hcProperty* property, void* canvas)
{
    (void)canvas;
    // The scroll rows change form between sliders and plain numbers.
    if (property != nullptr && property->GetOwnerSet() != nullptr) property->GetOwnerSet()->NotifyChanged();
}

void hcScrollCanvas::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    set->AddString("Name", &m_name)->SetBackgroundColor(0xDDFFDD);
    set->AddTitle("Scroll canvas");
    // Relative positions get sliders limited to 0 to 1, while pixel positions get number rows with
    // no practical upper limit.
    if (m_relative) {
        set->AddSlider("Scroll x", &m_scrollPosition.x, 0, 1);
        set->AddSlider("Scroll y", &m_scrollPosition.y, 0, 1);
    } else {
        set->AddFloat("Scroll x/y", &m_scrollPosition.x, 0, FLT_MAX)->SetOption(1);
        set->AddFloat("", &m_scrollPosition.y, 0, FLT_MAX);
    }
    set->AddBool("Relative", &m_relative, &hcScrollCanvas::OnRelativeEdited, this);
    if (m_dynamic) FillColorProperties(set);
    FillFlipProperties(set);
    // Goes straight to hcObject's rows, past hcActiveContainer's version; whatever else the page
    // needs has been added above.
    hcObject::FillPropertySet(set);
}

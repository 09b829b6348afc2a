/*
 * Turns drags of the thumb into a value between m_from and m_to, and the value back into a thumb
 * position. A press on the thumb starts a drag; each move and the release then go through DragTo,
 * which maps the cursor into the slider's own space and passes a changed value to SetValue. The
 * bar and the thumb belong to the slider through m_bar and m_thumb, and updating, drawing,
 * resizing and lookups are handed on to them explicitly. Either is null when the markup has none,
 * so each use tests for it.
 */
#include "engine/scene/tesSliderBase.h"

#include "engine/core/hcXML.h"
#include "engine/input/hcInputManager.h"
#include "engine/scene/SceneTruncation.h"
#include "engine/scene/hcObjectTagRegistry.h"

#include <algorithm>
#include <cmath>

namespace {

// A "Group" filled with the children of the cursor's element, sized and parented to the slider.
hcObject* LoadPart(hcXML* xml, hcObject* slider)
{
    // The caller must have entered the part's element and must leave it afterwards; it also owns
    // the returned group.
    hcObject* part = CreateObjectByTag("Group");
    if (part == nullptr) return nullptr;
    part->SetParent(slider);
    part->LoadChildren(xml, true);
    return part;
}

// Pictures of a part fill it unless they were given a size.
void FillWithChildren(hcObject* part)
{
    for (hcObject* child : part->GetChildren())
        if (child != nullptr && child->IsAutoSize()) child->SetRelativeSize(hcRelativeVec4("100%"));
}

} // namespace

tesSliderBase::tesSliderBase() : hcObject(nullptr, "") { hcInputManager::Get()->AddMouseListener(this); }

tesSliderBase::~tesSliderBase()
{
    DeleteParts();
    // The manager can be gone before the last slider is, so it is asked for only while it exists.
    if (hcInputManager::Exists()) hcInputManager::Get()->RemoveMouseListener(this);
}

hcObject* CreateSliderBase() { return new tesSliderBase(); }

bool tesSliderBase::IsKindOf(const std::string& typeName) const
{
    return typeName == "Slider" || hcObject::IsKindOf(typeName);
}

void tesSliderBase::DeleteParts()
{
    delete m_bar;
    // Cleared because Load calls this on a living slider and may then find no new part.
    m_bar = nullptr;
    delete m_thumb;
    m_thumb = nullptr;
}

// ---- Value and thumb --------------------------------------------------------------------------------------

void tesSliderBase::SetRange(float from, float to)
{
    // Ordered first, because std::clamp is undefined when the low bound is above the high one.
    // SetRange(10, 0) with a value of 12 gives 0 to 10 and a value of 10.
    m_from = std::min(from, to);
    m_to = std::max(from, to);
    m_value = std::clamp(m_value, m_from, m_to);
    UpdateThumb();
}

void tesSliderBase::SetValue(float value)
{
    m_value = std::clamp(value, m_from, m_to);
    UpdateThumb();
    // Comes last, so a handler that reads the slider finds the new value and thumb position.
    OnValueChanged(m_value);
}

void tesSliderBase::UpdateThumb()
{
    if (m_thumb == nullptr) return;
    // Applied on each call because the inspector can change the direction, and the 20% has to lie
    // along the track.
    if (m_thumbSizeAuto)
        m_thumb->SetRelativeSize(hcRelativeVec4(m_direction == Horizontal ? "20%,100%" : "100%,20%"));
    const Vector2 slider = GetSize();
    const Vector2 thumb = m_thumb->GetSize();
    // The fraction of the range, 0 to 1; equal bounds would divide by zero, so the thumb then
    // rests at the start.
    const double f = m_from == m_to ? 0.0 : (double(m_value) - m_from) / (double(m_to) - m_from);
    // The pivot is the thumb's centre, so it travels from half a thumb to half a thumb before the
    // end. With a track of 400, a thumb of 80 and f of 0.25 it lands at 40 + 320 * 0.25 = 120, cut
    // to a whole number.
    if (m_direction == Horizontal)
        m_thumb->SetPositionXY(float(TruncateToInt32(thumb.x * 0.5 + (double(slider.x) - thumb.x) * f)), slider.y * 0.5f);
    else
        m_thumb->SetPositionXY(slider.x * 0.5f, float(TruncateToInt32(thumb.y * 0.5 + (double(slider.y) - thumb.y) * f)));
}

void tesSliderBase::DragTo(float x, float y)
{
    if (m_thumb == nullptr) return;
    // No position can change the value here, yet SetValue still announces it on each call.
    if (m_from == m_to) {
        SetValue(m_from);
        return;
    }
    gfx::Mat4 inverse;
    // A matrix without an inverse, as with a zero scale, gives no local point, so the drag step is
    // dropped.
    if (!gfx::Inverse(GetWorldMatrix(), inverse)) return;
    const gfx::Vec4 local = gfx::Vec2Transform({x, y}, inverse);
    const Vector2 slider = GetSize();
    const Vector2 thumb = m_thumb->GetSize();
    const bool horizontal = m_direction == Horizontal;
    // Reverses UpdateThumb: at 120 on a track of 400 with a thumb of 80, f is (120 - 40) / 320 =
    // 0.25. The offset of the press within the thumb is not kept, so its centre jumps to the
    // cursor.
    const double along = horizontal ? local.x : local.y;
    const double half = (horizontal ? thumb.x : thumb.y) * 0.5;
    const double free = horizontal ? double(slider.x) - thumb.x : double(slider.y) - thumb.y;
    double f;
    if (free > 0)
        f = (along - half) / free;
    else
        // A thumb as long as the track has nowhere to go: the side of its centre picks the bound.
        f = along <= half ? 0.0 : 1.0;
    // std::clamp would let a NaN through into the value.
    if (!std::isfinite(f)) return;
    // A cursor past the end is held at the bound: 500 on that track gives f = 1.4375, which
    // becomes m_to.
    const float value = std::clamp(float(m_from + (double(m_to) - m_from) * f), m_from, m_to);
    // Moves that leave the value as it was are not announced again.
    if (value != m_value) SetValue(value);
}

// ---- Mouse ------------------------------------------------------------------------------------------------

void tesSliderBase::OnLeftDown(hcMouseEvent& event)
{
    // Only a press on the thumb starts a drag; one on the bare track does nothing.
    if (!IsInputEnabled() || m_thumb == nullptr || !m_thumb->HitTest(event.x, event.y)) return;
    m_dragging = true;
    event.handled = true;
    DragTo(float(event.x), float(event.y));
}

void tesSliderBase::OnMouseMove(hcMouseEvent& event)
{
    // No hit test, so the drag goes on when the cursor leaves the thumb or the slider.
    if (m_dragging) DragTo(float(event.x), float(event.y));
}

void tesSliderBase::OnLeftUp(hcMouseEvent& event)
{
    if (!m_dragging) return;
    event.handled = true;
    // Cleared before the last DragTo, so IsDragging() is already false if that step announces a
    // value.
    m_dragging = false;
    DragTo(float(event.x), float(event.y));
}

// ---- Frame ------------------------------------------------------------------------------------------------

void tesSliderBase::Update(float seconds)
{
    hcObject::Update(seconds);
    if (m_bar != nullptr) m_bar->Update(seconds);
    if (m_thumb != nullptr) m_thumb->Update(seconds);
}

// The slider's own children are drawn by the object's render after this.
void tesSliderBase::Draw()
{
    // The bar goes first so that the thumb is drawn over it.
    if (m_bar != nullptr) m_bar->Render();
    if (m_thumb != nullptr) m_thumb->Render();
}

void tesSliderBase::OnResize(const Vector2& size)
{
    (void)size;
    if (m_bar != nullptr) m_bar->SetParent(this);
    if (m_thumb != nullptr) m_thumb->SetParent(this);
    // Must follow the calls above, since it reads the thumb's size to place it.
    UpdateThumb();
}

void tesSliderBase::RestoreResources()
{
    if (m_bar != nullptr) m_bar->OnDeviceReset();
    if (m_thumb != nullptr) m_thumb->OnDeviceReset();
}

void tesSliderBase::CollectDependencies(hcAssetDependencySet* set)
{
    hcObject::CollectDependencies(set);
    if (m_bar != nullptr) m_bar->CollectDependencies(set);
    if (m_thumb != nullptr) m_thumb->CollectDependencies(set);
}

void tesSliderBase::CollectBindings(std::vector<std::pair<std::string, std::string>>& list) const
{
    hcObject::CollectBindings(list);
    if (m_bar != nullptr) m_bar->CollectBindings(list);
    if (m_thumb != nullptr) m_thumb->CollectBindings(list);
}

hcAttributeSocket* tesSliderBase::FindSocket(const std::string& name)
{
    // The first match wins in the order slider, bar, thumb, so a name used twice reaches only the
    // earlier one.
    if (hcAttributeSocket* own = hcObject::FindSocket(name)) return own;
    if (m_bar != nullptr)
        if (hcAttributeSocket* socket = m_bar->FindSocket(name)) return socket;
    return m_thumb != nullptr ? m_thumb->FindSocket(name) : nullptr;
}

// ---- Markup -----------------------------------------------------------------------------------------------

bool tesSliderBase::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    DeleteParts();
    hcObject::Load(xml);
    std::string direction = xml->GetString("direction");
    // Letter case is ignored, and any text but "vertical" means horizontal. The unsigned char
    // matters: std::tolower is undefined for negative values.
    std::transform(direction.begin(), direction.end(), direction.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    m_direction = direction == "vertical" ? Vertical : Horizontal;

    if (xml->EnterChild("Bar")) {
        m_bar = LoadPart(xml, this);
        xml->Leave();
        if (m_bar != nullptr) {
            m_bar->SetRelativeSize(hcRelativeVec4("100%"));
            m_bar->SetParent(this);
            FillWithChildren(m_bar);
        }
    }
    if (xml->EnterChild("Thumb")) {
        m_thumb = LoadPart(xml, this);
        // Read before Leave, while the cursor is still on the Thumb element. The size is kept as
        // given so that Save can write it back.
        m_thumbSizeAuto = !xml->HasAttribute("size");
        if (!m_thumbSizeAuto) m_thumbSize = xml->GetRelativeVec4("size");
        xml->Leave();
        if (m_thumb != nullptr) {
            // UpdateThumb and DragTo both count on the position being the thumb's centre.
            m_thumb->SetRelativePivot(hcRelativeVec4("50%"));
            if (!m_thumbSizeAuto) m_thumb->SetRelativeSize(m_thumbSize);
            m_thumb->SetParent(this);
            FillWithChildren(m_thumb);
        }
    }
    const float from = xml->GetFloat("from", 0);
    const float to = xml->HasAttribute("to") ? xml->GetFloat("to", 1) : 1.0f;
    // Must come before SetRange, which places the thumb from the slider's size.
    if (IsAutoSize()) {
        if (m_direction == Vertical)
            SetSizeXY(32, 400);
        else
            SetSizeXY(400, 32);
    }
    // Stored directly so that loading announces nothing; SetRange then clamps it, and 25 in a
    // range of 0 to 10 becomes 10.
    m_value = xml->GetFloat("value", 0);
    SetRange(std::isfinite(from) ? from : 0.0f, std::isfinite(to) ? to : 1.0f);
    // The clamp has already brought an infinite value to a bound, but NaN passes through it and is
    // replaced here.
    if (!std::isfinite(m_value)) m_value = m_from;
    return true;
}

bool tesSliderBase::Save(hcXML* xml, int flag)
{
    if (!hcObject::Save(xml, flag)) return false;
    if (m_bar != nullptr && xml->AddChild("Bar")) {
        m_bar->SaveChildren(xml, flag);
        xml->Leave();
    }
    if (m_thumb != nullptr && xml->AddChild("Thumb")) {
        // An automatic size is left out, since Load takes a missing "size" as automatic.
        if (!m_thumbSizeAuto) xml->SetRelativeVec4("size", m_thumbSize);
        m_thumb->SaveChildren(xml, flag);
        xml->Leave();
    }
    xml->SetFloat("from", m_from);
    xml->SetFloat("to", m_to);
    xml->SetFloat("value", m_value);
    if (m_direction == Vertical) xml->SetString("direction", "vertical");
    return true;
}

#include "engine/scene/hcButton.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/input/hcInputManager.h"
#include "engine/scene/hcActiveContainer.h"
#include "engine/text/hcTextBase.h"

namespace {

constexpr const char* kStateTags[4] = {"Default", "Hover", "Pressed", "Disabled"};

} // namespace

hcButton::hcButton(hcObject* parent, const std::string& name) : hcObject(parent, name)
{
    SetManipulationFlags(GetManipulationFlags() | 0x1u);
    for (auto& state : m_states) state = std::make_unique<hcActiveContainer>(nullptr, "");
    SetState(Default);
    hcInputManager::Get()->AddMouseListener(this);
}

hcButton::~hcButton()
{
    for (auto& state : m_states) state.reset();
    if (hcInputManager::Exists()) hcInputManager::Get()->RemoveMouseListener(this);
}

hcObject* CreateButton() { return new hcButton(nullptr, ""); }

bool hcButton::IsKindOf(const std::string& typeName) const
{
    return typeName == "Button" || hcObject::IsKindOf(typeName);
}

hcActiveContainer* hcButton::GetStateContainer(int state) const
{
    if (state < 0 || state >= 4) return nullptr;
    return m_states[size_t(state)].get();
}

bool hcButton::HasState(int state) const { return state >= 0 && state < 4 && m_hasState[size_t(state)]; }

// ---- States -----------------------------------------------------------------------------------------------

void hcButton::SetState(int state)
{
    int shown = m_enabled ? (m_pressed ? Pressed : state) : Disabled;
    if (!HasState(shown)) shown = Default;
    m_currentState = shown;
    for (size_t i = 0; i < m_states.size(); ++i) m_states[i]->SetVisible(int(i) == shown);
    SetCaption(m_caption);
}

void hcButton::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    // A disabled button is never hovered; enabled again it shows Default until the cursor enters it.
    if (!enabled) m_hovering = false;
    SetState(m_currentState == Disabled ? Default : m_currentState);
}

void hcButton::SetCaption(const std::string& caption)
{
    m_caption = caption;
    for (hcObject* child : m_states[size_t(m_currentState)]->GetChildren()) {
        if (child == nullptr || !child->IsKindOf("TextBase")) continue;
        static_cast<hcTextBase*>(child)->SetText(caption, true);
        return;
    }
}

void hcButton::SetClickCallback(ClickCallback callback, void* userData)
{
    m_clickCallback = callback;
    m_clickUserData = userData;
}

// ---- Frame ------------------------------------------------------------------------------------------------

void hcButton::Update(float seconds)
{
    hcObject::Update(seconds);
    for (auto& state : m_states) state->Update(seconds);
    m_updatedOnce = true;
}

// The button's own children are drawn by the object's render after this, once.
void hcButton::Draw() { m_states[size_t(m_currentState)]->Render(); }

void hcButton::OnResize(const Vector2& size)
{
    (void)size;
    // Relative sizes of the states refer to the button.
    for (auto& state : m_states) state->SetParent(this);
}

void hcButton::RestoreResources()
{
    hcObject::RestoreResources();
    for (auto& state : m_states) state->OnDeviceReset();
}

void hcButton::CollectDependencies(hcAssetDependencySet* set)
{
    hcObject::CollectDependencies(set);
    for (auto& state : m_states) state->CollectDependencies(set);
}

// ---- Mouse ------------------------------------------------------------------------------------------------

bool hcButton::IsInside(const hcMouseEvent& event)
{
    return IsInputEnabled() && HitTest(event.x, event.y);
}

void hcButton::OnMouseMove(hcMouseEvent& event)
{
    if (!m_updatedOnce || m_pressed) return;
    // The button's own flag tells entering from moving on it: the picture shown cannot (a button without a
    // Hover picture shows Default, a disabled one Disabled). A disabled button is never hovered.
    const bool inside = m_enabled && IsInside(event);
    if (inside) {
        const bool entered = !m_hovering;
        m_hovering = true;
        if (m_currentState != Hover && HasState(Hover)) SetState(Hover);
        if (entered) OnHoverEnter();
    } else if (m_hovering) {
        m_hovering = false;
        SetState(Default);
    }
}

void hcButton::OnLeftDown(hcMouseEvent& event)
{
    if (!m_updatedOnce || !IsInside(event)) return;
    m_pressed = true;
    SetState(Pressed);
}

void hcButton::OnLeftUp(hcMouseEvent& event)
{
    if (!m_updatedOnce) return;
    // A click is a press that began on the enabled button and ends on it. The pressed picture may be
    // undefined (it then shows Default), so the press itself counts, not the picture shown.
    const bool clicked = m_pressed && m_enabled;
    m_pressed = false;
    const bool inside = IsInside(event);
    m_hovering = inside && m_enabled;
    SetState(m_hovering ? Hover : Default);
    if (!inside || !clicked) return;
    // Only a click is claimed: presses and releases elsewhere reach the other listeners.
    if (m_clickCallback != nullptr) {
        event.handled = true;
        m_clickCallback(this, m_clickUserData);
        return;
    }
    event.handled = OnClick();
}

// ---- Markup and inspector ---------------------------------------------------------------------------------

bool hcButton::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    hcObject::Load(xml);
    m_hasState.fill(false);
    // A button without a size is 64 x 64.
    const Vector2 size = GetSize();
    if (size.x < 1 || size.y < 1) SetSizeXY(size.x < 1 ? 64.0f : size.x, size.y < 1 ? 64.0f : size.y);
    m_enabled = xml->GetBool("enabled", true);

    for (size_t i = 0; i < m_states.size(); ++i) {
        if (!xml->EnterChild(kStateTags[i])) continue;
        m_states[i]->RemoveAllChildren(true);
        m_states[i]->Load(xml);
        m_hasState[i] = true;
        xml->Leave();
    }
    for (auto& state : m_states) {
        if (state->IsAutoSize())
            state->SetRelativeSize(hcRelativeVec4("100%"));
        else
            state->SetSize(GetSize());
        state->SetParent(this);
        // State pictures fill the button.
        for (hcObject* child : state->GetChildren())
            if (child != nullptr && child->IsAutoSize()) child->SetRelativeSize(hcRelativeVec4("100%"));
    }
    m_caption = xml->HasAttribute("caption") ? xml->GetString("caption") : std::string("Button");
    SetState(m_currentState);
    return true;
}

void hcButton::SaveStates(hcXML* xml, int flag)
{
    for (size_t i = 0; i < m_states.size(); ++i) {
        // A state the markup never defined stays undefined, so it keeps falling back to Default after a
        // reload instead of becoming an empty picture.
        if (!m_hasState[i] && m_states[i]->GetChildren().empty()) continue;
        if (!xml->AddChild(kStateTags[i])) continue;
        m_states[i]->SaveChildren(xml, flag);
        xml->Leave();
    }
}

bool hcButton::Save(hcXML* xml, int flag)
{
    if (!hcObject::Save(xml, flag)) return false;
    xml->SetString("enabled", m_enabled ? "true" : "false");
    xml->SetString("caption", m_caption);
    SaveStates(xml, flag);
    return true;
}

void hcButton::OnCaptionEdited(hcProperty* property, void* button)
{
    (void)property;
    auto* self = static_cast<hcButton*>(button);
    self->SetCaption(self->m_caption);
}

void hcButton::OnEnabledEdited(hcProperty* property, void* button)
{
    (void)property;
    static_cast<hcButton*>(button)->SetState(Default);
}

void hcButton::FillButtonProperties(hcPropertySet* set)
{
    set->AddString("Name", &m_name)->SetBackgroundColor(0xDDFFDD);
    set->AddTitle("Button");
    set->AddString("Caption", &m_caption, &hcButton::OnCaptionEdited, this);
    set->AddBool("Enabled", &m_enabled, &hcButton::OnEnabledEdited, this);
}

void hcButton::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    FillButtonProperties(set);
    hcObject::FillPropertySet(set);
}

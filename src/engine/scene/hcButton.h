#pragma once
// A clickable object with four visual states (Default, Hover, Pressed, Disabled), each an active container
// of child objects of which exactly one is shown (markup tag "Button"). It listens to the mouse itself,
// follows the cursor with its state and reports a click to a callback or to OnClick. The caption goes into
// the first text object of the visible state.
#include "engine/input/hcMouseListener.h"
#include "engine/scene/hcObject.h"

#include <array>
#include <memory>

class hcActiveContainer;

class hcButton : public hcObject, public hcMouseListener
{
public:
    enum State { Default = 0, Hover = 1, Pressed = 2, Disabled = 3 };
    using ClickCallback = void (*)(hcButton* button, void* userData);

    hcButton(hcObject* parent, const std::string& name);
    ~hcButton() override;

    void FillPropertySet(hcPropertySet* set) override;
    bool IsKindOf(const std::string& typeName) const override;
    std::string GetTypeName() const override { return "Button"; }
    void Update(float seconds) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml, int flag) override;
    void CollectDependencies(hcAssetDependencySet* set) override;
    void Draw() override;
    void RestoreResources() override;
    void OnResize(const Vector2& size) override;

    // The click happened; whether it was handled.
    virtual bool OnClick() { return false; }
    virtual void OnHoverEnter() {}
    // Whether the button reacts to the mouse at all.
    virtual bool IsInputEnabled() { return true; }

    void OnLeftDown(hcMouseEvent& event) override;
    void OnLeftUp(hcMouseEvent& event) override;
    void OnMouseMove(hcMouseEvent& event) override;

    // Shows the requested state as far as the button allows: Pressed while pressed, Disabled while disabled,
    // Default for a state the markup did not define.
    void SetState(int state);
    int GetState() const { return m_currentState; }
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled; }
    bool IsPressed() const { return m_pressed; }
    // Sets the text of the first direct text child of the visible state.
    void SetCaption(const std::string& caption);
    const std::string& GetCaption() const { return m_caption; }
    // A set callback takes every later click instead of OnClick.
    void SetClickCallback(ClickCallback callback, void* userData);
    hcActiveContainer* GetStateContainer(int state) const;
    bool HasState(int state) const;

protected:
    void SaveStates(hcXML* xml, int flag);
    // "Name" and the "Button" group with the caption and enabled rows.
    void FillButtonProperties(hcPropertySet* set);

private:
    bool IsInside(const hcMouseEvent& event);
    static void OnCaptionEdited(hcProperty* property, void* button);
    static void OnEnabledEdited(hcProperty* property, void* button);

    std::string m_caption = "Button";
    std::array<std::unique_ptr<hcActiveContainer>, 4> m_states;
    std::array<bool, 4> m_hasState{};
    int m_currentState = Default;
    bool m_enabled = true;
    bool m_pressed = false;
    // The cursor is over the enabled button (entered and not left since).
    bool m_hovering = false;
    ClickCallback m_clickCallback = nullptr;
    void* m_clickUserData = nullptr;
    bool m_updatedOnce = false;
};

hcObject* CreateButton();

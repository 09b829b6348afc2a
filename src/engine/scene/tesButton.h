#pragma once
// The story's button (object kind "Button"): a click sound, a hover sound and the action event "When clicked",
// performed when the button is clicked while the story plays. While a screen is open only buttons inside the
// topmost screen react.
#include "engine/scene/hcButton.h"
#include "engine/scene/tesActionEvent.h"

class tesButton : public hcButton
{
public:
    tesButton();

    void FillPropertySet(hcPropertySet* set) override;
    bool IsKindOf(const std::string& typeName) const override;
    std::string GetTypeName() const override { return "Button"; }
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml, int flag) override;
    void CollectDependencies(hcAssetDependencySet* set) override;
    bool OnClick() override;
    void OnHoverEnter() override;
    bool IsInputEnabled() override;

    tesActionEvent& GetClickEvent() { return m_clickEvent; }
    const std::string& GetClickSound() const { return m_clickSound; }
    const std::string& GetHoverSound() const { return m_hoverSound; }

private:
    static void PlaySound(const std::string& name);

    tesActionEvent m_clickEvent;
    std::string m_clickSound;
    std::string m_hoverSound;
};

hcObject* CreateStoryButton();

#pragma once
// A menu template (markup tag "Menu"): the look of an in-game choice menu, its decorations as ordinary children
// and a "Buttons" element naming the button asset and the size and spacing of the option buttons. As a scene
// object it keeps the template as loaded and previews three centred option buttons; the menu runtime builds the
// real menu from the same template.
#include "engine/scene/hcContainer.h"

#include <memory>

class tesMenu : public hcContainer
{
public:
    tesMenu();
    ~tesMenu() override;

    bool IsKindOf(const std::string& typeName) const override;
    std::string GetTypeName() const override { return "Menu"; }
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml, int flag) override;

    // The first steps of loading: size, the scene-object markup and the kept copy of the element.
    bool LoadTemplate(hcXML* xml);
    void BuildPreview();
    hcXML* GetTemplate() const { return m_template.get(); }

    // Gives the first text object of a button (depth first) the caption.
    static void SetButtonCaption(hcObject* button, const std::string& caption);

private:
    std::unique_ptr<hcXML> m_template;
};

hcObject* CreateMenu();

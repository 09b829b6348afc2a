#pragma once
// Turns its object at a constant speed (radians per second) while the story plays or the author previews
// it in the editor; removed, it puts the rotation back to 0.
#include "engine/scene/tesObjectTrait.h"

class tesTraitSpin : public tesObjectTrait
{
public:
    std::string GetTypeName() const override { return "ConstantRotation"; }
    std::string GetDisplayName() const override { return "Constant rotation"; }
    bool CanAttachTo(hcObject* object) override;
    bool Update(float seconds, hcObject* target) override;
    void OnDetach(hcObject* target) override;
    void Load(hcXML* xml) override;
    void Save(hcXML* xml, int flag) override;
    void FillPropertySet(hcPropertySet* set) override;

    float GetSpeed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }
    bool IsPreview() const { return m_preview; }
    void SetPreview(bool preview) { m_preview = preview; }

private:
    float m_speed = 1.0f;
    bool m_preview = false;
};

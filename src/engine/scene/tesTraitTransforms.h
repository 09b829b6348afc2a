#pragma once
// The periodic traits that drive one number of their object: rotation, x or y position, opacity, uniform
// scale.
#include "engine/scene/tesTraitTransformBase.h"

// Swings the rotation between two angles (by default a quarter turn either way).
class tesTraitRotate : public tesTraitTransformBase
{
public:
    tesTraitRotate() { SetRange(-1.5707964f, 1.5707964f); }

    std::string GetTypeName() const override { return "AnimateRotation"; }
    std::string GetDisplayName() const override { return "Animate rotation"; }
    // Reads the range a second time as angles, so "90d" means degrees.
    void Load(hcXML* xml) override;
    void FillPropertySet(hcPropertySet* set) override;

protected:
    void Apply(hcObject& target, float value) override;
};

// Moves the object along one axis, keeping the other coordinate. Added in the editor it starts still at the
// object's place (from and to both the current coordinate).
class tesTraitPositionX : public tesTraitTransformBase
{
public:
    std::string GetTypeName() const override { return "AnimateX"; }
    std::string GetDisplayName() const override { return "Animate position (x)"; }
    void OnAttach(hcObject* target, bool loaded) override;

protected:
    void Apply(hcObject& target, float value) override;
};

class tesTraitPositionY : public tesTraitTransformBase
{
public:
    std::string GetTypeName() const override { return "AnimateY"; }
    std::string GetDisplayName() const override { return "Animate position (y)"; }
    void OnAttach(hcObject* target, bool loaded) override;

protected:
    void Apply(hcObject& target, float value) override;
};

class tesTraitOpacity : public tesTraitTransformBase
{
public:
    std::string GetTypeName() const override { return "AnimateOpacity"; }
    std::string GetDisplayName() const override { return "Animate opacity"; }

protected:
    void Apply(hcObject& target, float value) override;
};

class tesTraitScale : public tesTraitTransformBase
{
public:
    std::string GetTypeName() const override { return "AnimateScale"; }
    std::string GetDisplayName() const override { return "Animate scale"; }

protected:
    void Apply(hcObject& target, float value) override;
};

#pragma once
// The actions that animate the geometry of one object: "transform" (position, size, scale and rotation),
// "move", "rotate", "scale" and "resize". Each animates from the object's current values to its own over its
// time, or sets them at once for a time of 0; in the editor its preview puts the end values on the object
// and takes them back afterwards.
#include "story/actions/TargetedActions.h"

#include <cstdint>
#include <string>

class tesActMultiTransform : public tesActTransform
{
public:
    static constexpr const char* kType = "transform";

    tesActMultiTransform() : tesActMultiTransform(Move | Rotate | Scale | Resize, true) {}

    void FillPropertySet(hcPropertySet* set) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    void Execute() override;
    bool ApplyInstantly(bool full) override;
    void UndoPreview() override;
    std::string GetTypeName() const override { return kType; }
    std::string GetSummary() const override { return TargetSummary(m_target, "Transform", "Transform object ..."); }
    void CaptureFromTarget(tesObject* target) override;
    void SetPosition(const Vector2& position) override;
    void SetRotation(float radians) override;
    void SetScale(float scale) override;
    void SetSizeAndPosition(const Vector2& size, const Vector2& position) override;

    bool m_smooth = false;
    Vector2 m_position;
    Vector2 m_size;
    float m_scale = 0;
    float m_rotation = 0;

protected:
    // The kinds that take part of the values: the kind bits say which (resize: size and position).
    tesActMultiTransform(int32_t kind, bool wait);

    bool Has(int32_t bit) const { return (GetKind() & bit) != 0; }
    // Value rows put the edited value straight on the target.
    static void OnValueEdited(hcProperty* property, void* action);
    void PutValuesOn(hcObject& object) const;

private:
    // The object the preview changed, by uid, so that only it is restored, and only once.
    int32_t m_previewUid = 0;
    bool m_previewed = false;
    Vector2 m_positionBefore;
    Vector2 m_sizeBefore;
    float m_scaleBefore = 0;
    float m_rotationBefore = 0;
};

class tesActMove : public tesActMultiTransform
{
public:
    static constexpr const char* kType = "move";
    tesActMove() : tesActMultiTransform(Move, false) {}
    void FillPropertySet(hcPropertySet* set) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    std::string GetTypeName() const override { return kType; }
    std::string GetSummary() const override;
    // A drag's new place shows in the summary line, so the edit is announced.
    void SetPosition(const Vector2& position) override;
};

class tesActRotate : public tesActMultiTransform
{
public:
    static constexpr const char* kType = "rotate";
    tesActRotate() : tesActMultiTransform(Rotate, true) {}
    void FillPropertySet(hcPropertySet* set) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    std::string GetTypeName() const override { return kType; }
    std::string GetSummary() const override { return TargetSummary(m_target, "Rotate", "Rotate object ..."); }
};

class tesActScale : public tesActMultiTransform
{
public:
    static constexpr const char* kType = "scale";
    tesActScale() : tesActMultiTransform(Scale, true) {}
    void FillPropertySet(hcPropertySet* set) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    std::string GetTypeName() const override { return kType; }
    std::string GetSummary() const override { return TargetSummary(m_target, "Scale", "Scale object ..."); }
};

class tesActResize : public tesActMultiTransform
{
public:
    static constexpr const char* kType = "resize";
    tesActResize() : tesActMultiTransform(Resize, true) {}
    void FillPropertySet(hcPropertySet* set) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    std::string GetTypeName() const override { return kType; }
    std::string GetSummary() const override { return TargetSummary(m_target, "Resize", "Resize object ..."); }
};

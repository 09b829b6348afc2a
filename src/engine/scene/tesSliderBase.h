#pragma once
// A track with a draggable thumb holding a number between two bounds (markup tag "Slider"). The track
// ("Bar") and the thumb ("Thumb") are groups of child objects from the slider's markup. Dragging the thumb
// with the left button changes the value; every change is announced through OnValueChanged.
#include "engine/core/hcRelativeVec4.h"
#include "engine/input/hcMouseListener.h"
#include "engine/scene/hcObject.h"

class tesSliderBase : public hcObject, public hcMouseListener
{
public:
    enum Direction { Horizontal = 0, Vertical = 1 };

    tesSliderBase();
    ~tesSliderBase() override;

    bool IsKindOf(const std::string& typeName) const override;
    std::string GetTypeName() const override { return "Slider"; }
    void Update(float seconds) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml, int flag) override;
    void CollectDependencies(hcAssetDependencySet* set) override;
    void CollectBindings(std::vector<std::pair<std::string, std::string>>& list) const override;
    void Draw() override;
    void RestoreResources() override;
    void OnResize(const Vector2& size) override;
    hcAttributeSocket* FindSocket(const std::string& name) override;

    virtual bool IsInputEnabled() { return true; }
    virtual void OnValueChanged(float value) { (void)value; }

    void OnLeftDown(hcMouseEvent& event) override;
    void OnLeftUp(hcMouseEvent& event) override;
    void OnMouseMove(hcMouseEvent& event) override;

    // Orders the bounds and clamps the value into them; announces nothing.
    void SetRange(float from, float to);
    // Clamps, places the thumb and announces the value, changed or not.
    void SetValue(float value);
    void UpdateThumb();
    // Moves the thumb's centre to the screen point (as far as the range allows).
    void DragTo(float x, float y);

    float GetFrom() const { return m_from; }
    float GetTo() const { return m_to; }
    float GetValue() const { return m_value; }
    int GetDirection() const { return m_direction; }
    bool IsDragging() const { return m_dragging; }
    hcObject* GetBar() const { return m_bar; }
    hcObject* GetThumb() const { return m_thumb; }

protected:
    void DeleteParts();

    hcObject* m_bar = nullptr;
    hcObject* m_thumb = nullptr;
    float m_from = 0;
    float m_to = 1;
    float m_value = 0;
    bool m_dragging = false;
    int32_t m_direction = Horizontal;
    bool m_thumbSizeAuto = true;
    hcRelativeVec4 m_thumbSize;
};

hcObject* CreateSliderBase();

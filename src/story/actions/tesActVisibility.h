#pragma once
// The actions that show, hide or place a named object of the current scene: "showhide" and "showat" hand
// the showing to the object wrapper (at once, by an opacity fade over the time, or through the object's own
// show and hide scripts); "fade" fades the opacity itself and may slide the object in or out. Each may hold
// the runner for its time; in the editor each previews its end state.
#include "story/actions/PreviewedObject.h"
#include "story/actions/TargetedActions.h"

#include <cstdint>
#include <string>

class tesActShowHide : public tesActManipulate
{
public:
    static constexpr const char* kType = "showhide";

    tesActShowHide();

    void FillPropertySet(hcPropertySet* set) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    void Execute() override;
    bool ApplyInstantly(bool full) override;
    void UndoPreview() override;
    std::string GetTypeName() const override { return kType; }
    std::string GetSummary() const override;

    int32_t m_choice = 0;
    bool m_show = false;

private:
    static void OnVisibilityEdited(hcProperty* property, void* action);

    PreviewedObject m_preview;
    bool m_visibleBefore = true;
};

class tesActShowAt : public tesActManipulate
{
public:
    static constexpr const char* kType = "showat";
    enum Where { Center = 0, Right = 1, Left = 2 };

    tesActShowAt();

    void FillPropertySet(hcPropertySet* set) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    void Execute() override;
    bool ApplyInstantly(bool full) override;
    void UndoPreview() override;
    void CaptureFromTarget(tesObject* target) override;
    std::string GetTypeName() const override { return kType; }
    std::string GetSummary() const override;

    // Where the object stands: on the canvas's bottom edge, centred on a quarter, half or three quarters of
    // its width, with the object's scale and pivot taken into account.
    static Vector2 StagePosition(const hcObject& object, int32_t at, int32_t canvasWidth, int32_t canvasHeight);

    int32_t m_at = Center;
    bool m_mirror = false;

private:
    PreviewedObject m_preview;
    bool m_visibleBefore = true;
    bool m_mirrorBefore = false;
    Vector2 m_positionBefore;
};

class tesActFade : public tesActManipulate
{
public:
    static constexpr const char* kType = "fade";
    enum Slide { NoSlide = 0, SlideLeft = 1, SlideRight = 2, SlideUp = 3, SlideDown = 4 };

    tesActFade();

    void FillPropertySet(hcPropertySet* set) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    void Execute() override;
    bool ApplyInstantly(bool full) override;
    void UndoPreview() override;
    void CaptureFromTarget(tesObject* target) override;
    std::string GetTypeName() const override { return kType; }
    std::string GetSummary() const override;

    int32_t m_choice = 1;
    int32_t m_slide = NoSlide;
    float m_distance = 100.0f;
    bool m_fadeIn = true;

private:
    static void OnFadeEdited(hcProperty* property, void* action);
    void Slide(hcObject& object) const;

    PreviewedObject m_preview;
    bool m_visibleBefore = true;
};

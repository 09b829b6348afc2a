#pragma once
// The actions that move the view: "shake-scene" shakes the whole scene through the application's camera,
// "reset-camera" puts the camera (or one layer) back at rest.
#include "engine/core/Conversions.h"
#include "story/actions/tesWaitAction.h"

#include <string>

class hcObject;

// Shared by the camera actions: the object they transform and the canvas they centre on.
namespace CameraTarget {
// The named layer's container in the current scene, else the application's camera (null before the
// engine started). A layer name that matches no layer, such as "(Entire scene)", addresses the camera.
hcObject* Find(const std::string& layer);
// The project's canvas size as it is now.
Vector2 CanvasSize();
// The "(Entire scene)" choice stands for an empty layer name.
constexpr const char* kEntireScene = "(Entire scene)";
} // namespace CameraTarget

class tesActShakeScene : public tesWaitAction
{
public:
    static constexpr const char* kType = "shake-scene";

    tesActShakeScene();

    void FillPropertySet(hcPropertySet* set) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    void Execute() override;
    std::string GetTypeName() const override { return kType; }
    std::string GetDescription() const override;
    std::string GetDisplayName() const override;

    float m_magnitude = 100.0f;
    // 0 every direction, 1 horizontal only, 2 vertical only.
    int32_t m_mode = 0;
};

class tesActResetCamera : public tesWaitAction
{
public:
    static constexpr const char* kType = "reset-camera";

    tesActResetCamera();

    void FillPropertySet(hcPropertySet* set) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    void Execute() override;
    void OnWaitElapsed() override;
    // Nothing is shown, yet the preview protocol expects the undo call.
    bool ApplyInstantly(bool full) override { (void)full; return true; }
    std::string GetTypeName() const override { return kType; }
    std::string GetDescription() const override;
    std::string GetDisplayName() const override;

    bool m_smooth = false;
    std::string m_layer;

private:
    void PutAtRest(hcObject& object) const;
    static void OnTargetEdited(hcProperty* property, void* action);

    // Read at every Execute: the canvas may have changed since the action was made.
    Vector2 m_canvas;
};

// Reads a float attribute; a non-finite value gives the fallback.
float ReadFiniteFloat(hcXML* xml, const char* name, float fallback);
Vector2 ReadFiniteVector2(hcXML* xml, const char* name, const Vector2& fallback);
// After tesWaitAction::Load: a non-finite time becomes 0, so that no wait can last for ever.
void SanitizeTime(tesWaitAction& action);

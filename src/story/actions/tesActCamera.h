#pragma once
// The actions that shake an object or the view and move the view: "shake" shakes one object, "shake-scene"
// the whole scene through the application's camera, "camera" moves, zooms and turns the camera (or one
// layer), "reset-camera" puts it back at rest.
#include "engine/core/Conversions.h"
#include "story/actions/TargetedActions.h"

#include <memory>
#include <string>

class hcObject;
class tesObject;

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

    bool m_smooth = false;
    std::string m_layer;

private:
    void PutAtRest(hcObject& object) const;
    static void OnTargetEdited(hcProperty* property, void* action);

    // Read at every Execute: the canvas may have changed since the action was made.
    Vector2 m_canvas;
};

// Where the camera ends: with c half the canvas and v = pan x zoom, position c - rotate(v, rotation), scale
// zoom (at least 0.001) and rotation -rotation.
struct CameraPose
{
    Vector2 position;
    float scale = 1;
    float rotation = 0;
};
CameraPose CameraEndPose(const Vector2& canvas, const Vector2& pan, float zoom, float rotation);

class tesActShakeObject : public tesActManipulate
{
public:
    static constexpr const char* kType = "shake";

    tesActShakeObject();

    void FillPropertySet(hcPropertySet* set) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    void Execute() override;
    std::string GetTypeName() const override { return kType; }
    std::string GetSummary() const override { return TargetSummary(m_target, "Shake", "Shake object ..."); }

    float m_magnitude = 100.0f;
    int32_t m_mode = 0;
};

class tesActTransformCamera : public tesActTransform
{
public:
    static constexpr const char* kType = "camera";

    tesActTransformCamera();
    ~tesActTransformCamera() override;

    void FillPropertySet(hcPropertySet* set) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    void Execute() override;
    void OnWaitElapsed() override;
    // With the interactive flag in the editor: a frame over the scene shows what the camera will frame, and
    // dragging it sets pan, rotation and zoom. The scene itself is left unchanged.
    bool ApplyInstantly(bool full) override;
    void UndoPreview() override;
    std::string GetTypeName() const override { return kType; }
    // The preview frame's wrapper, or null.
    tesObject* FindTarget() const override { return m_frame.get(); }
    void SetPosition(const Vector2& position) override;
    void SetRotation(float radians) override;
    void SetScale(float scale) override;

    hcObject* GetPreviewFrame() const;

    bool m_smooth = true;
    Vector2 m_pan;
    float m_zoom = 1.0f;
    float m_rotation = 0;
    std::string m_layer;

private:
    void RemovePreviewFrame();
    void PlaceFrame();
    static void OnFrameValueEdited(hcProperty* property, void* action);
    static void OnTargetEdited(hcProperty* property, void* action);

    std::unique_ptr<tesObject> m_frame;
    Vector2 m_canvas;
};

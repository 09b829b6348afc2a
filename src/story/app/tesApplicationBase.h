#pragma once
// The application frame with a scene: a root container centred in the viewport and scaled by the zoom, and
// inside it the camera container that camera actions move, turn and scale.
#include "engine/app/hcApplication.h"

class tesApplicationBase : public hcApplication
{
public:
    tesApplicationBase();
    ~tesApplicationBase() override;

    virtual void PreRender() {}
    virtual void PostRender() {}

    // Steps of 0.125 added to the root's scale, kept within 0.25 .. 3.0.
    void ZoomBy(int steps);
    void SetZoom(float zoom);
    float GetZoom() const;
    // A window position as a position on the canvas.
    Vector2 WindowToScene(const hcPoint& point) const;
    // Drops the camera's modifiers and puts it back at the canvas centre, unscaled and unturned.
    void ResetCamera();

    hcContainer* GetSceneRoot() const override { return m_sceneRoot; }
    hcContainer* GetCamera() const override { return m_camera; }
    void SetPan(const Vector2& pan) { m_pan = pan; }
    const Vector2& GetPan() const { return m_pan; }
    Vector2 GetViewPan() const override { return m_pan; }

protected:
    bool Initialize() override;
    void Update(float seconds) override;
    void Render() override;
    void OnDeviceReset(void* device) override;

    // Places the scaled canvas centred on the viewport, offset by the pan.
    void PositionSceneRoot(float extraY, bool floorPosition);

    hcContainer* m_sceneRoot = nullptr;
    hcContainer* m_camera = nullptr;
    Vector2 m_pan;
    float m_zoom = 1.0f;
};

/*
 * Builds the root and camera containers, keeps the scaled canvas centred under zoom and pan each
 * frame, and draws the root between two overridable hooks. Initialize must run first to give the
 * scene functions something to act on; until then they do nothing or fall back to scale 1 and size
 * 0.
 */
#include "story/app/tesApplicationBase.h"

#include "engine/scene/hcContainer.h"
#include "engine/scene/hcModifierRegistry.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "engine/scene/tesMenu.h"
#include "engine/scene/tesSliderBase.h"

#include <algorithm>
#include <cmath>

tesApplicationBase::tesApplicationBase()
{
    RegisterBuiltInTraits();
    RegisterObjectTag("Menu", &CreateMenu, false);
    RegisterObjectTag("Slider", &CreateSliderBase, false);
}

tesApplicationBase::~tesApplicationBase()
{
    // The camera was added as the root's child, so its pointer is cleared rather than deleted
    // separately.
    delete m_sceneRoot;
    m_sceneRoot = nullptr;
    m_camera = nullptr;
}

bool tesApplicationBase::Initialize()
{
    delete m_sceneRoot;
    m_sceneRoot = new hcContainer(nullptr, "Scene root");
    m_camera = new hcContainer(nullptr, "Camera");
    m_sceneRoot->AddChild(m_camera);
    return true;
}

void tesApplicationBase::PositionSceneRoot(float extraY, bool floorPosition)
{
    if (m_sceneRoot == nullptr) return;
    const float scale = m_sceneRoot->GetScale();
    const Vector2& size = m_sceneRoot->GetSize();
    // The origin is the viewport centre: an 800-wide canvas at scale 0.5 with pan 10 starts at
    // -200 + 10 = -190.
    float x = -(scale * size.x) / 2 + m_pan.x;
    float y = -(scale * size.y) / 2 + m_pan.y + extraY;
    if (floorPosition) {
        x = std::floor(x);
        y = std::floor(y);
    }
    m_sceneRoot->SetPositionXY(x, y);
}

void tesApplicationBase::Update(float seconds)
{
    (void)seconds;
    PositionSceneRoot(-0.5f, false);
}

void tesApplicationBase::Render()
{
    PreRender();
    if (m_sceneRoot != nullptr) m_sceneRoot->Render();
    PostRender();
}

void tesApplicationBase::OnDeviceReset(void* device)
{
    (void)device;
    if (m_sceneRoot != nullptr) m_sceneRoot->OnDeviceReset();
}

void tesApplicationBase::ZoomBy(int steps)
{
    if (m_sceneRoot == nullptr) return;
    // From scale 1, three steps give 1.375; minus ten steps would give -0.25 and are held at 0.25.
    const float scale = static_cast<float>(steps) * 0.125f + m_sceneRoot->GetScale();
    m_sceneRoot->SetScale(std::clamp(scale, 0.25f, 3.0f));
}

void tesApplicationBase::SetZoom(float zoom)
{
    if (m_sceneRoot != nullptr) m_sceneRoot->SetScale(zoom);
}

float tesApplicationBase::GetZoom() const { return m_sceneRoot != nullptr ? m_sceneRoot->GetScale() : 1.0f; }

Vector2 tesApplicationBase::WindowToScene(const hcPoint& point) const
{
    const float scale = m_sceneRoot != nullptr ? m_sceneRoot->GetScale() : 1.0f;
    const Vector2 size = m_sceneRoot != nullptr ? m_sceneRoot->GetSize() : Vector2();
    // Undoes the centring and pan: with scale 2, no pan and an 800-wide canvas, window x 100
    // becomes 50 + 400 = 450.
    return {(static_cast<float>(point.x) - m_pan.x) / scale + size.x / 2,
            (static_cast<float>(point.y) - m_pan.y) / scale + size.y / 2};
}

void tesApplicationBase::ResetCamera()
{
    if (m_camera == nullptr) return;
    m_camera->ClearModifiers(true);
    const Vector2 size = m_sceneRoot != nullptr ? m_sceneRoot->GetSize() : Vector2();
    // Position and pivot must match here, so that at scale 1 canvas coordinates pass through the
    // camera unshifted.
    m_camera->SetPositionXY(size.x / 2, size.y / 2);
    // A shake moves the pivot and puts it back only when it ends; cut short, it would leave every later
    // page offset.
    m_camera->SetPivot({size.x / 2, size.y / 2});
    m_camera->SetScale(1.0f);
    m_camera->SetRotation(0);
}

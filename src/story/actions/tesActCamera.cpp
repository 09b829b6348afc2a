#include "story/actions/tesActCamera.h"

#include "engine/app/hcApplication.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropEnum.h"
#include "engine/core/properties/hcPropStringEnum.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcObjectModPointToPoint.h"
#include "engine/scene/hcObjectModRotate.h"
#include "engine/scene/hcObjectModScale.h"
#include "engine/scene/hcObjectModShake.h"
#include "story/actions/ActionRegistry.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneLayer.h"
#include "story/model/tesStoryManager.h"

#include <cmath>
#include <limits>

namespace {

tesScene* CurrentScene()
{
    tesStoryManager* story = tesStoryManager::Get();
    return story != nullptr ? story->GetCurrentScene() : nullptr;
}

} // namespace

hcObject* CameraTarget::Find(const std::string& layer)
{
    hcApplication* app = hcApplication::GetInstance();
    hcObject* camera = app != nullptr ? app->GetCamera() : nullptr;
    if (layer.empty()) return camera;
    return camera;
}

Vector2 CameraTarget::CanvasSize()
{
    const hcPoint size = tesProjectManager::Get()->GetCanvasSize();
    return {float(size.x), float(size.y)};
}

float ReadFiniteFloat(hcXML* xml, const char* name, float fallback)
{
    const float value = xml->GetFloat(name, fallback);
    return std::isfinite(value) ? value : fallback;
}

Vector2 ReadFiniteVector2(hcXML* xml, const char* name, const Vector2& fallback)
{
    const Vector2 value = xml->GetVector2(name, fallback);
    return std::isfinite(value.x) && std::isfinite(value.y) ? value : fallback;
}

void SanitizeTime(tesWaitAction& action)
{
    if (!std::isfinite(action.GetTime())) action.SetTime(0);
}

// Adds "Advanced" and the layer choice when there is a current scene: the whole scene first, then every
// layer in order. An empty layer shows as the whole scene.
static void AddTargetRow(hcPropertySet* set, std::string* layer, hcPropertyCallback callback, void* action)
{
    tesScene* scene = CurrentScene();
    if (scene == nullptr) return;
    if (layer->empty()) *layer = CameraTarget::kEntireScene;
    set->AddTitle("Advanced");
    hcPropStringEnum* row = set->AddStringEnum("Target", layer, callback, action);
    row->SetReadOnly(true);
    row->AddChoice(CameraTarget::kEntireScene);

}

// ---------------------------------------------------------------------------------------------------------

tesActShakeScene::tesActShakeScene() : tesWaitAction(1)
{
    SetTime(1.0f);
    Configure(true, true);
}

std::string tesActShakeScene::GetDescription() const { return ActionRegistry::TextsOf(kType).description; }
std::string tesActShakeScene::GetDisplayName() const { return ActionRegistry::TextsOf(kType).name; }

void tesActShakeScene::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    set->AddFloat("Magnitude", &m_magnitude, 0.0f, std::numeric_limits<float>::max());
    set->AddEnum("Directions", &m_mode)->AddChoice("All")->AddChoice("Horizontal only")->AddChoice("Vertical only");
    AddWaitProperties(set);
}

bool tesActShakeScene::Load(hcXML* xml)
{
    if (!tesWaitAction::Load(xml)) return false;
    SanitizeTime(*this);
    m_magnitude = ReadFiniteFloat(xml, "magnitude", 0.0f);
    m_mode = xml->GetInt("mode", 0);
    return true;
}

bool tesActShakeScene::Save(hcXML* xml)
{
    if (!tesWaitAction::Save(xml)) return false;
    xml->SetFloat("magnitude", m_magnitude);
    xml->SetInt("mode", m_mode);
    return true;
}

void tesActShakeScene::Execute()
{
    // Always the whole scene, never a layer.
    if (hcObject* camera = CameraTarget::Find(std::string()))
        camera->AddModifier(new hcObjectModShake(m_magnitude, GetTime(), m_mode < 2, m_mode != 1), false, true);
    StartWait();
}

// ---------------------------------------------------------------------------------------------------------

tesActResetCamera::tesActResetCamera() : tesWaitAction(1), m_canvas(CameraTarget::CanvasSize())
{
    Configure(true, false);
}

std::string tesActResetCamera::GetDescription() const { return ActionRegistry::TextsOf(kType).description; }
std::string tesActResetCamera::GetDisplayName() const { return ActionRegistry::TextsOf(kType).name; }

void tesActResetCamera::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    AddWaitProperties(set);
    set->AddBool("Smooth", &m_smooth);
    AddTargetRow(set, &m_layer, &OnTargetEdited, this);
}

void tesActResetCamera::OnTargetEdited(hcProperty* property, void* action)
{
    (void)property;
    auto* self = static_cast<tesActResetCamera*>(action);
    if (self != nullptr && self->m_layer == CameraTarget::kEntireScene) self->m_layer.clear();
}

bool tesActResetCamera::Load(hcXML* xml)
{
    if (!tesWaitAction::Load(xml)) return false;
    SanitizeTime(*this);
    m_smooth = xml->GetBool("smooth", false);
    m_layer = xml->GetString("layer");
    return true;
}

bool tesActResetCamera::Save(hcXML* xml)
{
    if (!tesWaitAction::Save(xml)) return false;
    xml->SetBool("smooth", m_smooth);
    if (!m_layer.empty()) xml->SetString("layer", m_layer);
    return true;
}

void tesActResetCamera::PutAtRest(hcObject& object) const
{
    object.SetPosition({m_canvas.x / 2, m_canvas.y / 2});
    object.SetScale(1.0f);
    object.SetRotation(0);
}

void tesActResetCamera::Execute()
{
    hcObject* object = CameraTarget::Find(m_layer);
    if (object == nullptr) return;
    m_canvas = CameraTarget::CanvasSize();
    if (GetTime() <= 0) {
        PutAtRest(*object);
        SetDone();
        return;
    }
    const Vector2 centre(m_canvas.x / 2, m_canvas.y / 2);
    object->AddModifier(new hcObjectModPointToPoint(object->GetPosition(), centre, GetTime(), m_smooth), false, true);
    object->AddModifier(new hcObjectModScale(object->GetScale(), 1.0f, GetTime(), m_smooth), false, true);
    object->AddModifier(new hcObjectModRotate(object->GetRotation(), 0.0f, GetTime(), m_smooth), false, true);
    StartWait();
}

void tesActResetCamera::OnWaitElapsed()
{
    if (hcObject* object = CameraTarget::Find(m_layer)) PutAtRest(*object);
}

/*
 * Shakes, moves, zooms or turns one object or the view, the view being the application's camera or
 * one layer's container as chosen by CameraTarget::Find. Execute hands the target timed modifiers
 * and StartWait runs the clock; the two moving actions then set the exact end pose in
 * OnWaitElapsed, or set it at once when the time is 0 or less. Both keep the canvas size read at
 * Execute in m_canvas, so the modifiers and the final pose aim at the same place.
 * tesActTransformCamera also shows an editor frame whose pose is the inverse of the camera's.
 */
#include "story/actions/tesActCamera.h"

#include "engine/app/hcApplication.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropAngle.h"
#include "engine/core/properties/hcPropEnum.h"
#include "engine/core/properties/hcPropFloat.h"
#include "engine/core/properties/hcPropStringEnum.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcObjectModPointToPoint.h"
#include "engine/scene/hcObjectModRotate.h"
#include "engine/scene/hcObjectModScale.h"
#include "engine/scene/hcObjectModShake.h"
#include "story/actions/ActionMarkup.h"
#include "story/actions/ActionRegistry.h"
#include "story/actions/StoryLookups.h"
#include "story/model/tesObject.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneLayer.h"
#include "story/model/tesStoryManager.h"

#include <cmath>
#include <limits>

hcObject* CameraTarget::Find(const std::string& layer)
{
    hcApplication* app = hcApplication::GetInstance();
    hcObject* camera = app != nullptr ? app->GetCamera() : nullptr;
    if (layer.empty()) return camera;
    tesScene* scene = CurrentScene();
    tesSceneLayer* found = scene != nullptr ? scene->FindLayer(layer) : nullptr;
    // A layer that is missing, renamed or without a container falls through to the camera, so the
    // action then acts on the whole scene instead of doing nothing.
    if (found != nullptr && found->GetContainer() != nullptr) return found->GetContainer();
    return camera;
}

Vector2 CameraTarget::CanvasSize()
{
    const hcPoint size = tesProjectManager::Get()->GetCanvasSize();
    return {float(size.x), float(size.y)};
}

// Adds "Advanced" and the layer choice when there is a current scene: the whole scene first, then every
// layer in order. An empty layer shows as the whole scene.
static void AddTargetRow(hcPropertySet* set, std::string* layer, hcPropertyCallback callback, void* action)
{
    tesScene* scene = CurrentScene();
    if (scene == nullptr) return;
    // The row edits the action's own string, so merely filling the panel turns an empty name into
    // the placeholder. Find still resolves that to the camera as long as no layer bears the name,
    // and the callbacks empty it again when the row is edited.
    if (layer->empty()) *layer = CameraTarget::kEntireScene;
    set->AddTitle("Advanced");
    hcPropStringEnum* row = set->AddStringEnum("Target", layer, callback, action);
    row->SetReadOnly(true);
    row->AddChoice(CameraTarget::kEntireScene);
    for (uint32_t i = 0; i < scene->GetLayerCount(); ++i)
        if (const tesSceneLayer* each = scene->GetLayer(i)) row->AddChoice(each->GetName());

}

// ---------------------------------------------------------------------------------------------------------

tesActShakeScene::tesActShakeScene() : tesWaitAction(1)
{
    SetTime(1.0f);
    Configure(true, true);
}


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
    // A file without a magnitude loads as 0, not as the 100 a new action starts with.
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

// The mode becomes two axis flags, horizontal then vertical: 0 gives true and true, 1 gives true
// and false, 2 gives false and true. tesActShakeObject uses the same mapping.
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
    // Keeps the whole scene as an empty name, which Find takes straight to the camera and Save
    // leaves out of the file.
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

// Rest is the middle of the canvas, unscaled and unturned: on an 800 by 600 canvas, position (400,
// 300), scale 1, rotation 0. CameraEndPose gives the same for no pan, zoom 1 and no rotation.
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
    // Has to be read before PutAtRest or the modifiers use it. OnWaitElapsed reuses this value, so
    // a canvas change during the move does not shift the end point.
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

// ---------------------------------------------------------------------------------------------------------

CameraPose CameraEndPose(const Vector2& canvas, const Vector2& pan, float zoom, float rotation)
{
    // The pan grows with the zoom before it is turned. On an 800 by 600 canvas, pan (100, 0) with
    // zoom 2 and no rotation gives v = (200, 0) and position (200, 300). With a quarter turn c is
    // 0 and s is 1, so the position becomes (400, 500) and the rotation minus a quarter turn.
    const Vector2 v(pan.x * zoom, pan.y * zoom);
    const float c = std::cos(rotation);
    const float s = std::sin(rotation);
    CameraPose pose;
    pose.position = Vector2(canvas.x / 2 - (v.x * c + v.y * s), canvas.y / 2 - (-v.x * s + v.y * c));
    // Only the scale is limited; v above uses the zoom as given. Zoom 0 therefore makes v zero and
    // leaves the position at the canvas centre, with scale 0.001.
    pose.scale = zoom < 0.001f ? 0.001f : zoom;
    pose.rotation = -rotation;
    return pose;
}

namespace {
constexpr float kFloatMax = std::numeric_limits<float>::max();
} // namespace

tesActShakeObject::tesActShakeObject() : tesActManipulate(1)
{
    SetTime(1.0f);
    Configure(true, true);
}


void tesActShakeObject::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    AddObjectProperty(set, std::string());
    set->AddFloat("Magnitude", &m_magnitude, 0.0f, kFloatMax);
    set->AddEnum("Directions", &m_mode)->AddChoice("All")->AddChoice("Horizontal")->AddChoice("Vertical");
    AddWaitProperties(set);
}

bool tesActShakeObject::Load(hcXML* xml)
{
    if (!tesActManipulate::Load(xml) || !tesWaitAction::Load(xml)) return false;
    SanitizeTime(*this);
    m_magnitude = ReadFiniteFloat(xml, "magnitude", 0.0f);
    m_mode = xml->GetInt("mode", 0);
    return true;
}

bool tesActShakeObject::Save(hcXML* xml)
{
    if (!tesActManipulate::Save(xml) || !tesWaitAction::Save(xml)) return false;
    xml->SetFloat("magnitude", m_magnitude);
    xml->SetInt("mode", m_mode);
    return true;
}

void tesActShakeObject::Execute()
{
    hcObject* object = FindTargetObject(*this);
    // A missing object is reported and the action finishes at once, so the story does not wait for
    // a shake that cannot happen.
    if (object == nullptr) {
        ReportFailure("Object not found");
        SetDone();
        return;
    }
    object->AddModifier(new hcObjectModShake(m_magnitude, GetTime(), m_mode < 2, m_mode != 1), false, true);
    StartWait();
}

// ---------------------------------------------------------------------------------------------------------

tesActTransformCamera::tesActTransformCamera() : tesActTransform(Move | Rotate | Scale), m_canvas(CameraTarget::CanvasSize())
{
    SetTime(1.0f);
    Configure(true, true);
}

tesActTransformCamera::~tesActTransformCamera()
{
    // The manipulator lets go before the frame is removed, so it is not left following an object
    // that is gone. UndoPreview keeps the same order.
    FollowManipulator(false);
    RemovePreviewFrame();
}


void tesActTransformCamera::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    AddWaitProperties(set);
    set->AddBool("Smooth", &m_smooth);
    set->AddTitle("Camera settings");
    set->AddFloat("Panning", &m_pan.x, -kFloatMax, kFloatMax, &OnFrameValueEdited, this)->SetOption(1);
    set->AddFloat("", &m_pan.y, -kFloatMax, kFloatMax, &OnFrameValueEdited, this);
    set->AddAngle("Rotation", &m_rotation, &OnFrameValueEdited, this, true)->SetBackgroundColor(0xDFFFDD);
    set->AddFloat("Zoom", &m_zoom, 0.001f, kFloatMax, &OnFrameValueEdited, this)->SetBackgroundColor(0xCBE8FF);
    AddTargetRow(set, &m_layer, &OnTargetEdited, this);
}

void tesActTransformCamera::OnFrameValueEdited(hcProperty* property, void* action)
{
    (void)property;
    if (action != nullptr) static_cast<tesActTransformCamera*>(action)->PlaceFrame();
}

void tesActTransformCamera::OnTargetEdited(hcProperty* property, void* action)
{
    (void)property;
    auto* self = static_cast<tesActTransformCamera*>(action);
    if (self != nullptr && self->m_layer == CameraTarget::kEntireScene) self->m_layer.clear();
}

bool tesActTransformCamera::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    // "object" is read by older files' habit and has no use here.
    m_pan = ReadFiniteVector2(xml, "pan", Vector2());
    m_rotation = ReadFiniteFloat(xml, "rotation", 0.0f);
    // A missing zoom loads as 0 rather than the 1 of a new action; CameraEndPose and PlaceFrame
    // both raise it to 0.001.
    m_zoom = ReadFiniteFloat(xml, "zoom", 0.0f);
    m_smooth = xml->GetBool("smooth", false);
    m_layer = xml->GetString("layer");
    tesWaitAction::Load(xml);
    SanitizeTime(*this);
    return true;
}

bool tesActTransformCamera::Save(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    xml->SetVector2("pan", m_pan);
    xml->SetFloat("rotation", m_rotation);
    xml->SetFloat("zoom", m_zoom);
    xml->SetBool("smooth", m_smooth);
    if (!m_layer.empty()) xml->SetString("layer", m_layer);
    return tesWaitAction::Save(xml);
}

void tesActTransformCamera::Execute()
{
    hcObject* object = CameraTarget::Find(m_layer);
    m_canvas = CameraTarget::CanvasSize();
    if (object == nullptr) return;
    const CameraPose pose = CameraEndPose(m_canvas, m_pan, m_zoom, m_rotation);
    if (GetTime() <= 0) {
        object->SetPosition(pose.position);
        object->SetScale(pose.scale);
        object->SetRotation(pose.rotation);
        SetDone();
        return;
    }
    // Each modifier starts from the target's present value, so a move begun while the view is
    // already shifted goes on from there without a jump.
    object->AddModifier(new hcObjectModPointToPoint(object->GetPosition(), pose.position, GetTime(), m_smooth), false, true);
    object->AddModifier(new hcObjectModScale(object->GetScale(), pose.scale, GetTime(), m_smooth), false, true);
    object->AddModifier(new hcObjectModRotate(object->GetRotation(), pose.rotation, GetTime(), m_smooth), false, true);
    StartWait();
}

// Works out the pose again from the canvas size kept by Execute and sets it exactly, so the result
// does not depend on the modifiers' last step.
void tesActTransformCamera::OnWaitElapsed()
{
    hcObject* object = CameraTarget::Find(m_layer);
    if (object == nullptr) return;
    const CameraPose pose = CameraEndPose(m_canvas, m_pan, m_zoom, m_rotation);
    object->SetPosition(pose.position);
    object->SetScale(pose.scale);
    object->SetRotation(pose.rotation);
}

hcObject* tesActTransformCamera::GetPreviewFrame() const { return m_frame != nullptr ? m_frame->GetEngineObject() : nullptr; }

// The frame mirrors the camera: where the camera shifts the scene by minus the pan and enlarges
// it, the frame sits at plus the pan and shrinks. On an 800 by 600 canvas, pan (100, 0) and zoom 2
// put it at (500, 300) with scale 0.5, so it encloses 400 by 300.
void tesActTransformCamera::PlaceFrame()
{
    hcObject* frame = GetPreviewFrame();
    if (frame == nullptr) return;
    const Vector2 c(m_canvas.x / 2, m_canvas.y / 2);
    frame->SetPosition({m_pan.x + c.x, m_pan.y + c.y});
    // A zoom of 0 (a file without "zoom") frames as the camera would: at the 0.001 limit, never 1/0.
    frame->SetScale(1.0f / (m_zoom > 0.001f ? m_zoom : 0.001f));
    frame->SetRotation(m_rotation);
}

bool tesActTransformCamera::ApplyInstantly(bool full)
{
    // Refreshed even when no frame will be shown, since SetPosition subtracts half of this size.
    m_canvas = CameraTarget::CanvasSize();
    if (!full || !IsEditorPreview()) return true;
    hcApplication* app = hcApplication::GetInstance();
    hcObject* camera = app != nullptr ? app->GetCamera() : nullptr;
    if (camera == nullptr) return true;
    // A second call without an undo replaces the earlier frame instead of adding another.
    RemovePreviewFrame();
    auto* container = new hcContainer(nullptr, "");
    container->SetSize(m_canvas);
    container->SetPivot({m_canvas.x / 2, m_canvas.y / 2});
    m_frame = std::make_unique<tesObject>();
    m_frame->SetEngineObject(container, false);
    camera->AddChild(container);
    // Comes after the wrapper has received the container, because PlaceFrame reaches the frame
    // through the wrapper.
    PlaceFrame();
    FollowManipulator(true);
    return true;
}

void tesActTransformCamera::UndoPreview()
{
    FollowManipulator(false);
    RemovePreviewFrame();
}

void tesActTransformCamera::RemovePreviewFrame()
{
    if (m_frame == nullptr) return;
    // The frame's container may already be gone with the camera's children (a scene refresh); the wrapper
    // then holds no object and only the wrapper is deleted.
    if (m_frame->GetEngineObject() != nullptr) m_frame->ReleaseEngineObject();
    m_frame.reset();
}

// Reverses the offset of PlaceFrame: a frame dragged to (500, 300) on an 800 by 600 canvas stores
// a pan of (100, 0).
void tesActTransformCamera::SetPosition(const Vector2& position)
{
    m_pan = Vector2(position.x - m_canvas.x / 2, position.y - m_canvas.y / 2);
}

void tesActTransformCamera::SetRotation(float radians) { m_rotation = radians; }

// Reverses PlaceFrame's scale, so 0.5 becomes zoom 2. A scale of 0 or less has no usable inverse
// and becomes 1000, the counterpart of the 0.001 limit.
void tesActTransformCamera::SetScale(float scale) { m_zoom = scale > 0 ? 1.0f / scale : 1000.0f; }

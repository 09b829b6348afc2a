/*
 * Sets or animates an object's position, size, scale and rotation, with the kind bits choosing
 * which of them take part. CaptureFromTarget takes the object's present values as the end values,
 * and setters, markup or inspector rows then change them. Execute animates towards them or puts
 * them on at once. For the editor, ApplyInstantly records the object's values before overwriting
 * them, and UndoPreview puts those back. The derived kinds supply their own rows and markup but
 * share this machinery, so a change to how a bit is handled must be made alike in capture,
 * execution, preview and undo.
 */
#include "story/actions/tesActMultiTransform.h"

#include "engine/core/FiniteMarkup.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropAngle.h"
#include "engine/core/properties/hcPropFloat.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/scene/hcObject.h"
#include "engine/scene/hcObjectModPointToPoint.h"
#include "engine/scene/hcObjectModResize.h"
#include "engine/scene/hcObjectModRotate.h"
#include "engine/scene/hcObjectModScale.h"
#include "story/actions/ActionMarkup.h"
#include "story/actions/ActionRegistry.h"
#include "story/actions/StoryLookups.h"
#include "story/actions/tesActCamera.h"
#include "story/model/tesObject.h"
#include "story/model/tesScene.h"

#include <cstdio>
#include <limits>

namespace {

// The largest finite float, so a row ranging from -kFloatMax to kFloatMax accepts every finite
// value.
constexpr float kFloatMax = std::numeric_limits<float>::max();

// Searches the current scene only, so the result is null once another scene is current and does
// not hold that uid.
tesObject* FindByUID(int32_t uid)
{
    const tesScene* scene = CurrentScene();
    return scene != nullptr ? scene->FindObjectByUID(uid) : nullptr;
}

// Shared by the kinds' own rows: the wait rows and the smooth option close every list.
void AddTiming(tesActMultiTransform& action, hcPropertySet* set, bool* smooth)
{
    action.AddWaitProperties(set);
    set->AddBool("Smooth", smooth);
}

} // namespace

// A new action starts with a time of 1, so it animates unless the time is changed. Only move
// passes false for wait.
tesActMultiTransform::tesActMultiTransform(int32_t kind, bool wait) : tesActTransform(kind)
{
    SetTime(1.0f);
    Configure(true, wait);
}

void tesActMultiTransform::PutValuesOn(hcObject& object) const
{
    // True only when resize is the sole bit. Such an action sets the size before the position,
    // while a full transform sets the position first; UndoPreview follows the same order in both
    // cases.
    if (GetKind() == Resize) {
        object.SetSize(m_size);
        object.SetPosition(m_position);
        return;
    }
    if (Has(Move) || Has(Resize)) object.SetPosition(m_position);
    if (Has(Resize)) object.SetSize(m_size);
    if (Has(Scale)) object.SetScale(m_scale);
    if (Has(Rotate)) object.SetRotation(m_rotation);
}

void tesActMultiTransform::Execute()
{
    hcObject* object = FindTargetObject(*this);
    if (object == nullptr) {
        ReportFailure("Object not found");
        SetDone();
        return;
    }
    const float time = GetTime();
    // A zero or negative time takes this path, so no modifier is ever created with such a
    // duration.
    if (time <= 0) {
        PutValuesOn(*object);
        SetDone();
        return;
    }
    // The start value is read from the object when the modifier is created, so the motion begins
    // wherever the object is at that moment, not where it was when the action was edited.
    auto move = [&] {
        object->AddModifier(new hcObjectModPointToPoint(object->GetPosition(), m_position, time, m_smooth), false, true);
    };
    auto resize = [&] {
        object->AddModifier(new hcObjectModResize(object->GetSize(), m_size, time, m_smooth), false, true);
    };
    // Same split as in PutValuesOn: a pure resize adds its size modifier before its position
    // modifier, a transform the other way round.
    if (GetKind() == Resize) {
        resize();
        move();
    } else {
        if (Has(Move)) move();
        if (Has(Resize)) resize();
        if (Has(Scale))
            object->AddModifier(new hcObjectModScale(object->GetScale(), m_scale, time, m_smooth), false, true);
        if (Has(Rotate))
            object->AddModifier(new hcObjectModRotate(object->GetRotation(), m_rotation, time, m_smooth), false, true);
    }
    // The done flag is not set on this path; ending the action is left to the wait started here.
    StartWait();
}

bool tesActMultiTransform::ApplyInstantly(bool full)
{
    tesObject* target = FindTarget();
    hcObject* object = target != nullptr ? target->GetEngineObject() : nullptr;
    if (object != nullptr) {
        // All four values are recorded whatever the kind, and this must happen before PutValuesOn.
        // A second preview without an UndoPreview in between would record the first preview's
        // values as the ones to restore.
        m_positionBefore = object->GetPosition();
        m_sizeBefore = object->GetSize();
        m_scaleBefore = object->GetScale();
        m_rotationBefore = object->GetRotation();
        m_previewUid = target->GetUID();
        m_previewed = true;
        PutValuesOn(*object);
        // The values are applied either way; the full flag decides only whether the manipulator
        // follows.
        if (full) FollowManipulator(true);
    }
    return true;
}

void tesActMultiTransform::UndoPreview()
{
    // Only the object the preview changed gets its values back, once: another object renamed to the target
    // name since must keep its own.
    tesObject* target = m_previewed ? FindByUID(m_previewUid) : nullptr;
    if (hcObject* object = target != nullptr ? target->GetEngineObject() : nullptr) {
        if (GetKind() == Resize) {
            object->SetSize(m_sizeBefore);
            object->SetPosition(m_positionBefore);
        } else {
            if (Has(Move) || Has(Resize)) object->SetPosition(m_positionBefore);
            if (Has(Resize)) object->SetSize(m_sizeBefore);
            if (Has(Scale)) object->SetScale(m_scaleBefore);
            if (Has(Rotate)) object->SetRotation(m_rotationBefore);
        }
    }
    // Reset even when the object was not found, so a later undo cannot touch an object that turns
    // up again under that uid.
    m_previewed = false;
    FollowManipulator(false);
}

void tesActMultiTransform::CaptureFromTarget(tesObject* target)
{
    hcObject* object = target != nullptr ? target->GetEngineObject() : nullptr;
    // Without an object the action keeps the values it had.
    if (object == nullptr) return;
    // Resizing carries a position as well, so the resize bit alone captures both. A move captures
    // the position only and leaves size, scale and rotation as they were.
    if (Has(Move) || Has(Resize)) m_position = object->GetPosition();
    if (Has(Resize)) m_size = object->GetSize();
    if (Has(Scale)) m_scale = object->GetScale();
    if (Has(Rotate)) m_rotation = object->GetRotation();
}

void tesActMultiTransform::SetPosition(const Vector2& position) { m_position = position; }
void tesActMultiTransform::SetRotation(float radians) { m_rotation = radians; }
void tesActMultiTransform::SetScale(float scale) { m_scale = scale; }

void tesActMultiTransform::SetSizeAndPosition(const Vector2& size, const Vector2& position)
{
    m_size = size;
    m_position = position;
}

void tesActMove::SetPosition(const Vector2& position)
{
    // The qualified call reaches the base setter; an unqualified one would call this override
    // again without end.
    tesActMultiTransform::SetPosition(position);
    NotifyChanged();
}

void tesActMultiTransform::OnValueEdited(hcProperty* property, void* action)
{
    (void)property;
    auto* self = static_cast<tesActMultiTransform*>(action);
    hcObject* object = self != nullptr ? FindTargetObject(*self) : nullptr;
    // Puts on every value that belongs to the kind, not just the edited one. Nothing is recorded
    // here, so taking the edit back relies on an earlier ApplyInstantly.
    if (object != nullptr) self->PutValuesOn(*object);
}

// ---------------------------------------------------------------------------------------------------------
// Rows

void tesActMultiTransform::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    AddObjectProperty(set, std::string());
    AddWaitProperties(set);
    set->AddBool("Smooth", &m_smooth);
    set->AddTitle("Transform");
    set->AddFloat("Position", &m_position.x, -kFloatMax, kFloatMax, &OnValueEdited, this)->SetOption(1);
    set->AddFloat("", &m_position.y, -kFloatMax, kFloatMax, &OnValueEdited, this);
    // The lower limits, 0 for size and 0.001 for scale, belong to these rows; Load does not apply
    // them, and the resize and scale kinds set their own ranges.
    set->AddFloat("Size", &m_size.x, 0, kFloatMax, &OnValueEdited, this)->SetOption(1)->SetBackgroundColor(0xFFEEDD);
    set->AddFloat("", &m_size.y, 0, kFloatMax, &OnValueEdited, this)->SetBackgroundColor(0xFFEEDD);
    set->AddAngle("Rotation", &m_rotation, &OnValueEdited, this, true)->SetBackgroundColor(0xDFFFDD);
    set->AddFloat("Scale", &m_scale, 0.001f, kFloatMax, &OnValueEdited, this)->SetBackgroundColor(0xCBE8FF);
}

void tesActMove::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    AddObjectProperty(set, std::string());
    set->AddFloat("Position", &m_position.x, -kFloatMax, kFloatMax, &OnValueEdited, this)->SetOption(1);
    set->AddFloat("", &m_position.y, -kFloatMax, kFloatMax, &OnValueEdited, this);
    AddTiming(*this, set, &m_smooth);
}

void tesActRotate::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    AddObjectProperty(set, std::string());
    set->AddAngle("Rotation", &m_rotation, &OnValueEdited, this, true)->SetBackgroundColor(0xDFFFDD);
    AddTiming(*this, set, &m_smooth);
}

void tesActScale::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    AddObjectProperty(set, std::string());
    set->AddFloat("Scale", &m_scale, 0, kFloatMax, &OnValueEdited, this)->SetBackgroundColor(0xCBE8FF);
    AddTiming(*this, set, &m_smooth);
}

void tesActResize::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    AddObjectProperty(set, std::string());
    set->AddFloat("Size", &m_size.x, -kFloatMax, kFloatMax, &OnValueEdited, this)->SetOption(1)->SetBackgroundColor(0xFFEEDD);
    set->AddFloat("", &m_size.y, -kFloatMax, kFloatMax, &OnValueEdited, this)->SetBackgroundColor(0xFFEEDD);
    AddTiming(*this, set, &m_smooth);
}

// ---------------------------------------------------------------------------------------------------------
// Markup: each kind has its own attribute order.

bool tesActMultiTransform::Load(hcXML* xml)
{
    // The object is loaded first because that call also rejects a null or empty document, which
    // the reads below depend on. When either call fails, the geometry values stay untouched.
    if (!tesActManipulate::Load(xml) || !LoadWaitAndTime(*this, xml, 0.0f)) return false;
    m_position = ReadFiniteVector2(xml, "position", Vector2());
    m_rotation = ReadFiniteFloat(xml, "rotation", 0.0f);
    m_size = ReadFiniteVector2(xml, "size", Vector2());
    m_scale = ReadFiniteFloat(xml, "scale", 0.0f);
    m_smooth = xml->GetBool("smooth", false);
    return true;
}

bool tesActMultiTransform::Save(hcXML* xml)
{
    // tesActManipulate::Save writes the object alone, so the waiting attributes need this separate
    // call. The values follow only if both succeed.
    if (!tesActManipulate::Save(xml) || !tesWaitAction::Save(xml)) return false;
    xml->SetVector2("position", m_position);
    xml->SetFloat("rotation", m_rotation);
    xml->SetVector2("size", m_size);
    xml->SetFloat("scale", m_scale);
    xml->SetBool("smooth", m_smooth);
    return true;
}

bool tesActMove::Load(hcXML* xml)
{
    if (!tesActManipulate::Load(xml)) return false;
    m_position = ReadFiniteVector2(xml, "to", Vector2());
    m_smooth = xml->GetBool("smooth", false);
    // Read last, so a failure here is reported after the position and the smooth flag have already
    // been replaced.
    return LoadWaitAndTime(*this, xml, 0.0f);
}

bool tesActMove::Save(hcXML* xml)
{
    if (!tesActManipulate::Save(xml)) return false;
    xml->SetVector2("to", m_position);
    xml->SetBool("smooth", m_smooth);
    // Written last, whereas the other kinds save the waiting part directly after the object;
    // moving the call would change the attribute order.
    return tesWaitAction::Save(xml);
}

bool tesActRotate::Load(hcXML* xml)
{
    if (!tesActManipulate::Load(xml) || !LoadWaitAndTime(*this, xml, 0.0f)) return false;
    // The attribute "to" holds whatever the kind animates: an angle here, a factor for scale, and
    // a vector for move and resize.
    m_rotation = ReadFiniteFloat(xml, "to", 0.0f);
    m_smooth = xml->GetBool("smooth", false);
    return true;
}

bool tesActRotate::Save(hcXML* xml)
{
    if (!tesActManipulate::Save(xml) || !tesWaitAction::Save(xml)) return false;
    xml->SetFloat("to", m_rotation);
    xml->SetBool("smooth", m_smooth);
    return true;
}

bool tesActScale::Load(hcXML* xml)
{
    if (!tesActManipulate::Load(xml) || !LoadWaitAndTime(*this, xml, 0.0f)) return false;
    m_scale = ReadFiniteFloat(xml, "to", 0.0f);
    m_smooth = xml->GetBool("smooth", false);
    return true;
}

bool tesActScale::Save(hcXML* xml)
{
    if (!tesActManipulate::Save(xml) || !tesWaitAction::Save(xml)) return false;
    xml->SetFloat("to", m_scale);
    xml->SetBool("smooth", m_smooth);
    return true;
}

bool tesActResize::Load(hcXML* xml)
{
    if (!tesActManipulate::Load(xml) || !LoadWaitAndTime(*this, xml, 0.0f)) return false;
    m_size = ReadFiniteVector2(xml, "to", Vector2());
    // The position is stored beside the size because a resize sets both; dropping it would send
    // the object to the fallback position after loading.
    m_position = ReadFiniteVector2(xml, "position", Vector2());
    m_smooth = xml->GetBool("smooth", false);
    return true;
}

bool tesActResize::Save(hcXML* xml)
{
    if (!tesActManipulate::Save(xml) || !tesWaitAction::Save(xml)) return false;
    xml->SetVector2("to", m_size);
    xml->SetVector2("position", m_position);
    xml->SetBool("smooth", m_smooth);
    return true;
}

std::string tesActMove::GetSummary() const
{
    if (m_target.empty()) return "Move object ...";
    char buffer[64];
    // The %g format keeps up to six significant digits and drops trailing zeros, so 12.5 and 40
    // give "12.5,40". A finite number takes at most 12 characters, as in -3.40282e+38, so two of
    // them and the comma fit the buffer easily.
    std::snprintf(buffer, sizeof buffer, "%g,%g", double(m_position.x), double(m_position.y));
    return TargetSummary(m_target, "Move", "") + " to (" + buffer + ")";
}

/*
 * Shows, hides, places and fades a named scene object, both when a story runs and as an editor
 * preview. Execute finds the target, changes its engine object and starts the wait inherited from
 * the base class. ApplyInstantly records the object's present state, remembers the object and
 * jumps to the previewed state; UndoPreview takes the remembered object and writes the recorded
 * state back. The recording has to come before the change, and an old preview has to be undone
 * before a new one is applied, or the previewed state would be kept as the original.
 */
#include "story/actions/tesActVisibility.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropEnum.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/scene/hcFlipable.h"
#include "engine/scene/hcObjectModAlpha.h"
#include "engine/scene/hcObjectModPointToPoint.h"
#include "story/actions/ActionMarkup.h"
#include "story/actions/StoryLookups.h"
#include "story/model/tesObject.h"
#include "story/model/tesProjectManager.h"

#include <cmath>
#include <limits>

namespace {

// The kind test is what makes the static_cast valid. A null object or one of another kind gives
// null, which callers read as "cannot be mirrored".
hcFlipable* AsFlipable(hcObject* object)
{
    return object != nullptr && object->IsKindOf("Flipable") ? static_cast<hcFlipable*>(object) : nullptr;
}

// Hands showing or hiding to the wrapper. A hidden object shown over a time without a show script fades in
// from transparent: the wrapper's opacity fade alone would leave it hidden.
void ShowOrHide(tesObject& target, int mode, float seconds)
{
    // All conditions must hold for the fade-in preparation: an object already visible keeps its
    // opacity, and a zero, negative or non-finite time goes straight to the wrapper. An object
    // with a show script is left for that script to reveal.
    hcObject* object = target.GetEngineObject();
    if (object != nullptr && mode == tesObject::ModeShow && std::isfinite(seconds) && seconds > 0 &&
        !object->IsVisible() && !target.IsEventBound(tesObject::OnShow)) {
        // Opacity goes to 0 before the object becomes visible, so it is not visible at its old
        // opacity in between.
        object->SetOpacity(0.0f);
        object->SetVisible(true);
    }
    target.ShowHide(mode, seconds);
}

} // namespace

// ---- Show / hide --------------------------------------------------------------------------------------

tesActShowHide::tesActShowHide() : tesActManipulate(1)
{
    Configure(true, false);
}

void tesActShowHide::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    AddObjectProperty(set, std::string());
    // The choice position is the stored value: 0 hides, 1 shows.
    set->AddEnum("Visibility", &m_choice, &OnVisibilityEdited, this)->AddChoice("Hide")->AddChoice("Show");
    AddWaitProperties(set);
}

void tesActShowHide::OnVisibilityEdited(hcProperty* property, void* action)
{
    auto* self = static_cast<tesActShowHide*>(action);
    if (self == nullptr) return;
    // m_choice only serves the editor row. Execute, Save and the preview read m_show, so it has to
    // be updated before the preview is applied again.
    self->m_show = self->m_choice == 1;
    // Undo comes first. With a visible object previewed as hidden, applying "Show" directly would
    // record hidden as the original state, and a later undo would hide the object.
    self->UndoPreview();
    self->ApplyInstantly(true);
    (void)property;
    self->NotifyChanged();
}

bool tesActShowHide::Load(hcXML* xml)
{
    if (!tesActManipulate::Load(xml) || !LoadWaitAndTime(*this, xml)) return false;
    m_show = xml->GetBool("show", false);
    // Keeps the editor row in step with the loaded flag; only the flag is saved.
    m_choice = m_show ? 1 : 0;
    return true;
}

bool tesActShowHide::Save(hcXML* xml)
{
    if (!tesActManipulate::Save(xml) || !tesWaitAction::Save(xml)) return false;
    xml->SetBool("show", m_show);
    return true;
}

void tesActShowHide::Execute()
{
    // An empty name and a name that finds nothing get different messages, but both end the action
    // with SetDone and start no wait.
    if (m_target.empty()) {
        ReportFailure("Object is undefined");
        SetDone();
        return;
    }
    tesObject* target = FindTarget();
    if (target == nullptr) {
        ReportFailure("Object not found");
        SetDone();
        return;
    }
    ShowOrHide(*target, m_show ? tesObject::ModeShow : tesObject::ModeHide, GetTime());
    StartWait();
}

bool tesActShowHide::ApplyInstantly(bool full)
{
    (void)full;
    // Reset first, so that a missing target does not leave the value of an earlier preview behind.
    m_visibleBefore = true;
    tesObject* target = FindTarget();
    if (hcObject* object = target != nullptr ? target->GetEngineObject() : nullptr) {
        // Must be read before SetVisible overwrites it.
        m_visibleBefore = object->IsVisible();
        object->SetVisible(m_show);
        m_preview.Remember(*target);
    }
    return true;
}

void tesActShowHide::UndoPreview()
{
    // Works on the remembered object instead of searching by name, so the right object is restored
    // even if m_target has changed since the preview.
    tesObject* target = m_preview.Take();
    if (hcObject* object = target != nullptr ? target->GetEngineObject() : nullptr) object->SetVisible(m_visibleBefore);
}

std::string tesActShowHide::GetSummary() const
{
    return m_show ? TargetSummary(m_target, "Show", "Show object ...") : TargetSummary(m_target, "Hide", "Hide object ...");
}

// ---- Show at -------------------------------------------------------------------------------------------

tesActShowAt::tesActShowAt() : tesActManipulate(1)
{
    Configure(true, false);
}

void tesActShowAt::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    AddObjectProperty(set, "Image");
    // The order matches the Where enum, with Right before Left. The number is what gets saved, so
    // reordering the choices would change the meaning of existing projects.
    set->AddEnum("Where", &m_at, &tesAction::OnPropertyEditedPreview, this)
        ->AddChoice("Center")
        ->AddChoice("Right")
        ->AddChoice("Left");
    set->AddBool("Mirror", &m_mirror, &tesAction::OnPropertyEditedPreview, this);
    AddWaitProperties(set);
}

bool tesActShowAt::Load(hcXML* xml)
{
    if (!tesActManipulate::Load(xml) || !LoadWaitAndTime(*this, xml)) return false;
    // Other numbers are accepted: StagePosition treats them as centred, and GetSummary then names
    // no place.
    m_at = xml->GetInt("at", Center);
    m_mirror = xml->GetBool("mirror", false);
    return true;
}

bool tesActShowAt::Save(hcXML* xml)
{
    if (!tesActManipulate::Save(xml) || !tesWaitAction::Save(xml)) return false;
    xml->SetInt("at", m_at);
    xml->SetBool("mirror", m_mirror);
    return true;
}

// Example: canvas 1920 x 1080, Right, object 400 x 600 with scale 0.5 and pivot (200, 300). The
// anchor is 1440, the scaled top left corner is (1440 - 100, 1080 - 300) = (1340, 780), and adding
// the scaled pivot (100, 150) gives (1440, 930).
Vector2 tesActShowAt::StagePosition(const hcObject& object, int32_t at, int32_t canvasWidth, int32_t canvasHeight)
{
    // The anchor in whole canvas units, truncated as the canvas size is; any other value stands centred.
    int32_t anchor = canvasWidth / 2;
    // Multiplied in 64 bits because three times a large width can exceed 32 bits. Multiplying
    // before dividing loses less: a width of 1001 gives 3003 / 4 = 750, while 1001 / 4 * 3 would
    // give 750 only by way of 250.
    if (at == Right) anchor = int32_t(int64_t(canvasWidth) * 3 / 4);
    else if (at == Left) anchor = canvasWidth / 4;
    const float scale = object.GetScale();
    const float x = float(anchor) - scale * object.GetSize().x * 0.5f;
    const float y = float(canvasHeight) - scale * object.GetSize().y;
    // x and y are the top left corner of the scaled object, while an object's position refers to
    // its pivot, hence the added offset.
    return {x + scale * object.GetPivot().x, y + scale * object.GetPivot().y};
}

namespace {

// Supplies the project's canvas size, so Execute and the preview place the object by the same
// calculation.
Vector2 CanvasStagePosition(const hcObject& object, int32_t at)
{
    const hcPoint canvas = tesProjectManager::Get()->GetCanvasSize();
    return tesActShowAt::StagePosition(object, at, canvas.x, canvas.y);
}

} // namespace

void tesActShowAt::Execute()
{
    if (m_target.empty()) {
        ReportFailure("Object is undefined");
        SetDone();
        return;
    }
    tesObject* target = FindTarget();
    hcObject* object = target != nullptr ? target->GetEngineObject() : nullptr;
    if (object == nullptr) {
        ReportFailure("Object not found");
        SetDone();
        return;
    }
    // An object that cannot be mirrored is still placed and shown.
    if (hcFlipable* flipable = AsFlipable(object)) flipable->SetMirror(m_mirror);
    // Mirroring and position are set before showing, so a hidden object does not appear at its old
    // place first.
    object->SetPosition(CanvasStagePosition(*object, m_at));
    ShowOrHide(*target, tesObject::ModeShow, GetTime());
    StartWait();
}

bool tesActShowAt::ApplyInstantly(bool full)
{
    (void)full;
    m_visibleBefore = true;
    tesObject* target = FindTarget();
    hcObject* object = target != nullptr ? target->GetEngineObject() : nullptr;
    // Without an object nothing is remembered, so there is nothing for UndoPreview to restore.
    if (object == nullptr) return true;
    hcFlipable* flipable = AsFlipable(object);
    // Mirroring, position and visibility are all read before the first change below. An object
    // that cannot be mirrored records false, and UndoPreview skips that part for it.
    m_mirrorBefore = flipable != nullptr && flipable->IsMirrored();
    m_positionBefore = object->GetPosition();
    m_visibleBefore = object->IsVisible();
    m_preview.Remember(*target);
    object->SetPosition(CanvasStagePosition(*object, m_at));
    object->SetVisible(true);
    if (flipable != nullptr) flipable->SetMirror(m_mirror);
    return true;
}

void tesActShowAt::UndoPreview()
{
    tesObject* target = m_preview.Take();
    hcObject* object = target != nullptr ? target->GetEngineObject() : nullptr;
    if (object == nullptr) return;
    if (hcFlipable* flipable = AsFlipable(object)) flipable->SetMirror(m_mirrorBefore);
    object->SetPosition(m_positionBefore);
    object->SetVisible(m_visibleBefore);
}

// Refreshes the position and mirroring that UndoPreview puts back, without changing the object.
// Visibility is not captured here.
void tesActShowAt::CaptureFromTarget(tesObject* target)
{
    hcObject* object = target != nullptr ? target->GetEngineObject() : nullptr;
    if (object == nullptr) return;
    m_positionBefore = object->GetPosition();
    const hcFlipable* flipable = AsFlipable(object);
    m_mirrorBefore = flipable != nullptr && flipable->IsMirrored();
}

std::string tesActShowAt::GetSummary() const
{
    if (m_target.empty()) return "Show object ...";
    std::string text = TargetSummary(m_target, "Show", "") + " ";
    if (m_at == Center) text += "in the middle";
    else if (m_at == Right) text += "on the right";
    else if (m_at == Left) text += "on the left";
    return text;
}

// ---- Fade ----------------------------------------------------------------------------------------------

tesActFade::tesActFade() : tesActManipulate(1)
{
    SetTime(1.0f);
    Configure(true, true);
}

void tesActFade::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    // Without a current scene only the base action's rows are offered.
    if (CurrentScene() == nullptr) return;
    AddObjectProperty(set, std::string());
    set->AddEnum("Fade", &m_choice, &OnFadeEdited, this)->AddChoice("Out")->AddChoice("In");
    set->AddTitle("Slide in/out");
    // Positions match the Slide enum, which also indexes the direction table in Slide and the side
    // names in GetSummary.
    set->AddEnum("Slide", &m_slide)
        ->AddChoice("Don't slide")
        ->AddChoice("Left")
        ->AddChoice("Right")
        ->AddChoice("Up")
        ->AddChoice("Down");
    set->AddFloat("Slide distance", &m_distance, 0.0f, std::numeric_limits<float>::max());
    AddWaitProperties(set);
}

void tesActFade::OnFadeEdited(hcProperty* property, void* action)
{
    (void)property;
    auto* self = static_cast<tesActFade*>(action);
    if (self == nullptr) return;
    self->m_fadeIn = self->m_choice == 1;
    if (hcObject* object = FindTargetObject(*self)) object->SetVisible(self->m_fadeIn);
    self->NotifyChanged();
}

bool tesActFade::Load(hcXML* xml)
{
    if (!tesActManipulate::Load(xml) || !LoadWaitAndTime(*this, xml)) return false;
    // Anything but "in", including a missing attribute, loads as a fade out, whereas a new action
    // fades in.
    m_fadeIn = xml->GetString("fade") == "in";
    m_choice = m_fadeIn ? 1 : 0;
    m_slide = xml->GetInt("slide", NoSlide);
    m_distance = xml->GetFloat("distance", 0.0f);
    // A non-finite distance would spoil even the axis that should stand still, since 0 times
    // infinity is NaN.
    if (!std::isfinite(m_distance)) m_distance = 0.0f;
    return true;
}

bool tesActFade::Save(hcXML* xml)
{
    if (!tesActManipulate::Save(xml) || !tesWaitAction::Save(xml)) return false;
    xml->SetString("fade", m_fadeIn ? "in" : "out");
    // Without a slide neither attribute is written, and Load then reads no slide and a distance of
    // 0.
    if (m_slide > 0) {
        xml->SetInt("slide", m_slide);
        xml->SetFloat("distance", m_distance);
    }
    return true;
}

void tesActFade::Execute()
{
    hcObject* object = FindTargetObject(*this);
    if (object == nullptr) {
        // The wait still runs, so that a story paced around the fade keeps its timing.
        ReportFailure("Object not found");
        StartWait();
        return;
    }
    // A fade in runs from 0 to 1 and a fade out from 1 to 0, whatever opacity the object has at
    // the moment.
    const float from = m_fadeIn ? 0.0f : 1.0f;
    const float to = 1.0f - from;
    if (GetTime() > 0) {
        // Set at once, so the object already has the starting opacity before the modifier first
        // runs.
        object->SetOpacity(from);
        object->AddModifier(new hcObjectModAlpha(from, to, GetTime()), false, true);
    } else {
        // Without a time an opacity fade changes nothing, so the end opacity is set here, and a running fade
        // must not overwrite it.
        object->RemoveModifier("alpha");
        object->SetOpacity(to);
    }
    // A fade out leaves the object visible and fully transparent.
    if (m_fadeIn && !object->IsVisible()) object->SetVisible(true);
    // The slide uses a modifier of its own with the same time, so movement and fade run side by
    // side.
    Slide(*object);
    StartWait();
}

void tesActFade::Slide(hcObject& object) const
{
    // Keeps a loaded number outside 1-4 from reading past the direction table.
    if (m_slide <= NoSlide || m_slide > SlideDown) return;
    // Scene y grows downward, so "Up" moves toward smaller y; a fade in comes from the opposite side.
    static const float kDirections[][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    // Example: SlideLeft by 100 at x = 300. A fade out goes from 300 to 200; a fade in flips the
    // sign and goes from 400 to 300, so both move left and a fade in ends where the object stood.
    const float sign = m_fadeIn ? -1.0f : 1.0f;
    const Vector2 here = object.GetPosition();
    const Vector2 away(here.x + sign * kDirections[m_slide][0] * m_distance,
                       here.y + sign * kDirections[m_slide][1] * m_distance);
    const Vector2 from = m_fadeIn ? away : here;
    const Vector2 to = m_fadeIn ? here : away;
    if (GetTime() > 0) {
        object.AddModifier(new hcObjectModPointToPoint(from, to, GetTime(), true), false, true);
        return;
    }
    // A move still running would carry the object away from the end position set next. For a fade
    // in that end is the present position.
    object.RemoveModifier("point-point");
    object.SetPosition(to);
}

bool tesActFade::ApplyInstantly(bool full)
{
    (void)full;
    if (m_target.empty()) return true;
    m_visibleBefore = true;
    tesObject* target = FindTarget();
    if (hcObject* object = target != nullptr ? target->GetEngineObject() : nullptr) {
        m_visibleBefore = object->IsVisible();
        // The preview switches visibility only; opacity and position stay as they are.
        object->SetVisible(m_fadeIn);
        m_preview.Remember(*target);
    }
    return true;
}

void tesActFade::UndoPreview()
{
    tesObject* target = m_preview.Take();
    if (hcObject* object = target != nullptr ? target->GetEngineObject() : nullptr) object->SetVisible(m_visibleBefore);
}

void tesActFade::CaptureFromTarget(tesObject* target)
{
    // Updates the visibility that UndoPreview restores; a missing object leaves the old value.
    if (hcObject* object = target != nullptr ? target->GetEngineObject() : nullptr) m_visibleBefore = object->IsVisible();
}

std::string tesActFade::GetSummary() const
{
    const char* verb = m_fadeIn ? "Fade in" : "Fade out";
    if (m_target.empty()) return std::string(verb) + " object ...";
    std::string text = TargetSummary(m_target, verb, "");
    static const char* const kInSides[] = {"the right", "the left", "the bottom", "the top"};
    static const char* const kOutSides[] = {"the left", "the right", "the top", "the bottom"};
    // The tables start at SlideLeft, hence the minus one. SlideUp (3) reads entry 2: "from the
    // bottom" for a fade in, "to the top" for a fade out.
    if (m_slide > NoSlide && m_slide <= SlideDown)
        text += std::string(m_fadeIn ? " from " : " to ") + (m_fadeIn ? kInSides : kOutSides)[m_slide - 1];
    return text;
}

/*
 * Turns mouse and key input into selection changes and edits of scene objects. A left press picks
 * a mode and stores the start values, mouse moves recompute the object from those values instead
 * of adding small steps, and the release records one undo step, tells the observers and returns to
 * Idle. A press that may still become a click or a band waits in Pending until the pointer has
 * travelled far enough or the button is let go. Arrow keys work outside these modes: a run of them
 * on an unchanged selection shares one undo step. A text box being resized shows filler text, so
 * its real text has to be put back before anything reads it.
 */
#include "story/app/tesSceneManipulator.h"

#include "engine/core/hcDebug.h"
#include "engine/graphics/tesCursorNotifier.h"
#include "engine/input/hcInputManager.h"
#include "engine/scene/SceneTruncation.h"
#include "engine/scene/hcContainer.h"
#include "engine/text/hcTextBase.h"
#include "story/app/tesApplication.h"
#include "story/model/tesScene.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2 * kPi;
// Travel after which a press becomes a drag.
constexpr float kDragThreshold = 5;

Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
Vector2 operator*(const Vector2& a, float s) { return {a.x * s, a.y * s}; }

using tesManipulation::Finite;
using tesManipulation::Transform;

// Turns v by the angle (radians, clockwise on screen as the engine's rotation).
Vector2 Turn(const Vector2& v, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// Tests the axes separately: a travel of (4, 4) is still a click, while (6, 0) is a drag.
bool Far(const Vector2& a, const Vector2& b)
{
    return std::fabs(a.x - b.x) > kDragThreshold || std::fabs(a.y - b.y) > kDragThreshold;
}

// Rounds toward zero, so with step 16 a value of 37 gives 32 and -37 gives -32.
float TruncTo(float value, float step) { return std::trunc(value / step) * step; }

float Round3(float value) { return std::round(value * 1000.0f) / 1000.0f; }


// A handle's place in the object's own rectangle, clockwise from the top middle.
Vector2 HandlePoint(int handle, const Vector2& size)
{
    // Odd handles are corners and even ones are edge middles; the hit tests and the scale and
    // resize drags rely on this numbering.
    switch (handle) {
    case 0: return {size.x / 2, 0};
    case 1: return {size.x, 0};
    case 2: return {size.x, size.y / 2};
    case 3: return {size.x, size.y};
    case 4: return {size.x / 2, size.y};
    case 5: return {0, size.y};
    case 6: return {0, size.y / 2};
    default: return {0, 0};
    }
}

// The lower limit keeps divisions by the result finite for objects shrunk to almost nothing.
float WorldScaleOf(const hcObject* object) { return std::max(object->GetWorldScale(), 0.001f); }

// Whether gestures can work on the object: a finite placement, a scale that is not zero (the engine keeps a
// zero scale as 1e-8) and a world matrix that can be inverted.
bool IsEditable(const hcObject* object)
{
    if (!Finite(object->GetPosition()) || !Finite(object->GetSize()) || !Finite(object->GetPivot()) ||
        !std::isfinite(object->GetScale()) || !std::isfinite(object->GetRotation()) ||
        std::fabs(object->GetScale()) < 1e-6f)
        return false;
    gfx::Mat4 inverse;
    return gfx::Inverse(object->GetWorldMatrix(), inverse);
}

bool ToLocal(const hcObject* object, const Vector2& point, Vector2& local)
{
    gfx::Mat4 inverse;
    if (!gfx::Inverse(object->GetWorldMatrix(), inverse)) return false;
    // The inverse can exist and still give an overflowing result, hence the second check; on false
    // the caller must not use the point.
    local = Transform(point, inverse);
    return Finite(local);
}

// A handle pressed and let go without moving changes nothing and records nothing.
bool SameTransform(const tesObjectTransform& a, const tesObjectTransform& b)
{
    return a.position == b.position && a.size == b.size && a.pivot == b.pivot && a.scale == b.scale &&
           a.rotation == b.rotation;
}

// The first of the handles (tried in order) within 6 view pixels of the point on both axes, or -1.
int HitHandle(const hcObject* object, const Vector2& point, std::initializer_list<int> handles)
{
    Vector2 local;
    if (!ToLocal(object, point, local)) return -1;
    // Dividing by the world scale keeps the grab area the same size on screen: at scale 2 the
    // tolerance is 3 local units, which are 6 view pixels.
    const float tolerance = 6 / WorldScaleOf(object);
    for (int handle : handles) {
        const Vector2 h = HandlePoint(handle, object->GetSize());
        // The handle's place is truncated before the comparison, so the middle of a 91-unit edge
        // counts as 45 and not 45.5.
        if (std::fabs(local.x - std::trunc(h.x)) < tolerance && std::fabs(local.y - std::trunc(h.y)) < tolerance)
            return handle;
    }
    return -1;
}

// Opposite handles share a cursor; the default covers corners 1 and 5. The object's rotation is
// not taken into account.
int HandleCursor(int handle)
{
    switch (handle) {
    case 0: case 4: return tesSceneManipulator::CursorNS;
    case 2: case 6: return tesSceneManipulator::CursorWE;
    case 3: case 7: return tesSceneManipulator::CursorNWSE;
    default: return tesSceneManipulator::CursorNESW;
    }
}

} // namespace

Vector2 tesManipulation::Transform(const Vector2& v, const gfx::Mat4& m)
{
    const gfx::Vec4 r = gfx::Vec2Transform({v.x, v.y}, m);
    return {r.x, r.y};
}

bool tesManipulation::Finite(const Vector2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

const std::string& tesSceneManipulator::FillerText()
{
    // Built on the first call and kept from then on, so the returned reference stays valid between
    // calls.
    static const std::string text = [] {
        const std::string paragraph =
            "Lorem ipsum dolor sit amet, consectetur adipisicing elit, sed do eiusmod tempor incididunt ut labore et "
            "dolore magna aliqua. Ut enim ad minim veniam, quis nostrud exercitation ullamco laboris nisi ut aliquip "
            "ex ea commodo consequat. Duis aute irure dolor in reprehenderit in voluptate velit esse cillum dolore eu "
            "fugiat nulla pariatur. Excepteur sint occaecat cupidatat non proident, sunt in culpa qui officia "
            "deserunt mollit anim id est laborum.";
        return paragraph + " " + paragraph + " " + paragraph + " " + paragraph;
    }();
    return text;
}

tesSceneManipulator::tesSceneManipulator(tesApplication* application) : m_application(application)
{
    hcInputManager::Get()->AddMouseListener(this);
    hcInputManager::Get()->AddKeyboardListener(this);
    tesActionNotifier::Get()->AddObserver(this);
}

tesSceneManipulator::~tesSceneManipulator()
{
    // The input manager may be gone before this object, so it is asked for only while it exists.
    if (hcInputManager::Exists()) {
        hcInputManager::Get()->RemoveMouseListener(this);
        hcInputManager::Get()->RemoveKeyboardListener(this);
    }
}

// ---- Selection ----------------------------------------------------------------------------------------------

void tesSceneManipulator::Select(tesObject* object, bool announce)
{
    // Ending the run here means that even selecting the same object again makes the next nudge a
    // separate undo step.
    EndNudging();
    m_selection.clear();
    if (object != nullptr) m_selection.push_back(object);
    UpdateSelectionType();
    if (announce) NotifyAll(&Observer::OnSelectionChanged);
}

void tesSceneManipulator::AddToSelection(tesObject* object, bool announce)
{
    // Keeps the selection free of null and of duplicates; the group code pairs objects with start
    // positions by index and would move a duplicate's entry twice.
    if (object == nullptr || IsSelected(object)) return;
    EndNudging();
    m_selection.push_back(object);
    if (announce) NotifyAll(&Observer::OnSelectionChanged);
    UpdateSelectionType();
}

void tesSceneManipulator::RemoveFromSelection(tesObject* object, bool announce)
{
    const auto found = std::find(m_selection.begin(), m_selection.end(), object);
    if (found != m_selection.end()) {
        EndNudging();
        m_selection.erase(found);
    }
    // The announcement goes out even when the object was not selected; only the nudge run depends
    // on something having been removed.
    if (announce) NotifyAll(&Observer::OnSelectionChanged);
    UpdateSelectionType();
}

void tesSceneManipulator::ClearSelection(bool announce)
{
    EndNudging();
    m_selection.clear();
    if (announce) NotifyAll(&Observer::OnSelectionChanged);
    m_selectionType.clear();
}

bool tesSceneManipulator::IsSelected(const tesObject* object) const
{
    return object != nullptr && std::find(m_selection.begin(), m_selection.end(), object) != m_selection.end();
}

hcObject* tesSceneManipulator::GetSingleSelectedObject() const
{
    tesObject* object = GetSingleSelection();
    return object != nullptr ? object->GetEngineObject() : nullptr;
}

bool tesSceneManipulator::IsPointOnSelection(const Vector2& point) const
{
    // The hit test takes whole coordinates, so the fraction is dropped toward zero first.
    const int x = TruncateToInt32(point.x), y = TruncateToInt32(point.y);
    return std::any_of(m_selection.begin(), m_selection.end(), [x, y](const tesObject* object) {
        return object->GetEngineObject() != nullptr && object->GetEngineObject()->ContainsPoint(x, y);
    });
}

void tesSceneManipulator::UpdateSelectionType()
{
    // The type name is filled for exactly one selected object; an empty or a multiple selection
    // leaves it empty.
    m_selectionType = m_selection.size() == 1 ? m_selection.front()->GetTypeName() : std::string();
}

hcRect tesSceneManipulator::GetSelectionBounds() const
{
    bool any = false;
    float left = 0, top = 0, right = 0, bottom = 0;
    for (const tesObject* object : m_selection) {
        const hcObject* engine = object->GetEngineObject();
        if (engine == nullptr) continue;
        // The local matrix is used, so the bounds are in the parent's coordinates, the same space
        // as the positions that DragSingle snaps.
        const gfx::Mat4 placement = engine->GetLocalMatrix();
        const Vector2 size = engine->GetSize();
        // All four corners are placed because a turned object can have its extreme point at any of
        // them.
        for (const Vector2& corner : {Vector2(0, 0), Vector2(size.x, 0), Vector2(0, size.y), size}) {
            const Vector2 p = Transform(corner, placement);
            if (!Finite(p)) continue;
            // The first usable corner sets all four sides; otherwise the initial zeros would
            // stretch the bounds to the origin.
            if (!any) {
                left = right = p.x;
                top = bottom = p.y;
                any = true;
            }
            left = std::min(left, p.x), right = std::max(right, p.x);
            top = std::min(top, p.y), bottom = std::max(bottom, p.y);
        }
    }
    if (!any) return {};
    // Rounds outward so that the whole-number rectangle still covers the objects: 10.4 to 20.2
    // becomes 10 to 21.
    return {TruncateToInt32(std::floor(left)), TruncateToInt32(std::floor(top)), TruncateToInt32(std::ceil(right)),
            TruncateToInt32(std::ceil(bottom))};
}

// ---- State --------------------------------------------------------------------------------------------------

tesScene* tesSceneManipulator::EditedScene() const
{
    // A scene counts as edited only while there is a current page; the mouse handlers treat null
    // as nothing to pick.
    if (m_application == nullptr || m_application->GetStoryManager().GetCurrentPage() == nullptr) return nullptr;
    return m_application->GetStoryManager().GetCurrentScene();
}

void tesSceneManipulator::SetActive(bool active)
{
    if (!active) {
        // The gesture is cancelled before the selection is cleared, because putting objects back
        // to their start places needs the selection.
        CancelGesture();
        ClearSelection(true);
    }
    m_disabled = !active;
    m_pressed = m_shift = m_ctrl = false;
    m_mode = Idle;
}

void tesSceneManipulator::CancelModifierKeys() { m_shift = m_ctrl = m_alt = m_space = false; }

void tesSceneManipulator::CancelGesture()
{
    // The text first: nothing may see the filler once the gesture is over.
    RestoreResizedText();
    hcObject* object = GetSingleSelectedObject();
    // A group drag changes positions alone, so these are enough to undo it. The second bound in
    // the loop guards against a start list shorter than the selection.
    if (m_mode == Move && m_selection.size() > 1) {
        for (size_t i = 0; i < m_selection.size() && i < m_groupStart.size(); ++i)
            if (hcObject* engine = m_selection[i]->GetEngineObject()) engine->SetPosition(m_groupStart[i]);
    } else if (object != nullptr && (m_mode == Move || m_mode == Scale || m_mode == Rotate || m_mode == Resize)) {
        // The full start transform is put back, since a resize from the left or top changes
        // position as well as size.
        object->SetPosition(m_startTransform.position);
        object->SetSize(m_startTransform.size);
        object->SetPivot(m_startTransform.pivot);
        object->SetScale(m_startTransform.scale);
        object->SetRotation(m_startTransform.rotation);
    }
    // With the press dropped and the mode Idle, the button release that follows records nothing.
    m_pressed = false;
    CancelModifierKeys();
    m_mode = Idle;
    RestoreDefaultCursor();
}

void tesSceneManipulator::OnCommitEdits()
{
    // Markup is about to be written from the engine objects (a save, an autosave, test play): a text box
    // being resized shows the filler, which must never reach it.
    RestoreResizedText();
}

void tesSceneManipulator::RestoreResizedText()
{
    if (m_resizedText == nullptr) return;
    hcTextBase* text = m_resizedText;
    // The pointer is cleared before the text is set, so a call that comes back here from within
    // SetText finds nothing left to restore. Repeated calls are harmless for the same reason.
    m_resizedText = nullptr;
    text->SetText(m_savedText, true);
    m_savedText.clear();
}

void tesSceneManipulator::PostCursor(int code) { tesCursorNotifier::Get()->NotifyCursorChanged(code); }

void tesSceneManipulator::RestoreDefaultCursor()
{
    // The flag means the arrow is already showing; a cursor change is posted only when another one
    // has to be replaced.
    if (!m_defaultCursor) PostCursor(CursorArrow);
    m_defaultCursor = true;
}

void tesSceneManipulator::MarkModified()
{
    // While the action-editing flag is set, moves neither mark the project nor reach the undo
    // recorder.
    if (!m_actionEditing && m_application != nullptr) m_application->MarkProjectModified();
}

// ---- Hit tests ----------------------------------------------------------------------------------------------

int tesSceneManipulator::HitCorner(const hcObject* object, const Vector2& point) const
{
    return (m_restrictions & NoScale) != 0 ? -1 : HitHandle(object, point, {1, 3, 5, 7});
}

int tesSceneManipulator::HitEdge(const hcObject* object, const Vector2& point) const
{
    // The order decides when handles overlap: on a box 8 units wide at scale 1, a point at x 4 is
    // within 6 of both sides, and the right one wins.
    return (m_restrictions & NoResize) != 0 ? -1 : HitHandle(object, point, {2, 4, 6, 0});
}

bool tesSceneManipulator::HitRotation(const hcObject* object, const Vector2& point) const
{
    if ((m_restrictions & NoRotate) != 0 || (object->GetManipulationFlags() & NoRotationHandle) != 0) return false;
    Vector2 local;
    if (!ToLocal(object, point, local)) return false;
    // The offset from the pivot is measured along the object's own axes and then scaled to view
    // pixels. The handle therefore turns with the object and stays 32 pixels from the pivot: at
    // world scale 2 it lies 16 local units away.
    Vector2 d = (local - object->GetPivot()) * WorldScaleOf(object);
    d.x -= 32;
    return std::trunc(std::fabs(d.x)) < 10 && std::trunc(std::fabs(d.y)) < 10;
}

// ---- Mouse --------------------------------------------------------------------------------------------------

void tesSceneManipulator::OnLeftDown(hcMouseEvent& event)
{
    tesScene* scene = EditedScene();
    if (m_disabled || scene == nullptr) return;
    EndNudging();
    const Vector2 point(float(event.x), float(event.y));
    m_pressed = true;
    m_pressPoint = point;
    hcObject* object = GetSingleSelectedObject();
    tesObject* hit = scene->ObjectAt(point.x, point.y);
    // Empty space also counts as not selected, so pressing there starts a possible band. A plain
    // press on a selected object leaves the mode Idle, from which a drag moves the selection.
    if ((!IsSelected(hit) || m_ctrl) && (m_restrictions & NoPending) == 0) {
        m_mode = Pending;
        m_pressPoint = m_bandEnd = point;
    }
    // Panning is tested after Pending and replaces it, so a press with Space held does not select
    // anything on release.
    if (m_space) {
        m_mode = Pan;
        m_startOffset = m_application->GetPan();
        m_pressPoint = point;
        PostCursor(CursorMove);
        m_defaultCursor = false;
    }
    // Handles belong to a single selected object. With none or several selected, the press is
    // settled by later moves or by the release.
    if (object == nullptr || m_mode == Pan) return;
    if (!IsEditable(object)) {
        // A zero scale or a placement that is not a number: the object stays as it is.
        LogWarning(hcDebug::Get(), "Scene view: \"%s\" cannot be moved, scaled or turned: its scale is 0 or its "
                                   "placement is not a number", object->GetName().c_str());
        // Clearing the press keeps the object from being dragged or recorded. The mode is left
        // alone, so a pending click can still select something else.
        m_pressed = false;
        return;
    }
    const uint32_t flags = object->GetManipulationFlags();
    if (m_ctrl && m_alt && m_shift && (flags & FixedPivot) == 0 && (m_restrictions & NoPivot) == 0) {
        // The start values are taken first because the press itself already moves the pivot; taken
        // later, undo would return to the moved one.
        m_startTransform = GetSingleSelection()->GetTransform();
        MovePivotTo(object, point);
        m_mode = Pivot;
        return;
    }
    // The tests run from corner to rotation handle to edge, and the first hit takes the press. A
    // hit also replaces a Pending mode, so a handle lying over another object is still grabbed.
    int handle = HitCorner(object, point);
    if (handle >= 0) {
        BeginGestureOn(object);
        m_mode = Scale;
        m_handle = handle;
        m_pressPoint = point;
        return;
    }
    if (HitRotation(object, point)) {
        BeginGestureOn(object);
        m_mode = Rotate;
        // The centre is fixed in world coordinates at the press, so the whole turn is measured
        // around one point.
        m_rotationCentre = Transform(object->GetPivot(), object->GetWorldMatrix());
        m_pressPoint = point;
        return;
    }
    handle = HitEdge(object, point);
    if (handle >= 0 && (flags & NoEdgeResize) == 0) {
        BeginGestureOn(object);
        m_mode = Resize;
        m_handle = handle;
        m_pressPoint = point;
        // The comparison matters when this box already shows the filler: saving its text again
        // would overwrite the author's text with the filler.
        if (object->IsKindOf("TextBase") && m_resizedText != object) {
            RestoreResizedText();
            auto* text = static_cast<hcTextBase*>(object);
            m_resizedText = text;
            m_savedText = text->GetText();
            // A side handle switches wrapping on and the top or bottom handle switches trimming
            // on.
            if (handle == 2 || handle == 6)
                text->SetWrap(true);
            else
                text->SetTrim(true);
            // This must follow the saving of the real text above, which is what RestoreResizedText
            // puts back.
            text->SetText(FillerText(), true);
        }
        return;
    }
    if ((m_restrictions & NoMove) == 0) {
        // A press beside the selected object must not drag it, but may still become a click or a
        // band. If another object lies over the selected one, the press stays: a drag moves the
        // selected object, a click selects the other.
        if (!IsPointOnSelection(point)) m_pressed = false;
        m_startTransform = GetSingleSelection()->GetTransform();
        m_pressPoint = point;
        const hcObject* parent = object->GetParent();
        // For a move this field holds the parent's world rotation, which DragSingle needs, and not
        // the object's own rotation as in BeginGestureOn.
        m_startRotation = parent != nullptr ? parent->GetWorldRotation() : 0.0f;
    }
}

void tesSceneManipulator::BeginGestureOn(hcObject* object)
{
    // DragScale and DragResize measure against this snapshot. Using the live matrix would feed
    // their own changes back into the next mouse move.
    m_startTransform = GetSingleSelection()->GetTransform();
    m_startScale = object->GetScale();
    m_startSize = object->GetSize();
    m_startPosition = object->GetPosition();
    m_startRotation = object->GetRotation();
    m_startWorld = object->GetWorldMatrix();
}

void tesSceneManipulator::MovePivotTo(hcObject* object, const Vector2& point)
{
    Vector2 local;
    if (!ToLocal(object, point, local)) return;
    // Each axis snaps to an edge or the middle when near it.
    const float tolerance = 6 / WorldScaleOf(object);
    const Vector2 size = object->GetSize();
    // The edges are tried before the middle. For a size of 100 at world scale 1, 47 snaps to 50, 3
    // snaps to 0 and 30 stays.
    auto snap = [tolerance](float value, float full) {
        for (float target : {0.0f, full, full / 2})
            if (std::fabs(value - target) < tolerance) return target;
        return value;
    };
    const Vector2 pivot(Round3(snap(local.x, size.x)), Round3(snap(local.y, size.y)));
    // The new pivot's place under the current placement becomes the position: the object stays put on screen.
    const Vector2 position = Transform(pivot, object->GetLocalMatrix());
    // Leaves before the first change, so a bad placement cannot set the pivot without its matching
    // position.
    if (!Finite(position)) return;
    object->ClearRelativePivot();
    object->SetPivot(pivot);
    object->SetPosition(Vector2(Round3(position.x), Round3(position.y)));
}

void tesSceneManipulator::OnMouseMove(hcMouseEvent& event)
{
    const Vector2 point(float(event.x), float(event.y));
    // Comes before the disabled check, because a pan started with the middle button works even
    // while editing is off.
    if (m_mode == Pan) {
        // The total travel since the press is added to the starting pan, unscaled, since the pan
        // is applied after the zoom.
        m_application->SetPan(m_startOffset + (point - m_pressPoint));
        return;
    }
    if (m_disabled) return;
    hcObject* object = GetSingleSelectedObject();
    if (object != nullptr) {
        switch (m_mode) {
        case Move: DragSingle(object, point); break;
        case Rotate: DragRotate(object, point); break;
        case Scale: DragScale(object, point); break;
        case Resize: DragResize(object, point); break;
        case Pivot: MovePivotTo(object, point); break;
        case Idle:
        case Pending:
            // The press point stays where it was: the object keeps its place under the pointer instead of
            // lagging behind by the travel that started the move.
            if (m_pressed && Far(point, m_pressPoint) && (m_restrictions & NoMove) == 0) {
                m_mode = Move;
                // The position is read when the drag begins, while the press point is still the
                // original one, so the first step covers the travel already made.
                m_startPosition = object->GetPosition();
                DragSingle(object, point);
            }
            break;
        default: break;
        }
    } else if (m_selection.size() > 1 && m_mode == Idle && m_pressed && Far(point, m_pressPoint) &&
               (m_restrictions & NoMove) == 0) {
        m_mode = Move;
        // One entry is stored for each selected object, with a zero vector for those without an
        // engine object, so that both lists keep the same indices.
        m_groupStart.clear();
        for (const tesObject* selected : m_selection)
            m_groupStart.push_back(selected->GetEngineObject() != nullptr ? selected->GetEngineObject()->GetPosition()
                                                                          : Vector2());
        MarkModified();
    }
    // A single-object move has already left Pending above, so a drag that could be either becomes
    // a move and not a band.
    if (m_mode == Pending && Far(point, m_pressPoint) && (m_restrictions & NoBand) == 0) m_mode = Band;
    if (m_mode == Band) m_bandEnd = point;
    if (m_mode == Move && m_selection.size() > 1) {
        const float zoom = m_defaultContainer != nullptr ? m_defaultContainer->GetScale() : 1.0f;
        // Travel is turned into canvas units: 30 pixels at zoom 1.5 move the group by 20. A zoom
        // of zero counts as 1 to avoid dividing by it.
        Vector2 d = (point - m_pressPoint) * (1.0f / (zoom != 0 ? zoom : 1.0f));
        // The common offset is snapped, not each position, so the objects keep their distances: a
        // travel of 37 moves them all by 32.
        if (m_shift) d = Vector2(TruncTo(d.x, 16), TruncTo(d.y, 16));
        for (size_t i = 0; i < m_selection.size() && i < m_groupStart.size(); ++i) {
            hcObject* engine = m_selection[i]->GetEngineObject();
            const Vector2 p = m_groupStart[i] + d;
            if (engine == nullptr || !Finite(p)) continue;
            engine->ClearRelativePosition();
            engine->SetPosition(Vector2(std::trunc(p.x), std::trunc(p.y)));
        }
    }
    // With no gesture under way, the move only updates the cursor. Over the rotation handle the
    // arrow is shown even if a resize handle lies there too.
    if (m_mode == Idle && object != nullptr) {
        int handle = (object->GetManipulationFlags() & NoEdgeResize) == 0 ? HitEdge(object, point) : -1;
        if (handle < 0) handle = HitCorner(object, point);
        if (handle >= 0 && !HitRotation(object, point)) {
            if (m_defaultCursor) {
                PostCursor(HandleCursor(handle));
                m_defaultCursor = false;
            }
        } else if (!m_defaultCursor) {
            PostCursor(CursorArrow);
            m_defaultCursor = true;
        }
    }
}

void tesSceneManipulator::DragSingle(hcObject* object, const Vector2& point)
{
    Vector2 d = point - m_pressPoint;
    const hcObject* parent = object->GetParent() != nullptr ? object->GetParent() : m_defaultContainer;
    if (object->GetParent() != nullptr) d = d * (1.0f / std::max(object->GetParent()->GetWorldScale(), 0.001f));
    const float r = m_startRotation;
    // Turns the travel back by the parent's rotation. Under a parent turned 90 degrees, dragging
    // 10 to the right gives (0, -10), which the parent shows as 10 to the right again.
    const Vector2 turned(std::cos(r) * d.x + std::sin(r) * d.y, -std::sin(r) * d.x + std::cos(r) * d.y);
    Vector2 p = m_startPosition + turned;
    if (m_shift) {
        // The selection's bounds where p would put them: an edge near the parent's edge lands on it, else the
        // position lands on the 16-unit grid.
        const hcRect bounds = GetSelectionBounds();
        // The bounds belong to the object's present position, so they are shifted by the distance
        // still to go before being compared.
        const Vector2 shift = p - object->GetPosition();
        const Vector2 low(float(bounds.left) + shift.x, float(bounds.top) + shift.y);
        const Vector2 high(float(bounds.right) + shift.x, float(bounds.bottom) + shift.y);
        const Vector2 limit = parent != nullptr ? parent->GetSize() : Vector2();
        // Positions are corrected by the edge's error: with position 23 and low edge 7 the result
        // is 16, which puts the edge on 0. In a parent 800 wide, a high edge at 795 adds 5. The
        // low edge wins if both are near.
        auto snap = [](float position, float lowEdge, float highEdge, float size) {
            if (std::fabs(lowEdge) <= 10) return position - lowEdge;
            if (std::fabs(highEdge - size) <= 10) return position + (size - highEdge);
            return TruncTo(position, 16);
        };
        p = Vector2(snap(p.x, low.x, high.x, limit.x), snap(p.y, low.y, high.y, limit.y));
    }
    if (!Finite(p)) return;
    object->ClearRelativePosition();
    object->SetPosition(Vector2(std::trunc(p.x), std::trunc(p.y)));
}

void tesSceneManipulator::DragRotate(hcObject* object, const Vector2& point)
{
    const Vector2 a = m_pressPoint - m_rotationCentre, b = point - m_rotationCentre;
    const float la = std::hypot(a.x, a.y), lb = std::hypot(b.x, b.y);
    // On the centre there is no direction to turn to: such points are skipped.
    if (!(la >= 1) || !(lb >= 1)) return;
    const Vector2 na = a * (1 / la), nb = b * (1 / lb);
    // The arc cosine gives an unsigned angle. Rounding can push the product of two unit vectors
    // just past 1, and without the clamp the result would not be a number.
    float angle = std::acos(std::clamp(na.x * nb.x + na.y * nb.y, -1.0f, 1.0f));
    // The sign of the cross product tells the direction: positive is clockwise on screen, anything
    // else turns the angle negative.
    if (!(na.x * nb.y - na.y * nb.x > 0)) angle = -angle;
    if (m_shift) {
        float t = m_startRotation + angle;
        while (t > kTwoPi) t -= kTwoPi;
        // The nearest of the sixteen steps of 22.5 degrees.
        const float k = std::floor((t + kPi / 16) * 16 / kTwoPi);
        // Stored as a difference so that the sum lands on the step: starting at 10 degrees and
        // dragging 30 gives 40, the nearest step is 45, and the angle becomes 35.
        angle = k * kTwoPi / 16 - m_startRotation;
        if (angle == kTwoPi) angle = 0;
    }
    const float rotation = m_startRotation + angle;
    if (std::isfinite(rotation)) object->SetRotation(rotation);
}

void tesSceneManipulator::DragScale(hcObject* object, const Vector2& point)
{
    gfx::Mat4 inverse;
    if (!gfx::Inverse(m_startWorld, inverse)) return;
    // The pointer is expressed in the object's space as it was at the press, so the result depends
    // on where the pointer is and not on the path it took.
    const Vector2 local = Transform(point, inverse);
    const Vector2 corner = HandlePoint(m_handle, m_startSize);
    const Vector2 pivot = object->GetPivot();
    // The dragged corner on the pivot cannot scale anything: the gesture ends.
    if (corner == pivot) {
        m_mode = Idle;
        return;
    }
    bool hasX = corner.x != pivot.x, hasY = corner.y != pivot.y;
    // The corner's travel is compared with its distance from the pivot. With pivot 50, corner 100,
    // start scale 1 and the pointer at 125, the change is 25 / 50 = 0.5 and the new scale 1.5.
    float dx = hasX ? (local.x - corner.x) * m_startScale / (corner.x - pivot.x) : 0.0f;
    float dy = hasY ? (local.y - corner.y) * m_startScale / (corner.y - pivot.y) : 0.0f;
    // A corner level with the pivot on one axis has no lever there, so that axis takes the other's
    // change. The equality check above rules out both being missing.
    if (!hasX) dx = dy;
    if (!hasY) dy = dx;
    if (m_shift) {
        auto tenth = [this](float delta) {
            const float candidate = m_startScale + delta;
            // Cuts the resulting scale to tenths, not the change: a candidate of 1.37 goes through
            // 137 and 13 to 1.3, and the start scale is taken off again.
            return float(TruncateToInt32(candidate * 100) / 10) / 10.0f - m_startScale;
        };
        dx = tenth(dx);
        dy = tenth(dy);
    }
    // The axis asking for the larger scale wins, and the limit keeps the object from vanishing or
    // flipping over.
    const float scale = std::max(m_startScale + std::max(dx, dy), 0.01f);
    if (std::isfinite(scale)) object->SetScale(scale);
}

void tesSceneManipulator::DragResize(hcObject* object, const Vector2& point)
{
    gfx::Mat4 inverse;
    if (!gfx::Inverse(m_startWorld, inverse)) return;
    const Vector2 local = Transform(point, inverse);
    Vector2 change, origin;
    switch (m_handle) {
    // The right and bottom handles change the size alone. The left and top ones also move the
    // origin: dragging the left edge of a 100-wide box to 20 gives width 80 and origin 20.
    case 2: change.x = local.x - m_startSize.x; break;
    case 4: change.y = local.y - m_startSize.y; break;
    case 6: change.x = -local.x, origin.x = local.x; break;
    case 0: change.y = -local.y, origin.y = local.y; break;
    default: return;
    }
    if (m_shift) {
        // Size change and origin are opposite numbers on the left and top handles, and truncation
        // toward zero keeps them so; the far edge stays in place.
        change = Vector2(TruncTo(change.x, 16), TruncTo(change.y, 16));
        origin = Vector2(TruncTo(origin.x, 16), TruncTo(origin.y, 16));
    }
    // A box is never turned inside out: it keeps at least one unit, its far edge staying where it is.
    Vector2 size = m_startSize + change;
    // Dragging the left edge of a 100-wide box to 130 gives width -30 and origin 130. The origin
    // is pulled back by 31 to 99 and the width becomes 1, so the right edge is still at 100.
    if (size.x < 1) origin.x += (origin.x != 0 ? size.x - 1 : 0), size.x = 1;
    if (size.y < 1) origin.y += (origin.y != 0 ? size.y - 1 : 0), size.y = 1;
    // The origin shift is in the object's own units and must be turned and scaled before it can be
    // added to a position in the parent.
    const Vector2 position = m_startPosition + Turn(origin, object->GetRotation()) * object->GetScale();
    if (!Finite(size) || !Finite(position)) return;
    object->ClearRelativeSize();
    object->SetSize(size);
    object->SetPosition(position);
}

void tesSceneManipulator::OnLeftUp(hcMouseEvent& event)
{
    if (m_disabled) return;
    const Vector2 point(float(event.x), float(event.y));
    // The selection is settled first, while the mode still tells a band from a click.
    if (m_mode == Band)
        FinishBand();
    else if (m_mode == Pending)
        FinishClick(point);
    // The text goes back before the undo record and the notifications, so neither can pick up the
    // filler.
    RestoreResizedText();
    const bool transform = m_mode == Move || m_mode == Rotate || m_mode == Scale || m_mode == Resize || m_mode == Pivot;
    // The press is false after a cancelled gesture or a press on an uneditable object, and then
    // nothing is recorded.
    if (m_pressed && !m_actionEditing) {
        if (m_mode == Move && m_selection.size() > 1)
            RecordGroupMove(m_selection, m_groupStart);
        else if (transform && m_selection.size() == 1 && !SameTransform(m_selection.front()->GetTransform(), m_startTransform))
            Record(m_selection.front(), m_startTransform);
        MarkModified();
    }
    if (hcObject* object = GetSingleSelectedObject()) {
        switch (m_mode) {
        case Move: NotifyAll(&Observer::OnObjectMoved, object); break;
        case Rotate: NotifyAll(&Observer::OnObjectRotated, object); break;
        case Scale: NotifyAll(&Observer::OnObjectScaled, object); break;
        case Resize: NotifyAll(&Observer::OnObjectResized, object); break;
        case Pivot: NotifyAll(&Observer::OnPivotMoved, object); break;
        case Clip: NotifyAll(&Observer::OnClipChanged, object); break;
        default: break;
        }
    }
    // Follows the specific notification, giving observers one common signal for the end of a
    // gesture.
    if (m_mode != Idle && m_mode != Pending && m_mode != Band && !m_selection.empty())
        NotifyAll(&Observer::OnTransformFinished);
    m_mode = Idle;
    m_pressed = false;
    RestoreDefaultCursor();
}

void tesSceneManipulator::FinishBand()
{
    tesScene* scene = EditedScene();
    if (scene == nullptr) return;
    NotifyAll(&Observer::OnSelectionChanging);
    // Sorts the two corners, so the band works in whichever direction it was dragged.
    const hcRectF band{std::min(m_pressPoint.x, m_bandEnd.x), std::min(m_pressPoint.y, m_bandEnd.y),
                       std::max(m_pressPoint.x, m_bandEnd.x), std::max(m_pressPoint.y, m_bandEnd.y)};
    std::vector<tesObject*> objects;
    scene->CollectObjectsInRect(band, objects);
    // A plain band replaces the selection, Ctrl takes the objects out and Shift adds them. With
    // both keys the removal runs first, so the objects end up selected.
    if (!m_ctrl && !m_shift) {
        ClearSelection(true);
        // The additions are silent; observers hear of the finished selection through the one call
        // at the end.
        for (tesObject* object : objects) AddToSelection(object, false);
    } else {
        if (m_ctrl)
            for (tesObject* object : objects) RemoveFromSelection(object, false);
        if (m_shift)
            for (tesObject* object : objects) AddToSelection(object, false);
    }
    NotifyAll(&Observer::OnSelectionChanged);
}

void tesSceneManipulator::FinishClick(const Vector2& point)
{
    tesScene* scene = EditedScene();
    if (scene == nullptr) return;
    NotifyAll(&Observer::OnSelectionChanging);
    if (tesObject* hit = scene->ObjectAt(point.x, point.y)) {
        // Shift is tested first and wins over Ctrl. With either key held, a click on empty space
        // keeps the selection.
        if (m_shift)
            AddToSelection(hit, true);
        else if (m_ctrl)
            RemoveFromSelection(hit, true);
        else
            Select(hit, true);
    } else if (!m_shift && !m_ctrl) {
        ClearSelection(true);
    }
}

void tesSceneManipulator::OnRightDown(hcMouseEvent& event)
{
    (void)event;
    if (m_disabled) return;
    EndNudging();
    // A right press during a drag abandons it and puts the objects back where they were.
    CancelGesture();
}

void tesSceneManipulator::OnRightUp(hcMouseEvent& event)
{
    tesScene* scene = EditedScene();
    if (m_disabled || (m_restrictions & NoRightClick) != 0 || scene == nullptr) return;
    tesObject* hit = scene->ObjectAt(float(event.x), float(event.y));
    // The menu is requested over the selection or empty space. Over an unselected object the click
    // only selects it, and the menu needs another one.
    if (hit == nullptr || IsSelected(hit))
        NotifyAll(&Observer::OnContextMenuRequested);
    else
        Select(hit, true);
}

void tesSceneManipulator::OnMiddleDown(hcMouseEvent& event)
{
    // A left-button press still in progress keeps its mode; a pan would overwrite it along with
    // the press point.
    if (m_pressed) return;
    EndNudging();
    m_mode = Pan;
    m_startOffset = m_application->GetPan();
    m_pressPoint = Vector2(float(event.x), float(event.y));
    PostCursor(CursorMove);
    m_defaultCursor = false;
}

void tesSceneManipulator::OnMiddleUp(hcMouseEvent& event)
{
    (void)event;
    // Only a pan ends here: a left-button gesture under way goes on.
    if (m_mode != Pan) return;
    m_mode = Idle;
    RestoreDefaultCursor();
}

// ---- Keys ---------------------------------------------------------------------------------------------------

tesSceneManipulator::Key tesSceneManipulator::TranslateKey(int32_t code) const
{
    // Keyboard scan codes come only from input the engine captures itself; fed from the window toolkit the
    // same numbers are other keys ("*", "6", "8", "9" ...), so there only the toolkit's codes count.
    if (hcInputManager::Exists() && hcInputManager::Get()->IsDispatchingCapturedInput()) {
        // Two codes can stand for the same modifier. No letters appear here, so copy, cut and
        // paste requests arise only from the toolkit codes below.
        switch (code) {
        case 42: case 54: return Key::Shift;
        case 29: case 157: return Key::Ctrl;
        case 56: case 184: return Key::Alt;
        case 57: return Key::Space;
        case 205: return Key::Right;
        case 203: return Key::Left;
        case 200: return Key::Up;
        case 208: return Key::Down;
        case 211: return Key::Delete;
        default: return Key::None;
        }
    }
    switch (code) {
    case 306: return Key::Shift;
    case 308: return Key::Ctrl;
    case 307: return Key::Alt;
    case 32: return Key::Space;
    case 316: return Key::Right;
    case 314: return Key::Left;
    case 315: return Key::Up;
    case 317: return Key::Down;
    case 127: return Key::Delete;
    case 67: return Key::C;
    case 88: return Key::X;
    case 86: return Key::V;
    case 90: return Key::Z;
    case 89: return Key::Y;
    default: return Key::None;
    }
}

void tesSceneManipulator::OnKeyDown(int32_t code)
{
    const Key key = TranslateKey(code);
    switch (key) {
    case Key::None:
        LogDetail(hcDebug::Get(), "Scene view: key code %d has no use here; ignored", int(code));
        // An unknown key ends the nudge run, whereas the modifiers below do not: pressing Shift
        // for larger steps stays within the same undo step.
        EndNudging();
        return;
    case Key::Shift: m_shift = true; return;
    case Key::Ctrl: m_ctrl = true; return;
    case Key::Alt: m_alt = true; return;
    case Key::Space: m_space = true; return;
    default: break;
    }
    const float step = m_shift ? 10.0f : 1.0f;
    // Checked after the modifiers, so their state is followed even while editing is disabled.
    if (m_disabled) return;
    switch (key) {
    case Key::Right: Nudge(Vector2(step, 0)); break;
    case Key::Left: Nudge(Vector2(-step, 0)); break;
    case Key::Up: Nudge(Vector2(0, -step)); break;
    case Key::Down: Nudge(Vector2(0, step)); break;
    default: EndNudging(); break;
    }
}

void tesSceneManipulator::OnKeyUp(int32_t code)
{
    const Key key = TranslateKey(code);
    switch (key) {
    case Key::None:
        LogDetail(hcDebug::Get(), "Scene view: key code %d has no use here; ignored", int(code));
        return;
    case Key::Shift: m_shift = false; return;
    case Key::Ctrl: m_ctrl = false; return;
    case Key::Alt: m_alt = false; return;
    case Key::Space:
        m_space = false;
        // Releasing Space ends a pan even if the mouse button is still down.
        if (m_mode == Pan) {
            m_mode = Idle;
            RestoreDefaultCursor();
        }
        return;
    default: break;
    }
    if (key == Key::Delete && !m_shift && !m_ctrl && !m_alt && !m_space) {
        if ((m_restrictions & NoDelete) == 0) NotifyAll(&Observer::OnDeleteRequested);
        return;
    }
    // The letter commands act on the letter's release and need Ctrl alone, still held at that
    // moment.
    if (!m_ctrl || m_alt || m_shift) return;
    switch (key) {
    case Key::C: NotifyAll(&Observer::OnCopyRequested); break;
    case Key::X:
        NotifyAll(&Observer::OnCutRequested);
        m_ctrl = false;
        break;
    case Key::V: NotifyAll(&Observer::OnPasteRequested); break;
    // The main window undoes and redoes; the Ctrl key's release may go to a dialog meanwhile.
    case Key::Z:
    case Key::Y: m_ctrl = false; break;
    default: break;
    }
}

// ---- Nudging ------------------------------------------------------------------------------------------------

void tesSceneManipulator::Nudge(const Vector2& offset)
{
    if (m_selection.empty()) return;
    // A run of nudges on the same selection is one undo step, recorded with its first nudge (the command
    // reads the end state when it is undone).
    const bool newRun = m_nudged != m_selection;
    if (newRun) {
        m_nudged = m_selection;
        m_nudgeStart.clear();
        // Start values are taken before the loop below moves anything, one for each selected
        // object, in the order of m_nudged.
        for (const tesObject* object : m_selection) m_nudgeStart.push_back(object->GetTransform());
    }
    for (tesObject* object : m_selection) {
        hcObject* engine = object->GetEngineObject();
        if (engine == nullptr) continue;
        const Vector2 p = engine->GetPosition() + offset;
        if (!Finite(p)) {
            LogWarning(hcDebug::Get(), "Scene view: \"%s\" is not moved: its position is not a number",
                       engine->GetName().c_str());
            continue;
        }
        engine->ClearRelativePosition();
        engine->SetPosition(p);
        NotifyAll(&Observer::OnObjectMoved, engine);
    }
    if (newRun && !m_actionEditing) {
        // Three presses from x 10 end at 13 but are recorded once, with 10 as the start. Later
        // nudges of the run only move the objects and mark the project.
        if (m_nudged.size() == 1) {
            Record(m_nudged.front(), m_nudgeStart.front());
        } else {
            std::vector<Vector2> positions;
            // A group record carries positions alone, as nudging changes nothing else.
            for (const tesObjectTransform& start : m_nudgeStart) positions.push_back(start.position);
            RecordGroupMove(m_nudged, positions);
        }
    }
    MarkModified();
}

void tesSceneManipulator::EndNudging()
{
    // An empty list differs from a selection that can be nudged, since Nudge returns early on an
    // empty one; the next nudge therefore starts a new run.
    m_nudged.clear();
    m_nudgeStart.clear();
}

// ---- Recording ----------------------------------------------------------------------------------------------

void tesSceneManipulator::Record(tesObject* object, const tesObjectTransform& before)
{
    // The recorder is optional: when none is set, the edit stays in place without an undo step.
    if (object != nullptr && m_recordTransform) m_recordTransform(object, before);
}

void tesSceneManipulator::RecordGroupMove(const std::vector<tesObject*>& objects, const std::vector<Vector2>& positions)
{
    // The positions are the ones from before the move and must match the objects index by index.
    if (!objects.empty() && m_recordGroupMove) m_recordGroupMove(objects, positions);
}

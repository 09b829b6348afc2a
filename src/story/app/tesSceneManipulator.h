#pragma once
// The scene view's editing listener: it keeps the editor's selection of scene objects and turns presses and
// drags in the view into selecting, moving, scaling, resizing, rotating and re-pivoting objects, panning the
// view and nudging the selection with the arrow keys. A finished drag is recorded as one undo step and marks
// the project modified. Observers (the layers pane, the Action window, transform actions) hear what changed.
// Positions are view pixels, the space the objects' world matrices place them in. GUI thread only.
#include "engine/core/Conversions.h"
#include "engine/core/hcObservable.h"
#include "engine/input/hcKeyboardListener.h"
#include "engine/input/hcMouseListener.h"
#include "platform/gfx/Matrix.h"
#include "story/model/tesActionNotifier.h"
#include "story/model/tesObject.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Point helpers shared by the manipulator, its overlay and the scene undo commands.
namespace tesManipulation {
// The point v carried through m (the engine's row-vector convention).
Vector2 Transform(const Vector2& v, const gfx::Mat4& m);
bool Finite(const Vector2& v);
} // namespace tesManipulation

class hcContainer;
class hcObject;
class hcTextBase;
class tesApplication;
class tesScene;
class tesSceneManipulator;

template <>
class hcObserver<tesSceneManipulator> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    virtual void OnSelectionChanging() {}
    virtual void OnSelectionChanged() {}
    virtual void OnContextMenuRequested() {}
    virtual void OnTransformFinished() {}
    virtual void OnDeleteRequested() {}
    virtual void OnCopyRequested() {}
    virtual void OnCutRequested() {}
    virtual void OnPasteRequested() {}
    virtual void OnObjectMoved(hcObject* object) { (void)object; }
    virtual void OnObjectResized(hcObject* object) { (void)object; }
    virtual void OnObjectScaled(hcObject* object) { (void)object; }
    virtual void OnObjectRotated(hcObject* object) { (void)object; }
    virtual void OnPivotMoved(hcObject* object) { (void)object; }
    virtual void OnClipChanged(hcObject* object) { (void)object; }
};

class tesSceneManipulator : public hcMouseListener,
                            public hcKeyboardListener,
                            public hcObservable<tesSceneManipulator>,
                            private hcObserver<tesActionNotifier>
{
public:
    // Gesture modes (bit values).
    enum Mode : uint32_t {
        Idle = 0, Move = 1, Rotate = 2, Scale = 4, Resize = 8, Pan = 16, Pivot = 32, Clip = 64,
        Pending = 128, Band = 256,
    };
    // Restriction bits: a set bit forbids the operation.
    enum Restriction : uint32_t {
        NoMove = 0x1, NoRotate = 0x2, NoScale = 0x4, NoResize = 0x8, NoPivot = 0x20, NoClip = 0x40,
        NoPending = 0x80, NoBand = 0x100, NoDelete = 0x200, NoRightClick = 0x400,
    };
    // Object manipulation flags (hcObject::GetManipulationFlags).
    enum ObjectFlag : uint32_t {
        ShowEdgeHandles = 0x1, NoEdgeResize = 0x2, NoRotationHandle = 0x4, FixedPivot = 0x8,
    };
    // Cursor codes posted to the cursor notifier.
    enum Cursor { CursorArrow = 0, CursorNS = 2, CursorWE = 3, CursorNWSE = 4, CursorNESW = 5, CursorMove = 7 };

    // What a finished gesture is recorded with: the editor installs its undo steps ("Transform object" for
    // one object and its placement before the edit, "Move multiple objects" for several and their positions
    // before). Without them nothing is recorded.
    using TransformRecorder = std::function<void(tesObject* object, const tesObjectTransform& before)>;
    using GroupMoveRecorder = std::function<void(const std::vector<tesObject*>& objects, const std::vector<Vector2>& before)>;

    explicit tesSceneManipulator(tesApplication* application);
    ~tesSceneManipulator() override;
    tesSceneManipulator(const tesSceneManipulator&) = delete;
    tesSceneManipulator& operator=(const tesSceneManipulator&) = delete;

    // The scene root: the parent that stands in for a dragged object without one; its scale is the zoom.
    void SetSceneRoot(hcContainer* root) { m_defaultContainer = root; }
    hcContainer* GetSceneRoot() const { return m_defaultContainer; }

    // Selection.
    void Select(tesObject* object, bool announce);
    void AddToSelection(tesObject* object, bool announce);
    void RemoveFromSelection(tesObject* object, bool announce);
    void ClearSelection(bool announce);
    bool IsSelected(const tesObject* object) const;
    const std::vector<tesObject*>& GetSelection() const { return m_selection; }
    tesObject* GetSingleSelection() const { return m_selection.size() == 1 ? m_selection.front() : nullptr; }
    hcObject* GetSingleSelectedObject() const;
    bool IsPointOnSelection(const Vector2& point) const;
    const std::string& GetSelectionType() const { return m_selectionType; }
    // The rectangle around every selected object's placed corners, in its parent's units; zero when empty.
    hcRect GetSelectionBounds() const;

    // Off while the story is test-played: presses do nothing, panning still works. Turning it off ends any
    // gesture as a right press does and empties the selection.
    void SetActive(bool active);
    bool IsActive() const { return !m_disabled; }
    // Moves every selected object; a run of nudges is one undo step (see EndNudging).
    void Nudge(const Vector2& offset);
    // Forgets the held modifier keys (the view was resized or got the focus back).
    void CancelModifierKeys();
    // Ends the gesture in progress without recording it: the dragged objects go back where they were, a
    // resized text gets its own text back. A right press, lost focus and test play end a gesture this way.
    void CancelGesture();
    // Closes the current run of nudges (its undo step is already recorded); the next nudge starts a new step.
    void EndNudging();

    void SetRecorders(TransformRecorder transform, GroupMoveRecorder groupMove)
    {
        m_recordTransform = std::move(transform);
        m_recordGroupMove = std::move(groupMove);
    }

    void SetRestrictions(uint32_t mask) { m_restrictions = mask; }
    uint32_t GetRestrictions() const { return m_restrictions; }
    void SetActionEditing(bool editing) { m_actionEditing = editing; }
    bool IsActionEditing() const { return m_actionEditing; }
    uint32_t GetMode() const { return m_mode; }
    // Draws selection frames, handles, the band and the action-editing veil over the scene.
    void DrawOverlay();

    // Mouse and key hooks (the input manager calls them; tests may too).
    void OnLeftDown(hcMouseEvent& event) override;
    void OnLeftUp(hcMouseEvent& event) override;
    void OnMouseMove(hcMouseEvent& event) override;
    void OnRightDown(hcMouseEvent& event) override;
    void OnRightUp(hcMouseEvent& event) override;
    void OnMiddleDown(hcMouseEvent& event) override;
    void OnMiddleUp(hcMouseEvent& event) override;
    void OnKeyDown(int32_t key) override;
    void OnKeyUp(int32_t key) override;

    // The text shown in a text box while its edge is dragged (1,787 characters).
    static const std::string& FillerText();

private:
    enum class Key { None, Shift, Ctrl, Alt, Space, Right, Left, Up, Down, Delete, C, X, V, Z, Y };
    Key TranslateKey(int32_t code) const;

    void OnCommitEdits() override;

    tesScene* EditedScene() const;
    void UpdateSelectionType();
    // Corner (1, 3, 5, 7), edge (2, 4, 6, 0) and rotation-handle hit tests on the single selected object.
    int HitCorner(const hcObject* object, const Vector2& point) const;
    int HitEdge(const hcObject* object, const Vector2& point) const;
    bool HitRotation(const hcObject* object, const Vector2& point) const;
    void BeginGestureOn(hcObject* object);
    void MovePivotTo(hcObject* object, const Vector2& point);
    void DragSingle(hcObject* object, const Vector2& point);
    void DragRotate(hcObject* object, const Vector2& point);
    void DragScale(hcObject* object, const Vector2& point);
    void DragResize(hcObject* object, const Vector2& point);
    void FinishBand();
    void FinishClick(const Vector2& point);
    void RestoreResizedText();
    void PostCursor(int code);
    void RestoreDefaultCursor();
    void MarkModified();
    void Record(tesObject* object, const tesObjectTransform& before);
    void RecordGroupMove(const std::vector<tesObject*>& objects, const std::vector<Vector2>& positions);

    tesApplication* m_application;
    TransformRecorder m_recordTransform;
    GroupMoveRecorder m_recordGroupMove;
    hcContainer* m_defaultContainer = nullptr;
    std::vector<tesObject*> m_selection;
    std::string m_selectionType;
    uint32_t m_mode = Idle;
    int m_handle = 0;
    bool m_pressed = false;
    bool m_shift = false, m_ctrl = false, m_alt = false, m_space = false;
    bool m_disabled = false;
    bool m_defaultCursor = true;
    uint32_t m_restrictions = 0;
    bool m_actionEditing = false;

    Vector2 m_pressPoint;
    Vector2 m_startPosition;
    float m_startRotation = 0;
    Vector2 m_startSize;
    float m_startScale = 1;
    Vector2 m_startOffset;
    Vector2 m_rotationCentre;
    gfx::Mat4 m_startWorld;
    Vector2 m_bandEnd;
    tesObjectTransform m_startTransform;
    std::vector<Vector2> m_groupStart;

    hcTextBase* m_resizedText = nullptr;
    std::string m_savedText;

    // The open run of nudges: the objects and where they stood before its first nudge.
    std::vector<tesObject*> m_nudged;
    std::vector<tesObjectTransform> m_nudgeStart;
};

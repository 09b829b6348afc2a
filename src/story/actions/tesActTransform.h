#pragma once
// Base of the actions that move, rotate, scale or resize their target (and of the camera and actor-enter
// actions). In the editor such an action follows the scene manipulator while it is previewed, taking the
// values the author drags; this build has no editor, so following does nothing and the values come from the
// action's own rows and markup.
#include "story/actions/tesActManipulate.h"

#include "engine/core/Conversions.h"

class tesActTransform : public tesActManipulate
{
public:
    // The operations taken from the manipulator: bit set of these.
    enum Kind : int32_t { Move = 1, Rotate = 2, Scale = 4, Resize = 8 };

    // Never waits until the kind configures waiting.
    explicit tesActTransform(int32_t kind) : tesActManipulate(0), m_kind(kind) {}
    ~tesActTransform() override { FollowManipulator(false); }

    int32_t GetKind() const { return m_kind; }
    bool IsFollowing() const { return m_following; }
    // Starts or stops following the editor's scene manipulator; nothing without an editor.
    void FollowManipulator(bool on);

    // What the manipulator reports after a drag, stored into the action's own values by each kind.
    virtual void SetPosition(const Vector2& position) { (void)position; }
    virtual void SetRotation(float radians) { (void)radians; }
    virtual void SetScale(float scale) { (void)scale; }
    virtual void SetSizeAndPosition(const Vector2& size, const Vector2& position) { (void)size, (void)position; }

private:
    int32_t m_kind;
    bool m_following = false;
};

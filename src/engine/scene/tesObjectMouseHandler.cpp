/*
 * Records what the mouse does to one object as flags that stay set until Reset. Moves during play
 * update the hover state by a hit test; presses and the wheel count only while hovering, and a
 * release counts only after a recorded press of the same button. SetEnabled and Register keep
 * m_registered in step with the input manager's listener list.
 */
#include "engine/scene/tesObjectMouseHandler.h"

#include "engine/dynamic/tesStoryAccess.h"
#include "engine/input/hcInputManager.h"
#include "engine/scene/hcObject.h"

namespace {
bool StoryIsPlaying()
{
    const tesStoryAccess* access = tesStoryAccess::Get();
    return access != nullptr && access->IsPlaying();
}
} // namespace

tesObjectMouseHandler::~tesObjectMouseHandler()
{
    // At exit the input manager may already be gone; it is not brought back just to unregister.
    if (m_registered && hcInputManager::Exists()) hcInputManager::Get()->RemoveMouseListener(this);
}

void tesObjectMouseHandler::SetEnabled(bool enabled)
{
    // Must be stored before Register runs, because Register(true) does nothing while m_enabled is
    // false.
    m_enabled = enabled;
    if (m_registered && !enabled) Register(false);
    else if (!m_registered && enabled) Register(true);
}

// Adding twice or removing twice has no effect, so the handler is listed at most once.
void tesObjectMouseHandler::Register(bool add)
{
    if (add) {
        if (!m_enabled || m_registered) return;
        hcInputManager::Get()->AddMouseListener(this);
        m_registered = true;
        return;
    }
    if (!m_registered) return;
    if (hcInputManager::Exists()) hcInputManager::Get()->RemoveMouseListener(this);
    m_registered = false;
}

// Hovering is cleared too, so the next move inside the object during play reports an entry again.
// m_wheelDelta keeps its old value and means something only while m_wheeled is set.
void tesObjectMouseHandler::Reset()
{
    m_movedInside = m_pressed = m_released = m_entered = m_left = m_hovering = m_wheeled = false;
    m_leftHeld = m_middleHeld = m_rightHeld = false;
    m_pressButton = m_releaseButton = 0;
}

void tesObjectMouseHandler::OnMouseMove(hcMouseEvent& event)
{
    if (m_object == nullptr || !StoryIsPlaying()) return;
    const bool inside = m_object->HitTest(event.x, event.y);
    m_movedInside = inside;
    if (!m_hovering && inside) {
        m_hovering = true;
        m_entered = true;
    } else if (m_hovering && !inside) {
        m_hovering = false;
        m_left = true;
    }
}

void tesObjectMouseHandler::Press(bool& held, int32_t button)
{
    if (!m_hovering) return;
    held = true;
    m_pressed = true;
    m_pressButton = button;
}

// The cursor's place does not matter: a left press on the object, a drag outside and a release
// there sets m_left and then m_released, with ButtonLeft as the button.
void tesObjectMouseHandler::Release(bool& held, int32_t button)
{
    if (!held) return;
    held = false;
    m_released = true;
    m_releaseButton = button;
}

void tesObjectMouseHandler::OnLeftDown(hcMouseEvent& event) { (void)event, Press(m_leftHeld, ButtonLeft); }
void tesObjectMouseHandler::OnLeftUp(hcMouseEvent& event) { (void)event, Release(m_leftHeld, ButtonLeft); }
void tesObjectMouseHandler::OnMiddleDown(hcMouseEvent& event) { (void)event, Press(m_middleHeld, ButtonMiddle); }
void tesObjectMouseHandler::OnMiddleUp(hcMouseEvent& event) { (void)event, Release(m_middleHeld, ButtonMiddle); }
void tesObjectMouseHandler::OnRightDown(hcMouseEvent& event) { (void)event, Press(m_rightHeld, ButtonRight); }
void tesObjectMouseHandler::OnRightUp(hcMouseEvent& event) { (void)event, Release(m_rightHeld, ButtonRight); }

void tesObjectMouseHandler::OnWheel(hcMouseEvent& event)
{
    if (!m_hovering) return;
    m_wheeled = true;
    m_wheelDelta = event.wheelDelta;
    // Claims the wheel turn for the object under the cursor; presses, releases and moves are not
    // claimed.
    event.handled = true;
}

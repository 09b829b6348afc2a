#pragma once
// Decides after each update whether the window must be drawn again: a frame is drawn when something that
// shows may have changed since the last one drawn (a transition, pictures waiting to be captured, a video,
// any change of a scene object's place, colour, picture, text or children), or when the host asks for it
// (input, the window exposed or resized, a device reset). A reader resting on a shown line costs an update
// and a walk of the scene, never a draw.
#include <cstdint>

class hcObject;
class tesApplication;

class RedrawCheck
{
public:
    // The next frame is drawn whatever the scene shows.
    void Force() { m_forced = true; }
    // True when the frame must be drawn; the caller then draws it and calls Drawn.
    bool NeedsDrawing(tesApplication& app);
    // Remembers what the frame just drawn showed (drawing itself places the scene root in the window).
    void Drawn(tesApplication& app);

    // A digest of what the scene root and the page background show; equal digests draw the same picture.
    static uint64_t Fingerprint(tesApplication& app);

private:
    bool m_forced = true;
    uint64_t m_drawn = 0;
};

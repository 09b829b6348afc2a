#pragma once
// The object an editor preview changed, remembered by uid: undoing restores that object only, and only once,
// even when another object has taken the target's name meanwhile.
#include <cstdint>

class tesObject;

class PreviewedObject
{
public:
    void Remember(const tesObject& target);
    // The remembered wrapper in the current scene, handed out once; null when nothing is remembered or the
    // object is gone.
    tesObject* Take();

private:
    int32_t m_uid = 0;
    bool m_active = false;
};

#pragma once
// The part every timed modifier shares: its duration and the seconds elapsed since it started ("counter"),
// and the markup rules for its numbers. A number that is not finite falls back to its default and a counter
// never goes below zero, so values from a damaged file can neither stall a modifier nor reach the object as
// infinities.
#include "engine/core/Conversions.h"
#include "engine/core/hcColor.h"
#include "engine/scene/hcObjectModifier.h"

class hcObjectModTimed : public hcObjectModifier
{
public:
    float GetTime() const { return m_time; }
    float GetCounter() const { return m_counter; }

protected:
    explicit hcObjectModTimed(float seconds) : m_time(seconds) {}

    // "time" (default 0) and "counter" (default 0).
    void LoadTiming(hcXML* xml);
    void SaveTime(hcXML* xml) const;
    // "counter" only when the save carries run-time state (a saved game).
    void SaveCounter(hcXML* xml, int flag) const;

    static float Read(hcXML* xml, const char* name, float def);
    static Vector2 Read(hcXML* xml, const char* name, const Vector2& def);
    static hcColor Read(hcXML* xml, const char* name, const hcColor& def);

    float m_time = 0;
    float m_counter = 0;
};

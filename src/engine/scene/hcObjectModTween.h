#pragma once
// The interpolating modifiers: each frame the target receives start + (end - start) x t, where t is the
// share of the time elapsed, optionally eased along a half cosine; once the time is up the target receives
// the end value exactly and the modifier finishes. Instances exist for single numbers, points and sizes
// (two numbers) and colours.
#include "engine/scene/hcObjectModTimed.h"

class hcObject;

template <class Value>
class hcObjectModTween : public hcObjectModTimed
{
public:
    enum Options
    {
        kSine = 1,              // offers the eased curve ("sine")
        kZeroTimeUnchanged = 2, // a time of 0 or less finishes at once without touching the target
    };

    bool Update(float seconds, hcObject* target) override;
    void Load(hcXML* xml) override;
    void Save(hcXML* xml, int flag) override;

    const Value& GetStart() const { return m_start; }
    const Value& GetEnd() const { return m_end; }
    bool IsSine() const { return m_sine; }

protected:
    hcObjectModTween(const Value& start, const Value& end, float seconds, bool sine, int options)
        : hcObjectModTimed(seconds), m_start(start), m_end(end), m_sine(sine), m_options(options)
    {
    }

    virtual void Apply(hcObject& target, const Value& value) = 0;

    Value m_start;
    Value m_end;
    bool m_sine = false;
    int m_options = 0;
};

extern template class hcObjectModTween<float>;
extern template class hcObjectModTween<Vector2>;
extern template class hcObjectModTween<hcColor>;

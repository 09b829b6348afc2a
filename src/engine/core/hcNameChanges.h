#pragma once
// Counts the changes that may rename a scene object or change which object a story wrapper shows: an engine
// object's name set by a script or loaded from markup, a text member written through a property row (the
// inspector's "Name"), an engine object attached to or lost by a wrapper. Look-ups of objects by name keep an
// index and rebuild it once the count has moved, so only the count matters: a change that renames nothing
// merely costs the next look-up a rebuild. Code that renames an engine object another way calls Note().
#include <cstdint>

class hcNameChanges
{
public:
    static void Note() { ++s_count; }
    static uint64_t Count() { return s_count; }

private:
    static inline uint64_t s_count = 0;
};

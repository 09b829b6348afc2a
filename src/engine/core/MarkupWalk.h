#pragma once
// A depth-first walk without recursion through the elements below the one at a document's cursor: stored
// markup may nest elements tens of thousands deep.
#include "engine/core/hcXML.h"

#include <cstddef>

// One step of the walk: into the first child, else on to the next element, else up to the next element of an
// ancestor. `depth` (0 at the start) counts the levels entered; false once the walk is over, the cursor back
// on the element it started on.
inline bool NextInSubtree(hcXML& xml, size_t& depth)
{
    if (xml.EnterFirstChild()) {
        ++depth;
        return true;
    }
    for (; depth > 0; --depth) {
        if (xml.NextElement()) return true;
        xml.Leave();
    }
    return false;
}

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

// Removes every element below the one at the cursor, deepest first, so that removing a subtree nested
// thousands deep needs no deep call chain. The cursor stays on the element.
inline void RemoveChildElements(hcXML& xml)
{
    size_t down = 0;
    for (;;) {
        if (xml.EnterFirstChild()) {
            ++down;
            continue;
        }
        if (down == 0) return;
        xml.RemoveCurrent(); // a leaf now; the cursor moves to its parent
        --down;
    }
}

// Cuts the elements nested more than `maxDepth` levels below the element at the cursor (whose children are
// level 1). Returns how many elements lost their children; the cursor ends where it started.
inline size_t CutBelowDepth(hcXML& xml, size_t maxDepth)
{
    size_t depth = 0, cut = 0;
    do {
        if (depth == maxDepth && xml.EnterFirstChild()) {
            xml.Leave();
            RemoveChildElements(xml);
            ++cut;
        }
    } while (NextInSubtree(xml, depth));
    return cut;
}

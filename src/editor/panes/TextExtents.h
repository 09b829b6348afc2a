#pragma once
// True per-character text extents. The toolkit's partial extents give one value per glyph cluster and pad the
// end with the full width, so ligatures ("fi") and combining marks shift every later position; this helper
// returns, for each character k, the width of characters 0..k, from one layout of the whole text. Line feeds add
// no width: the lines of a text follow on from each other.
#include <vector>

class wxDC;
class wxString;

void GetCharacterExtents(const wxDC& dc, const wxString& text, std::vector<int>& extents);

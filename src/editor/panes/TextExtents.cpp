#include "editor/panes/TextExtents.h"

#include <algorithm>

namespace {

// Texts up to this length that the toolkit reports in clusters are measured prefix by prefix (exact); longer
// ones spread each cluster's width over its characters.
constexpr size_t kExactLimit = 512;

} // namespace

void GetCharacterExtents(const wxDC& dc, const wxString& text, std::vector<int>& extents)
{
    extents.clear();
    const size_t count = text.length();
    if (count == 0) return;
    wxArrayInt partial;
    dc.GetPartialTextExtents(text, partial);
    extents.assign(partial.begin(), partial.end());
    extents.resize(count, extents.empty() ? 0 : extents.back());
    bool increasing = true;
    for (size_t k = 1; k < count && increasing; ++k) increasing = extents[k] > extents[k - 1];
    if (increasing && extents[0] > 0) return;

    if (count <= kExactLimit) {
        wxString prefix;
        prefix.reserve(count);
        for (size_t k = 0; k < count; ++k) {
            prefix += text[k];
            extents[k] = dc.GetTextExtent(prefix).x;
        }
        return;
    }
    // A long text: keep the values non-decreasing and share each flat run's following step among the run.
    for (size_t k = 1; k < count; ++k) extents[k] = std::max(extents[k], extents[k - 1]);
    size_t runStart = 0;
    while (runStart < count) {
        size_t runEnd = runStart;
        while (runEnd + 1 < count && extents[runEnd + 1] == extents[runStart]) ++runEnd;
        if (runEnd > runStart && runEnd + 1 < count) {
            const int from = runStart == 0 ? 0 : extents[runStart - 1];
            const int to = extents[runEnd + 1];
            const size_t steps = runEnd + 2 - runStart;
            for (size_t k = runStart; k <= runEnd; ++k)
                extents[k] = from + static_cast<int>((to - from) * static_cast<long long>(k + 1 - runStart) / steps);
        }
        runStart = runEnd + 1;
    }
}

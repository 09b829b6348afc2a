#include "editor/panes/TextExtents.h"

#include <wx/dc.h>
#include <wx/fontutil.h>
#include <wx/graphics.h>

#include <pango/pangocairo.h>

#include <algorithm>

namespace {

// Texts up to this length that the toolkit reports in clusters are measured prefix by prefix (exact); longer
// ones spread each cluster's width over its characters. Used only where the text layout is not reachable.
constexpr size_t kExactLimit = 512;

// The measuring layout on the context the DC draws with, in the DC's font: the same layout the toolkit makes for
// its own text extents, so the widths agree with what it draws.
class MeasuringLayout
{
public:
    explicit MeasuringLayout(const wxDC& dc)
    {
        wxGraphicsContext* gc = dc.GetGraphicsContext();
        if (gc == nullptr || gc->GetRenderer() != wxGraphicsRenderer::GetCairoRenderer() || !dc.GetFont().IsOk())
            return;
        auto* cairo = static_cast<cairo_t*>(gc->GetNativeContext());
        const wxNativeFontInfo* info = dc.GetFont().GetNativeFontInfo();
        if (cairo == nullptr || info == nullptr || info->description == nullptr) return;
        m_layout = pango_cairo_create_layout(cairo);
        pango_layout_set_font_description(m_layout, info->description);
    }
    ~MeasuringLayout()
    {
        if (m_layout != nullptr) g_object_unref(m_layout);
    }
    MeasuringLayout(const MeasuringLayout&) = delete;
    MeasuringLayout& operator=(const MeasuringLayout&) = delete;

    PangoLayout* Get() const { return m_layout; }
    // The logical width of a text laid out alone, in layout units.
    int Width(const char* text, int bytes) const
    {
        pango_layout_set_text(m_layout, text, bytes);
        PangoRectangle logical;
        pango_layout_get_extents(m_layout, nullptr, &logical);
        return logical.width;
    }

private:
    PangoLayout* m_layout = nullptr;
};

struct Cluster
{
    int firstByte = 0;
    int widthUnits = 0;
};

// Per-character extents from one layout of the whole text: each character that ends a glyph cluster gets the
// summed width of the clusters up to its own (what the toolkit's partial extents give per cluster); a character
// inside a cluster (a ligature's first letters, a base before its combining mark) gets the position where the
// cluster starts plus the width of the cluster's characters up to it, laid out alone. Line feeds add nothing, so
// the lines of a text follow on from each other. False for right-to-left text (its clusters run backwards),
// which is left to the measuring by prefixes.
bool ExtentsFromOneLayout(const MeasuringLayout& layout, const wxString& text, std::vector<int>& extents)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    const int bytes = int(utf8.length());
    const char* data = utf8.data();
    pango_layout_set_text(layout.Get(), data, bytes);

    std::vector<Cluster> clusters;
    PangoLayoutIter* iter = pango_layout_get_iter(layout.Get());
    do {
        if (pango_layout_iter_get_run_readonly(iter) == nullptr) continue; // a line's end
        PangoRectangle logical;
        pango_layout_iter_get_cluster_extents(iter, nullptr, &logical);
        const int index = pango_layout_iter_get_index(iter);
        if (!clusters.empty() && index <= clusters.back().firstByte) {
            pango_layout_iter_free(iter);
            return false;
        }
        clusters.push_back({index, logical.width});
    } while (pango_layout_iter_next_cluster(iter));
    pango_layout_iter_free(iter);

    // The character at each byte where a UTF-8 sequence starts.
    std::vector<int> characterAt(size_t(bytes) + 1, -1);
    int character = 0;
    for (int b = 0; b < bytes; ++b)
        if ((static_cast<unsigned char>(data[b]) & 0xC0) != 0x80) characterAt[size_t(b)] = character++;
    characterAt[size_t(bytes)] = character;
    if (size_t(character) != text.length()) return false;

    extents.assign(text.length(), 0);
    int before = 0; // units before the cluster
    int filled = 0; // characters given an extent so far
    auto fill = [&](int upTo, int value) {
        for (; filled < upTo; ++filled) extents[size_t(filled)] = value;
    };
    for (size_t c = 0; c < clusters.size(); ++c) {
        const int firstByte = clusters[c].firstByte;
        const int first = characterAt[size_t(firstByte)];
        if (first < 0) return false;
        // Characters no cluster holds (line feeds) keep the extent reached before them.
        fill(first, PANGO_PIXELS(before));
        // The cluster ends where the next one starts, or at the end of its line.
        int endByte = c + 1 < clusters.size() ? clusters[c + 1].firstByte : bytes;
        for (int b = firstByte; b < endByte; ++b)
            if (data[b] == '\n' || data[b] == '\r') {
                endByte = b;
                break;
            }
        const int end = characterAt[size_t(endByte)];
        if (end <= first) return false;
        for (int k = first; k + 1 < end; ++k) {
            int lastByte = firstByte;
            while (characterAt[size_t(lastByte)] != k + 1) ++lastByte;
            extents[size_t(k)] = PANGO_PIXELS(before + layout.Width(data + firstByte, lastByte - firstByte));
        }
        before += clusters[c].widthUnits;
        extents[size_t(end - 1)] = PANGO_PIXELS(before);
        filled = end;
    }
    fill(int(text.length()), PANGO_PIXELS(before));
    return true;
}

// Where the text layout is not reachable: the toolkit's partial extents, measured prefix by prefix when they come
// in clusters.
void ExtentsFromPartial(const wxDC& dc, const wxString& text, std::vector<int>& extents)
{
    const size_t count = text.length();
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

} // namespace

void GetCharacterExtents(const wxDC& dc, const wxString& text, std::vector<int>& extents)
{
    extents.clear();
    if (text.empty()) return;
    const MeasuringLayout layout(dc);
    if (layout.Get() != nullptr && ExtentsFromOneLayout(layout, text, extents)) return;
    ExtentsFromPartial(dc, text, extents);
}

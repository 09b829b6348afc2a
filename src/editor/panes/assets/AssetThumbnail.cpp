/*
 * Turns an asset's picture into a small RGBA thumbnail, taken from a stored file below the root
 * folder or from the asset's archive. Both routes end in DecodeThumbnailBytes, which checks the
 * declared size, decodes, and passes the pixels to MakeThumbnail. There LayoutThumbnail picks the
 * source rectangle, Spans turns each axis into pixel weights, and the blend runs over rows before
 * columns. A refusal comes back as an empty optional with its reason in `problem`, which
 * LoadAssetThumbnail logs.
 */
#include "editor/panes/assets/AssetThumbnail.h"

#include "engine/assets/hcAssetDefinition.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcExternalAssetProvider.h"
#include "engine/core/hcDebug.h"
#include "platform/os/ReadFile.h"
#include "platform/os/StoredPath.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

// A 200 x 100 image scales to 96 x 48 and keeps columns 24 to 71 of that, which is the source
// square 100 x 100 starting at x = 50. A 100 x 200 image keeps its top 100 x 100.
ThumbnailLayout LayoutThumbnail(int w, int h)
{
    ThumbnailLayout layout;
    // Leaves width and height at 0, which MakeThumbnail reads as no picture, and keeps the
    // divisions below away from zero.
    if (w <= 0 || h <= 0) return layout;
    const int n = kThumbnailSize;
    // The size the whole image would be scaled to.
    int sw = w, sh = h;
    // Squares take this branch. The shorter side becomes 48 even if that enlarges it: 100 x 20
    // becomes 240 x 48. An image of at most 48 both ways matches neither branch and keeps its
    // size.
    if (w > n && w >= h) {
        sw = int(int64_t(n) * w / h);
        sh = n;
    } else if (h > n) {
        sw = n;
        sh = int(int64_t(n) * h / w);
    }
    sw = std::max(sw, 1);
    sh = std::max(sh, 1);
    // The part of that scaled image that is kept.
    int cx = 0, cy = 0, cw = sw, ch = sh;
    if (sw > n) {
        cx = sw / 2 - n / 2;
        cw = n;
        ch = std::min(sh, n);
    } else if (sh > n) {
        cw = sw;
        ch = n;
    }
    // Mapped back onto the image's own pixels.
    const double fx = double(w) / sw, fy = double(h) / sh;
    layout.sourceX = cx * fx;
    layout.sourceY = cy * fy;
    layout.sourceW = cw * fx;
    layout.sourceH = ch * fy;
    layout.width = cw;
    layout.height = ch;
    return layout;
}

namespace {

// Weights of the source pixels that cover each target pixel along one axis: the target pixel i covers
// [start + i * step, start + (i + 1) * step) of the source.
struct Span
{
    // The weight at index k belongs to source pixel first + k.
    int first;
    std::vector<float> weights;
};

// With start 50, length 100 and count 48 the step is about 2.083, so target pixel 0 covers pixels
// 50 and 51 fully and 52 by 0.083, giving weights of about 0.48, 0.48 and 0.04. The caller must
// pass a limit of at least 1, or the clamps have no valid range.
std::vector<Span> Spans(double start, double length, int count, int limit)
{
    std::vector<Span> spans(size_t(std::max(count, 0)));
    const double step = length / count;
    for (int i = 0; i < count; ++i) {
        double a = start + i * step, b = a + step;
        // A target pixel narrower than one source pixel samples the pixel under its middle.
        if (step < 1.0) {
            const double middle = (a + b) / 2;
            a = std::floor(middle);
            b = a + 1;
        }
        const int first = std::clamp(int(std::floor(a)), 0, limit - 1);
        // The end b is exclusive, hence the minus one: b = 52 stops at pixel 51, b = 52.083 at
        // pixel 52.
        const int last = std::clamp(int(std::ceil(b)) - 1, first, limit - 1);
        Span& span = spans[size_t(i)];
        span.first = first;
        double total = 0;
        for (int p = first; p <= last; ++p) {
            const double cover = std::min<double>(b, p + 1) - std::max<double>(a, p);
            const float weight = float(std::max(cover, 0.0));
            span.weights.push_back(weight);
            total += weight;
        }
        // Clamping can leave a span without any overlap; it then takes its first pixel whole
        // instead of dividing by zero.
        if (total <= 0) {
            span.weights.assign(1, 1.0f);
        } else {
            // Weights summing to 1 keep brightness unchanged, also where the image edge cuts a
            // span short.
            for (float& weight : span.weights) weight = float(weight / total);
        }
    }
    return spans;
}

} // namespace

gfx::Image MakeThumbnail(const gfx::Image& image)
{
    gfx::Image out;
    const ThumbnailLayout layout = LayoutThumbnail(image.w, image.h);
    // A buffer shorter than its stated size would be read past its end below, so it yields an
    // empty image.
    if (layout.width <= 0 || layout.height <= 0 || image.rgba.size() < size_t(image.w) * image.h * 4) return out;
    const std::vector<Span> columns = Spans(layout.sourceX, layout.sourceW, layout.width, image.w);
    const std::vector<Span> rows = Spans(layout.sourceY, layout.sourceH, layout.height, image.h);
    // Rows first (only the source rows the picture covers are read), then columns.
    std::vector<float> line(size_t(image.w) * 4);
    out.w = layout.width;
    out.h = layout.height;
    out.rgba.resize(size_t(out.w) * out.h * 4);
    for (int y = 0; y < out.h; ++y) {
        std::fill(line.begin(), line.end(), 0.0f);
        const Span& row = rows[size_t(y)];
        // Spans ascend, so the first and last columns bound the pixels needed; the rest of the
        // line stays zero and is never read.
        const int x0 = columns.front().first;
        const int x1 = columns.back().first + int(columns.back().weights.size());
        for (size_t k = 0; k < row.weights.size(); ++k) {
            const uint8_t* src = image.rgba.data() + (size_t(row.first + int(k)) * image.w) * 4;
            const float weight = row.weights[k];
            for (int x = x0 * 4; x < x1 * 4; ++x) line[size_t(x)] += weight * src[x];
        }
        for (int x = 0; x < out.w; ++x) {
            const Span& column = columns[size_t(x)];
            float sum[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < column.weights.size(); ++k) {
                const float* p = line.data() + size_t(column.first + int(k)) * 4;
                for (int c = 0; c < 4; ++c) sum[c] += column.weights[k] * p[c];
            }
            uint8_t* dst = out.rgba.data() + (size_t(y) * out.w + x) * 4;
            // Adding a half rounds to nearest, so 127.6 becomes 128 rather than 127.
            for (int c = 0; c < 4; ++c) dst[c] = uint8_t(std::clamp(sum[c] + 0.5f, 0.0f, 255.0f));
        }
    }
    return out;
}

std::optional<gfx::Image> DecodeThumbnailBytes(const uint8_t* data, size_t size, std::string* problem)
{
    const std::optional<gfx::Size> info = gfx::ImageInfo(data, size);
    if (!info || info->w <= 0 || info->h <= 0) {
        if (problem != nullptr) *problem = "not a picture";
        return std::nullopt;
    }
    // The product needs 64 bits: 65536 x 65536 would wrap to 0 in 32. An image of 8192 x 8192 is
    // exactly at the limit and passes.
    if (uint64_t(info->w) * uint64_t(info->h) > kMaxThumbnailPixels) {
        if (problem != nullptr) *problem = "the picture declares " + std::to_string(info->w) + " x " + std::to_string(info->h) + " pixels";
        return std::nullopt;
    }
    std::optional<gfx::Image> image = gfx::DecodeImage(data, size);
    if (!image) {
        if (problem != nullptr) *problem = "the picture cannot be decoded";
        return std::nullopt;
    }
    return MakeThumbnail(*image);
}

std::optional<gfx::Image> LoadThumbnailFile(const std::string& root, const std::string& stored, std::string* problem)
{
    static const char* const kFormats[] = {"jpg", "jpeg", "png", "tga", "bmp", "gif"};
    const std::string extension = platform::os::LowerFileExtension(stored);
    // Tested before the disk is touched, so other file types are never opened.
    if (std::none_of(std::begin(kFormats), std::end(kFormats), [&](const char* f) { return extension == f; })) {
        if (problem != nullptr) *problem = "no picture format of the browser";
        return std::nullopt;
    }
    const std::string path = platform::os::ResolveStoredPath(root, stored);
    std::error_code error;
    if (path.empty() || !fs::is_regular_file(path, error)) {
        if (problem != nullptr) *problem = "no such file inside the root folder";
        return std::nullopt;
    }
    // A link inside the root may still lead out of it.
    const fs::path real = fs::weakly_canonical(path, error);
    const fs::path base = fs::weakly_canonical(root.empty() ? fs::path(".") : fs::path(root), error);
    // Compares whole path components, so a root "data/art" does not match "data/art2/a.png" as a
    // plain string prefix would. The root must be used up entirely.
    const auto mismatch = std::mismatch(base.begin(), base.end(), real.begin(), real.end());
    if (error || mismatch.first != base.end()) {
        if (problem != nullptr) *problem = "the file lies outside the root folder";
        return std::nullopt;
    }
    std::string bytes;
    switch (platform::os::ReadWholeFile(path, kMaxThumbnailFileBytes, bytes)) {
    case platform::os::ReadStatus::Ok: break;
    case platform::os::ReadStatus::TooLarge:
        if (problem != nullptr) *problem = "the file is too large";
        return std::nullopt;
    default:
        if (problem != nullptr) *problem = "the file cannot be read";
        return std::nullopt;
    }
    return DecodeThumbnailBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), problem);
}

std::optional<gfx::Image> LoadAssetThumbnail(const hcAssetDefinition& definition, const std::string& root,
                                             const std::string& stored)
{
    std::string problem;
    const std::string extension = platform::os::LowerFileExtension(stored);
    std::error_code error;
    const std::string path = stored.empty() ? std::string() : platform::os::ResolveStoredPath(root, stored);
    // An existing stored file settles the result: if it is refused, the archive is not tried.
    if (!path.empty() && fs::exists(path, error)) {
        std::optional<gfx::Image> image = LoadThumbnailFile(root, stored, &problem);
        // "dds" is not among the accepted formats, so its refusal is expected and stays out of the
        // log.
        if (!image && extension != "dds")
            LogWarning(hcDebug::Get(), "No thumbnail for %s %s: %s (%s)", definition.GetTag().c_str(),
                       definition.GetName().c_str(), stored.c_str(), problem.c_str());
        return image;
    }
    hcAssetManager* assets = hcAssetManager::Get();
    if ((definition.GetOrigin() & 1) == 0 || !assets->IsArchived(definition.GetName())) return std::nullopt;
    hcExternalAssetProvider* provider = assets->GetExternalProvider();
    if (provider == nullptr) return std::nullopt;
    std::unique_ptr<hcExternalAsset> asset(provider->OpenThumbnail(definition.GetName()));
    if (asset == nullptr) return std::nullopt;
    uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!asset->Open(data, size)) return std::nullopt;
    // Decoding finishes before Close, so `data` is not read once the asset is closed.
    std::optional<gfx::Image> image = DecodeThumbnailBytes(data, size, &problem);
    asset->Close();
    if (!image)
        LogWarning(hcDebug::Get(), "No thumbnail for %s %s in its archive: %s", definition.GetTag().c_str(),
                   definition.GetName().c_str(), problem.c_str());
    return image;
}

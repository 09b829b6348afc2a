/*
 * Resolves font requests to installed files through fontconfig and hands out opened faces. A
 * request becomes a pattern, fontconfig picks a font for it, and Describe turns that font into a
 * FaceMatch, which the opening methods take. Shared faces are found through weak references, while
 * a short list of strong ones keeps recent faces open. Lookups are const but update these caches
 * without a lock, so calls on one system must not overlap between threads.
 */
#include "platform/fonts/FontSystem.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <set>

#include "platform/fonts/FreeTypeLibrary.h"

namespace platform::fonts {

namespace {

// fontconfig compares family names without regard to ASCII case or blanks; so do we.
std::string FoldFamily(const std::string& name) {
  // Hyphens and bytes outside A to Z pass unchanged, so UTF-8 names stay intact: "DejaVu Sans"
  // becomes "dejavusans".
  std::string folded;
  for (char c : name) {
    if (c == ' ' || c == '\t') continue;
    folded += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
  }
  return folded;
}

// Generic names stand for whatever face the configuration picks, so any face satisfies them.
bool IsGenericFamily(const std::string& folded) {
  static const std::set<std::string> generic = {"sans-serif", "sans", "serif", "monospace", "mono",
                                                "system-ui", "cursive", "fantasy", "emoji", "math"};
  return generic.count(folded) > 0;
}

std::vector<std::string> FamiliesOf(FcPattern* font) {
  std::vector<std::string> names;
  FcChar8* value = nullptr;
  // A font can carry several family names; the loop ends at the first index without one. The
  // strings belong to the pattern, so they are copied.
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &value) == FcResultMatch; ++i)
    names.emplace_back(reinterpret_cast<const char*>(value));
  return names;
}

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;
using FontSetPtr = std::unique_ptr<FcFontSet, FontSetDeleter>;

}  // namespace

struct FontSystem::Impl {
  FcConfig* config = nullptr;
  ~Impl() {
    // Gives back the reference taken in the FontSystem constructor.
    if (config) FcConfigDestroy(config);
  }

  PatternPtr MakePattern(const FaceRequest& request) const {
    PatternPtr pattern(FcPatternCreate());
    const std::string family = request.family.empty() ? std::string("sans-serif") : request.family;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, request.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, request.pixelSize > 0 ? request.pixelSize : kDefaultPixelSize);
    // The configuration's rules are applied first, then the defaults fill in what is still unset.
    // fontconfig expects both steps before matching or sorting.
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    return pattern;
  }

  // Reads the chosen font's properties and compares them with the request. Without a file there is
  // nothing to open, so the result is empty.
  static std::optional<FaceMatch> Describe(FcPattern* font, const FaceRequest& request) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
    FaceMatch match;
    match.requestedFamily = request.family;
    match.file = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(font, FC_INDEX, 0, &match.index);
    // Preset because the getter leaves the value alone when the property is missing; the struct's
    // 0 would read as a thin weight and trigger synthetic bold.
    match.weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(font, FC_WEIGHT, 0, &match.weight);
    match.slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(font, FC_SLANT, 0, &match.slant);

    const std::vector<std::string> families = FamiliesOf(font);
    const std::string wanted = FoldFamily(request.family);
    // An empty or generic request counts as matched whatever face was found.
    match.familyMatched = wanted.empty() || IsGenericFamily(wanted);
    // Prefers the face's name that fits the request over its first name: "dejavu sans" is reported
    // as "DejaVu Sans". If none fits, the first name is used.
    for (const std::string& name : families) {
      if (FoldFamily(name) != wanted) continue;
      match.family = name;
      match.familyMatched = true;
      break;
    }
    if (match.family.empty() && !families.empty()) match.family = families.front();
    // Styles are imitated only where the face lacks them: a demibold face is not emboldened
    // further, and an italic or oblique one is not slanted again.
    match.syntheticBold = request.bold && match.weight < FC_WEIGHT_DEMIBOLD;
    match.syntheticOblique = request.italic && match.slant == FC_SLANT_ROMAN;
    return match;
  }
};

FontSystem::FontSystem() : impl_(std::make_unique<Impl>()), library_(std::make_shared<FreeTypeLibrary>()) {
  // A null argument takes a reference to the current configuration. If fontconfig fails to start,
  // config stays null and IsReady reports false.
  if (FcInit()) impl_->config = FcConfigReference(nullptr);
}

FontSystem::~FontSystem() = default;

bool FontSystem::IsReady() const { return impl_->config && library_->IsReady(); }

std::optional<FaceMatch> FontSystem::Match(const FaceRequest& request) const {
  if (!IsReady()) return std::nullopt;
  const MatchKey key{request.family, request.pixelSize, request.bold, request.italic};
  // Empty answers are remembered as well, so a request without a match does not search again.
  if (const auto known = matches_.find(key); known != matches_.end()) return known->second;
  PatternPtr pattern = impl_->MakePattern(request);
  FcResult result = FcResultNoMatch;
  PatternPtr font(FcFontMatch(impl_->config, pattern.get(), &result));
  std::optional<FaceMatch> match;
  if (font) match = Impl::Describe(font.get(), request);
  // Emptying the whole map is harmless to callers, because Match returns copies and not references
  // into it.
  if (matches_.size() >= kMaxMatches) matches_.clear();
  matches_.emplace(key, match);
  return match;
}

std::unique_ptr<FontFace> FontSystem::OpenMatch(const FaceMatch& match, int pixelSize, std::string* error) const {
  // The face takes its own share of library_, so it can outlive this FontSystem.
  return FontFace::Open(library_, match, pixelSize, error);
}

// On failure *matched is left as it was, and the message tells a system that did not start from
// one that found no font.
std::optional<FaceMatch> FontSystem::MatchToOpen(const FaceRequest& request, FaceMatch* matched,
                                                 std::string* error) const {
  std::optional<FaceMatch> match = Match(request);
  if (!match) {
    if (error) *error = IsReady() ? "no font is installed" : "the font system is not initialised";
  } else if (matched) {
    *matched = *match;
  }
  return match;
}

std::unique_ptr<FontFace> FontSystem::OpenFace(const FaceRequest& request, FaceMatch* matched,
                                               std::string* error) const {
  const std::optional<FaceMatch> match = MatchToOpen(request, matched, error);
  return match ? OpenMatch(*match, request.pixelSize, error) : nullptr;
}

std::shared_ptr<FontFace> FontSystem::ShareFace(const FaceRequest& request, FaceMatch* matched,
                                               std::string* error) const {
  const std::optional<FaceMatch> match = MatchToOpen(request, matched, error);
  return match ? ShareMatch(*match, request.pixelSize, error) : nullptr;
}

std::shared_ptr<FontFace> FontSystem::ShareMatch(const FaceMatch& match, int pixelSize, std::string* error) const {
  // Normalised before the key is built, so sizes 0 and 16 share one face.
  const int pixels = pixelSize > 0 ? pixelSize : kDefaultPixelSize;
  // The requested family is part of the key because a face stores its match: the same file reached
  // through two family names is opened twice, and each face reports its own request.
  const ShareKey key{match.requestedFamily, match.file, match.index, pixels, match.syntheticBold,
                     match.syntheticOblique};
  // Faces in kept_ hold a strong reference, so their entries do not expire here. Erasing returns
  // the next iterator, which keeps the loop valid.
  for (auto it = shared_.begin(); it != shared_.end();) it = it->second.expired() ? shared_.erase(it) : std::next(it);
  std::shared_ptr<FontFace> face;
  if (const auto open = shared_.find(key); open != shared_.end()) face = open->second.lock();
  if (!face) {
    face = OpenMatch(match, pixels, error);
    if (!face) return nullptr;
    ++sharedOpens_;
    shared_[key] = face;
  }
  // Most recent first; the face used longest ago goes when the list is full.
  for (auto it = kept_.begin(); it != kept_.end(); ++it) {
    // Removing the face from its old place before it goes to the front keeps it from filling two
    // of the slots.
    if (*it != face) continue;
    kept_.erase(it);
    break;
  }
  kept_.push_front(face);
  // With 8 faces kept, a ninth pushes out the last. That drops only this list's reference; a face
  // still held elsewhere stays open.
  if (kept_.size() > kKeptFaces) kept_.pop_back();
  return face;
}

std::optional<FaceMatch> FontSystem::FindFallback(const FaceRequest& request, char32_t c) const {
  if (!IsReady()) return std::nullopt;
  PatternPtr pattern = impl_->MakePattern(request);
  FcResult result = FcResultNoMatch;
  // Not trimmed, so faces are considered even if earlier ones cover the same characters. The sort
  // runs on each call; FaceSet remembers the answers per character.
  FontSetPtr fonts(FcFontSort(impl_->config, pattern.get(), FcFalse, nullptr, &result));
  if (!fonts) return std::nullopt;
  for (int i = 0; i < fonts->nfont; ++i) {
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch) continue;
    if (!FcCharSetHasChar(charset, FcChar32(c))) continue;
    // Combines the request with the listed font into a new pattern, which Describe reads. If that
    // fails, the next face in the order is tried.
    PatternPtr prepared(FcFontRenderPrepare(impl_->config, pattern.get(), fonts->fonts[i]));
    if (!prepared) continue;
    return Impl::Describe(prepared.get(), request);
  }
  return std::nullopt;
}

const std::vector<std::string>& FontSystem::FallbackFamilies(const std::string& family) const {
  const std::string key = FoldFamily(family);
  auto cached = fallbackFamilies_.find(key);
  if (cached != fallbackFamilies_.end()) return cached->second;

  // The entry is created before the search, so an early return leaves an empty list that later
  // calls get back. References into a std::map survive later insertions, so the returned list
  // stays valid as long as this object.
  std::vector<std::string>& list = fallbackFamilies_[key];
  if (!IsReady()) return list;
  FaceRequest request;
  request.family = family;
  PatternPtr pattern = impl_->MakePattern(request);
  FcResult result = FcResultNoMatch;
  // Trimmed: a face that adds no characters to those before it is never a useful fallback.
  FontSetPtr fonts(FcFontSort(impl_->config, pattern.get(), FcTrue, nullptr, &result));
  if (!fonts) return list;
  // Starting with the family's own folded name keeps it out of the list.
  std::set<std::string> seen = {key};
  for (int i = 0; i < fonts->nfont; ++i) {
    const std::vector<std::string> names = FamiliesOf(fonts->fonts[i]);
    if (names.empty()) continue;
    // A family with several faces appears once, at the place of its best-ranked face.
    if (!seen.insert(FoldFamily(names.front())).second) continue;
    list.push_back(names.front());
  }
  return list;
}

std::vector<std::string> FontSystem::Families() const {
  std::vector<std::string> families;
  if (!IsReady()) return families;
  PatternPtr all(FcPatternCreate());
  // Only the properties named here are present in the listed fonts, so a property read below must
  // be added to this list.
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_SPACING, nullptr);
  FontSetPtr fonts(FcFontList(impl_->config, all.get(), objects));
  FcObjectSetDestroy(objects);
  if (!fonts) return families;

  std::set<std::string> unique;
  for (int i = 0; i < fonts->nfont; ++i) {
    FcPattern* font = fonts->fonts[i];
    // Fixed-pitch faces (monospace and dual-width) are not offered, like a variable-pitch filter.
    int spacing = FC_PROPORTIONAL;
    if (FcPatternGetInteger(font, FC_SPACING, 0, &spacing) == FcResultMatch && spacing >= FC_DUAL) continue;
    FcChar8* style = nullptr;
    if (FcPatternGetString(font, FC_STYLE, 0, &style) == FcResultMatch &&
        FoldFamily(reinterpret_cast<const char*>(style)) == "bold")
      continue;
    for (const std::string& name : FamiliesOf(font)) unique.insert(name);
  }
  // std::set orders std::string by its bytes, which is the order asked for.
  for (const std::string& name : unique) {
    // The limit applies after sorting, so the names dropped are the last in byte order.
    if (families.size() >= kMaxFamilies) break;
    families.push_back(name);
  }
  return families;
}

}  // namespace platform::fonts

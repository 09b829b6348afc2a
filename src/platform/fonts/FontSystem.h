#pragma once
// Finds installed faces through fontconfig and opens them with FreeType. Replaces the system font
// matcher, the installed-family enumeration and the font-link table of linked fallback faces:
// fontconfig's sorted list of faces for a family is the fallback order.

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/fonts/FontFace.h"
#include "platform/fonts/FontTypes.h"

namespace platform::fonts {

class FreeTypeLibrary;

class FontSystem {
 public:
  // Uses the process's fontconfig configuration (loaded on first use).
  FontSystem();
  ~FontSystem();
  FontSystem(const FontSystem&) = delete;
  FontSystem& operator=(const FontSystem&) = delete;

  // False when FreeType or fontconfig could not be initialised; every lookup then fails.
  bool IsReady() const;

  // The installed face that best fits the request. An unknown family still gives a face (the
  // default sans-serif one) with familyMatched false, so the caller can log the substitution.
  // Empty only when no font is installed at all.
  std::optional<FaceMatch> Match(const FaceRequest& request) const;

  // Match and open in one step. Null with a message in *error when nothing could be opened.
  std::unique_ptr<FontFace> OpenFace(const FaceRequest& request, FaceMatch* matched = nullptr,
                                     std::string* error = nullptr) const;
  std::unique_ptr<FontFace> OpenMatch(const FaceMatch& match, int pixelSize, std::string* error = nullptr) const;

  // Like OpenFace and OpenMatch, but the face is shared with every other holder of the same match at the
  // same size, and the kKeptFaces faces used last stay open after their last holder lets go: a scene
  // built again right after its texts went (a page change) finds its faces still open.
  std::shared_ptr<FontFace> ShareFace(const FaceRequest& request, FaceMatch* matched = nullptr,
                                      std::string* error = nullptr) const;
  std::shared_ptr<FontFace> ShareMatch(const FaceMatch& match, int pixelSize, std::string* error = nullptr) const;
  static constexpr size_t kKeptFaces = 8;
  // Faces read from their files so far through ShareFace and ShareMatch.
  size_t SharedOpenCount() const { return sharedOpens_; }
  // Faces kept open for reuse (at most kKeptFaces).
  size_t KeptCount() const { return kept_.size(); }

  // The first face in fontconfig's fallback order for the request that has a glyph for c.
  // Empty when no installed face has it.
  std::optional<FaceMatch> FindFallback(const FaceRequest& request, char32_t c) const;

  // Family names in fontconfig's fallback order for a family, without duplicates and without the
  // family itself: the faces to try, in turn, for characters the family lacks. Computed once per
  // family and kept.
  const std::vector<std::string>& FallbackFamilies(const std::string& family) const;

  // Installed families offered for choice: proportional faces only, families whose only style is
  // "Bold" left out, no duplicates, sorted by their UTF-8 bytes, at most kMaxFamilies names.
  std::vector<std::string> Families() const;
  static constexpr size_t kMaxFamilies = 200;

 private:
  // Match with the message for OpenFace and ShareFace when nothing matches; *matched set on success.
  std::optional<FaceMatch> MatchToOpen(const FaceRequest& request, FaceMatch* matched, std::string* error) const;

  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::shared_ptr<FreeTypeLibrary> library_;
  mutable std::map<std::string, std::vector<std::string>> fallbackFamilies_;

  // Answers of Match by family, pixel size, bold and italic; emptied when it reaches kMaxMatches entries.
  using MatchKey = std::tuple<std::string, int, bool, bool>;
  static constexpr size_t kMaxMatches = 256;
  mutable std::map<MatchKey, std::optional<FaceMatch>> matches_;
  // Shared faces by requested family, file, index, pixel size and synthetic bold and oblique; entries of
  // faces nobody holds are dropped at the next lookup.
  using ShareKey = std::tuple<std::string, std::string, int, int, bool, bool>;
  mutable std::map<ShareKey, std::weak_ptr<FontFace>> shared_;
  // The faces used last, most recent first.
  mutable std::deque<std::shared_ptr<FontFace>> kept_;
  mutable size_t sharedOpens_ = 0;
};

}  // namespace platform::fonts

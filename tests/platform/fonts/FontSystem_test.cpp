/*
 * Covers how a request for a family, size and style becomes a font file, and what happens when the
 * system has no such font. Match only describes the face found, OpenMatch and OpenFace open it,
 * and ShareFace hands out faces that the system keeps open for reuse. Most tests use the shared
 * system from Fonts(); the one on shared faces makes its own, because it counts opens and destroys
 * the system at the end. Expected names rely on the DejaVu fonts being installed, while the CJK
 * test skips itself when its font is absent.
 */
#include <gtest/gtest.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "platform/fonts/FontSystem.h"
#include "SharedFonts.h"

using namespace platform::fonts;

namespace {

FaceRequest Request(const std::string& family, int pixels = 16, bool bold = false, bool italic = false) {
  FaceRequest request;
  request.family = family;
  request.pixelSize = pixels;
  request.bold = bold;
  request.italic = italic;
  return request;
}

// The length check comes first: without it the unsigned subtraction would wrap for a text shorter
// than the tail.
bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A match alone proves nothing, since an unknown family falls back to some other face; only
// familyMatched tells that the font is installed.
bool HasCjkFace() {
  const auto match = Fonts().Match(Request("Noto Sans CJK SC"));
  return match && match->familyMatched;
}

}  // namespace

TEST(FontSystem, IsReady) { ASSERT_TRUE(Fonts().IsReady()); }

TEST(FontSystem, MatchesInstalledFamilyIgnoringCaseAndBlanks) {
  // The third spelling has neither the case nor the blank of the real name. All three must give
  // the font's own name in family, while requestedFamily keeps the spelling that was asked for.
  for (const char* name : {"DejaVu Sans", "dejavu sans", "DEJAVUSANS"}) {
    const auto match = Fonts().Match(Request(name));
    ASSERT_TRUE(match) << name;
    EXPECT_TRUE(match->familyMatched) << name;
    EXPECT_EQ(match->family, "DejaVu Sans") << name;
    EXPECT_EQ(match->requestedFamily, name);
    EXPECT_TRUE(EndsWith(match->file, "DejaVuSans.ttf")) << match->file;
    EXPECT_FALSE(match->syntheticBold);
    EXPECT_FALSE(match->syntheticOblique);
  }
}

TEST(FontSystem, BoldPicksTheBoldFaceWithoutSynthesis) {
  const auto match = Fonts().Match(Request("DejaVu Sans", 16, true));
  ASSERT_TRUE(match);
  EXPECT_TRUE(EndsWith(match->file, "DejaVuSans-Bold.ttf")) << match->file;
  EXPECT_GE(match->weight, FC_WEIGHT_BOLD);
  // The file found is already bold; synthesis on top would thicken it twice.
  EXPECT_FALSE(match->syntheticBold);
}

TEST(FontSystem, ItalicIsSynthesisedOnlyWhenNoSlantedFaceExists) {
  // The core DejaVu package has no slanted Sans face, the extra one has; either way the flag must
  // say whether the face found is upright.
  const auto match = Fonts().Match(Request("DejaVu Sans", 16, false, true));
  ASSERT_TRUE(match);
  // Upright face found: the flag must be true. Italic or oblique face found: it must be false, or
  // the glyphs would be slanted twice.
  EXPECT_EQ(match->syntheticOblique, match->slant == FC_SLANT_ROMAN);
  EXPECT_FALSE(match->syntheticBold);
}

// An unknown name still yields a usable face. The caller learns about the substitution only from
// familyMatched, both when matching and when opening.
TEST(FontSystem, UnknownFamilyFallsBackAndSaysSo) {
  const auto match = Fonts().Match(Request("Tessivo No Such Face"));
  ASSERT_TRUE(match);
  EXPECT_FALSE(match->familyMatched);
  EXPECT_EQ(match->requestedFamily, "Tessivo No Such Face");
  EXPECT_FALSE(match->family.empty());
  EXPECT_FALSE(match->file.empty());

  FaceMatch opened;
  std::string error;
  auto face = Fonts().OpenFace(Request("Tessivo No Such Face"), &opened, &error);
  ASSERT_TRUE(face) << error;
  EXPECT_FALSE(opened.familyMatched);
  EXPECT_TRUE(face->HasGlyph(U'A'));
}

TEST(FontSystem, EmptyAndGenericFamiliesCountAsMatched) {
  // An empty or generic name asks for no particular font, so whatever is chosen counts as what was
  // wanted.
  for (const char* name : {"", "sans-serif", "serif", "monospace"}) {
    const auto match = Fonts().Match(Request(name));
    ASSERT_TRUE(match) << name;
    EXPECT_TRUE(match->familyMatched) << name;
    EXPECT_FALSE(match->family.empty()) << name;
  }
}

TEST(FontSystem, OpenFaceAppliesDefaultSizeForZero) {
  auto face = Fonts().OpenFace(Request("DejaVu Sans", 0));
  ASSERT_TRUE(face);
  // A size of 0 stands for the default and is resolved on opening, so the face reports the size
  // really used.
  EXPECT_EQ(face->PixelSize(), kDefaultPixelSize);
}

TEST(FontSystem, OpenMatchOfUnreadableFileReportsError) {
  FaceMatch bogus;
  bogus.file = "/nonexistent/tessivo-font.ttf";
  std::string error;
  // No face is returned, and the error text names the file so that the cause can be found.
  EXPECT_FALSE(Fonts().OpenMatch(bogus, 16, &error));
  EXPECT_NE(error.find("/nonexistent/tessivo-font.ttf"), std::string::npos);
}

// Shared faces: one open per match and size, the faces used last stay open after their holders let go
// (oldest dropped first, at most kKeptFaces), and the font system closes them when it goes.
TEST(FontSystem, SharedFacesAreOpenedOnceKeptBoundedAndClosedWithTheSystem) {
  // A system of its own starts with no shared faces, so the counts below do not depend on the
  // tests run before.
  auto fonts = std::make_unique<FontSystem>();
  ASSERT_TRUE(fonts->IsReady());
  FaceRequest request;
  request.family = "DejaVu Sans";
  request.pixelSize = 20;
  std::shared_ptr<FontFace> first = fonts->ShareFace(request);
  ASSERT_NE(first, nullptr);
  // Asked again while the first holder still has it: the same object comes back and the open count
  // stays at 1.
  EXPECT_EQ(fonts->ShareFace(request), first);
  EXPECT_EQ(fonts->SharedOpenCount(), 1u);
  // Watches the face without holding it, so its later expiry tells when the system really closed
  // it.
  const std::weak_ptr<FontFace> watched = first;
  FontFace* const address = first.get();
  // No holder is left after this; only the system's own reference keeps the face open.
  first.reset();
  EXPECT_EQ(fonts->ShareFace(request).get(), address) << "a released face is taken again";
  EXPECT_EQ(fonts->SharedOpenCount(), 1u);

  // kKeptFaces + 2 sizes in turn, nothing held: the two used longest ago are closed.
  const int sizes = int(FontSystem::kKeptFaces) + 2;
  for (int i = 0; i < sizes; ++i) {
    // Sizes start at 30, apart from the 20 used above, so each pass needs a face not opened before
    // and pushes out the oldest.
    request.pixelSize = 30 + i;
    ASSERT_NE(fonts->ShareFace(request), nullptr);
  }
  EXPECT_EQ(fonts->KeptCount(), FontSystem::kKeptFaces);
  // The 20 pixel face was used before all the others, so it has been closed as well.
  EXPECT_TRUE(watched.expired());
  const size_t opened = fonts->SharedOpenCount();
  // Asks for the surviving sizes only, i from 2 upwards, since 30 and 31 were dropped. An
  // unchanged count proves that none was opened again.
  for (int i = sizes - 1; i >= 2; --i) {
    request.pixelSize = 30 + i;
    ASSERT_NE(fonts->ShareFace(request), nullptr);
  }
  EXPECT_EQ(fonts->SharedOpenCount(), opened) << "the last kKeptFaces faces were still open";
  request.pixelSize = 30;
  const std::weak_ptr<FontFace> oldest = fonts->ShareFace(request);
  // Size 30 had been closed and has to be opened again. The count rises although another face is
  // dropped, so it counts opens made and not faces open now.
  EXPECT_EQ(fonts->SharedOpenCount(), opened + 1);
  // The returned pointer was a temporary, so the face lives on only because the system keeps it;
  // destroying the system must therefore close it.
  EXPECT_FALSE(oldest.expired());
  fonts.reset();
  EXPECT_TRUE(oldest.expired());
}

TEST(FontSystem, FamiliesAreSortedUniqueProportionalAndCapped) {
  const std::vector<std::string> families = Fonts().Families();
  ASSERT_FALSE(families.empty());
  EXPECT_LE(families.size(), FontSystem::kMaxFamilies);
  EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
  // Equal names are neighbours in a sorted list, so looking at neighbours is enough to rule out
  // duplicates.
  EXPECT_EQ(std::adjacent_find(families.begin(), families.end()), families.end());
  EXPECT_NE(std::find(families.begin(), families.end(), "DejaVu Sans"), families.end());
  EXPECT_NE(std::find(families.begin(), families.end(), "DejaVu Serif"), families.end());
  // Fixed-width families are left out of the list even though they can still be matched by name.
  EXPECT_EQ(std::find(families.begin(), families.end(), "DejaVu Sans Mono"), families.end());
}

TEST(FontSystem, FallbackFamiliesExcludeTheFamilyAndAreKept) {
  const std::vector<std::string>& first = Fonts().FallbackFamilies("DejaVu Sans");
  EXPECT_EQ(std::find(first.begin(), first.end(), "DejaVu Sans"), first.end());
  // Sorts a copy: the returned list is a reference to the kept one and must not be reordered.
  std::vector<std::string> sorted = first;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  // Compares addresses: the other spelling leads to the same kept list, so it is not built twice
  // and the first reference stays valid.
  EXPECT_EQ(&Fonts().FallbackFamilies("dejavu sans"), &first);
}

TEST(FontSystem, FallbackForCharacterTheFaceHas) {
  const auto match = Fonts().FindFallback(Request("DejaVu Sans"), U'A');
  ASSERT_TRUE(match);
  // When the requested face has the character itself, no other family is chosen.
  EXPECT_EQ(match->family, "DejaVu Sans");
}

TEST(FontSystem, FallbackForCjkCharacterFindsACjkFace) {
  if (!HasCjkFace()) GTEST_SKIP() << "fonts-noto-cjk is not installed";
  auto main = Fonts().OpenFace(Request("DejaVu Sans", 24));
  ASSERT_TRUE(main);
  // Makes sure that a fallback is needed at all; otherwise the search below would prove nothing.
  ASSERT_FALSE(main->HasGlyph(U'\u4E2D'));

  const auto match = Fonts().FindFallback(Request("DejaVu Sans", 24), U'\u4E2D');
  ASSERT_TRUE(match);
  EXPECT_NE(match->family.find("CJK"), std::string::npos) << match->family;
  auto fallback = Fonts().OpenMatch(*match, 24);
  ASSERT_TRUE(fallback);
  EXPECT_TRUE(fallback->HasGlyph(U'\u4E2D'));
  // A second ideograph, not the one searched for, shows that the face covers the script and not
  // just one character.
  EXPECT_TRUE(fallback->HasGlyph(U'\u6587'));

  // A CJK family is among the families to walk for DejaVu Sans.
  const auto& families = Fonts().FallbackFamilies("DejaVu Sans");
  EXPECT_TRUE(std::any_of(families.begin(), families.end(),
                          [](const std::string& f) { return f.find("CJK") != std::string::npos; }));
}

TEST(FontSystem, FallbackForCharacterNoFaceHasIsEmpty) {
  // A private-use code point of plane 16: no installed face maps it.
  EXPECT_FALSE(Fonts().FindFallback(Request("DejaVu Sans"), U'\U0010FFFD'));
}

TEST(FontTypes, PointsToPixelsAtFixedDpi) {
  const struct {
    int points, pixels;
  } cases[] = {{0, kDefaultPixelSize}, {-3, kDefaultPixelSize}, {1, 1}, {10, 13}, {12, 16}, {14, 18}, {48, 64}, {150, 200}};
  for (const auto& c : cases) EXPECT_EQ(PointsToPixels(c.points), c.pixels) << c.points;
}

TEST(FontTypes, NextCodePointDecodesSurrogates) {
  // The literal is split after \xD800 because a hex escape takes all hex digits that follow, and
  // the letter c is one.
  const std::u16string text = u"a\U0001F600b\xD800" u"c\xDC00";
  std::vector<char32_t> points;
  // NextCodePoint moves i on itself, by two units for a valid pair and by one otherwise, so the
  // loop has no increment.
  for (size_t i = 0; i < text.size();) points.push_back(NextCodePoint(text, i));
  // Seven units give six characters: the pair becomes one, and the two lone surrogates each become
  // U+FFFD without swallowing a neighbour.
  EXPECT_EQ(points, (std::vector<char32_t>{U'a', U'\U0001F600', U'b', 0xFFFD, U'c', 0xFFFD}));
}
